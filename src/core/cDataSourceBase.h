#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"
#include "platform/gridroles.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

// A grid data source: a table model over a list of items that a manager owns. The grid
// keeps no data of its own; it asks the source for rows and cells and hands it every
// change. Model column n is the column id n, in the order the source declares them.
//
// Rows are the list's items in list order. Deleting only marks an item (IsDeleted), so row
// indexes stay list indexes until the manager refills the list. The source's own
// IsModified is set by every append, delete and cell change and cleared by the manager
// when it rebinds the source to a freshly filled list.
class TDataSourceBase : public QAbstractTableModel
{
    Q_OBJECT
public:
    // How a column reads and writes its item property.
    enum class ColumnKind {
        Id,        // SetID; Null gives 0
        Name,      // SetName with the value as text
        Flag,      // the property's setter; Null gives false
        Text,      // the property's setter with the value as text
        Integer,   // the property's setter; Null gives 0
        Modified,  // the item's IsModified, set directly; Null gives false
        ReadOnly,  // shown, never written
    };
    struct Column
    {
        QByteArray property;
        ColumnKind kind;
    };

    // Extra model roles that views use for row styles and edit checks.
    enum Role {
        RowStateRole = GridRole::RowState,  // RowState of the row's item
        RowIdRole = GridRole::RowId,        // the item's Id
        RowAuthorRole = GridRole::RowAuthor, // the item's IdAuthor
    };
    enum RowState { RowNormal = GridRole::Normal, RowModified = GridRole::Modified, RowDeleted = GridRole::Deleted };

    explicit TDataSourceBase(QList<Column> columns, QObject *parent = nullptr);
    ~TDataSourceBase() override;

    // --- the operations every grid data source offers
    virtual int RecordCount() const = 0;
    // The item at a row, or nullptr for any other index.
    virtual TItemDBBase *GetItem(int index) const = 0;
    // Appends a new item; answers its row, or a negative code when nothing was added.
    virtual int AppendRecord();
    // Marks the row deleted; nothing happens outside the list or for built-in ids (1-300).
    virtual void DeleteRecord(int row);
    // A cell's value: nothing for a row outside the list or an unknown column.
    virtual QVariant GetValue(int row, int column) const;
    // Stores a cell through the item's setters; the source is modified even when the
    // item did not change.
    virtual void SetValue(int row, int column, const QVariant &value);
    // Makes every view read all rows again.
    void DataChanged();

    bool IsModified() const { return m_isModified; }
    void SetIsModified(bool value) { m_isModified = value; }

    // Whether the source offers append and delete at all.
    bool CanAppend() const { return m_canAppend; }
    bool CanDelete() const { return m_canDelete; }

    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const Column &ColumnAt(int column) const { return m_columns[column]; }

    // Wraps a refill of the underlying list so that views never see a half-changed list.
    class ResetScope
    {
    public:
        explicit ResetScope(TDataSourceBase *source);
        ~ResetScope();
        ResetScope(const ResetScope &) = delete;
        ResetScope &operator=(const ResetScope &) = delete;

    private:
        TDataSourceBase *m_source;
    };

    // --- Qt model
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool validIndex(const QModelIndex &index) const;

public:

protected:
    void SetCanAppend(bool value) { m_canAppend = value; }
    void SetCanDelete(bool value) { m_canDelete = value; }
    // Marks an item deleted; containers also mark their children.
    virtual void MarkDeleted(TItemDBBase *item);
    // Tells views that a row of this source changed.
    void RowChanged(int row);
    // Appends through the model's insert signals: add must put one item at the end of the
    // rows and answer its row.
    int InsertRow(const std::function<int()> &add);
    // Called while views are reset, between the old rows and the new ones.
    virtual void OnReset() {}

private:
    QList<Column> m_columns;
    bool m_isModified = false;
    bool m_canAppend = true;
    bool m_canDelete = true;
    int m_resetDepth = 0;
};

// A source over a manager's list of T.
template<typename T>
class TListDataSource : public TDataSourceBase
{
public:
    TListDataSource(TObjectList<T> *list, QList<Column> columns, QObject *parent = nullptr)
        : TDataSourceBase(std::move(columns), parent), m_list(list)
    {
    }

    TObjectList<T> *List() const { return m_list; }
    int RecordCount() const override { return m_list ? m_list->Count() : 0; }
    TItemDBBase *GetItem(int index) const override { return m_list ? m_list->At(index) : nullptr; }
    T *Item(int index) const { return m_list ? m_list->At(index) : nullptr; }

    int AppendRecord() override
    {
        if (!CanAppend() || !m_list)
            return -1;
        return InsertRow([this] { return m_list->Add(NewItem()); });
    }

protected:
    // A new item with its constructor defaults.
    virtual std::unique_ptr<T> NewItem() const { return std::make_unique<T>(); }

private:
    TObjectList<T> *m_list;
};

// A source whose rows belong to one row of a master source: the master row whose rows
// the view shows (MasterRowIndex) and the one the user has focused (FocusedMasterRow, where
// new rows go) both come from the view through a provider. Without a provider there are
// no rows. Views call DataChanged when the master's focused row changes.
class TDetailDataSourceBase : public TDataSourceBase
{
    Q_OBJECT
public:
    TDetailDataSourceBase(TDataSourceBase *master, QList<Column> columns, QObject *parent = nullptr);

    TDataSourceBase *Master() const { return m_master; }
    // The view's focused master row, or -1; an empty function removes the provider.
    void SetMasterRowProvider(std::function<int()> provider);
    bool HasProvider() const { return static_cast<bool>(m_provider); }

    // The master row whose children are the rows; -1 without a provider.
    int MasterRowIndex() const { return m_masterRow; }
    // The master row focused in the view now; -1 without a provider.
    int FocusedMasterRow() const;
    TItemDBBase *MasterItem() const;

    int RecordCount() const override;
    TItemDBBase *GetItem(int index) const override;

protected:
    virtual int ChildCount(TItemDBBase *master) const = 0;
    virtual TItemDBBase *ChildAt(TItemDBBase *master, int index) const = 0;
    // Appends a child to the focused master row: -1 when there is none; otherwise
    // check (may answer a negative code) then add (answers the new child's index).
    int AppendToFocusedMaster(const std::function<int(TItemDBBase *master)> &check,
                              const std::function<int(TItemDBBase *master)> &add);

protected:
    void OnReset() override;

private:
    void FollowMaster();

    TDataSourceBase *m_master;
    std::function<int()> m_provider;
    int m_masterRow = -1;
};

// A detail source over a child list of the master's items (TMaster::*children).
template<typename TMaster, typename TChild>
class TChildListDataSource : public TDetailDataSourceBase
{
public:
    using ChildList = TObjectList<TChild> &(TMaster::*)();

    TChildListDataSource(TDataSourceBase *master, ChildList children, QList<Column> columns,
                         QObject *parent = nullptr)
        : TDetailDataSourceBase(master, std::move(columns), parent), m_children(children)
    {
    }

    TMaster *MasterAt(int row) const { return qobject_cast<TMaster *>(Master()->GetItem(row)); }
    TChild *Child(int index) const { return static_cast<TChild *>(GetItem(index)); }

protected:
    int ChildCount(TItemDBBase *master) const override
    {
        auto *m = qobject_cast<TMaster *>(master);
        return m ? (m->*m_children)().Count() : 0;
    }
    TItemDBBase *ChildAt(TItemDBBase *master, int index) const override
    {
        auto *m = qobject_cast<TMaster *>(master);
        return m ? (m->*m_children)().At(index) : nullptr;
    }
    // Appends a child made by make to the focused master row (steps of AppendToFocusedMaster).
    int AppendChild(const std::function<int(TMaster *master)> &check,
                    const std::function<std::unique_ptr<TChild>(TMaster *master)> &make)
    {
        return AppendToFocusedMaster(
            [&](TItemDBBase *m) { return check ? check(qobject_cast<TMaster *>(m)) : 0; },
            [&](TItemDBBase *m) {
                auto *master = qobject_cast<TMaster *>(m);
                if (!master)
                    return -1;
                return (master->*m_children)().Add(make(master));
            });
    }

private:
    ChildList m_children;
};
