/*
 * Data sources for weighing types with their attributes, and for scales with their links to
 * weighing types. The child sources act on the master's focused row, and factories passed to
 * AppendChild build new attributes and links. Choosing an attribute type on a weighing attribute
 * copies its data type, kind and name through the FindAttributeType callback. Each scale link
 * carries a handler that keeps a single default weighing type per scale.
 */
#include "masterdata/cDataSourceWeightingTypes.h"

#include "core/uHelpFunctions.h"

using K = TDataSourceBase::ColumnKind;

TDataSourceWeightingTypes::TDataSourceWeightingTypes(TObjectList<TWeightingType> *list, QObject *parent)
    : TTypeListDataSource<TWeightingType, TWeightingAttribType>(list, &TWeightingType::Attributes, parent)
{
}

TDataSourceWeightingAttribType::TDataSourceWeightingAttribType(TDataSourceWeightingTypes *master, QObject *parent)
    : TAttributeListDataSource<TWeightingType, TWeightingAttribType>(master, &TWeightingType::Attributes,
                                                                     {{"Id", K::Id},
                                                                      {"IdAttributeType", K::Integer},
                                                                      {"IdDictDataType", K::Integer},
                                                                      {"IdKind", K::Integer},
                                                                      {"IsActive", K::Flag},
                                                                      {"IsModified", K::Modified},
                                                                      {"IsDeleted", K::Flag}},
                                                                     parent)
{
}

int TDataSourceWeightingAttribType::AppendRecord()
{
    // No check is passed, so the append is refused only when there is no focused weighing type.
    // The new attribute takes that type's id, and the type's attribute order is marked changed.
    return AppendChild(nullptr, [](TWeightingType *type) {
        auto attribute = std::make_unique<TWeightingAttribType>();
        attribute->SetIdWeightingType(type->Id());
        type->AttributeOrderChanged = true;
        return attribute;
    });
}

void TDataSourceWeightingAttribType::SetValue(int row, int column, const QVariant &value)
{
    // The base stores the value first. The copy below runs only for the attribute-type column,
    // with a non-null value, once FindAttributeType has been set.
    TDataSourceBase::SetValue(row, column, value);
    if (column != colIdAttributeType || value.isNull() || !FindAttributeType)
        return;
    auto *attribute = Child(row);
    // A missing row or an unknown id leaves the row's other fields as they were.
    const TAttributeType *type = attribute ? FindAttributeType(value.toInt()) : nullptr;
    if (!type)
        return;
    attribute->SetIdDictDataType(type->IdDictDataType());
    attribute->SetIdKind(type->IdKind());
    attribute->SetName(type->Name());
    // A single RowChanged call covers the three copied fields.
    RowChanged(row);
}

TDataSourceScaleWeighting::TDataSourceScaleWeighting(TObjectList<TScaleWeighting> *list, QObject *parent)
    : TTypeListDataSource<TScaleWeighting, TWeightingForScale>(list, &TScaleWeighting::Links, parent)
{
}

TDataSourceWeightingForScale::TDataSourceWeightingForScale(TDataSourceScaleWeighting *master, QObject *parent)
    : TChildListDataSource<TScaleWeighting, TWeightingForScale>(master, &TScaleWeighting::Links,
                                                                {{"Id", K::Id},
                                                                 {"Name", K::Name},
                                                                 {"IsActive", K::Flag},
                                                                 {"IsDefault", K::Flag},
                                                                 {"IsSeries", K::Flag},
                                                                 {"IsModified", K::Modified},
                                                                 {"IsDeleted", K::Flag}},
                                                                parent)
{
}

int TDataSourceWeightingForScale::AddWeightingType(const TWeightingType &type)
{
    // The new link copies the weighing type and takes the focused scale's id. It gets the default
    // handler straight away, so marking it default later clears the other links.
    return AppendChild(nullptr, [this, &type](TScaleWeighting *scale) {
        auto link = std::make_unique<TWeightingForScale>();
        link->CopyFromWeightingType(type);
        link->SetIdScale(scale->Id());
        WatchDefault(*link);
        return link;
    });
}

void TDataSourceWeightingForScale::WatchDefault(TWeightingForScale &link)
{
    link.OnDefaultSet = [this](TWeightingForScale *sender, int idScale) { ClearOtherDefaults(sender, idScale); };
}

// Finds the scale with idScale among the master's scales and clears IsDefault on its links to
// other weighing types. Links for the sender's weighing type keep their flag. Every row of this
// grid is then redrawn, even when no scale matched. Nothing happens without a master, a master
// list or a sender.
void TDataSourceWeightingForScale::ClearOtherDefaults(TWeightingForScale *sender, int idScale)
{
    auto *master = qobject_cast<TDataSourceScaleWeighting *>(Master());
    if (!master || !master->List() || !sender)
        return;
    for (TScaleWeighting *scale : *master->List()) {
        if (scale->Id() != idScale)
            continue;
        for (TWeightingForScale *link : scale->Links())
            if (link != sender && link->IdWeightingType() != sender->IdWeightingType())
                link->SetIsDefault(false);
        // The search stops at the first scale with that id.
        break;
    }
    for (int row = 0; row < RecordCount(); ++row)
        RowChanged(row);
}
