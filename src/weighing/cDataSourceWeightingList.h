#pragma once

#include "core/uServiceDb.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>

#include <memory>
#include <vector>

// The rows of the weighing list as the grid reads them: a select over a list procedure,
// read a page at a time as the grid scrolls (canFetchMore/fetchMore), so that the first
// screen of a long period shows at once and memory follows what was shown, not the
// period. Sorting asks the database again in the new order. Nothing is editable.
class TDataSourceWeightingList : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The query's columns, in the grid's order.
    enum ColumnId {
        colId,
        colWeightNbr,
        colCreationDate,
        colIdAuthor,
        colIdScale,
        colIdWeightingType,
        colValueGross,
        colValueTare,
        colValueNet,
        colAlibiNbr,
        colIdUnit,
        colIsDeleted,
        colIsModified,
        colEditDate,
        colIsHandTare,
        ColumnCount
    };

    struct Row
    {
        int Id = 0;
        QString WeightNbr;
        QDateTime CreationDate;
        QDateTime EditDate;
        int IdAuthor = 0;
        int IdScale = 0;
        int IdWeightingType = 0;
        int IdUnit = 0;
        int AlibiNbr = 0;  // Null reads as 0
        double ValueGross = 0;
        double ValueTare = 0;
        double ValueNet = 0;
        bool IsDeleted = false;
        bool IsModified = false;
        bool IsHandTare = false;
    };

    static constexpr int PageSize = 256;
    // The value an export writes: numbers and dates as such, the rest as shown.
    static constexpr int ExportRole = Qt::UserRole + 50;

    explicit TDataSourceWeightingList(QObject *parent = nullptr);
    ~TDataSourceWeightingList() override;

    // Runs "select * from PROC(:markers)" with the values bound in their order and reads the
    // first page. False (logged, not shown) when it cannot run; the list is then empty.
    bool Open(const QString &procedure, const TDbParams &params);
    // Ends the read and empties the list.
    void Close();
    bool IsOpen() const { return m_cursor.IsOpen(); }
    // Reads the rest of the result (a filter over every row needs them all).
    void FetchAll();
    // Rows read so far.
    int FetchedCount() const { return int(m_rows.size()); }
    const Row *RowAt(int row) const;
    // The row of a weighing id among the rows read; -1 when none.
    int RowOfId(int id) const;

    // The text of the value columns with the decimals of the row's scale: Accuracy 0 to 4,
    // else up to four decimals.
    static QString FormatValue(double value, int accuracy);
    // Whether a row shows as changed: the flag set and an edit date whose text differs
    // from that of the creation date.
    static bool ShowsModified(const Row &row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Asks the database for the rows in this order (by id for the name columns).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int SortColumn() const { return m_sortColumn; }

signals:
    void opened();

private:
    bool run();
    void readRows(int count);
    void appendRows(int count);
    void finishQuery();
    QString displayText(const Row &row, int column) const;
    static QVariant editValue(const Row &row, int column);
    QVariant exportValue(const Row &row, int column) const;
    int accuracyOf(int idScale) const;

    QString m_procedure;
    TDbParams m_params;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    TDbCursor m_cursor;
    std::vector<Row> m_rows;
    int m_fields[ColumnCount] = {};
    // Names and decimals looked up once per open.
    mutable QHash<int, QString> m_userNames;
    mutable QHash<int, QString> m_scaleNames;
    mutable QHash<int, int> m_accuracy;
    mutable QHash<int, QString> m_typeNames;
    mutable QHash<int, QString> m_unitNames;
};
