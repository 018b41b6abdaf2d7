#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariant>
#include <QWidget>

#include <functional>

class QLineEdit;
class QComboBox;
class QSplitter;

// One entry of a drop-down column: the stored value, its text and picture.
struct GridChoice
{
    QVariant value;
    QString text;
    QIcon icon;
};

// A column of a grid view, declared by the window's layout. Id is the source model's
// column, so the order of declaration in the window is part of the contract with its
// data source.
struct GridColumn
{
    enum class Editor { Text, Check, Password, Choice };

    int id = 0;
    QString caption;
    Editor editor = Editor::Text;
    bool visible = true;
    bool editable = true;
    bool filterable = true;
    bool sortable = true;
    // A filter text that does not start with "%" is widened to "%" + text + "%", so that a
    // name column matches the text anywhere.
    bool widenFilter = false;
    int maxLength = 0;          // 0: no limit
    int width = 0;              // starting width in pixels; 0: the view decides
    QList<GridChoice> choices;  // Editor::Choice
    // A drop-down whose entries depend on the row (a kind column that lists dictionaries
    // or element types after the row's data type): the entries of a source row, or
    // nullptr for the column's own.
    std::function<const QList<GridChoice> *(int sourceRow)> rowChoices;
    // A drop-down stores the entry as soon as one is chosen, not when the editor closes
    // (a choice that fills other cells of the row shows them at once).
    bool commitOnChoice = false;
};

// How deleted and modified rows are painted. The main window may change the styles; every
// grid paints with the current ones.
struct GridRowStyle
{
    QColor textColor;
    QColor background;
    bool strikeOut = false;

    static GridRowStyle deleted();
    static GridRowStyle modified();
    static void setDeleted(const GridRowStyle &style);
    static void setModified(const GridRowStyle &style);
};

// A filter pattern with SQL LIKE rules ("%" any text, "_" one character), ignoring case,
// prepared once for many values. Matching needs at most about (value length + 1) x
// (pattern length + 1) character comparisons, whatever the pattern: a text of many "%"
// cannot stall the window the way a backtracking matcher would.
class LikePattern
{
public:
    LikePattern() = default;
    explicit LikePattern(const QString &pattern);

    const QString &pattern() const { return m_pattern; }
    // comparisons, when given, grows by the character comparisons made.
    bool matches(const QString &value, qint64 *comparisons = nullptr) const;

private:
    QString m_pattern;
    // The pattern split at "%", case-folded; one part when there is no "%".
    QList<QString> m_parts;
};

// Filter, sort, captions and edit permission between a grid view and its source model.
// Filters compare with SQL LIKE rules ("%" any text, "_" one character), ignoring case;
// a text without wildcards must match the whole cell.
class GridFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // Answers whether a cell of a source row may be edited.
    using EditPermission = std::function<bool(int sourceRow, int columnId)>;

    explicit GridFilterModel(QObject *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    const GridColumn *column(int id) const;

    // An empty text removes the column's filter. For check columns "1" keeps checked rows
    // and "0" unchecked ones.
    void setFilterText(int columnId, const QString &text);
    QString filterText(int columnId) const;
    void clearFilters();
    bool hasFilters() const { return !m_filters.isEmpty() || !m_valueFilters.isEmpty(); }
    // Keeps the rows whose stored value of the column equals the value (a list narrowed to
    // one element type); an invalid value removes it. clearFilters removes it as well.
    void setValueFilter(int columnId, const QVariant &value);
    QVariant valueFilter(int columnId) const { return m_valueFilters.value(columnId); }
    // The entries of a drop-down column for a source row.
    const QList<GridChoice> &choicesOf(const GridColumn *column, int sourceRow) const;

    void setEditPermission(EditPermission permission);

    // The "%" rule for name columns.
    static QString widenFilterText(const QString &text);
    static bool likeMatch(const QString &value, const QString &pattern);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    struct Filter
    {
        QString text;
        LikePattern pattern;  // effective pattern (after widening)
    };
    QList<GridColumn> m_columns;
    QHash<int, Filter> m_filters;
    QHash<int, QVariant> m_valueFilters;
    EditPermission m_permission;
};

// Paints row styles, drop-down texts and masks, and makes the editors of a grid.
class GridItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridItemDelegate(GridFilterModel *filter, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    // The editor open now, if any.
    QWidget *currentEditor() const { return m_editor; }

    // Dates in the regional pattern, with the names of the station's language.
    QString displayText(const QVariant &value, const QLocale &locale) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const GridColumn *columnOf(const QModelIndex &index) const;

    GridFilterModel *m_filter;
    mutable QPointer<QWidget> m_editor;
};

// The table of a grid view; shows a text when it has no rows.
class GridTable : public QTableView
{
    Q_OBJECT
public:
    explicit GridTable(QWidget *parent = nullptr);
    void setNoDataText(const QString &text);
    const QString &noDataText() const { return m_noDataText; }
    // Stores and closes the editor open now; true when there was one.
    bool commitOpenEditor();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_noDataText;
};

// A table view over a data source with an optional filter row above the columns, the
// deleted and modified row styles, click-to-sort headers and focus helpers. Rows are
// always addressed by their source row, whatever the filter and sort order.
class GridTableView : public QWidget
{
    Q_OBJECT
public:
    explicit GridTableView(QWidget *parent = nullptr);
    ~GridTableView() override;

    void setColumns(const QList<GridColumn> &columns);
    void setColumnVisible(int columnId, bool visible);
    bool isColumnVisible(int columnId) const;
    void setSourceModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const;

    GridTable *table() const { return m_table; }
    GridFilterModel *filterModel() const { return m_filter; }

    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const;
    // The hint shown in the empty cells of the filter row.
    void setFilterRowInfoText(const QString &text);
    void setNoDataText(const QString &text) { m_table->setNoDataText(text); }
    void setEditPermission(GridFilterModel::EditPermission permission);

    // The focused row as a source row; -1 when none.
    int focusedRow() const;
    // Focuses a source row (scrolled into view, first editable text cell current) and the
    // table. Answers false when the row is not shown.
    bool focusRow(int sourceRow);
    // Ends a cell edit in progress and focuses the table.
    void focusGrid();
    bool commitEdit() { return m_table->commitOpenEditor(); }

    // Typing into the filter row: the text of a column's filter cell. Widening columns
    // show the widened text once editing ends.
    void setFilterText(int columnId, const QString &text);
    QString filterText(int columnId) const;
    // The filter row's editor of a column (a line edit, or a combo for check columns), or none.
    QWidget *filterEditor(int columnId) const;
    void clearFilterAndSort();
    // Drops every filter (typed ones and value filters) and keeps the sort order.
    void clearFilters();
    void sortByColumn(int columnId, Qt::SortOrder order);
    int sortColumn() const;

signals:
    void focusedRowChanged(int sourceRow);
    void filterChanged(int columnId, const QString &text);

private:
    class FilterRow;

    void applyFilter(int columnId, const QString &text, bool finished);
    void applyColumnVisibility();
    void headerClicked(int section);

    GridFilterModel *m_filter;
    GridTable *m_table;
    GridItemDelegate *m_delegate;
    FilterRow *m_filterRow;
};

// A master view over a detail view: the detail shows the rows of the master's focused
// row (the row the user opened). Tracks which of the two views the user worked in last.
class GridMasterDetailView : public QWidget
{
    Q_OBJECT
public:
    explicit GridMasterDetailView(QWidget *parent = nullptr);

    GridTableView *master() const { return m_master; }
    GridTableView *detail() const { return m_detail; }
    QSplitter *splitter() const { return m_splitter; }

    // The master row whose detail rows are shown and receive new rows; -1 when none.
    int focusedMasterRow() const { return m_master->focusedRow(); }
    // True when the user last worked in the detail view.
    bool isDetailActive() const { return m_detailActive; }
    // Focuses a master row, then a detail row of it.
    bool focusDetailRow(int masterRow, int detailRow);
    void focusMasterRow(int masterRow);
    void focusGrid();
    void clearFilterAndSort();

signals:
    void masterRowChanged(int masterRow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSplitter *m_splitter;
    GridTableView *m_master;
    GridTableView *m_detail;
    QObject *m_masterTable = nullptr;
    QObject *m_detailTable = nullptr;
    bool m_detailActive = false;
};
