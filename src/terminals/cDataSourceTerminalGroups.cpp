/*
 * Adapts a terminal's lists, and the items of the focused list, to table sources. Each constructor
 * maps property names to column kinds, and the items source takes its rows from
 * TTerminalGroup::Items through the lists source it is given as master. Marking a list deleted
 * also marks each of its items. Editing the items source keeps panel data filled: an emptied
 * number falls back to the lowest number, and switching the panel flag gives an item a panel name
 * and a number from its place.
 */
#include "terminals/cDataSourceTerminalGroups.h"

using K = TDataSourceBase::ColumnKind;

TDataSourceTerminalGroups::TDataSourceTerminalGroups(TObjectList<TTerminalGroup> *list, QObject *parent)
    : TListDataSource<TTerminalGroup>(list,
                                      {{"Id", K::Id},
                                       {"Name", K::Name},
                                       {"TermIsActive", K::Flag},
                                       {"TermIsList", K::Flag},
                                       {"IsModified", K::Modified},
                                       {"IsDeleted", K::Flag},
                                       {"IdAuthor", K::ReadOnly}},
                                      parent)
{
}

void TDataSourceTerminalGroups::MarkDeleted(TItemDBBase *item)
{
    // The list itself is always marked; its items only when qobject_cast shows the item really is
    // a TTerminalGroup.
    item->SetIsDeleted(true);
    if (auto *group = qobject_cast<TTerminalGroup *>(item))
        for (TTerminalGroupItem *value : group->Items())
            value->SetIsDeleted(true);
}

// SetValue compares incoming columns with ColumnId values, so this column list must stay in the
// enum's order: "Number" is fifth because colNumber is 4.
TDataSourceTerminalGroupItems::TDataSourceTerminalGroupItems(TDataSourceTerminalGroups *master, QObject *parent)
    : TChildListDataSource<TTerminalGroup, TTerminalGroupItem>(master, &TTerminalGroup::Items,
                                                               {{"Id", K::Id},
                                                                {"Name", K::Name},
                                                                {"IsActive", K::Flag},
                                                                {"TermIsActive", K::Flag},
                                                                {"Number", K::Integer},
                                                                {"TermName", K::Text},
                                                                {"IsModified", K::Modified},
                                                                {"IsDeleted", K::Flag},
                                                                {"IdAuthor", K::ReadOnly}},
                                                               parent)
{
}

int TDataSourceTerminalGroupItems::AppendRecord()
{
    return AppendChild(nullptr, [](TTerminalGroup *group) {
        auto item = std::make_unique<TTerminalGroupItem>();
        item->SetIdTerminalGroup(group->Id());
        return item;
    });
}

void TDataSourceTerminalGroupItems::SetValue(int row, int column, const QVariant &value)
{
    // A null QVariant in the number cell stores MinNumber (100) instead of an empty value.
    if (column == colNumber && value.isNull()) {
        TDataSourceBase::SetValue(row, column, TTerminalGroupItem::MinNumber);
        return;
    }
    TDataSourceBase::SetValue(row, column, value);
    // Only the panel flag leads to the naming and numbering below; every other column stops after
    // the plain write.
    if (column != colTermIsActive)
        return;
    // An item switched on or off for the panel gets a panel name and, while its number is
    // not yet one of its own, a number from its place: list row x 100 + item row above 100.
    auto *item = qobject_cast<TTerminalGroupItem *>(GetItem(row));
    if (!item)
        return;
    item->SetDefaultTermName();
    // A number still at or below 100 counts as not yet the item's own. Example: focused list at
    // master row 2, item row 5 gives 100 + 200 + 5 = 305. With no focused list (index -1) the
    // number is left as it is.
    if (item->Number() <= TTerminalGroupItem::MinNumber && MasterRowIndex() >= 0)
        item->SetNumber(TTerminalGroupItem::MinNumber + 100 * MasterRowIndex() + row);
    // The name and number were set on the item directly, past the source's SetValue, so the row is
    // announced as changed here.
    RowChanged(row);
}
