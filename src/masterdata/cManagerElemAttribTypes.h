#pragma once

#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "masterdata/cDataSourceElementTypes.h"
#include "masterdata/cItemElementType.h"
#include "masterdata/cServiceElementType.h"

#include <QObject>

#include <memory>

// Element types and attribute types for the whole program: the master lists (read on
// first use and again after a reload flag is set), and the edit copies of the
// element-types window with the rules of right 46.
class TManagerElemAttribTypes : public QObject, public TSingleton<TManagerElemAttribTypes>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerElemAttribTypes)
    static constexpr int ReleaseRank = 160;
public:
    ~TManagerElemAttribTypes() override;

    bool ElementTypesReload = true;
    bool AttributeTypesReload = true;

    // --- read side
    const TObjectList<TAttributeType> &GetAttributeTypes();
    const TObjectList<TElementType> &GetElementTypes();
    const TAttributeType *FindAttributeType(int id);
    void GetElementTypesCopy(TObjectList<TElementType> &list);
    // Copies of the active types and of the current one.
    void GetActiveElementTypes(int currentElementTypeId, TObjectList<TElementType> &list);
    // One empty value per attribute of the element type, in its order.
    void GetElemAttribTypeValues(TObjectList<TElemAttribTypeValue> &list, int idElementType);

    // --- window side
    TDataSourceElementTypes *GetElementTypesDataSource();
    TDataSourceAttributeTypes *GetAttributeTypesDataSource();
    TDataSourceElementTypes *DataSourceElementTypes() const { return m_elementTypesSource.get(); }
    TDataSourceElemAttribTypes *DataSourceElemAttribTypes() const { return m_placementsSource.get(); }
    TDataSourceAttributeTypes *DataSourceAttributeTypes() const { return m_attributeTypesSource.get(); }
    const TObjectList<TElementType> &EditElementTypes() const { return m_editElementTypes; }
    const TObjectList<TAttributeType> &EditAttributeTypes() const { return m_editAttributeTypes; }
    void ClearEditLists();
    bool ElementTypesModified() const;
    bool AttributeTypesModified() const;

    void AddElementType(TResultRec &result);
    void AddAttributeType(TResultRec &result);
    void AddAttributeToElementType(const TAttributeType &attributeType, TResultRec &result);
    void DeleteElementType(int index, TResultRec &result);
    void DeleteAttributeType(int index, TResultRec &result);
    void DeleteElemAttribType(int index, TResultRec &result);
    bool MoveAttributeUp(int index);
    bool MoveAttributeDown(int index);

    // scope 0: everything, 1: element types with placements, 2: attribute types.
    void Validate(int scope, TResultRec &result);
    void SaveAll(int scope, TResultRec &result);

private:
    TManagerElemAttribTypes();
    TElementType *focusedElementType() const;
    bool mayMove();

    TObjectList<TElementType> m_elementTypes;
    TObjectList<TElementType> m_editElementTypes;
    TObjectList<TAttributeType> m_attributeTypes;
    TObjectList<TAttributeType> m_editAttributeTypes;
    TServiceElementType m_service;
    std::unique_ptr<TDataSourceElementTypes> m_elementTypesSource;
    std::unique_ptr<TDataSourceElemAttribTypes> m_placementsSource;
    std::unique_ptr<TDataSourceAttributeTypes> m_attributeTypesSource;
};
