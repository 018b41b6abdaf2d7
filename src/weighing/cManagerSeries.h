#pragma once

#include "core/uSingleton.h"
#include "weighing/cDataSourceSeries.h"
#include "weighing/cServiceSeries.h"

#include <QObject>

#include <memory>

// The series of the series list window: the edit list, its grid data source, the save
// with its checks, and the series the weighing forms' series chooser offers.
class TManagerSeries : public QObject, public TSingleton<TManagerSeries>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerSeries)
    static constexpr int ReleaseRank = 210;
public:
    ~TManagerSeries() override;

    bool ReloadNeeded = true;

    // Loads all series first while ReloadNeeded is set; the data-changed flag is cleared.
    TDataSourceSeries *GetDataSource();
    const TObjectList<TWeighingSeries> &Series() const { return m_series; }
    // Appends a row; Code = its index.
    void Append(TResultRec &result);
    void Delete(int rowIndex, TResultRec &result);
    // Saves the changed rows in one transaction when the data changed; every changed
    // live row needs a name (Code: its index).
    void Save(TResultRec &result);
    bool IsDataChanged() const { return m_dataSource->IsModified(); }
    void ClearList();
    bool LoadSeriesList(int idIn, bool onlyActive, TObjectList<TWeighingSeries> &list)
    {
        return m_service.LoadSeriesList(idIn, onlyActive, list);
    }

    // Lets the series chooser of the weighing forms offer the active series (and the
    // weighing's own one).
    static void InstallSeriesChooser();

private:
    TManagerSeries();

    TObjectList<TWeighingSeries> m_series;
    std::unique_ptr<TDataSourceSeries> m_dataSource;
    TServiceSeries m_service;
};
