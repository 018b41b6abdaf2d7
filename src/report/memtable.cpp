/*
 * Keeps a report's rows in memory, column by column, and serves them as a Qt table model.
 * AddColumn and AppendRow grow one set of typed arrays per column. SetValue and SetFormattedValue
 * encode each value into an eight-byte slot plus a meta byte, or a QDateTime, and Value and
 * cellValue decode it again. Filters and sort keys are only recorded: Refresh rebuilds m_view, the
 * source row indexes that pass the filters, in sort order, which rowCount, data and RecordValue
 * read. Rows appended or changed after Refresh stay out of the model until Refresh runs again.
 */
#include "report/memtable.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

MemTable::MemTable(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// The model is reset around the whole drop, so attached views forget every row and column at once;
// labels, widths and visibility go with their columns.
void MemTable::Clear()
{
    beginResetModel();
    m_columns.clear();
    m_data.clear();
    m_rowCount = 0;
    m_filters.clear();
    m_indexFields.clear();
    m_sort.clear();
    m_view.clear();
    endResetModel();
}

// Rows that exist already get a Null meta byte and an empty slot in the new column, so every
// column's arrays keep m_rowCount entries. Only a DateTime column holds QDateTime objects.
void MemTable::AddColumn(const QString &name, Type type, int size)
{
    beginResetModel();
    Column column;
    column.name = name;
    column.type = type;
    column.size = size;
    column.label = name;
    m_columns.append(column);
    ColumnData data;
    data.meta.fill(Null, m_rowCount);
    if (type == Type::DateTime)
        data.dateTimes.resize(m_rowCount);
    else
        data.cells.fill(0, m_rowCount);
    m_data.append(data);
    endResetModel();
}

// With two names that differ only in case, the first column is found.
int MemTable::ColumnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Only a label change tells views to repaint the header; width and visibility below change without
// a signal.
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

// Answers the new row's index, 0 for the first row. The model is not told, so the row shows only
// after Refresh.
int MemTable::AppendRow()
{
    for (int c = 0; c < m_columns.size(); ++c) {
        ColumnData &data = m_data[c];
        data.meta.append(Null);
        if (m_columns.at(c).type == Type::DateTime)
            data.dateTimes.append(QDateTime());
        else
            data.cells.append(0);
    }
    return m_rowCount++;
}

// Every non-null value sets meta to -1, which a FormattedFloat reads as the shortest text, so
// SetValue on such a column shows up to 15 significant digits.
void MemTable::SetValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columns.size())
        return;
    ColumnData &data = m_data[column];
    qint8 &meta = data.meta[row];
    // Only the meta byte, and a DateTime's QDateTime, are cleared; the old slot bits are never
    // read while meta is Null.
    if (!value.isValid() || value.isNull()) {
        meta = Null;
        if (m_columns.at(column).type == Type::DateTime)
            data.dateTimes[row] = QDateTime();
        return;
    }
    meta = -1;
    const Column &c = m_columns.at(column);
    switch (c.type) {
    case Type::Integer:
        data.cells[row] = quint64(value.toLongLong());
        break;
    case Type::Float:
    case Type::FormattedFloat: {
        const double d = value.toDouble();
        // The double's bits are copied, not converted; cellNumber copies them back unchanged.
        std::memcpy(&data.cells[row], &d, sizeof d);
        break;
    }
    case Type::Date:
        // Julian day numbers grow with the date, so compare orders dates by the raw slot.
        data.cells[row] = quint64(value.toDate().toJulianDay());
        break;
    case Type::DateTime: {
        // To the second, as the report shows it.
        QDateTime dt = value.toDateTime();
        dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
        data.dateTimes[row] = dt;
        break;
    }
    case Type::Time: {
        // Milliseconds are dropped: 10:15:30.250 is kept as 36930000.
        const QTime t = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
        const QTime second(t.hour(), t.minute(), t.second());
        // An invalid time is kept as such: -1 milliseconds.
        data.cells[row] = quint64(qint64(second.isValid() ? second.msecsSinceStartOfDay() : -1));
        break;
    }
    case Type::Text: {
        QString text = value.toString();
        if (c.size > 0 && text.size() > c.size)
            text.truncate(c.size);
        // NullText lets cellValue give a null QString back; it is not Null, so in sort and filter
        // the cell reads as empty text.
        if (text.isNull())
            meta = NullText;
        // A cell written again leaves its old text unused in the buffer: cells are
        // written once as a table fills.
        data.cells[row] = (quint64(data.text.size()) << 32) | quint64(quint32(text.size()));
        // With 10 characters already in the buffer, "abc" gets start 10 in the high half and
        // length 3 in the low half; cellText reads that span back.
        data.text.append(text);
        break;
    }
    }
}

// Decimals are clamped to -1..127, so -5 shows the shortest text and the byte never reaches Null
// or NullText. Any other column type drops the decimals and stores the number through SetValue.
void MemTable::SetFormattedValue(int row, int column, double value, int decimals)
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columns.size())
        return;
    if (m_columns.at(column).type != Type::FormattedFloat) {
        SetValue(row, column, value);
        return;
    }
    ColumnData &data = m_data[column];
    std::memcpy(&data.cells[row], &value, sizeof value);
    data.meta[row] = qint8(qBound(-1, decimals, 127));
}

// The view points into the column buffer, so it should be used before that column takes more text.
QStringView MemTable::cellText(int row, int column) const
{
    const ColumnData &data = m_data.at(column);
    const quint64 slot = data.cells.at(row);
    return QStringView(data.text).mid(qsizetype(slot >> 32), qsizetype(slot & 0xffffffffu));
}

// Meant for numeric columns: an Integer slot is read as signed and widened, any other slot is its
// own double bits.
double MemTable::cellNumber(int row, int column) const
{
    const quint64 slot = m_data.at(column).cells.at(row);
    if (m_columns.at(column).type == Type::Integer)
        return double(qint64(slot));
    double d;
    std::memcpy(&d, &slot, sizeof d);
    return d;
}

// The value as stored: a FormattedFloat gives its number.
QVariant MemTable::cellValue(int row, int column) const
{
    // A Null meta gives an invalid QVariant for every type; a negative Time slot gives an invalid
    // QTime.
    const ColumnData &data = m_data.at(column);
    const qint8 meta = data.meta.at(row);
    if (meta == Null)
        return QVariant();
    switch (m_columns.at(column).type) {
    case Type::Integer:
        return QVariant(qlonglong(data.cells.at(row)));
    case Type::Float:
    case Type::FormattedFloat:
        return QVariant(cellNumber(row, column));
    case Type::Date:
        return QVariant(QDate::fromJulianDay(qint64(data.cells.at(row))));
    case Type::DateTime:
        return QVariant(data.dateTimes.at(row));
    case Type::Time: {
        const qint64 ms = qint64(data.cells.at(row));
        return QVariant(ms < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(int(ms)));
    }
    case Type::Text:
        return QVariant(meta == NullText ? QString() : cellText(row, column).toString());
    }
    return QVariant();
}

// A filled FormattedFloat cell becomes text: 2.5 with 2 decimals gives "2.50", with -1 it gives
// "2.5".
QVariant MemTable::Value(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columns.size())
        return QVariant();
    if (m_columns.at(column).type == Type::FormattedFloat && !isNull(row, column)) {
        const double v = cellNumber(row, column);
        const int decimals = m_data.at(column).meta.at(row);
        return decimals >= 0 ? QString::number(v, 'f', decimals) : QString::number(v, 'g', 15);
    }
    return cellValue(row, column);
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

// The text is kept as given while m_sort is rebuilt. "name:AN;other:D" sorts by name ascending
// ignoring case, then other descending with case. Only D and N are looked for; an entry without
// ":" sorts ascending with case.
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

// The first key that differs decides; 0 when all tie. A Null cell comes before any value and two
// Nulls tie, so descending puts Nulls last.
int MemTable::compare(int a, int b) const
{
    for (const SortKey &key : m_sort) {
        const int c = key.column;
        const Type type = m_columns.at(c).type;
        int result = 0;
        const bool nullA = isNull(a, c);
        const bool nullB = isNull(b, c);
        if (nullA || nullB) {
            result = nullA == nullB ? 0 : (nullA ? -1 : 1);
        } else {
            switch (type) {
            case Type::Integer:
            case Type::Float:
            case Type::FormattedFloat: {
                const double x = cellNumber(a, c);
                const double y = cellNumber(b, c);
                result = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case Type::Date:
            // An invalid time, kept as -1, comes before midnight.
            case Type::Time: {
                const qint64 x = qint64(m_data.at(c).cells.at(a));
                const qint64 y = qint64(m_data.at(c).cells.at(b));
                result = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case Type::DateTime: {
                const QDateTime &x = m_data.at(c).dateTimes.at(a);
                const QDateTime &y = m_data.at(c).dateTimes.at(b);
                result = x < y ? -1 : (y < x ? 1 : 0);
                break;
            }
            case Type::Text:
                result = cellText(a, c).compare(cellText(b, c),
                                                key.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
                break;
            }
        }
        if (result != 0)
            return key.descending ? -result : result;
    }
    return 0;
}

// A row passes when, for every filter, its Value text equals the filter text ignoring case, so a
// FormattedFloat matches "2.50", not "2.5", and an empty filter matches empty cells. The stable
// sort keeps equal rows in appended order.
void MemTable::Refresh()
{
    beginResetModel();
    m_view.clear();
    m_view.reserve(m_rowCount);
    for (int r = 0; r < m_rowCount; ++r) {
        bool pass = true;
        for (const auto &filter : m_filters) {
            const QVariant v = Value(r, filter.first);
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

// Records count in filter and sort order; a record out of range gives an invalid QVariant.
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
    const int row = m_view.at(index.row());
    const Type type = m_columns.at(index.column()).type;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Value(row, index.column());
    case SortRole:
        return cellValue(row, index.column());
    case Qt::TextAlignmentRole:
        if (type == Type::Integer || type == Type::Float || type == Type::FormattedFloat)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

// ColumnNameRole gives the name, so columns can still be found by name after their labels change.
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
