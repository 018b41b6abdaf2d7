/*
 * Implements the alias lookup shared by every data set, and value access for the in-memory table,
 * the item-model and the row-counting data sets. Aliases are kept as (field, alias) pairs in the
 * order they were set. fieldIndex() resolves a name against whatever fieldNames() the subclass
 * reports at call time, trying aliases before plain field names, both without regard to case. Rows
 * or fields out of range read as a null QVariant instead of failing.
 */
#include "report/reportdataset.h"

#include <QAbstractItemModel>

ReportDataSet::ReportDataSet(const QString &name) : m_name(name) {}

ReportDataSet::~ReportDataSet() = default;

void ReportDataSet::setFieldAlias(const QString &field, const QString &alias)
{
    // Matching on the field ignores case, so aliasing "Price" after "price" replaces the earlier
    // alias instead of adding a second pair.
    for (auto &pair : m_aliases) {
        if (pair.first.compare(field, Qt::CaseInsensitive) == 0) {
            pair.second = alias;
            return;
        }
    }
    m_aliases.append({field, alias});
}

void ReportDataSet::clearFieldAliases()
{
    m_aliases.clear();
}

int ReportDataSet::fieldIndex(const QString &nameOrAlias) const
{
    const QStringList fields = fieldNames();
    // An alias wins over a real field of the same name. With field_12 aliased as COL1 and a real
    // field COL1, "col1" yields field_12's index. An alias whose field is missing from
    // fieldNames() falls through to the next pair, then to the plain names.
    for (const auto &pair : m_aliases) {
        if (pair.second.compare(nameOrAlias, Qt::CaseInsensitive) == 0) {
            for (int i = 0; i < fields.size(); ++i)
                if (fields.at(i).compare(pair.first, Qt::CaseInsensitive) == 0)
                    return i;
        }
    }
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(nameOrAlias, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ReportTableDataSet::ReportTableDataSet(const QString &name, const QStringList &fields)
    : ReportDataSet(name), m_fields(fields)
{
}

QVariant ReportTableDataSet::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    const QVariantList &values = m_rows.at(row);
    return field >= 0 && field < values.size() ? values.at(field) : QVariant();
}

ReportModelDataSet::ReportModelDataSet(const QString &name, QAbstractItemModel *model, int headerRole,
                                       int valueRole)
    : ReportDataSet(name), m_model(model), m_headerRole(headerRole), m_valueRole(valueRole)
{
}

int ReportModelDataSet::rowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

QStringList ReportModelDataSet::fieldNames() const
{
    QStringList names;
    if (!m_model)
        return names;
    for (int c = 0; c < m_model->columnCount(); ++c)
        names << m_model->headerData(c, Qt::Horizontal, m_headerRole).toString();
    return names;
}

QVariant ReportModelDataSet::value(int row, int field) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || field < 0 || field >= m_model->columnCount())
        return QVariant();
    return m_model->data(m_model->index(row, field), m_valueRole);
}

// A negative count is clamped to zero, the same as in setRowCount().
ReportUserDataSet::ReportUserDataSet(const QString &name, int rowCount)
    : ReportDataSet(name), m_rowCount(qMax(0, rowCount))
{
}
