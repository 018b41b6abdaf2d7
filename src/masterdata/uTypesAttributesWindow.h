#pragma once

#include "core/uAncestorForMDIChild.h"
#include "core/uChildWindowParts.h"
#include "core/uListWindowPattern.h"
#include "platform/gridview.h"

#include <QList>

#include <functional>

class QAction;
class QToolBar;

// What the element-types and weighing-types windows share: two grids side by side under
// one tool bar, types whose ordered attribute lists are edited in a master-detail grid,
// drop-down columns of data types and kinds, and saves of one part or of all, each
// through the window's manager.
class TFormTypesWithAttributes : public TFormAncestorForMDIChild, protected TListWindowPattern
{
    Q_OBJECT
public:
    // The window reloads only on its own refreshes and saves.
    void NotifyDataChanged(TChildWindowId window) override;

    QToolBar *toolBar() const { return m_toolBar; }
    // The captioned bars of the button groups, in their order.
    const QList<QToolBar *> &groupBars() const { return m_groupBars; }
    QAction *actAttrMoveUp = nullptr;
    QAction *actAttrMoveDown = nullptr;
    QAction *actClose = nullptr;

protected:
    // right: the right that guards the window. Makes the close and move actions and an
    // empty tool bar.
    TFormTypesWithAttributes(int right, const QString &objectName, const QString &title, QWidget *parent);

    static QString ModifiedCaption();
    static QString DeletedCaption();
    static QString AuthorCaption();
    static QString ActiveCaption();

    QAction *MakeAction(const char *name, const QString &caption, const QString &hint, int standardIcon);
    // The buttons that act on one list, under that list's caption.
    struct ToolGroup
    {
        QString caption;
        QList<QAction *> actions;
    };
    // Fills the tool bars: close in the window's own, then one captioned bar per group.
    void FillToolBar(const QList<ToolGroup> &groups);
    // The tool bar above the two grids, left and right of a splitter.
    void PlaceGrids(QWidget *left, QWidget *right);
    // A filter row on the type lists; every view says when it has no rows.
    static void PrepareViews(const QList<GridTableView *> &typeLists, const QList<GridTableView *> &all);
    // The columns of a list of types (Source's column ids): id, the given name and active
    // columns, and the hidden flags and author.
    template<typename Source>
    static QList<GridColumn> TypeColumns(const GridColumn &name, const GridColumn &active);

    // --- the data types and kinds the drop-down columns offer
    // Reads the attribute data types, the user dictionaries and the element types anew.
    void FillKindLookups();
    const QList<GridChoice> &DataTypes() const { return m_dataTypes; }
    const QList<GridChoice> &DictionaryKinds() const { return m_dictionaryKinds; }
    const QList<GridChoice> &ElementTypeKinds() const { return m_elementTypeKinds; }
    GridColumn DataTypeColumn(int id, bool editable) const;
    // The kind column: a row of a dictionary attribute offers the user dictionaries, one of
    // an element attribute the element types, any other none. dataTypeOfRow: the row's
    // data type, 0 for a row that is not there.
    GridColumn KindColumn(int id, bool editable, const std::function<int(int row)> &dataTypeOfRow) const;

    // --- actions
    // Moves the focused attribute of the view's detail grid one place (step -1 up, +1
    // down) through move; refusal is shown when no attribute is focused or the first one
    // is to go up.
    void MoveAttribute(GridMasterDetailView *view, int step, const QString &refusal,
                       const std::function<bool(int row)> &move);
    // Deletes the focused row of the view's detail grid; a warning when that grid is not
    // the one in use.
    void DeleteDetailRow(GridMasterDetailView *view, const std::function<void(int, TResultRec &)> &remove,
                         MessageBoxKind failureBox = MessageBoxKind::Error);
    // A save of one part or of all: false with the refusal shown; the result's Info is
    // shown when asked.
    bool RunPartSave(const std::function<void(TResultRec &)> &save, bool showInfo);
    // Drops the view's filters and sort orders, marks its part for reloading and binds it.
    template<typename View>
    static void RefreshPart(View *view, bool &reload, const std::function<void()> &bind)
    {
        view->clearFilterAndSort();
        reload = true;
        bind();
    }
    // The close question for two parts saved apart: asked while the window asks on close,
    // both part saves are enabled and a part holds changes; Yes saves the changed parts
    // (a refused save keeps the window open), No closes.
    // The changes are looked at after the edit in progress has ended.
    bool CloseWithPartSaves(bool savesEnabled, const std::function<bool()> &firstModified,
                            const std::function<bool()> &saveFirst, const std::function<bool()> &secondModified,
                            const std::function<bool()> &saveSecond);

private:
    QToolBar *m_toolBar = nullptr;
    QWidget *m_bars = nullptr;
    QList<QToolBar *> m_groupBars;
    QList<GridChoice> m_dataTypes;
    QList<GridChoice> m_dictionaryKinds;
    QList<GridChoice> m_elementTypeKinds;
    // The kind column of rows whose data type names nothing.
    QList<GridChoice> m_noKind;
};

template<typename Source>
QList<GridColumn> TFormTypesWithAttributes::TypeColumns(const GridColumn &name, const GridColumn &active)
{
    using E = GridColumn::Editor;
    return {ChildWindowParts::column(Source::colId, QStringLiteral("ID"), E::Text, false, false), name, active,
            ChildWindowParts::hiddenColumn(Source::colIsModified, ModifiedCaption()),
            ChildWindowParts::hiddenColumn(Source::colIsDeleted, DeletedCaption()),
            ChildWindowParts::hiddenColumn(Source::colIdAuthor, AuthorCaption())};
}
