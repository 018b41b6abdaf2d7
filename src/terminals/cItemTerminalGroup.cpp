/*
 * Provides copies and defaults for a panel list and its items. A list copy brings either copies of
 * every item or none. An item without a panel name gets one derived from its Name.
 */
#include "terminals/cItemTerminalGroup.h"

#include "core/uHelpFunctions.h"

TTerminalGroupItem::TTerminalGroupItem(QObject *parent) : TItemDBBase(parent) {}

void TTerminalGroupItem::SetDefaultTermName()
{
    // A name made only of spaces counts as blank; any other name is kept as it is.
    if (!m_termName.trimmed().isEmpty())
        return;
    // Name is cut to 14 characters before the Polish letters are removed; SetTermName cuts to 14
    // again.
    SetTermName(THelpFunctions::RemovePolishChars(Name().left(TermNameLength)));
}

void TTerminalGroupItem::CopyFrom(const TTerminalGroupItem &source)
{
    TItemDBBase::CopyFrom(source);
    m_idTerminalGroup = source.m_idTerminalGroup;
    m_isActive = source.m_isActive;
    m_termIsActive = source.m_termIsActive;
    m_termName = source.m_termName;
    m_idItem = source.m_idItem;
    m_number = source.m_number;
    SetIsModified(source.IsModified());
}

TTerminalGroup::TTerminalGroup(QObject *parent) : TItemDBBase(parent) {}

void TTerminalGroup::CopyFrom(const TTerminalGroup &source, bool withItems)
{
    TItemDBBase::CopyFrom(source);
    m_termIsActive = source.m_termIsActive;
    m_termIsList = source.m_termIsList;
    m_idAttributeType = source.m_idAttributeType;
    m_termMask = source.m_termMask;
    // The target's old items are cleared even when withItems is false, so a copy never keeps items
    // of its own.
    m_items.Clear();
    if (withItems) {
        for (const TTerminalGroupItem *item : source.m_items) {
            auto copy = std::make_unique<TTerminalGroupItem>();
            copy->CopyFrom(*item);
            m_items.Add(std::move(copy));
        }
    }
    SetIsModified(source.IsModified());
}
