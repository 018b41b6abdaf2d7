#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// An in-memory table: named, typed columns with display labels and widths, rows of
// values, equality filters, a sort order and hidden columns. It is its own item
// model: model rows are the rows that pass the filters, in sort order; model columns
// are all columns (views hide the hidden ones; exports take VisibleColumns()).
class MemTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Type { Integer, Float, Text, Date, DateTime, Time, FormattedFloat };
    // A role that gives a column's name in headerData, so a data set can read columns by name.
    static constexpr int ColumnNameRole = Qt::UserRole + 40;
    // The value a row is sorted by (a formatted number sorts by its number).
    static constexpr int SortRole = Qt::UserRole + 41;

    struct Column
    {
        QString name;
        Type type = Type::Text;
        int size = 0;           // text length; longer texts are cut
        QString label;
        int displayWidth = 0;   // characters
        bool visible = true;
    };

    explicit MemTable(QObject *parent = nullptr);

    // Drops columns, rows, filters and sort order.
    void Clear();
    void AddColumn(const QString &name, Type type, int size = 0);
    int ColumnCount() const { return int(m_columns.size()); }
    int ColumnIndex(const QString &name) const;   // -1 when there is none; any letter case
    const Column &ColumnAt(int index) const { return m_columns.at(index); }
    void SetLabel(int column, const QString &label);
    void SetDisplayWidth(int column, int width);
    void SetVisible(int column, bool visible);
    QList<int> VisibleColumns() const;

    // Appends an empty row and answers its index among all rows.
    int AppendRow();
    int RowCountAll() const { return m_rowCount; }
    // Stores a value converted to the column's type (a text is cut to the column's
    // size); an invalid or null value empties the cell. A FormattedFloat cell takes a
    // number and the decimals it shows (-1: the shortest text).
    void SetValue(int row, int column, const QVariant &value);
    void SetFormattedValue(int row, int column, double value, int decimals);
    QVariant Value(int row, int column) const;   // row among all rows

    // Keeps only rows whose text in the column equals the value, without regard to case.
    // Every call adds a condition; all must hold.
    void AddFilter(int column, const QString &value);
    void ClearFilters();
    bool IsFiltered() const { return !m_filters.isEmpty(); }

    // "name:AN;other:DN": entries separated by ";", a column name, ":" and letters (A
    // ascending, D descending, N without regard to case). Unknown columns are skipped.
    void SetIndexFieldNames(const QString &fields);
    QString IndexFieldNames() const { return m_indexFields; }

    // Rows after filter and sort.
    int RecordCount() const { return int(m_view.size()); }
    // Index among all rows of a visible record.
    int SourceRow(int record) const { return m_view.at(record); }
    // A cell of a visible record: the value as stored (a FormattedFloat gives its text).
    QVariant RecordValue(int record, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Filters and sorts again (call after filling rows).
    void Refresh();

private:
    // A report may hold hundreds of thousands of rows: cells are kept by column in typed
    // arrays (eight bytes a cell, texts back to back in one buffer per column) rather
    // than as a variant each.
    struct ColumnData
    {
        // Integer: the number; Float, FormattedFloat: the double's bits; Date: the Julian
        // day; Time: milliseconds of the day; Text: start (high half) and length of the
        // text in `text`. DateTime cells are kept in dateTimes instead.
        QList<quint64> cells;
        // Per cell: Null, or a FormattedFloat's decimals (-1: the shortest text), or
        // NullText for a text cell that holds a null string.
        QList<qint8> meta;
        QList<QDateTime> dateTimes;
        QString text;
    };
    static constexpr qint8 Null = -128;
    static constexpr qint8 NullText = -127;
    struct SortKey
    {
        int column;
        bool descending;
        bool caseInsensitive;
    };
    bool isNull(int row, int column) const { return m_data.at(column).meta.at(row) == Null; }
    QVariant cellValue(int row, int column) const;
    QStringView cellText(int row, int column) const;
    double cellNumber(int row, int column) const;
    int compare(int a, int b) const;

    QList<Column> m_columns;
    QList<ColumnData> m_data;
    int m_rowCount = 0;
    QList<QPair<int, QString>> m_filters;
    QString m_indexFields;
    QList<SortKey> m_sort;
    QList<int> m_view;
};
