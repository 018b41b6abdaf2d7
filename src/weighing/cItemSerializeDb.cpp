/*
 * Resets and copies rows of a stored property tree: Clear blanks a row's id, name, tree fields and
 * flags, and CopyFrom takes every field of another row, its audit data included.
 */
#include "weighing/cItemSerializeDb.h"

TItemSerializeDb::TItemSerializeDb(QObject *parent)
    : TItemDBBase(parent)
{
}

void TItemSerializeDb::Clear()
{
    SetID(0);
    SetName(QString());
    IdParent = 0;
    ValueStr.clear();
    ItemType.clear();
    IsList = false;
    m_nodeIsDeleted = false;
    m_isDefault = false;
    m_isChangeable = false;
    // Reset last, after every setter above, so the row ends unmodified whatever those setters
    // record.
    SetIsModified(false);
}

void TItemSerializeDb::CopyFrom(const TItemSerializeDb &source)
{
    SetID(source.Id());
    SetName(source.Name());
    SetIsDeleted(source.IsDeleted());
    SetCreationDate(source.CreationDate());
    SetIdAuthor(source.IdAuthor());
    SetEditDate(source.EditDate());
    SetIdEditor(source.IdEditor());
    IdParent = source.IdParent;
    ValueStr = source.ValueStr;
    ItemType = source.ItemType;
    IsList = source.IsList;
    m_nodeIsDeleted = source.m_nodeIsDeleted;
    m_isDefault = source.m_isDefault;
    m_isChangeable = source.m_isChangeable;
    // Copied last, so the copy ends with the source's modified state rather than whatever the
    // setters above left.
    SetIsModified(source.IsModified());
}
