/*
 * Declares the weighing-type manager singleton. It holds cached master lists of types and scale
 * links with their reload flags, lookups built on those lists, and edit copies that four data
 * sources expose to the window. The Add, Delete, Move, Validate and SaveAll calls act only on the
 * edit copies.
 */
#pragma once

#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "masterdata/cDataSourceWeightingTypes.h"
#include "masterdata/cItemWeightingType.h"
#include "masterdata/cServiceWeightingType.h"

#include <QObject>

#include <memory>

// Weighing types for the whole program (scale windows, reports, terminals read the
// master lists) and the edit copies of the weighing-types window with the rules of
// right 47.
class TManagerWeightingTypes : public QObject, public TSingleton<TManagerWeightingTypes>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerWeightingTypes)
    static constexpr int ReleaseRank = 150;
public:
    ~TManagerWeightingTypes() override;

    // Setting a flag makes the next GetScaleWeightings or GetWeightingTypes call read from the
    // service again.
    bool ScaleLinksReload = true;
    bool WeightingTypesReload = true;

    // --- read side
    const TObjectList<TWeightingType> &GetWeightingTypes();
    void GetWeightingAttribTypes(int idWeightingType, TObjectList<TWeightingAttribType> &list);
    const TObjectList<TScaleWeighting> &GetScaleWeightings();
    // The scale's active links and the link of the current weighing type, in link order.
    void GetWeightingsForScale(int idScale, int currentWeightingTypeId, TObjectList<TWeightingForScale> &list);
    // With allScales and idScale 0, returns the types of every scale with repeats removed.
    // Otherwise returns the types linked to idScale, in link order.
    void GetWeightingTypesForScale(TObjectList<TWeightingType> &list, int idScale, bool allScales);
    // Fills the caller's list straight from the service and leaves the cached master list
    // untouched.
    void LoadSeriesWeightingTypes(TObjectList<TWeightingType> &list);
    // Never load.
    TWeightingType *FindWeightingType(int id) const;
    // Returns an empty string when the id is not in the master list as last loaded.
    QString GetWeightingTypeName(int id) const;

    // --- window side
    TDataSourceWeightingTypes *GetWeightingTypesDataSource();
    // Copies the master links into the edit list again, so unsaved link edits are lost.
    TDataSourceScaleWeighting *GetScaleWeightingsDataSource();
    TDataSourceWeightingTypes *DataSourceWeightingTypes() const { return m_typesSource.get(); }
    TDataSourceWeightingAttribType *DataSourceWeightingAttribType() const { return m_attributesSource.get(); }
    TDataSourceScaleWeighting *DataSourceScaleWeighting() const { return m_scalesSource.get(); }
    TDataSourceWeightingForScale *DataSourceWeightingForScale() const { return m_linksSource.get(); }
    const TObjectList<TWeightingType> &EditWeightingTypes() const { return m_editTypes; }
    const TObjectList<TScaleWeighting> &EditScaleWeightings() const { return m_editScales; }
    void ClearEditLists();
    bool WeightingTypesModified() const;
    bool ScaleWeightingsModified() const;

    void AddWeightingType(TResultRec &result);
    void AddWeightingAttribType(TResultRec &result);
    void AddWeightingTypeToScale(const TWeightingType &type, TResultRec &result);
    void DeleteWeightingType(int index, TResultRec &result);
    void DeleteWeightingAttribType(int index, TResultRec &result);
    void DeleteWeightingForScale(int index, TResultRec &result);
    bool MoveAttributeUp(int index);
    bool MoveAttributeDown(int index);

    // scope 0: everything, 1: scale links only, 2: weighing types and their attributes.
    void Validate(int scope, TResultRec &result);
    void SaveAll(int scope, TResultRec &result);

private:
    TManagerWeightingTypes();
    bool mayMove();

    // Master lists filled by the service. m_editTypes and m_editScales are their copies for the
    // window.
    TObjectList<TWeightingType> m_types;
    TObjectList<TWeightingType> m_editTypes;
    TObjectList<TScaleWeighting> m_scales;
    TObjectList<TScaleWeighting> m_editScales;
    TServiceWeightingType m_service;
    // The attribute and link sources are built on the types and scales sources, so the destructor
    // releases them first.
    std::unique_ptr<TDataSourceWeightingTypes> m_typesSource;
    std::unique_ptr<TDataSourceWeightingAttribType> m_attributesSource;
    std::unique_ptr<TDataSourceScaleWeighting> m_scalesSource;
    std::unique_ptr<TDataSourceWeightingForScale> m_linksSource;
};
