/*
 * Serves the weighing list to Qt views from a database cursor. Open and sort prepare the state,
 * run builds the select and maps each grid column to its record field, and readRows turns records
 * into Row values. Views pull further pages through canFetchMore and fetchMore, which go through
 * appendRows so inserts are announced only after the rows are read. Display text resolves author,
 * scale, type and unit ids through manager singletons, cached in the mutable hashes until the next
 * Open. Open, Close and sort each wrap the emptying and refilling in one model reset.
 */
#include "weighing/cDataSourceWeightingList.h"

#include "core/cManagerDictionaries.h"
#include "core/cManagerUsers.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "platform/gridroles.h"
#include "scales/cManagerScales.h"
#include "weighing/cServiceCustomScale.h"

#include <QLocale>
#include <QSqlRecord>

namespace {
// The query's column of each grid column; the order by of a sort uses the same names.
const char *const kColumnNames[TDataSourceWeightingList::ColumnCount] = {
    "ID",      "WEIGHT_NBR", "CREATION_DATE", "ID_AUTHOR",  "ID_SCALE",   "ID_WEIGHTING_TYPE", "VALUE_GROSS", "VALUE_TARE",
    "VALUE_NET", "ALIBI_NBR", "ID_UNIT",      "IS_DELETED", "IS_MODIFIED", "EDIT_DATE",        "IS_HAND_TARE"};

// Accepts only non-empty strings of ASCII letters, digits and underscores. The procedure name and
// each parameter name go into the text built by TServiceDb::SelectText, so any other character
// stops the query. For example "GET_LIST" passes, while "GET LIST" fails.
bool isIdentifier(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            return false;
    return true;
}
} // namespace

TDataSourceWeightingList::TDataSourceWeightingList(QObject *parent)
    : QAbstractTableModel(parent), m_cursor(QStringLiteral("TDataSourceWeightingList"))
{
}

TDataSourceWeightingList::~TDataSourceWeightingList() = default;

// Clears the name and accuracy caches so renamed users or scales show fresh, and drops any earlier
// sort. opened is emitted even when run fails, and the list is then empty.
bool TDataSourceWeightingList::Open(const QString &procedure, const TDbParams &params)
{
    beginResetModel();
    finishQuery();
    m_rows.clear();
    // shrink_to_fit releases the memory of a long earlier result, not just its element count.
    m_rows.shrink_to_fit();
    m_userNames.clear();
    m_scaleNames.clear();
    m_accuracy.clear();
    m_typeNames.clear();
    m_unitNames.clear();
    m_procedure = procedure;
    m_params = params;
    m_sortColumn = -1;
    const bool ok = run();
    endResetModel();
    emit opened();
    return ok;
}

// Unlike Open, leaves the name caches and m_sortColumn as they are. With the procedure cleared, a
// later sort does nothing.
void TDataSourceWeightingList::Close()
{
    beginResetModel();
    finishQuery();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_procedure.clear();
    m_params = TDbParams();
    endResetModel();
}

// Returns false before opening the cursor if a name fails isIdentifier or there is no connection.
// The callers have already emptied m_rows, so the list stays empty.
bool TDataSourceWeightingList::run()
{
    if (!isIdentifier(m_procedure) || !TServiceDb::IsConnected())
        return false;
    for (const auto &item : m_params.items()) {
        if (!isIdentifier(item.first))
            return false;
    }
    QString sql = TServiceDb::SelectText(m_procedure, m_params);
    // Ties on the sort column are broken by ID in the same direction, so the order is fully
    // defined across pages. For example, colValueNet descending gives " order by VALUE_NET desc,
    // ID desc".
    if (m_sortColumn >= 0 && m_sortColumn < ColumnCount) {
        const QString dir = m_sortOrder == Qt::DescendingOrder ? QStringLiteral(" desc") : QString();
        sql += QStringLiteral(" order by ") + QLatin1String(kColumnNames[m_sortColumn]) + dir + QStringLiteral(", ID")
            + dir;
    }
    if (!m_cursor.Open(sql, m_params, m_procedure))
        return false;
    const QSqlRecord record = m_cursor.Record();
    // A column missing from the result gets -1 here. readRows then reads it as 0, false, an empty
    // string or an invalid date.
    for (int c = 0; c < ColumnCount; ++c)
        m_fields[c] = record.indexOf(QLatin1String(kColumnNames[c]));
    // Calls readRows, not appendRows, because run always runs inside a model reset, where row
    // insert notifications must not be sent.
    readRows(PageSize);
    return true;
}

void TDataSourceWeightingList::finishQuery()
{
    m_cursor.Close();
}

// Appends up to count records to m_rows without telling the views, so every caller must wrap it in
// a reset or in appendRows. count is passed to FetchNext unchanged; FetchAll passes -1.
void TDataSourceWeightingList::readRows(int count)
{
    auto intAt = [this](const QSqlRecord &record, int column) {
        const int i = m_fields[column];
        return i < 0 ? 0 : record.value(i).toInt();
    };
    auto doubleAt = [this](const QSqlRecord &record, int column) {
        const int i = m_fields[column];
        return i < 0 ? 0.0 : record.value(i).toDouble();
    };
    m_cursor.FetchNext(count, [&](const QSqlRecord &record) {
        Row row;
        row.Id = intAt(record, colId);
        // Text and date fields are read only when present, so a missing column leaves an empty
        // string or invalid date rather than a converted 0.
        if (m_fields[colWeightNbr] >= 0)
            row.WeightNbr = record.value(m_fields[colWeightNbr]).toString().trimmed();
        if (m_fields[colCreationDate] >= 0)
            row.CreationDate = record.value(m_fields[colCreationDate]).toDateTime();
        if (m_fields[colEditDate] >= 0)
            row.EditDate = record.value(m_fields[colEditDate]).toDateTime();
        row.IdAuthor = intAt(record, colIdAuthor);
        row.IdScale = intAt(record, colIdScale);
        row.IdWeightingType = intAt(record, colIdWeightingType);
        row.IdUnit = intAt(record, colIdUnit);
        row.AlibiNbr = intAt(record, colAlibiNbr);
        row.ValueGross = doubleAt(record, colValueGross);
        row.ValueTare = doubleAt(record, colValueTare);
        row.ValueNet = doubleAt(record, colValueNet);
        // A flag is true only for a value above 0, so null, missing or 0 all read as false.
        row.IsDeleted = intAt(record, colIsDeleted) > 0;
        row.IsModified = intAt(record, colIsModified) > 0;
        row.IsHandTare = intAt(record, colIsHandTare) > 0;
        m_rows.push_back(std::move(row));
    });
}

void TDataSourceWeightingList::FetchAll()
{
    appendRows(-1);
}

bool TDataSourceWeightingList::canFetchMore(const QModelIndex &parent) const
{
    // A flat table has no children, so a valid parent never fetches. More rows are offered for as
    // long as the cursor stays open.
    return !parent.isValid() && m_cursor.IsOpen();
}

void TDataSourceWeightingList::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        appendRows(PageSize);
}

void TDataSourceWeightingList::appendRows(int count)
{
    if (!m_cursor.IsOpen())
        return;
    // first and last bracket the new rows. With 256 rows held and 100 more read, first is 256 and
    // last is 355.
    const int first = int(m_rows.size());
    readRows(count);
    const int last = int(m_rows.size()) - 1;
    // If nothing was read, no insert is announced, since beginInsertRows with last below first is
    // invalid.
    if (last < first)
        return;
    // The rows are read first (the cursor may end on the way); the views hear of them in one step.
    std::vector<Row> added(std::make_move_iterator(m_rows.begin() + first), std::make_move_iterator(m_rows.end()));
    m_rows.resize(size_t(first));
    beginInsertRows(QModelIndex(), first, last);
    m_rows.insert(m_rows.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    endInsertRows();
}

void TDataSourceWeightingList::sort(int column, Qt::SortOrder order)
{
    // Ignored before Open, after Close and for a column out of range.
    if (m_procedure.isEmpty() || column < 0 || column >= ColumnCount)
        return;
    beginResetModel();
    finishQuery();
    m_rows.clear();
    m_rows.shrink_to_fit();
    // The order lives in the query, so pages fetched later keep it. A failed run leaves the list
    // empty, and this method does not report the failure.
    m_sortColumn = column;
    m_sortOrder = order;
    run();
    endResetModel();
}

const TDataSourceWeightingList::Row *TDataSourceWeightingList::RowAt(int row) const
{
    // Covers only the rows read so far; an index past FetchedCount gives null even when the result
    // holds more rows.
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

int TDataSourceWeightingList::RowOfId(int id) const
{
    // Linear scan that returns the first match; a row not yet fetched is reported as -1.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Id == id)
            return int(i);
    return -1;
}

// For example, 12.5 with accuracy 2 gives "12.50". With accuracy -1 (an unknown scale), 12.5 gives
// "12.5000", which is chopped to "12.5"; 3.0 ends as "3". A value of -0.00001 becomes "-0.0000",
// then "-0", then "0".
QString TDataSourceWeightingList::FormatValue(double value, int accuracy)
{
    if (accuracy >= 0 && accuracy <= 4)
        return QString::number(value, 'f', accuracy);
    // "0.####": up to four decimals, no trailing zeros.
    QString text = QString::number(value, 'f', 4);
    // The contains('.') guard stops chopping once the point is gone, so the zeros of a whole
    // number such as "100" stay.
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

bool TDataSourceWeightingList::ShowsModified(const Row &row)
{
    // Compares the formatted texts, not the date-times. An edit whose text equals the creation
    // text therefore does not mark the row.
    return row.IsModified
        && TServiceCustomScale::DefaultDateTimeText(row.EditDate)
               != TServiceCustomScale::DefaultDateTimeText(row.CreationDate);
}

// Looks each scale up once and caches both its accuracy and its name. An unknown scale caches -1
// and an empty name, so its values get up to four decimals and its scale cell stays empty.
int TDataSourceWeightingList::accuracyOf(int idScale) const
{
    auto it = m_accuracy.constFind(idScale);
    if (it != m_accuracy.constEnd())
        return it.value();
    TManagerScales *scales = TManagerScales::GetInstance();
    scales->GetScales();
    const TScale *scale = scales->GetScaleById(idScale);
    const int accuracy = scale ? scale->Accuracy() : -1;
    m_accuracy.insert(idScale, accuracy);
    m_scaleNames.insert(idScale, scale ? scale->Name() : QString());
    return accuracy;
}

QString TDataSourceWeightingList::displayText(const Row &row, int column) const
{
    switch (column) {
    case colId:
        return QString::number(row.Id);
    case colWeightNbr:
        return row.WeightNbr;
    case colCreationDate:
        return TServiceCustomScale::DefaultDateTimeText(row.CreationDate);
    case colEditDate:
        return TServiceCustomScale::DefaultDateTimeText(row.EditDate);
    case colIdAuthor: {
        // On a miss, the name is fetched once and the iterator from insert serves the return, so
        // repeated authors cost only a hash lookup.
        auto it = m_userNames.constFind(row.IdAuthor);
        if (it == m_userNames.constEnd())
            it = m_userNames.insert(row.IdAuthor, TManagerUsers::GetInstance()->GetUserName(row.IdAuthor));
        return it.value();
    }
    case colIdScale:
        // Called only for its side effect of filling m_scaleNames along with m_accuracy.
        accuracyOf(row.IdScale);
        return m_scaleNames.value(row.IdScale);
    case colIdWeightingType: {
        auto it = m_typeNames.constFind(row.IdWeightingType);
        if (it == m_typeNames.constEnd()) {
            TManagerWeightingTypes *types = TManagerWeightingTypes::GetInstance();
            types->GetWeightingTypes();
            it = m_typeNames.insert(row.IdWeightingType, types->GetWeightingTypeName(row.IdWeightingType));
        }
        return it.value();
    }
    case colIdUnit: {
        auto it = m_unitNames.constFind(row.IdUnit);
        if (it == m_unitNames.constEnd())
            it = m_unitNames.insert(row.IdUnit, TManagerDictionaries::GetInstance()->GetUnitName(row.IdUnit));
        return it.value();
    }
    case colValueGross:
        return FormatValue(row.ValueGross, accuracyOf(row.IdScale));
    case colValueTare:
        return FormatValue(row.ValueTare, accuracyOf(row.IdScale));
    case colValueNet:
        return FormatValue(row.ValueNet, accuracyOf(row.IdScale));
    case colAlibiNbr:
        return QString::number(row.AlibiNbr);
    case colIsDeleted:
        return row.IsDeleted ? QStringLiteral("1") : QStringLiteral("0");
    case colIsModified:
        return row.IsModified ? QStringLiteral("1") : QStringLiteral("0");
    case colIsHandTare:
        return row.IsHandTare ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString();
    }
}

QVariant TDataSourceWeightingList::exportValue(const Row &row, int column) const
{
    switch (column) {
    case colValueGross:
    case colValueTare:
    case colValueNet:
        // Rounded as the grid shows it, so the sheet holds what the list showed.
        return displayText(row, column).toDouble();
    case colCreationDate:
    case colEditDate:
    case colAlibiNbr:
    case colId:
        // Dates and ids go out as typed values. Every other column, including author, scale, type
        // and unit, exports its shown text.
        return editValue(row, column);
    default:
        return displayText(row, column);
    }
}

// Raw stored values, with ids rather than names and unrounded weights; used by both EditRole and
// export.
QVariant TDataSourceWeightingList::editValue(const Row &row, int column)
{
    switch (column) {
    case colId: return row.Id;
    case colWeightNbr: return row.WeightNbr;
    case colCreationDate: return row.CreationDate;
    case colEditDate: return row.EditDate;
    case colIdAuthor: return row.IdAuthor;
    case colIdScale: return row.IdScale;
    case colIdWeightingType: return row.IdWeightingType;
    case colIdUnit: return row.IdUnit;
    case colValueGross: return row.ValueGross;
    case colValueTare: return row.ValueTare;
    case colValueNet: return row.ValueNet;
    case colAlibiNbr: return row.AlibiNbr;
    case colIsDeleted: return row.IsDeleted;
    case colIsModified: return row.IsModified;
    case colIsHandTare: return row.IsHandTare;
    default: return QVariant();
    }
}

int TDataSourceWeightingList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TDataSourceWeightingList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TDataSourceWeightingList::data(const QModelIndex &index, int role) const
{
    const Row *row = index.isValid() ? RowAt(index.row()) : nullptr;
    if (!row)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(*row, index.column());
    case Qt::EditRole:
        return editValue(*row, index.column());
    case ExportRole:
        return exportValue(*row, index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == colValueGross || index.column() == colValueTare || index.column() == colValueNet)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    case GridRole::RowState:
        // A deleted row shows as deleted even when it is also modified.
        if (row->IsDeleted)
            return int(GridRole::Deleted);
        return ShowsModified(*row) ? int(GridRole::Modified) : int(GridRole::Normal);
    case GridRole::RowId:
        return row->Id;
    case GridRole::RowAuthor:
        return row->IdAuthor;
    default:
        return QVariant();
    }
}

QVariant TDataSourceWeightingList::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The header text is the query column name in lower case, for example "value_net". Other roles
    // and vertical headers are left to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QLatin1String(kColumnNames[section]).toString().toLower();
    return QAbstractTableModel::headerData(section, orientation, role);
}
