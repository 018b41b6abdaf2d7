#pragma once

#include "core/uAncestorForMDIChild.h"
#include "core/uListWindowPattern.h"
#include "core/uSingleWindow.h"

class GridTableView;
class QAction;
class QToolBar;

// The elements of one element type (or of every type) with the way to the element window
// to add or edit one. Guarded by the elements right. At most one list exists; the main
// window closes the list of another type before it asks for a new one. Reloads when an
// element was saved or deleted elsewhere.
class TFormElementList : public TFormAncestorForMDIChild,
                         private TListWindowPattern,
                         public TSingleWindow<TFormElementList>
{
    Q_OBJECT
public:
    // GetInstance(idElementType): the open list, or a new one for the element type (0: every
    // type). An open list stays as it is, whatever type is asked for.
    // Closes the list if one exists.
    static void CloseInstance();

    explicit TFormElementList(int idElementType, QWidget *parent = nullptr);
    ~TFormElementList() override;

    int ElementTypeId() const { return m_idElementType; }

    // Reloads when told about the element list and the element manager marked its list
    // for reloading; the type filter stays.
    void NotifyDataChanged(TChildWindowId window) override;
    TChildWindowId WindowId() const override { return TChildWindowId::ElementList; }

    // The type column's entries, from the element types in list order.
    void FillTypeColumn();
    // Narrows the list to the window's element type (for a type above 0).
    void ApplyTypeFilter();

    QToolBar *toolBar() const { return m_toolBar; }
    QAction *actElemAddItem = nullptr;
    QAction *actElemEdit = nullptr;
    QAction *actElemRefresh = nullptr;
    QAction *actElemDelItem = nullptr;
    QAction *actElemSave = nullptr;
    QAction *actClose = nullptr;

    GridTableView *gridElementsTableView() const { return m_grid; }

private:
    void BindSources() override;
    void SetReloadNeeded() override;
    bool ManagerIsModified() const override { return false; }
    void ManagerSave(TResultRec &result) override;

    void actElemAddItemExecute();
    void actElemEditExecute();

    int m_idElementType = 0;
    QToolBar *m_toolBar = nullptr;
    GridTableView *m_grid = nullptr;
};
