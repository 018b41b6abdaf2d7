#pragma once

#include "core/uAncestorForMDIChild.h"
#include "core/uListWindowPattern.h"
#include "core/uSingleWindow.h"

class GridTableView;
class QAction;
class QToolBar;

// The terminals of the station, with the way to a terminal's configuration window and to
// its card window. Nothing is edited or saved here. At most one list exists; it reloads
// when a configuration window says that it saved.
class TFormTerminalList : public TFormAncestorForMDIChild,
                          private TListWindowPattern,
                          public TSingleWindow<TFormTerminalList>
{
    Q_OBJECT
    TSINGLEWINDOW_ACCESS(TFormTerminalList)
public:

    ~TFormTerminalList() override;

    void NotifyDataChanged(TChildWindowId window) override;
    TChildWindowId WindowId() const override { return TChildWindowId::TerminalList; }

    QToolBar *toolBar() const { return m_toolBar; }
    QAction *actElemAddItem = nullptr;
    QAction *actElemEdit = nullptr;
    QAction *actElemDelItem = nullptr;
    QAction *actCard = nullptr;
    QAction *actElemRefresh = nullptr;
    QAction *actClose = nullptr;

    GridTableView *gridElementsTableView() const { return m_grid; }

private:
    explicit TFormTerminalList(QWidget *parent = nullptr);

    void BindSources() override;
    void SetReloadNeeded() override;
    bool ManagerIsModified() const override { return false; }
    void ManagerSave(TResultRec &result) override;

    int focusedTerminalId() const;
    void actElemAddItemExecute();
    void actElemEditExecute();
    void actCardExecute();

    QToolBar *m_toolBar = nullptr;
    GridTableView *m_grid = nullptr;
};
