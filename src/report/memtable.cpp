#include "report/memtable.h"

#include <QDateTime>

#include <algorithm>

MemTable::MemTable(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void MemTable::Clear()
{
    beginResetModel();
    m_columns.clear();
    m_rows.clear();
    m_filters.clear();
    m_indexFields.clear();
    m_sort.clear();
    m_view.clear();
    endResetModel();
}

void MemTable::AddColumn(const QString &name, Type type, int size)
{
    beginResetModel();
    Column column;
    column.name = name;
    column.type = type;
    column.size = size;
    column.label = name;
    m_columns.append(column);
    for (QList<Cell> &row : m_rows)
        row.append(Cell());
    endResetModel();
}

int MemTable::ColumnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void MemTable::SetLabel(int column, const QString &label)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].label = label;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void MemTable::SetDisplayWidth(int column, int width)
{
    if (column >= 0 && column < m_columns.size())
        m_columns[column].displayWidth = width;
}

void MemTable::SetVisible(int column, bool visible)
{
    if (column >= 0 && column < m_columns.size())
        m_columns[column].visible = visible;
}

QList<int> MemTable::VisibleColumns() const
{
    QList<int> columns;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).visible)
            columns << i;
    }
    return columns;
}

int MemTable::AppendRow()
{
    m_rows.append(QList<Cell>(m_columns.size()));
    return int(m_rows.size()) - 1;
}

void MemTable::SetValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return;
    Cell &cell = m_rows[row][column];
    cell.decimals = -1;
    if (!value.isValid() || value.isNull()) {
        cell.value = QVariant();
        return;
    }
    const Column &c = m_columns.at(column);
    switch (c.type) {
    case Type::Integer:
        cell.value = value.toLongLong();
        break;
    case Type::Float:
    case Type::FormattedFloat:
        cell.value = value.toDouble();
        break;
    case Type::Date:
        cell.value = value.toDate();
        break;
    case Type::DateTime: {
        // To the second, as the report shows it.
        QDateTime dt = value.toDateTime();
        dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
        cell.value = dt;
        break;
    }
    case Type::Time: {
        const QTime t = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
        cell.value = QTime(t.hour(), t.minute(), t.second());
        break;
    }
    case Type::Text: {
        QString text = value.toString();
        if (c.size > 0 && text.size() > c.size)
            text.truncate(c.size);
        cell.value = text;
        break;
    }
    }
}

void MemTable::SetFormattedValue(int row, int column, double value, int decimals)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return;
    Cell &cell = m_rows[row][column];
    cell.value = value;
    cell.decimals = decimals;
}

QVariant MemTable::Value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return QVariant();
    return display(m_rows.at(row).at(column), m_columns.at(column).type);
}

QVariant MemTable::display(const Cell &cell, Type type) const
{
    if (type == Type::FormattedFloat && cell.value.isValid()) {
        const double v = cell.value.toDouble();
        return cell.decimals >= 0 ? QString::number(v, 'f', cell.decimals) : QString::number(v, 'g', 15);
    }
    return cell.value;
}

QVariant MemTable::sortValue(const Cell &cell, Type type) const
{
    Q_UNUSED(type);
    return cell.value;
}

void MemTable::AddFilter(int column, const QString &value)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_filters.append({column, value});
}

void MemTable::ClearFilters()
{
    m_filters.clear();
}

void MemTable::SetIndexFieldNames(const QString &fields)
{
    m_indexFields = fields;
    m_sort.clear();
    for (const QString &entry : fields.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        const QString options = entry.section(u':', 1).toUpper();
        const int column = ColumnIndex(name);
        if (column < 0)
            continue;
        m_sort.append({column, options.contains(u'D'), options.contains(u'N')});
    }
    Refresh();
}

int MemTable::compare(int a, int b) const
{
    for (const SortKey &key : m_sort) {
        const Cell &ca = m_rows.at(a).at(key.column);
        const Cell &cb = m_rows.at(b).at(key.column);
        const Type type = m_columns.at(key.column).type;
        const QVariant va = sortValue(ca, type);
        const QVariant vb = sortValue(cb, type);
        int result = 0;
        const bool nullA = !va.isValid();
        const bool nullB = !vb.isValid();
        if (nullA || nullB) {
            result = nullA == nullB ? 0 : (nullA ? -1 : 1);
        } else {
            switch (type) {
            case Type::Integer:
            case Type::Float:
            case Type::FormattedFloat: {
                const double x = va.toDouble();
                const double y = vb.toDouble();
                result = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case Type::Date:
            case Type::DateTime:
            case Type::Time: {
                const QPartialOrdering order = QVariant::compare(va, vb);
                result = order == QPartialOrdering::Less ? -1 : (order == QPartialOrdering::Greater ? 1 : 0);
                break;
            }
            case Type::Text:
                result = va.toString().compare(vb.toString(),
                                               key.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
                break;
            }
        }
        if (result != 0)
            return key.descending ? -result : result;
    }
    return 0;
}

void MemTable::Refresh()
{
    beginResetModel();
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        bool pass = true;
        for (const auto &filter : m_filters) {
            const QVariant v = display(m_rows.at(r).at(filter.first), m_columns.at(filter.first).type);
            if (v.toString().compare(filter.second, Qt::CaseInsensitive) != 0) {
                pass = false;
                break;
            }
        }
        if (pass)
            m_view.append(r);
    }
    if (!m_sort.isEmpty())
        std::stable_sort(m_view.begin(), m_view.end(), [this](int a, int b) { return compare(a, b) < 0; });
    endResetModel();
}

QVariant MemTable::RecordValue(int record, int column) const
{
    if (record < 0 || record >= m_view.size())
        return QVariant();
    return Value(m_view.at(record), column);
}

int MemTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_view.size());
}

int MemTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MemTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_view.size() || index.column() >= m_columns.size())
        return QVariant();
    const Cell &cell = m_rows.at(m_view.at(index.row())).at(index.column());
    const Type type = m_columns.at(index.column()).type;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return display(cell, type);
    case SortRole:
        return sortValue(cell, type);
    case Qt::TextAlignmentRole:
        if (type == Type::Integer || type == Type::Float || type == Type::FormattedFloat)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant MemTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).label;
    if (role == ColumnNameRole)
        return m_columns.at(section).name;
    return QVariant();
}
