/*
 * Keeps the series list window's edit list and serves it to the grid through one data source built
 * over m_series. GetDataSource reloads the list from the service only while ReloadNeeded is set,
 * and ClearList empties the list and sets that flag again, so the next GetDataSource call reads
 * afresh. Append and Delete go through the data source, and Save writes only when the data source
 * reports a change. InstallSeriesChooser does not use the singleton's state: the loader it
 * installs reads its own list on each call.
 */
#include "weighing/cManagerSeries.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerSettings.h"
#include "core/uDeleteGuard.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/frmAttributeSeriesID.h"

// m_series is declared before m_dataSource, so it is built first and destroyed after the data
// source that holds its address.
TManagerSeries::TManagerSeries() : m_dataSource(std::make_unique<TDataSourceSeries>(&m_series)) {}

TManagerSeries::~TManagerSeries() = default;

TDataSourceSeries *TManagerSeries::GetDataSource()
{
    if (ReloadNeeded) {
        TDataSourceBase::ResetScope reset(m_dataSource.get());
        // onlyActive is false, so inactive series are listed too and can be edited in the window.
        m_service.LoadSeriesList(0, false, m_series);
        ReloadNeeded = false;
    }
    // The modified flag is cleared on every call, whether or not a reload happened.
    m_dataSource->SetIsModified(false);
    return m_dataSource.get();
}

void TManagerSeries::Append(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // AppendRecord answers the new row's index or a negative value, and Success follows from its
    // sign.
    result.Code = m_dataSource->AppendRecord();
    result.Success = result.Code >= 0;
}

void TManagerSeries::Delete(int rowIndex, TResultRec &result)
{
    // A built-in series is kept without a word.
    TDeleteGuard{.Right = Right::SeriesManagement, .BuiltInMessage = QString()}.Run(result, m_dataSource.get(),
                                                                                   rowIndex);
}

void TManagerSeries::Save(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // With nothing changed the call succeeds without touching the database.
    if (!m_dataSource->IsModified()) {
        result.Success = true;
        return;
    }
    for (int i = 0; i < m_series.Count(); ++i) {
        const TWeighingSeries *series = m_series.At(i);
        // Deleted and unchanged rows are not checked. A changed live row whose name is blank or
        // only spaces stops the save with Code set to its index, e.g. Code 2 for the third row.
        if (!series->IsDeleted() && series->IsModified() && series->Name().trimmed().isEmpty()) {
            result.Code = i;
            result.Msg = strtxtManagerWeightingSeries001;
            return;
        }
    }
    // The current settings' series format number goes to the service along with the whole list.
    m_service.SaveSeriesList(TManagerSettings::GetInstance()->Current()->IdSeriesFormatNum(), m_series, result);
}

void TManagerSeries::ClearList()
{
    TDataSourceBase::ResetScope reset(m_dataSource.get());
    m_series.Clear();
    ReloadNeeded = true;
}

void TManagerSeries::InstallSeriesChooser()
{
    // Each call builds its own TServiceSeries and list, so this static method needs no instance.
    TFormAttributeSeriesID::SetSeriesLoader([](int currentSeriesId) {
        TObjectList<TWeighingSeries> list;
        // onlyActive is true here, with the weighing's current series id passed as idIn.
        TServiceSeries().LoadSeriesList(currentSeriesId, true, list);
        QList<TSeriesChoice> choices;
        for (const TWeighingSeries *series : list)
            choices.append({series->Id(), series->Name()});
        return choices;
    });
}
