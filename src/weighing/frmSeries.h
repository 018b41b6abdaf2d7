#pragma once

#include "core/uAncestorForMDIChild.h"
#include "core/uListWindowPattern.h"
#include "core/uSingleWindow.h"

class GridTableView;
class QAction;
class QToolBar;
class TDataSourceBase;

// The list of weighing series: adding, renaming, switching off and deleting series,
// saved together, and the series ticket of the focused series in the preview. Guarded
// by the series management right; at most one is open.
class TFormSeries : public TFormAncestorForMDIChild, private TListWindowPattern, public TSingleWindow<TFormSeries>
{
    Q_OBJECT
public:

    explicit TFormSeries(QWidget *parent = nullptr);
    ~TFormSeries() override;

    // Does nothing: the window reloads only on its own refresh and save.
    void NotifyDataChanged(TChildWindowId window) override;
    TChildWindowId WindowId() const override { return TChildWindowId::Series; }

    QToolBar *toolBar() const { return m_toolBar; }
    QAction *actClose = nullptr;
    QAction *actSeriesRefresh = nullptr;
    QAction *actSeriesAdd = nullptr;
    QAction *actSeriesDel = nullptr;
    QAction *actSeriesSave = nullptr;
    QAction *actSeriesPrint = nullptr;

    GridTableView *gridSeriesTableView() const { return m_view; }

    void actSeriesRefreshExecute();
    void actSeriesAddExecute();
    void actSeriesDelExecute();
    void actSeriesSaveExecute();
    void actSeriesPrintExecute();

protected:
    bool CanCloseWindow() override;

private:
    void BindSources() override;
    void SetReloadNeeded() override;
    bool ManagerIsModified() const override;
    void ManagerSave(TResultRec &result) override;
    void FocusFailedRow(int code) override;
    void OnSaved() override;

    QToolBar *m_toolBar = nullptr;
    GridTableView *m_view = nullptr;
    TDataSourceBase *m_source = nullptr;
};
