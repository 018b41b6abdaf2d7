/*
 * Holds weighing types and the links between scales and types in two forms. The master lists are
 * loaded by the service when their reload flags are set. The edit copies are shown to the window
 * through four data sources. The attribute source is built on the types source and the links
 * source on the scales source, so each detail grid follows the focused master row. The Add, Delete
 * and Move calls check the access right of the row's author, and SaveAll validates and writes both
 * edit lists and the attribute order in one call.
 */
#include "masterdata/cManagerWeightingTypes.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/frmAppMessages.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "masterdata/uMasterSave.h"

namespace {
// Asks the access groups whether a row with this author id may be changed under the weighing-types
// right.
bool mayEdit(int owner)
{
    return TManagerAccessGroups::GetInstance()->HasAccess(owner, Right::WeighingTypes);
}
} // namespace

TManagerWeightingTypes::TManagerWeightingTypes()
    : m_typesSource(std::make_unique<TDataSourceWeightingTypes>(&m_editTypes)),
      m_attributesSource(std::make_unique<TDataSourceWeightingAttribType>(m_typesSource.get())),
      m_scalesSource(std::make_unique<TDataSourceScaleWeighting>(&m_editScales)),
      m_linksSource(std::make_unique<TDataSourceWeightingForScale>(m_scalesSource.get()))
{
    // The attribute source looks up attribute types through the element and attribute-type manager
    // on each call, rather than holding the manager itself.
    m_attributesSource->FindAttributeType = [](int id) {
        return TManagerElemAttribTypes::GetInstance()->FindAttributeType(id);
    };
}

TManagerWeightingTypes::~TManagerWeightingTypes()
{
    // Each detail source was built on its master source, so the attributes source goes before the
    // types source and the links source before the scales source.
    m_attributesSource.reset();
    m_typesSource.reset();
    m_linksSource.reset();
    m_scalesSource.reset();
}

const TObjectList<TWeightingType> &TManagerWeightingTypes::GetWeightingTypes()
{
    if (WeightingTypesReload) {
        m_service.LoadWeightingTypes(m_types, false);
        WeightingTypesReload = false;
    }
    return m_types;
}

// Copies the attributes of the first master type with this id. An unknown id leaves the list
// empty.
void TManagerWeightingTypes::GetWeightingAttribTypes(int idWeightingType, TObjectList<TWeightingAttribType> &list)
{
    list.Clear();
    for (const TWeightingType *type : GetWeightingTypes()) {
        if (type->Id() == idWeightingType) {
            CopyObjectList(list, type->Attributes());
            return;
        }
    }
}

const TObjectList<TScaleWeighting> &TManagerWeightingTypes::GetScaleWeightings()
{
    if (ScaleLinksReload) {
        m_service.LoadScaleWeightings(m_scales);
        ScaleLinksReload = false;
    }
    return m_scales;
}

void TManagerWeightingTypes::GetWeightingsForScale(int idScale, int currentWeightingTypeId,
                                                   TObjectList<TWeightingForScale> &list)
{
    list.Clear();
    for (const TScaleWeighting *scale : GetScaleWeightings()) {
        if (scale->Id() != idScale)
            continue;
        // Only the first scale with this id is used. A link is kept when it is active or when it
        // is the caller's current type, so an inactive type that is already chosen can still be
        // selected.
        for (const TWeightingForScale *link : scale->Links())
            if (link->IsActive() || link->IdWeightingType() == currentWeightingTypeId)
                list.AddNew()->CopyFrom(*link);
        return;
    }
}

void TManagerWeightingTypes::GetWeightingTypesForScale(TObjectList<TWeightingType> &list, int idScale, bool allScales)
{
    list.Clear();
    const TObjectList<TScaleWeighting> &scales = GetScaleWeightings();
    // The master types are loaded first because appendType finds them through FindWeightingType,
    // which never loads.
    GetWeightingTypes();
    // Adds a copy of the master type. An id with no master type is skipped, and when once is set
    // an id already in the list is dropped.
    auto appendType = [&](int id, bool once) {
        TWeightingType *type = FindWeightingType(id);
        if (!type)
            return;
        if (once)
            for (const TWeightingType *present : list)
                if (present->Id() == id)
                    return;
        list.AddNew()->CopyFrom(*type);
    };
    // With allScales and scale 0 the result is the union over all scales with repeats removed:
    // links 3,5 on one scale and 5,7 on another give 3,5,7. A single scale keeps its link order
    // and any repeats.
    if (allScales && idScale == 0) {
        for (const TScaleWeighting *scale : scales)
            for (const TWeightingForScale *link : scale->Links())
                appendType(link->IdWeightingType(), true);
        return;
    }
    for (const TScaleWeighting *scale : scales) {
        if (scale->Id() != idScale)
            continue;
        for (const TWeightingForScale *link : scale->Links())
            appendType(link->IdWeightingType(), false);
        return;
    }
}

void TManagerWeightingTypes::LoadSeriesWeightingTypes(TObjectList<TWeightingType> &list)
{
    m_service.LoadWeightingTypes(list, true);
}

TWeightingType *TManagerWeightingTypes::FindWeightingType(int id) const
{
    // Searches only m_types as last loaded. Before the first load it finds nothing.
    for (TWeightingType *type : m_types)
        if (type->Id() == id)
            return type;
    return nullptr;
}

QString TManagerWeightingTypes::GetWeightingTypeName(int id) const
{
    const TWeightingType *type = FindWeightingType(id);
    return type ? type->Name() : QString();
}

// Copies the master list into the edit list on every call, which discards unsaved edits. Both
// type-side sources are then marked unmodified, so the window starts clean.
TDataSourceWeightingTypes *TManagerWeightingTypes::GetWeightingTypesDataSource()
{
    {
        TDataSourceBase::ResetScope reset(m_typesSource.get());
        CopyObjectList(m_editTypes, GetWeightingTypes());
    }
    m_typesSource->SetIsModified(false);
    m_attributesSource->SetIsModified(false);
    return m_typesSource.get();
}

TDataSourceScaleWeighting *TManagerWeightingTypes::GetScaleWeightingsDataSource()
{
    {
        TDataSourceBase::ResetScope reset(m_scalesSource.get());
        CopyObjectList(m_editScales, GetScaleWeightings());
        // Loaded links keep one default per scale just like added ones.
        for (TScaleWeighting *scale : m_editScales)
            for (TWeightingForScale *link : scale->Links())
                m_linksSource->WatchDefault(*link);
    }
    m_scalesSource->SetIsModified(false);
    m_linksSource->SetIsModified(false);
    return m_scalesSource.get();
}

void TManagerWeightingTypes::ClearEditLists()
{
    {
        TDataSourceBase::ResetScope reset(m_typesSource.get());
        m_editTypes.Clear();
    }
    TDataSourceBase::ResetScope reset(m_scalesSource.get());
    m_editScales.Clear();
}

bool TManagerWeightingTypes::WeightingTypesModified() const
{
    return m_typesSource->IsModified() || m_attributesSource->IsModified();
}

bool TManagerWeightingTypes::ScaleWeightingsModified() const
{
    return m_scalesSource->IsModified() || m_linksSource->IsModified();
}

void TManagerWeightingTypes::AddWeightingType(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // A negative result from AppendRecord means failure. Any other value is left in Code for the
    // caller.
    result.Code = m_typesSource->AppendRecord();
    result.Success = result.Code >= 0;
}

void TManagerWeightingTypes::AddWeightingAttribType(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Code = m_attributesSource->AppendRecord();
    if (result.Code >= 0)
        result.Success = true;
    else
        result.Msg = strtxtManagerWeightingTypes004;
}

void TManagerWeightingTypes::AddWeightingTypeToScale(const TWeightingType &type, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // The target scale is the master row the links source is focused on. When there is no scale at
    // that row, the call fails with a message and nothing changes.
    TScaleWeighting *scale = m_editScales.At(m_linksSource->FocusedMasterRow());
    if (!scale) {
        result.Msg = strtxtManagerWeightingTypes005;
        return;
    }
    if (!mayEdit(scale->IdAuthor())) {
        // When the right is refused, Code carries the id of the refused type, and the delete path
        // below carries the index.
        result.Code = type.Id();
        result.Msg = strtxtManagerAccessGroup006;
        return;
    }
    result.Code = m_linksSource->AddWeightingType(type);
    if (result.Code >= 0)
        result.Success = true;
    else
        result.Msg = strtxtManagerWeightingTypes005;
}

void TManagerWeightingTypes::DeleteWeightingType(int index, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    TWeightingType *type = m_editTypes.At(index);
    if (!type) {
        result.Msg = strtxtDeleteMessage001;
        return;
    }
    if (!mayEdit(type->IdAuthor())) {
        result.Code = index;
        result.Msg = strtxtManagerAccessGroup006;
        return;
    }
    m_typesSource->DeleteRecord(index);
    result.Success = true;
}

void TManagerWeightingTypes::DeleteWeightingAttribType(int index, TResultRec &result)
{
    DeleteRowOfShownParent(*m_attributesSource, index, Right::WeighingTypes, result);
}

void TManagerWeightingTypes::DeleteWeightingForScale(int index, TResultRec &result)
{
    DeleteRowOfShownParent(*m_linksSource, index, Right::WeighingTypes, result);
}

bool TManagerWeightingTypes::mayMove()
{
    // Moving is allowed only when the shared rule passes for the type the attribute grid currently
    // shows.
    return MayMoveAttributes(m_attributesSource->MasterItem(), Right::WeighingTypes);
}

bool TManagerWeightingTypes::MoveAttributeUp(int index)
{
    // The right is checked before MoveUp, so a refused move leaves the order as it was.
    return mayMove() && m_attributesSource->MoveUp(index);
}

bool TManagerWeightingTypes::MoveAttributeDown(int index)
{
    return mayMove() && m_attributesSource->MoveDown(index);
}

void TManagerWeightingTypes::Validate(int scope, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Success = true;
    // Scope 1 covers only scale links, which have no checks here, so it passes at once. Scopes 0
    // and 2 check the types.
    if (scope == 1)
        return;
    for (int i = 0; i < m_editTypes.Count(); ++i) {
        const TWeightingType *type = m_editTypes.At(i);
        // Only rows changed in this session and not deleted must have a name, so an untouched
        // blank row from the database passes. The first failing row stops the check, with its
        // index in Code.
        if (type->Name().trimmed().isEmpty() && !type->IsDeleted() && type->IsModified()) {
            result.Code = i;
            result.Msg = strtxtManagerWeightingTypes001;
            result.Success = false;
            return;
        }
        for (int j = 0; j < type->Attributes().Count(); ++j) {
            const TWeightingAttribType *attribute = type->Attributes().At(j);
            if (!attribute->IsDeleted() && attribute->IsModified() && attribute->IdAttributeType() <= 0) {
                // Here Code is the attribute's index within its type, not the type's index.
                result.Code = j;
                result.Msg = strtxtManagerWeightingTypes002;
                result.Success = false;
                return;
            }
        }
    }
}

void TManagerWeightingTypes::SaveAll(int scope, TResultRec &result)
{
    // The first flag tells the helper whether anything changed. Validation, the scoped save of
    // both lists and the save of the attribute order are handed to the helper as separate steps.
    SaveWithAttributeOrder(
        result, WeightingTypesModified() || ScaleWeightingsModified(),
        [this, scope](TResultRec &r) { Validate(scope, r); },
        [this, scope] { return m_service.SaveAll(m_editTypes, m_editScales, scope); },
        [this] { return m_service.SaveAttributeOrder(m_editTypes); });
}
