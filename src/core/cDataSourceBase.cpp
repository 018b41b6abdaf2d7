/*
 * Implements the table model shared by all grid sources. Cells map to item properties by each
 * column's kind. Edits, deletes and appends set the source's modified flag and signal views row by
 * row. ResetScope and DataChanged wrap refills in beginResetModel/endResetModel, counted in
 * m_resetDepth, so nested scopes reset once and row signals are dropped while a reset is open.
 * Detail sources take their rows from one master row, read from a view provider at each reset, and
 * follow the master's reset and dataChanged signals.
 */
#include "core/cDataSourceBase.h"

#include "core/uHelpFunctions.h"

TDataSourceBase::TDataSourceBase(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

TDataSourceBase::~TDataSourceBase() = default;

int TDataSourceBase::AppendRecord()
{
    return -1;
}

void TDataSourceBase::DeleteRecord(int row)
{
    if (!m_canDelete)
        return;
    TItemDBBase *item = GetItem(row);
    // A null item means the row lies outside the list; rows whose id IsUserDefinedId rejects are
    // left untouched.
    if (!item || !THelpFunctions::IsUserDefinedId(item->Id()))
        return;
    MarkDeleted(item);
    // Repainting the row lets views restyle it through RowStateRole as deleted.
    RowChanged(row);
    m_isModified = true;
}

void TDataSourceBase::MarkDeleted(TItemDBBase *item)
{
    item->SetIsDeleted(true);
}

QVariant TDataSourceBase::GetValue(int row, int column) const
{
    const TItemDBBase *item = GetItem(row);
    if (!item || column < 0 || column >= ColumnCount())
        return QVariant();
    // Reads the property named by the column through Qt's meta-object system; a name the item does
    // not declare gives an invalid QVariant.
    return item->property(m_columns[column].property.constData());
}

void TDataSourceBase::SetValue(int row, int column, const QVariant &value)
{
    TItemDBBase *item = GetItem(row);
    if (!item || column < 0 || column >= ColumnCount())
        return;
    const Column &c = m_columns[column];
    switch (c.kind) {
    case ColumnKind::Id:
        // Id and Name go through the virtual setters rather than setProperty, so an override such
        // as TAccessGroup::SetID, which pushes the id to member rows, runs.
        item->SetID(value.isNull() ? 0 : value.toInt());
        break;
    case ColumnKind::Name:
        item->SetName(value.toString());
        break;
    case ColumnKind::Flag:
        item->setProperty(c.property.constData(), value.isNull() ? false : value.toBool());
        break;
    case ColumnKind::Text:
        item->setProperty(c.property.constData(), value.toString());
        break;
    case ColumnKind::Integer:
        item->setProperty(c.property.constData(), value.isNull() ? 0 : value.toInt());
        break;
    case ColumnKind::Modified:
        item->SetIsModified(value.isNull() ? false : value.toBool());
        break;
    case ColumnKind::ReadOnly:
        // Returns before the modified flag is set, so a direct SetValue on a read-only column
        // never counts as a change.
        return;
    }
    m_isModified = true;
    RowChanged(row);
}

void TDataSourceBase::DataChanged()
{
    // Inside a ResetScope the scope's destructor does the one reset, so skipping here avoids a
    // second begin/end pair inside the open one.
    if (m_resetDepth > 0)
        return;
    beginResetModel();
    OnReset();
    endResetModel();
}

TDataSourceBase::ResetScope::ResetScope(TDataSourceBase *source) : m_source(source)
{
    // Only the outermost scope begins the reset. Depth 0 to 1 calls beginResetModel; an inner
    // scope taking it from 1 to 2 does nothing.
    if (m_source->m_resetDepth++ == 0)
        m_source->beginResetModel();
}

TDataSourceBase::ResetScope::~ResetScope()
{
    if (--m_source->m_resetDepth == 0) {
        // OnReset runs after the refill but before views re-read, so a detail source picks its
        // master row before rowCount is asked; this happens only when depth returns to 0.
        m_source->OnReset();
        m_source->endResetModel();
    }
}

void TDataSourceBase::RowChanged(int row)
{
    // During a reset views re-read everything anyway; with no columns, index(row, -1) would be
    // invalid.
    if (m_resetDepth > 0 || row < 0 || row >= RecordCount() || ColumnCount() == 0)
        return;
    emit dataChanged(index(row, 0), index(row, ColumnCount() - 1));
}

int TDataSourceBase::InsertRow(const std::function<int()> &add)
{
    // The new item is expected at the end, so its row is the count before add: with 5 rows, row 5
    // is announced.
    const int row = RecordCount();
    // Inside a reset no insert signals are sent; the closing reset tells views about the new row.
    if (m_resetDepth == 0)
        beginInsertRows(QModelIndex(), row, row);
    const int added = add();
    if (m_resetDepth == 0)
        endInsertRows();
    m_isModified = true;
    return added;
}

int TDataSourceBase::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RecordCount();
}

int TDataSourceBase::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount();
}

bool TDataSourceBase::validIndex(const QModelIndex &index) const
{
    // Rejects indexes of another model and rows or columns beyond the current counts.
    return index.isValid() && index.model() == this && index.row() < RecordCount() && index.column() < ColumnCount();
}

namespace {
bool isFlagValue(const QVariant &value)
{
    // A cell counts as a check box exactly when its value is a bool, whatever the column's kind.
    return value.metaType().id() == QMetaType::Bool;
}
} // namespace

QVariant TDataSourceBase::data(const QModelIndex &index, int role) const
{
    if (!validIndex(index))
        return QVariant();
    const TItemDBBase *item = GetItem(index.row());
    if (!item)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = GetValue(index.row(), index.column());
        // Bool cells show no text, only their check state.
        return isFlagValue(v) ? QVariant() : v;
    }
    case Qt::EditRole:
        return GetValue(index.row(), index.column());
    case Qt::CheckStateRole: {
        const QVariant v = GetValue(index.row(), index.column());
        if (!isFlagValue(v))
            return QVariant();
        return v.toBool() ? Qt::Checked : Qt::Unchecked;
    }
    case RowStateRole:
        // Deleted wins over modified: an item that is both is styled as RowDeleted.
        return item->IsDeleted() ? RowDeleted : (item->IsModified() ? RowModified : RowNormal);
    case RowIdRole:
        return item->Id();
    case RowAuthorRole:
        return item->IdAuthor();
    default:
        return QVariant();
    }
}

bool TDataSourceBase::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!validIndex(index))
        return false;
    if (m_columns[index.column()].kind == ColumnKind::ReadOnly)
        return false;
    if (role == Qt::CheckStateRole)
        SetValue(index.row(), index.column(), value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole)
        SetValue(index.row(), index.column(), value);
    else
        return false;
    return true;
}

Qt::ItemFlags TDataSourceBase::flags(const QModelIndex &index) const
{
    if (!validIndex(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_columns[index.column()].kind == ColumnKind::ReadOnly)
        return f;
    // Bool values get a check box instead of an editor, so they change only through CheckStateRole
    // in setData.
    if (isFlagValue(GetValue(index.row(), index.column())))
        f |= Qt::ItemIsUserCheckable;
    else
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TDataSourceBase::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ColumnCount())
        return QVariant();
    return QString::fromLatin1(m_columns[section].property);
}

TDetailDataSourceBase::TDetailDataSourceBase(TDataSourceBase *master, QList<Column> columns, QObject *parent)
    : TDataSourceBase(std::move(columns), parent), m_master(master)
{
    // Connecting in the constructor means master resets and repaints are followed from the first
    // one.
    FollowMaster();
}

void TDetailDataSourceBase::SetMasterRowProvider(std::function<int()> provider)
{
    m_provider = std::move(provider);
    // A new provider may point at another master row, so a reset lets OnReset read it.
    DataChanged();
}

int TDetailDataSourceBase::FocusedMasterRow() const
{
    return m_provider ? m_provider() : -1;
}

TItemDBBase *TDetailDataSourceBase::MasterItem() const
{
    // Uses the row cached at the last reset, not the live focus, so rows stay bound to one master
    // between resets.
    return m_master && m_masterRow >= 0 ? m_master->GetItem(m_masterRow) : nullptr;
}

int TDetailDataSourceBase::RecordCount() const
{
    TItemDBBase *master = MasterItem();
    return master ? ChildCount(master) : 0;
}

TItemDBBase *TDetailDataSourceBase::GetItem(int index) const
{
    TItemDBBase *master = MasterItem();
    return master ? ChildAt(master, index) : nullptr;
}

void TDetailDataSourceBase::OnReset()
{
    m_masterRow = FocusedMasterRow();
}

int TDetailDataSourceBase::AppendToFocusedMaster(const std::function<int(TItemDBBase *)> &check,
                                                 const std::function<int(TItemDBBase *)> &add)
{
    const int row = FocusedMasterRow();
    if (row < 0 || !m_master)
        return -1;
    TItemDBBase *master = m_master->GetItem(row);
    if (!master)
        return -1;
    // A negative check answer is returned unchanged, as with -2 from dictionary items; 0 or more
    // lets the add go on.
    const int refused = check ? check(master) : 0;
    if (refused < 0)
        return refused;
    int added = -1;
    // When the view shows the focused master row, the child is announced as an inserted row.
    // Otherwise the shown rows belong to another master, so the source resets and OnReset takes
    // the new focus.
    if (row == m_masterRow) {
        added = InsertRow([&] { return add(master); });
    } else {
        // The view shows another master row: add, then follow the focus.
        added = add(master);
        SetIsModified(true);
        DataChanged();
    }
    return added;
}

void TDetailDataSourceBase::FollowMaster()
{
    if (!m_master)
        return;
    // A refilled master list makes the old master row meaningless; the view's focus is not
    // settled yet either, so the rows stay empty until the view tells its new focused row.
    connect(m_master, &QAbstractItemModel::modelReset, this, [this] {
        beginResetModel();
        m_masterRow = -1;
        endResetModel();
    });
    // Deleting a master row marks its children: repaint them.
    connect(m_master, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // Example: master rows 3 to 5 repaint while m_masterRow is 4, so every detail row
        // repaints; with m_masterRow at -1 nothing matches.
        if (m_masterRow >= from.row() && m_masterRow <= to.row() && RecordCount() > 0)
            emit dataChanged(index(0, 0), index(RecordCount() - 1, ColumnCount() - 1));
    });
}
