/*
 * Keeps the published Qt properties of objects as rows of a tree through the serialization
 * procedures, and applies them back. SaveTree writes a root row, one row per root-object property
 * and, when asked, a list row whose children are one row per object (class name, key), each with
 * that object's property rows below it. LoadTree walks the same three levels with SelectNodes and
 * sets properties by name. ValueToText and SetPropertyFromText give the text form used in both
 * directions. TDataSourceReportTemplates shows a list of root rows in a grid, and SaveList writes
 * the changed roots back.
 */
#include "weighing/cServiceSerializeDB.h"

#include "core/uFrmResource.h"
#include "core/uServiceDb.h"

#include <QDateTime>
#include <QMetaProperty>
#include <QSqlRecord>

#include <cmath>

namespace {

// Every row of a tree, root or child, goes through this one procedure, since InsertUpdate passes
// it for each write.
const QString kProcedure = QStringLiteral("SERIALIZATION_INSERT_UPDATE");
// A tree's transaction answers its own failures with its text: they are logged by it.
const TWriteLog kTreeLog{QStringLiteral("TServiceSerializeDB"), false, false};
// Day 0 of the stored day count: 1900-01-01 12:00 is 2 days after it plus half a day, so it is
// written as 2.5.
const QDate kDayZero(1899, 12, 30);

// An invalid date-time is written as 0, which textToDateTime reads back as an invalid one.
// Milliseconds since midnight divided by 86400000 give the fraction of the day, and 15 significant
// digits keep that fraction.
QString dateTimeToText(const QDateTime &value)
{
    if (!value.isValid())
        return QStringLiteral("0");
    const double days = kDayZero.daysTo(value.date()) + value.time().msecsSinceStartOfDay() / 86400000.0;
    // QString::number never uses a regional separator.
    return QString::number(days, 'g', 15);
}

// Reads the day count with either decimal separator: "2,5" becomes 2.5, so whole is 2 and the
// fraction gives 43200000 ms, which is 1900-01-01 12:00. Text that is not a number answers false
// and leaves out untouched.
bool textToDateTime(const QString &text, QDateTime *out)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double days = t.toDouble(&ok);
    if (!ok)
        return false;
    if (days == 0) {
        *out = QDateTime();
        return true;
    }
    // floor keeps the fraction in [0, 1) for negative counts too: -0.25 gives day -1 plus 0.75 of
    // a day.
    const double whole = std::floor(days);
    const qint64 msecs = qint64(std::llround((days - whole) * 86400000.0));
    *out = QDateTime(kDayZero.addDays(qint64(whole)), QTime(0, 0)).addMSecs(msecs);
    return true;
}

// When the class declares a PublishedProperties class info, its comma list gives the names.
// Otherwise the names are every property declared below QObject, so objectName is never among
// them.
QStringList publishedNames(const QMetaObject *meta)
{
    const int info = meta->indexOfClassInfo("PublishedProperties");
    if (info >= 0)
        return QString::fromLatin1(meta->classInfo(info).value()).split(u',', Qt::SkipEmptyParts);
    QStringList names;
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        names << QString::fromLatin1(meta->property(i).name());
    return names;
}

} // namespace

// Booleans, dates and floating values get the fixed forms that SetPropertyFromText reads, and a
// QDate is stored as its midnight. Any other type uses QVariant's own text conversion.
QString TServiceSerializeDB::ValueToText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        return dateTimeToText(value.toDateTime());
    case QMetaType::QDate:
        return dateTimeToText(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// The stored text is converted by the property's own type, not by the type it was written from. A
// Boolean takes True or False in any case, or 1 or 0; any other text fails. Types without a case
// of their own go through QVariant conversion, and a failed conversion or a refused write answers
// false.
bool TServiceSerializeDB::SetPropertyFromText(QObject &object, const QString &name, const QString &text)
{
    const QMetaObject *meta = object.metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index < 0)
        return false;
    const QMetaProperty property = meta->property(index);
    if (!property.isWritable())
        return false;
    QVariant value;
    bool ok = true;
    switch (property.metaType().id()) {
    case QMetaType::Bool: {
        const QString t = text.trimmed();
        if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || t == u"1")
            value = true;
        else if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || t == u"0")
            value = false;
        else
            ok = false;
        break;
    }
    case QMetaType::Int:
        value = text.trimmed().toInt(&ok);
        break;
    case QMetaType::Double: {
        QString t = text.trimmed();
        t.replace(u',', u'.');
        value = t.toDouble(&ok);
        break;
    }
    case QMetaType::QDateTime: {
        QDateTime dt;
        ok = textToDateTime(text, &dt);
        value = dt;
        break;
    }
    case QMetaType::QString:
        value = text;
        break;
    default:
        value = text;
        ok = value.convert(property.metaType());
        break;
    }
    return ok && property.write(&object, value);
}

// Answers name and current value in the order that publishedNames gives; a listed name with no
// matching property on the object is skipped.
QList<TItemProperty> TServiceSerializeDB::GetPublishedProperties(const QObject &object)
{
    QList<TItemProperty> list;
    const QMetaObject *meta = object.metaObject();
    for (const QString &name : publishedNames(meta)) {
        const int index = meta->indexOfProperty(name.toLatin1().constData());
        if (index < 0)
            continue;
        list.append({name, meta->property(index).read(&object)});
    }
    return list;
}

// keys and objects are parallel: keys[i] belongs to objects[i], and lists of different length
// never match. The answer is the first object whose class name equals typeName and whose key
// equals key.
QObject *TServiceSerializeDB::FindListItem(const QString &key, const QString &typeName, const QStringList &keys,
                                           const QList<QObject *> &objects)
{
    if (keys.size() != objects.size())
        return nullptr;
    for (int i = 0; i < objects.size(); ++i) {
        if (QString::fromLatin1(objects.at(i)->metaObject()->className()) == typeName && keys.at(i) == key)
            return objects.at(i);
    }
    return nullptr;
}

bool TServiceSerializeDB::SelectNodes(const QString &itemType, int nodeId, TObjectList<TItemSerializeDb> &list)
{
    if (!TServiceDb::IsConnected())
        return false;
    // Cleared only after the connection check, so without a connection the caller's rows stay.
    list.Clear();
    return TServiceDb::Read(QStringLiteral("SERIALIZATION_SELECT"),
                            TDbParams{{"ITEM_TYPE_IN", itemType}, {"ID_IN", nodeId}}, [&](const QSqlRecord &row) {
                                TItemSerializeDb *node = list.AddNew();
                                node->LoadFromQuery(row, true);
                                node->IdParent = row.value(QStringLiteral("ID_PARENT")).toInt();
                                node->ValueStr = row.value(QStringLiteral("VALUE_STR")).toString();
                                node->ItemType = row.value(QStringLiteral("ITEM_TYPE")).toString();
                                node->IsList = row.value(QStringLiteral("IS_LIST")).toInt() != 0;
                                node->SetIsDefault(row.value(QStringLiteral("IS_DEFAULT")).toInt() != 0);
                                node->SetIsChangeable(row.value(QStringLiteral("IS_CHANGEABLE")).toInt() != 0);
                                // A row fresh from the database counts as unchanged, so SaveList
                                // does not write it back unless it is edited.
                                node->SetIsModified(false);
                            });
}

void TServiceSerializeDB::InsertUpdate(TItemSerializeDb &node, TDbTransaction *tx, TResultRec &result)
{
    result = TResultRec();
    if (!TServiceDb::IsConnected())
        return;
    TDbParams params;
    params.add(QStringLiteral("ID"), node.Id());
    // A parent id of 0 or below is sent as NULL, which is how a root row is stored.
    if (node.IdParent > 0)
        params.add(QStringLiteral("ID_PARENT"), node.IdParent);
    else
        params.addNull(QStringLiteral("ID_PARENT"));
    params.add(QStringLiteral("NAME"), node.Name())
        .add(QStringLiteral("VALUE_STR"), node.ValueStr)
        .add(QStringLiteral("ITEM_TYPE"), node.ItemType)
        .add(QStringLiteral("IS_LIST"), node.IsList)
        .add(QStringLiteral("IS_DEFAULT"), node.IsDefault())
        .add(QStringLiteral("IS_CHANGEABLE"), node.IsChangeable())
        .add(QStringLiteral("IS_DELETED"), node.NodeIsDeleted());
    TWriteRules rules;
    // Inserted, Updated and Done statuses count as success; a duplicate gets the serialization
    // message.
    rules.Accepted = {toInt(TDbStatus::Inserted), toInt(TDbStatus::Updated), toInt(TDbStatus::Done)};
    rules.Duplicate = strtxtServiceSerializeDb001;
    // Rows are written whether or not they changed: a tree is written whole.
    node.SetIsModified(true);
    // Inside a transaction the new row's id is asked of the transaction, otherwise it is taken
    // from the node. SaveTree uses this Code as the parent id of the next level.
    result = TServiceDb::WriteItem(node, kProcedure, params, tx, rules);
    if (result.Success && tx)
        result.Code = tx->IdOf(&node);
    else if (result.Success)
        result.Code = node.Id();
}

void TServiceSerializeDB::SaveTree(const QString &name, bool isDefault, TResultRec &result, const QStringList &skip,
                                   const QList<QObject *> &objects, const QString &listTypeName,
                                   const QStringList &keys, QObject *rootObject, const QString &itemType,
                                   bool isChangeable)
{
    result = TResultRec();
    if (!TServiceDb::IsConnected())
        return;
    // The rows live until the transaction ends: their ids are known to it.
    TObjectList<TItemSerializeDb> rows;
    int rootId = 0;
    const bool stored = TServiceDb::Write(result, nullptr, kTreeLog, [&](TDbTransaction &tx) {
        // write adds a child row of the tree's item type under idParent and answers its id, or 0
        // when the write failed. writeProperties writes one row per published property not named
        // in skip and stops at the first failure.
        auto write = [&](const QString &rowName, const QString &value, int idParent, bool isList) -> int {
            TItemSerializeDb *node = rows.AddNew();
            node->Clear();
            node->SetName(rowName);
            node->ValueStr = value;
            node->ItemType = itemType;
            node->IdParent = idParent;
            node->IsList = isList;
            InsertUpdate(*node, &tx, result);
            return result.Success ? result.Code : 0;
        };
        auto writeProperties = [&](const QObject &object, int idParent) {
            for (const TItemProperty &property : GetPublishedProperties(object)) {
                if (skip.contains(property.Name))
                    continue;
                if (write(property.Name, ValueToText(property.Value), idParent, false) <= 0)
                    return false;
            }
            return true;
        };

        // With neither a root object nor a list, no root row is written.
        if (!rootObject && objects.isEmpty()) {
            // Nothing to write: the answer is the commit's alone.
            result.Success = tx.Commit();
            // Answering false keeps the root id and the forced success below from being set.
            return false;
        }
        TItemSerializeDb *root = rows.AddNew();
        root->Clear();
        root->SetName(name);
        root->ValueStr = name;
        root->ItemType = itemType;
        root->SetIsDefault(isDefault);
        root->SetIsChangeable(isChangeable);
        InsertUpdate(*root, &tx, result);
        if (!result.Success)
            return false;
        rootId = result.Code;
        // A reported success without a positive id still fails the tree, since the children need a
        // parent id.
        if (rootId <= 0) {
            result.Success = false;
            return false;
        }
        if (rootObject && !writeProperties(*rootObject, rootId))
            return false;
        // The list is written only when every object has a key; otherwise the root and its
        // properties are stored without it. Item rows carry the class name as name and the key as
        // value, and LoadTree matches them back by exactly these.
        if (!objects.isEmpty() && keys.size() == objects.size()) {
            const int listId = write(QStringLiteral("LIST"), listTypeName, rootId, true);
            if (listId <= 0)
                return false;
            for (int i = 0; i < objects.size(); ++i) {
                const QObject *object = objects.at(i);
                const int itemId =
                    write(QString::fromLatin1(object->metaObject()->className()), keys.at(i), listId, false);
                if (itemId <= 0 || !writeProperties(*object, itemId))
                    return false;
            }
        }
        return true;
    });
    if (!stored)
        return;
    // Replaces the last child's Code with the root id.
    result.Success = true;
    result.Code = rootId;
}

void TServiceSerializeDB::SaveList(const TObjectList<TItemSerializeDb> &list, TResultRec &result)
{
    QList<TItemSerializeDb *> roots;
    QList<int> indexes;
    // Only modified rows without a parent are written, so edits in the template grid reach root
    // rows alone.
    for (int i = 0; i < list.Count(); ++i) {
        TItemSerializeDb *node = list.At(i);
        if (node->IsModified() && node->IdParent == 0) {
            roots << node;
            indexes << i;
        }
    }
    result = TServiceDb::SaveList(int(roots.size()), [&](int i, TDbTransaction &tx) {
        TResultRec one;
        InsertUpdate(*roots.at(i), &tx, one);
        if (!one.Success)
            one.Code = indexes.at(i);
        return one;
    });
    // Turns a position among the written roots into the row's index in list: with roots at rows 1
    // and 3, position 1 becomes 3.
    if (!result.Success && result.Code >= 0 && result.Code < indexes.size())
        result.Code = indexes.at(result.Code);
}

// The root's children set target's properties by name. The list row whose value is listTypeName
// leads to item rows, each matched to an object by FindListItem, and that item's children set the
// object's properties. There is one read per item; an item with no matching object or a failed
// read is skipped.
void TServiceSerializeDB::LoadTree(const QString &itemType, int rootId, const QList<QObject *> &objects,
                                   const QString &listTypeName, const QStringList &keys, QObject *target)
{
    if (rootId <= 0)
        return;
    TObjectList<TItemSerializeDb> children;
    if (!SelectNodes(itemType, rootId, children))
        return;
    const TItemSerializeDb *listNode = nullptr;
    for (const TItemSerializeDb *child : children) {
        // When several list rows match, the last one read is used.
        if (child->IsList) {
            if (!objects.isEmpty() && child->ValueStr == listTypeName)
                listNode = child;
            continue;
        }
        if (target)
            SetPropertyFromText(*target, child->Name(), child->ValueStr);
    }
    // Without a matching list row, objects or one key per object, only target is set.
    if (!listNode || objects.isEmpty() || keys.size() != objects.size())
        return;
    TObjectList<TItemSerializeDb> items;
    if (!SelectNodes(itemType, listNode->Id(), items))
        return;
    for (const TItemSerializeDb *item : items) {
        QObject *object = FindListItem(item->ValueStr, item->Name(), keys, objects);
        if (!object)
            continue;
        TObjectList<TItemSerializeDb> properties;
        if (!SelectNodes(itemType, item->Id(), properties))
            continue;
        for (const TItemSerializeDb *property : properties)
            SetPropertyFromText(*object, property->Name(), property->ValueStr);
    }
}

// The column order follows the Col enum, so ColName is the second column.
TDataSourceReportTemplates::TDataSourceReportTemplates(TObjectList<TItemSerializeDb> &list, QObject *parent)
    : TDataSourceBase({{"Id", ColumnKind::ReadOnly},
                       {"Name", ColumnKind::Name},
                       {"IsDefault", ColumnKind::Flag},
                       {"IsChangeable", ColumnKind::Flag},
                       {"IdAuthor", ColumnKind::ReadOnly},
                       {"CreationDate", ColumnKind::ReadOnly},
                       {"IsModified", ColumnKind::Modified},
                       {"NodeIsDeleted", ColumnKind::Flag}},
                      parent),
      m_list(list)
{
    // Rows come only from the given list; the grid cannot append new ones.
    SetCanAppend(false);
}

TItemDBBase *TDataSourceReportTemplates::GetItem(int index) const
{
    return index >= 0 && index < m_list.Count() ? m_list.At(index) : nullptr;
}

void TDataSourceReportTemplates::SetValue(int row, int column, const QVariant &value)
{
    // A rename sets both name and value, the same way SaveTree stores a root's name in both; a
    // null value becomes an empty name.
    if (column == ColName) {
        if (row < 0 || row >= m_list.Count())
            return;
        TItemSerializeDb *node = m_list.At(row);
        const QString text = value.isNull() ? QString() : value.toString();
        node->SetName(text);
        node->ValueStr = text;
        SetIsModified(true);
        RowChanged(row);
        return;
    }
    TDataSourceBase::SetValue(row, column, value);
}

void TDataSourceReportTemplates::MarkDeleted(TItemDBBase *item)
{
    // The node flag is the one InsertUpdate sends as IS_DELETED.
    auto *node = static_cast<TItemSerializeDb *>(item);
    node->SetNodeIsDeleted(true);
    // The grid draws deleted rows by the common flag.
    node->SetIsDeleted(true);
}
