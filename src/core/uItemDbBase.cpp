/*
 * Implements the common fields of database items and the helpers that read them from a query row.
 * Setters go through assign or assignText, so only a real change marks the item modified. CopyFrom
 * and LoadFromQuery write the fields directly and leave that rule aside. LoadFromQuery reads each
 * column through DbValue, which treats a missing column like a Null one.
 */
#include "core/uItemDbBase.h"

#include "platform/clock.h"

#include <QSqlField>
#include <QSqlRecord>

TItemDBBase::TItemDBBase(QObject *parent)
    : TBaseControlBind(parent), m_creationDate(Clock::now()), m_editDate(m_creationDate)
{
}

TItemDBBase::~TItemDBBase() = default;

void TItemDBBase::SetID(int value)
{
    assign(m_id, value);
}

void TItemDBBase::SetName(const QString &value)
{
    // The comparison uses the trimmed value: with Name "Box", SetName("Box ") changes nothing and
    // leaves IsModified alone.
    assignText(m_name, value);
}

void TItemDBBase::SetIsDeleted(bool value)
{
    assign(m_isDeleted, value);
}

void TItemDBBase::SetCreationDate(const QDateTime &value)
{
    assign(m_creationDate, value);
}

void TItemDBBase::SetIdAuthor(int value)
{
    assign(m_idAuthor, value);
}

void TItemDBBase::SetEditDate(const QDateTime &value)
{
    assign(m_editDate, value);
}

void TItemDBBase::SetIdEditor(int value)
{
    assign(m_idEditor, value);
}

void TItemDBBase::CopyFrom(const TItemDBBase &source)
{
    m_id = source.m_id;
    m_name = source.m_name;
    m_isDeleted = source.m_isDeleted;
    m_creationDate = source.m_creationDate;
    m_idAuthor = source.m_idAuthor;
    m_editDate = source.m_editDate;
    m_idEditor = source.m_idEditor;
    m_isModified = source.m_isModified;
}

void TItemDBBase::LoadFromQuery(const QSqlRecord &record, bool withName)
{
    if (record.isEmpty())
        return;
    m_id = DbValue::toInt(record, "ID");
    if (withName)
        m_name = DbValue::toString(record, "NAME");
    m_creationDate = DbValue::toDateTime(record, "CREATION_DATE");
    m_idAuthor = DbValue::toInt(record, "ID_AUTHOR");
    m_editDate = DbValue::toDateTime(record, "EDIT_DATE");
    m_idEditor = DbValue::toInt(record, "ID_EDITOR");
}

namespace DbValue {
namespace {
QVariant value(const QSqlRecord &record, const char *column)
{
    // A column absent from the row gives a null QVariant, so every reader below handles it exactly
    // like a Null value.
    const int i = record.indexOf(QLatin1String(column));
    return i < 0 ? QVariant() : record.value(i);
}
} // namespace

bool has(const QSqlRecord &record, const char *column)
{
    return record.indexOf(QLatin1String(column)) >= 0;
}

int toInt(const QSqlRecord &record, const char *column, int defaultValue)
{
    const QVariant v = value(record, column);
    if (v.isNull())
        return defaultValue;
    bool ok = false;
    const int n = v.toInt(&ok);
    // A value that does not convert, such as the text "abc", also yields defaultValue.
    return ok ? n : defaultValue;
}

double toDouble(const QSqlRecord &record, const char *column, double defaultValue)
{
    const QVariant v = value(record, column);
    if (v.isNull())
        return defaultValue;
    bool ok = false;
    const double n = v.toDouble(&ok);
    return ok ? n : defaultValue;
}

QString toString(const QSqlRecord &record, const char *column)
{
    const QVariant v = value(record, column);
    return v.isNull() ? QString() : v.toString();
}

bool toBool(const QSqlRecord &record, const char *column)
{
    // Missing, Null or unconvertible columns read as 0 and so as false; any other number is true.
    return toInt(record, column) != 0;
}

QDateTime toDateTime(const QSqlRecord &record, const char *column)
{
    const QVariant v = value(record, column);
    if (v.isNull())
        return QDateTime();
    // A DATE column becomes midnight of that day in local time, not an invalid date-time.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}
} // namespace DbValue
