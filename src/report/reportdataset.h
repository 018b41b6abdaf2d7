#pragma once

#include <QList>
#include <QPair>
#include <QAbstractItemModel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>


// Rows of named fields that a master data band runs over. Layouts read a field as
// [name."field"] or [<name."field">]; the field is looked up by its alias first, then
// by its own name, without regard to case. While a band runs over the data set,
// recordNo() is the 1-based number of the row being printed; afterwards it stays on
// the last row, like a cursor.
class ReportDataSet
{
public:
    explicit ReportDataSet(const QString &name);
    virtual ~ReportDataSet();
    ReportDataSet(const ReportDataSet &) = delete;
    ReportDataSet &operator=(const ReportDataSet &) = delete;

    QString name() const { return m_name; }

    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    // The value of a field (index into fieldNames()) in a row (0-based).
    virtual QVariant value(int row, int field) const = 0;

    // Makes a field readable under another name ("field_12" as "COL1").
    void setFieldAlias(const QString &field, const QString &alias);
    void clearFieldAliases();
    // Index of a field by alias or name, -1 when there is none.
    int fieldIndex(const QString &nameOrAlias) const;

    // 1-based number of the current row, 0 before the first band ran over it.
    int recordNo() const { return m_recordNo; }
    void setRecordNo(int recordNo) { m_recordNo = recordNo; }

private:
    QString m_name;
    QList<QPair<QString, QString>> m_aliases; // field, alias
    int m_recordNo = 0;
};

// A data set held in memory: field names and rows of values.
class ReportTableDataSet : public ReportDataSet
{
public:
    ReportTableDataSet(const QString &name, const QStringList &fields = QStringList());

    void setFields(const QStringList &fields) { m_fields = fields; }
    // Missing values read as null, extra values are ignored.
    void appendRow(const QVariantList &values) { m_rows.append(values); }
    void clearRows() { m_rows.clear(); }

    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, int field) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

// The rows and columns of an item model (a table model, or the top level of a tree).
// Field names are the horizontal header texts of headerRole; values are read with
// valueRole. The model is not owned; a deleted model reads as empty.
class ReportModelDataSet : public ReportDataSet
{
public:
    ReportModelDataSet(const QString &name, QAbstractItemModel *model, int headerRole = Qt::DisplayRole,
                       int valueRole = Qt::DisplayRole);

    void setModel(QAbstractItemModel *model) { m_model = model; }
    QAbstractItemModel *model() const { return m_model; }

    int rowCount() const override;
    QStringList fieldNames() const override;
    QVariant value(int row, int field) const override;

private:
    QPointer<QAbstractItemModel> m_model;
    int m_headerRole;
    int m_valueRole;
};

// A data set that only counts rows; the value callback supplies what each row prints,
// reading the current row from recordNo().
class ReportUserDataSet : public ReportDataSet
{
public:
    explicit ReportUserDataSet(const QString &name, int rowCount = 0);

    void setRowCount(int count) { m_rowCount = qMax(0, count); }

    int rowCount() const override { return m_rowCount; }
    QStringList fieldNames() const override { return QStringList(); }
    QVariant value(int, int) const override { return QVariant(); }

private:
    int m_rowCount;
};
