#pragma once

#include "core/uAncestorForMDIChild.h"
#include "core/uListWindowPattern.h"

class GridMasterDetailView;
class GridTableView;
class QAction;
class QToolBar;

// The user dictionaries with their items: adding, renaming, activating, deactivating and
// deleting, saved together. Built-in dictionaries never show here. Guarded by the
// dictionaries right: below full rights only the rows the user may change are editable,
// and at view level the window is read-only.
class TFormDictionaries : public TFormAncestorForMDIChild, private TListWindowPattern
{
    Q_OBJECT
public:
    explicit TFormDictionaries(QWidget *parent = nullptr);
    ~TFormDictionaries() override;

    // Does nothing: the window reloads only on its own refresh and save.
    void NotifyDataChanged(TChildWindowId window) override;

    QToolBar *toolBar() const { return m_toolBar; }
    QAction *actClose = nullptr;
    QAction *actDictRefresh = nullptr;
    QAction *actDictAdd = nullptr;
    QAction *actDictAddItem = nullptr;
    QAction *actDictDelItem = nullptr;
    QAction *actDictSave = nullptr;

    GridMasterDetailView *gridDictionaries() const { return m_grid; }
    GridTableView *gridMasterTableView() const;
    GridTableView *gridDetailTableView() const;

protected:
    bool CanCloseWindow() override;

private:
    void BindSources() override;
    void SetReloadNeeded() override;
    bool ManagerIsModified() const override;
    void ManagerSave(TResultRec &result) override;
    void FocusFailedRow(int code) override;

    void actCloseExecute();
    void actDictRefreshExecute();
    void actDictAddExecute();
    void actDictAddItemExecute();
    void actDictDelItemExecute();
    void actDictSaveExecute();

    QToolBar *m_toolBar = nullptr;
    GridMasterDetailView *m_grid = nullptr;
    TDataSourceBase *m_dictionariesSource = nullptr;
    TDetailDataSourceBase *m_itemsSource = nullptr;
};
