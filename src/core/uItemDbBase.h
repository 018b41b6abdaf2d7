#pragma once

#include "core/uControlBind.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class QSqlRecord;

// The result of every manager and service operation that can fail.
struct TResultRec
{
    int Code = 0;      // database status, new id, a number, or the index of the first failing row
    QString Msg;       // error text to show
    bool Success = false;
    QString Info;      // information to show after a success
    QVariant Value;    // extra result value
};

// Result of parsing a series name.
struct TFormatNumRec
{
    int Number = 0;
    QString Prefix;
    bool Success = false;
};

// A small value carried between windows (the templates window tells its caller
// that the report buttons must be rebuilt).
class TItemObject
{
public:
    int Id = 0;
    QString Name;
    bool IsModified = false;
};

// Base of every database item. Setters store a value only when it differs and then
// mark the item modified; texts are compared trimmed but stored as given.
class TItemDBBase : public TBaseControlBind
{
    Q_OBJECT
    Q_PROPERTY(int Id READ Id WRITE SetID)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(bool IsDeleted READ IsDeleted WRITE SetIsDeleted)
    Q_PROPERTY(QDateTime CreationDate READ CreationDate WRITE SetCreationDate)
    Q_PROPERTY(int IdAuthor READ IdAuthor WRITE SetIdAuthor)
    Q_PROPERTY(QDateTime EditDate READ EditDate WRITE SetEditDate)
    Q_PROPERTY(int IdEditor READ IdEditor WRITE SetIdEditor)
    Q_PROPERTY(bool IsModified READ IsModified WRITE SetIsModified)

public:
    explicit TItemDBBase(QObject *parent = nullptr);
    ~TItemDBBase() override;

    int Id() const { return m_id; }
    const QString &Name() const { return m_name; }
    bool IsDeleted() const { return m_isDeleted; }
    QDateTime CreationDate() const { return m_creationDate; }
    int IdAuthor() const { return m_idAuthor; }
    QDateTime EditDate() const { return m_editDate; }
    int IdEditor() const { return m_idEditor; }
    bool IsModified() const { return m_isModified; }

    // Containers override SetID to pass the new id to their children.
    virtual void SetID(int value);
    virtual void SetName(const QString &value);
    virtual void SetIsDeleted(bool value);
    void SetCreationDate(const QDateTime &value);
    void SetIdAuthor(int value);
    void SetEditDate(const QDateTime &value);
    void SetIdEditor(int value);
    void SetIsModified(bool value) { m_isModified = value; }

    // Copies the eight common fields, IsModified included, without the setter rule.
    void CopyFrom(const TItemDBBase &source);
    // Reads ID, NAME (when withName), CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR
    // from a row. An empty record (closed or exhausted query) leaves the item unchanged.
    // IsModified is left as it was: the loading service clears it.
    void LoadFromQuery(const QSqlRecord &record, bool withName = true);

protected:
    // The setter rule, for derived items.
    template<typename T>
    bool assign(T &field, const T &value)
    {
        if (field == value)
            return false;
        field = value;
        m_isModified = true;
        return true;
    }
    bool assignText(QString &field, const QString &value)
    {
        if (value.trimmed() == field)
            return false;
        field = value;
        m_isModified = true;
        return true;
    }

private:
    int m_id = 0;
    QString m_name;
    bool m_isDeleted = false;
    QDateTime m_creationDate;
    int m_idAuthor = 0;
    QDateTime m_editDate;
    int m_idEditor = 0;
    bool m_isModified = true;
};

// Reads a column that may be missing or Null from a row.
namespace DbValue {
int toInt(const QSqlRecord &record, const char *column, int defaultValue = 0);
double toDouble(const QSqlRecord &record, const char *column, double defaultValue = 0.0);
QString toString(const QSqlRecord &record, const char *column);
bool toBool(const QSqlRecord &record, const char *column);
QDateTime toDateTime(const QSqlRecord &record, const char *column);
bool has(const QSqlRecord &record, const char *column);
} // namespace DbValue
