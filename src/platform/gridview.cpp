/*
 * Grid widgets built on Qt's model and view classes. GridFilterModel sits between a source model
 * and a GridTable: it filters source rows by LIKE-style patterns and exact values per column,
 * sorts by edit values, and strips editing per column or through a per-row permission.
 * GridItemDelegate draws choice texts and deleted or modified row styles, and writes only values
 * the user changed. GridTableView stacks an optional filter row of per-column editors over the
 * table and reports focus as source rows. GridMasterDetailView splits two views and remembers
 * which one last held the focus. Column ids are used as model column and header section indexes
 * throughout.
 */
#include "platform/gridview.h"

#include "platform/gridroles.h"
#include "platform/language.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// The default row styles, shared by every grid in the process. An invalid background colour means
// the row's own background stays; the setters below change the style for all grids at once.
GridRowStyle g_deletedStyle{QColor(0xC0, 0x00, 0x00), QColor(), true};
GridRowStyle g_modifiedStyle{QColor(0x00, 0x00, 0xC0), QColor(), false};

// Compares a part of a pattern ("_" stands for any character) with the value at pos.
bool partMatchesAt(const QString &value, qsizetype pos, const QString &part, qint64 &comparisons)
{
    // The caller makes sure the part fits at pos. Each character looked at adds one to
    // comparisons, so callers can measure the cost of a match. The pattern was case-folded at
    // construction, so only the value is folded here.
    for (qsizetype i = 0; i < part.size(); ++i) {
        ++comparisons;
        const QChar p = part.at(i);
        if (p != QLatin1Char('_') && value.at(pos + i).toCaseFolded() != p)
            return false;
    }
    return true;
}

bool isNumber(const QVariant &v)
{
    // Bool counts as a number, so check columns sort false before true.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

const GridChoice *findChoice(const QList<GridChoice> &choices, const QVariant &value)
{
    for (const GridChoice &choice : choices)
        if (choice.value == value)
            return &choice;
    return nullptr;
}

QString choiceText(const QList<GridChoice> &choices, const QVariant &value)
{
    const GridChoice *choice = findChoice(choices, value);
    // A value with no choice shows as its own text, so filters and sorting still see something.
    return choice ? choice->text : value.toString();
}
} // namespace

// --- LikePattern

LikePattern::LikePattern(const QString &pattern) : m_pattern(pattern)
{
    // Folded character by character, so that "_" keeps standing for one character.
    QString perChar;
    perChar.reserve(pattern.size());
    for (const QChar c : pattern)
        perChar += c.toCaseFolded();
    // Split at each "%" into literal parts, where "_" stands for any one character. Example:
    // "a%b_%c" gives the parts "a", "b_" and "c"; "%x%" gives an empty part, "x", and an empty
    // part.
    m_parts = perChar.split(QLatin1Char('%'));
}

bool LikePattern::matches(const QString &value, qint64 *comparisons) const
{
    qint64 count = 0;
    const auto done = [&](bool result) {
        if (comparisons)
            *comparisons += count;
        return result;
    };
    // An empty part list matches only the empty value.
    if (m_parts.isEmpty())
        return done(value.isEmpty());
    const QString &first = m_parts.first();
    // With no "%" the value must have exactly the pattern's length and match it character by
    // character.
    if (m_parts.size() == 1)
        return done(value.size() == first.size() && partMatchesAt(value, 0, first, count));
    // Anchored at both ends; between them each part is taken at its leftmost place,
    // which leaves the most room for the parts after it, so no choice is ever undone.
    const QString &last = m_parts.last();
    // The value must be long enough to hold both end parts without overlap; this also keeps them
    // from sharing characters.
    if (first.size() + last.size() > value.size())
        return done(false);
    if (!partMatchesAt(value, 0, first, count))
        return done(false);
    const qsizetype end = value.size() - last.size();
    if (!partMatchesAt(value, end, last, count))
        return done(false);
    // Middle parts are searched only between the end of the first part and the start of the last.
    // Example: "a%b_%c" on "axbyzc" has the range 1 to 5, skips "xb", and finds "by" at 2.
    qsizetype pos = first.size();
    for (qsizetype i = 1; i + 1 < m_parts.size(); ++i) {
        const QString &part = m_parts.at(i);
        // Empty middle parts come from "%%" and add nothing to match.
        if (part.isEmpty())
            continue;
        bool found = false;
        for (; pos + part.size() <= end; ++pos) {
            if (partMatchesAt(value, pos, part, count)) {
                found = true;
                break;
            }
        }
        if (!found)
            return done(false);
        pos += part.size();
    }
    return done(true);
}

GridRowStyle GridRowStyle::deleted()
{
    return g_deletedStyle;
}

GridRowStyle GridRowStyle::modified()
{
    return g_modifiedStyle;
}

void GridRowStyle::setDeleted(const GridRowStyle &style)
{
    g_deletedStyle = style;
}

void GridRowStyle::setModified(const GridRowStyle &style)
{
    g_modifiedStyle = style;
}

// --- GridFilterModel

GridFilterModel::GridFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Sorting reads the edit value, so numbers and dates sort as such rather than by their shown
    // text, and the dynamic filter follows changes to the data.
    setSortRole(Qt::EditRole);
    setDynamicSortFilter(true);
}

void GridFilterModel::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    // The filter's view of the columns changes which rows pass and how they sort, so everything is
    // worked out again.
    invalidate();
}

const GridColumn *GridFilterModel::column(int id) const
{
    for (const GridColumn &c : m_columns)
        if (c.id == id)
            return &c;
    return nullptr;
}

QString GridFilterModel::widenFilterText(const QString &text)
{
    // Text already starting with "%" is taken as the user's own pattern. Example: "abc" becomes
    // "%abc%", a match anywhere, while "%abc" stays a suffix match.
    if (text.isEmpty() || text.startsWith(QLatin1Char('%')))
        return text;
    return QLatin1Char('%') + text + QLatin1Char('%');
}

bool GridFilterModel::likeMatch(const QString &value, const QString &pattern)
{
    return LikePattern(pattern).matches(value);
}

void GridFilterModel::setFilterText(int columnId, const QString &text)
{
    // Clearing a column without a filter costs no refiltering.
    if (text.isEmpty()) {
        if (m_filters.remove(columnId) == 0)
            return;
    } else {
        const GridColumn *c = column(columnId);
        Filter f;
        f.text = text;
        f.pattern = LikePattern(c && c->widenFilter ? widenFilterText(text) : text);
        // When the new text gives the same pattern, only the shown text is kept and the rows are
        // not filtered again. Example: "abc" and "%abc%" on a widened column both give "%abc%".
        if (m_filters.contains(columnId) && m_filters.value(columnId).pattern.pattern() == f.pattern.pattern()) {
            m_filters[columnId].text = text;
            return;
        }
        m_filters.insert(columnId, f);
    }
    invalidateFilter();
}

QString GridFilterModel::filterText(int columnId) const
{
    return m_filters.value(columnId).text;
}

void GridFilterModel::clearFilters()
{
    if (m_filters.isEmpty() && m_valueFilters.isEmpty())
        return;
    m_filters.clear();
    m_valueFilters.clear();
    invalidateFilter();
}

void GridFilterModel::setValueFilter(int columnId, const QVariant &value)
{
    if (!value.isValid()) {
        if (m_valueFilters.remove(columnId) == 0)
            return;
    } else {
        m_valueFilters.insert(columnId, value);
    }
    invalidateFilter();
}

// A column's rowChoices may give a list of its own for one source row; a null from it falls back
// to the column's shared list. The static empty list lets a reference be returned for a missing
// column.
const QList<GridChoice> &GridFilterModel::choicesOf(const GridColumn *column, int sourceRow) const
{
    static const QList<GridChoice> none;
    if (!column)
        return none;
    if (column->rowChoices)
        if (const QList<GridChoice> *own = column->rowChoices(sourceRow))
            return *own;
    return column->choices;
}

void GridFilterModel::setEditPermission(EditPermission permission)
{
    m_permission = std::move(permission);
}

// A row passes only if it passes every exact-value filter and every text filter; both sets are
// combined with "and".
bool GridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return false;
    for (auto it = m_valueFilters.cbegin(); it != m_valueFilters.cend(); ++it) {
        const QModelIndex idx = source->index(sourceRow, it.key(), sourceParent);
        // Exact filters compare the edit value. A column index outside the source model is ignored
        // rather than rejecting the row.
        if (idx.isValid() && idx.data(Qt::EditRole) != it.value())
            return false;
    }
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        const QModelIndex idx = source->index(sourceRow, it.key(), sourceParent);
        if (!idx.isValid())
            continue;
        const GridColumn *c = column(it.key());
        // Check columns are filtered by state, not by text: the pattern "1" keeps ticked rows and
        // any other pattern keeps unticked ones.
        if (c && c->editor == GridColumn::Editor::Check) {
            const bool checked = idx.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            if (checked != (it->pattern.pattern() == QLatin1String("1")))
                return false;
            continue;
        }
        QString value;
        // Drop-down columns are matched against the text the user sees, taken from the row's own
        // choices, not against the stored value.
        if (c && c->editor == GridColumn::Editor::Choice)
            value = choiceText(choicesOf(c, sourceRow), idx.data(Qt::EditRole));
        else
            value = idx.data(Qt::EditRole).toString();
        if (!it->pattern.matches(value))
            return false;
    }
    return true;
}

bool GridFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant l = left.data(Qt::EditRole);
    const QVariant r = right.data(Qt::EditRole);
    // Numbers compare as numbers and date-times as date-times; all other values, including mixed
    // types, compare as text without case. Drop-down columns compare the texts shown for the rows.
    if (isNumber(l) && isNumber(r))
        return l.toDouble() < r.toDouble();
    if (l.metaType().id() == QMetaType::QDateTime && r.metaType().id() == QMetaType::QDateTime)
        return l.toDateTime() < r.toDateTime();
    const GridColumn *c = column(left.column());
    const bool choice = c && c->editor == GridColumn::Editor::Choice;
    const QString ls = choice ? choiceText(choicesOf(c, left.row()), l) : l.toString();
    const QString rs = choice ? choiceText(choicesOf(c, right.row()), r) : r.toString();
    return QString::compare(ls, rs, Qt::CaseInsensitive) < 0;
}

Qt::ItemFlags GridFilterModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    if (!index.isValid())
        return f;
    const Qt::ItemFlags editing = Qt::ItemIsEditable | Qt::ItemIsUserCheckable;
    const GridColumn *c = column(index.column());
    // Columns unknown to the model or not editable lose both editing and ticking, whatever the
    // source allows.
    if (!c || !c->editable)
        return f & ~editing;
    // The permission is asked only for cells the source would let be edited, with the source row
    // and the column id.
    if (m_permission && (f & editing)) {
        const QModelIndex source = mapToSource(index);
        if (!m_permission(source.row(), index.column()))
            return f & ~editing;
    }
    return f;
}

QVariant GridFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        if (const GridColumn *c = column(section))
            return c->caption;
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void GridFilterModel::sort(int columnId, Qt::SortOrder order)
{
    // A negative column restores the source order and is always let through; any other column must
    // be known and sortable.
    if (columnId >= 0) {
        const GridColumn *c = column(columnId);
        if (!c || !c->sortable)
            return;
    }
    QSortFilterProxyModel::sort(columnId, order);
}

// --- GridItemDelegate

GridItemDelegate::GridItemDelegate(GridFilterModel *filter, QObject *parent)
    : QStyledItemDelegate(parent), m_filter(filter)
{
}

const GridColumn *GridItemDelegate::columnOf(const QModelIndex &index) const
{
    return m_filter ? m_filter->column(index.column()) : nullptr;
}

void GridItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const GridColumn *c = columnOf(index);
    if (c && c->editor == GridColumn::Editor::Choice) {
        const QVariant value = index.data(Qt::EditRole);
        // Choices may differ per row, so the proxy row is mapped to the source row before the
        // choices are looked up.
        const int sourceRow = m_filter ? m_filter->mapToSource(index).row() : index.row();
        if (const GridChoice *choice = findChoice(m_filter->choicesOf(c, sourceRow), value)) {
            option->text = choice->text;
            if (!choice->icon.isNull()) {
                option->icon = choice->icon;
                option->features |= QStyleOptionViewItem::HasDecoration;
            }
        }
    }
    // Rows without a state read as 0 (normal) and keep the plain look.
    const int state = index.data(GridRole::RowState).toInt();
    if (state == GridRole::Normal)
        return;
    const GridRowStyle style = state == GridRole::Deleted ? GridRowStyle::deleted() : GridRowStyle::modified();
    // A selected row keeps the selection's text colour, so it stays readable.
    if (style.textColor.isValid())
        option->palette.setColor(QPalette::Text, style.textColor);
    if (style.background.isValid())
        option->backgroundBrush = style.background;
    // Set for both styles, so a modified row is also never drawn crossed out.
    option->font.setStrikeOut(style.strikeOut);
}

QString GridItemDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    // Dates and times are shown in the program's own formats rather than those of the locale.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return Lang::dateText(value.toDate());
    case QMetaType::QDateTime:
        return Lang::dateTimeText(value.toDateTime());
    case QMetaType::QTime:
        return Lang::timeText(value.toTime());
    default:
        return QStyledItemDelegate::displayText(value, locale);
    }
}

QWidget *GridItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const GridColumn *c = columnOf(index);
    QWidget *editor = nullptr;
    if (c && c->editor == GridColumn::Editor::Choice) {
        auto *combo = new QComboBox(parent);
        const int sourceRow = m_filter ? m_filter->mapToSource(index).row() : index.row();
        // The entries hold the stored values as item data, which setEditorData and setModelData
        // look up.
        for (const GridChoice &choice : m_filter->choicesOf(c, sourceRow))
            combo->addItem(choice.icon, choice.text, choice.value);
        // With commitOnChoice, picking an entry writes it at once instead of waiting for the
        // editor to close.
        if (c->commitOnChoice) {
            auto *self = const_cast<GridItemDelegate *>(this);
            connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
        }
        editor = combo;
    } else if (c && (c->editor == GridColumn::Editor::Password
                     || index.data(Qt::EditRole).metaType().id() == QMetaType::QString)) {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        if (c->maxLength > 0)
            line->setMaxLength(c->maxLength);
        if (c->editor == GridColumn::Editor::Password)
            line->setEchoMode(QLineEdit::Password);
        editor = line;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    // Kept so that GridTable::commitOpenEditor can find the editor open now; each new editor
    // replaces the one remembered before.
    m_editor = editor;
    return editor;
}

void GridItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A value missing from the entries gives index -1, which leaves the drop-down with nothing
        // chosen.
        combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole)));
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

namespace {
// Whether an editor's value is the one the cell holds; a text editor left empty on an
// empty cell holds it too.
bool holdsCellValue(const QVariant &cellValue, const QVariant &editorValue)
{
    // A text editor is compared only with a text or an empty cell. Example: an empty cell and ""
    // count as the same and nothing is written, while a cell holding the number 5 and the text "5"
    // count as different and the text is written.
    if (editorValue.typeId() == QMetaType::QString)
        return (!cellValue.isValid() || cellValue.typeId() == QMetaType::QString)
               && cellValue.toString() == editorValue.toString();
    return cellValue == editorValue;
}
} // namespace

void GridItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // A cell whose editor was opened and left as it was is not written: a write marks the
    // list changed, and closing would then ask about changes that were never made.
    const QVariant cellValue = index.data(Qt::EditRole);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (!holdsCellValue(cellValue, combo->currentData()))
            model->setData(index, combo->currentData(), Qt::EditRole);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        if (!holdsCellValue(cellValue, line->text()))
            model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    // Any other editor is compared through its user property, the one Qt's own delegate writes
    // back.
    const QByteArray property = editor->metaObject()->userProperty().name();
    if (!property.isEmpty() && holdsCellValue(cellValue, editor->property(property.constData())))
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    // A drop-down shows the entry's picture itself: it covers the whole cell, so that the
    // cell's own picture does not show beside it a second time.
    if (qobject_cast<QComboBox *>(editor)) {
        editor->setGeometry(option.rect);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

// --- GridTable

GridTable::GridTable(QWidget *parent) : QTableView(parent)
{
}

void GridTable::setNoDataText(const QString &text)
{
    m_noDataText = text;
    viewport()->update();
}

// Writes the open editor's value and ends the editing. Returns false when nothing is being edited,
// so callers can commit without checking first.
bool GridTable::commitOpenEditor()
{
    auto *delegate = qobject_cast<GridItemDelegate *>(itemDelegate());
    // A QPointer, because committing may delete the editor, and later steps must see that.
    QPointer<QWidget> editor = delegate ? delegate->currentEditor() : nullptr;
    if (!editor || state() != QAbstractItemView::EditingState)
        return false;
    commitData(editor);
    // The stored value may have moved the row out of the filter, which closes the editor.
    if (editor && state() == QAbstractItemView::EditingState)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    else if (editor)
        editor->removeEventFilter(delegate);  // released: it must not commit again on losing focus
    return true;
}

void GridTable::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // The placeholder text is painted only when one is set and the table shows no rows.
    // Filtered-out rows count as no rows, since the model here is the proxy.
    if (m_noDataText.isEmpty() || (model() && model()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QRect area = viewport()->rect().adjusted(4, 4, -4, -4);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_noDataText);
}

// --- the filter row

class GridTableView::FilterRow : public QWidget
{
public:
    FilterRow(GridTableView *view) : QWidget(view), m_view(view)
    {
        QLineEdit probe;
        // The row is as high as a line edit would be on its own.
        setFixedHeight(probe.sizeHint().height());
    }

    // One editor per filterable column, keyed by column id; password columns never get a filter.
    // Each call replaces all earlier editors.
    void rebuild(const QList<GridColumn> &columns)
    {
        qDeleteAll(m_editors);
        m_editors.clear();
        for (const GridColumn &c : columns) {
            if (!c.filterable || c.editor == GridColumn::Editor::Password)
                continue;
            QWidget *editor = nullptr;
            const int id = c.id;
            if (c.editor == GridColumn::Editor::Check) {
                auto *combo = new QComboBox(this);
                // The three entries carry "", "1" and "0" as their filter texts: no filter, ticked
                // only, unticked only. This matches the check handling in filterAcceptsRow.
                combo->addItem(QString(), QString());
                combo->addItem(QStringLiteral("\u2714"), QStringLiteral("1"));
                combo->addItem(QStringLiteral("\u2718"), QStringLiteral("0"));
                // A choice applies at once as finished text, because there is nothing to type.
                QObject::connect(combo, &QComboBox::currentIndexChanged, m_view, [this, combo, id](int) {
                    m_view->applyFilter(id, combo->currentData().toString(), true);
                });
                editor = combo;
            } else {
                auto *line = new QLineEdit(this);
                line->setPlaceholderText(m_infoText);
                line->setClearButtonEnabled(true);
                // While typing, the text is applied as it stands without widening; widening waits
                // for editingFinished, so the shown text does not change under the cursor.
                QObject::connect(line, &QLineEdit::textEdited, m_view,
                                 [this, id](const QString &text) { m_view->applyFilter(id, text, false); });
                // The filter only records why the focus left; it lets every event through.
                line->installEventFilter(this);
                QObject::connect(line, &QLineEdit::editingFinished, m_view, [this, line, id] {
                    // Leaving the window (switching to another one, or the window closing
                    // around the view) ends no editing; the window may be half gone by then.
                    if (m_view && !m_leftWindow)
                        m_view->applyFilter(id, line->text(), true);
                });
                editor = line;
            }
            m_editors.insert(id, editor);
        }
        reposition();
    }

    void setInfoText(const QString &text)
    {
        m_infoText = text;
        for (QWidget *w : std::as_const(m_editors))
            if (auto *line = qobject_cast<QLineEdit *>(w))
                line->setPlaceholderText(text);
    }

    QWidget *editor(int id) const { return m_editors.value(id); }

    // The view is going: its editors may still lose the focus (and finish editing) while
    // the window around them closes, but must not reach the view any more.
    void detach()
    {
        for (QWidget *w : std::as_const(m_editors))
            QObject::disconnect(w, nullptr, m_view, nullptr);
        m_view = nullptr;
    }

    void showText(int id, const QString &text)
    {
        // Signals are blocked so that showing a text never applies the filter again.
        QWidget *w = m_editors.value(id);
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            if (line->text() != text) {
                const QSignalBlocker block(line);
                line->setText(text);
            }
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            const QSignalBlocker block(combo);
            // A text matching no entry shows the empty entry, which is no filter.
            combo->setCurrentIndex(std::max(0, combo->findData(text)));
        }
    }

    void clearAll()
    {
        for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it)
            showText(it.key(), QString());
    }

    void reposition()
    {
        if (!m_view)
            return;
        QTableView *table = m_view->table();
        QHeaderView *header = table->horizontalHeader();
        // Editors are placed by the header's sections, shifted by the table's frame and any row
        // header, so they stay above their columns when columns are moved, resized or scrolled.
        const int offset = table->frameWidth() + (table->verticalHeader()->isVisible() ? table->verticalHeader()->width() : 0);
        for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
            const int section = it.key();
            // An editor is hidden when its id names no header section or a hidden column, and
            // shown again once the column is.
            if (section >= header->count() || header->isSectionHidden(section)) {
                it.value()->hide();
                continue;
            }
            it.value()->setGeometry(offset + header->sectionViewportPosition(section), 0,
                                    header->sectionSize(section), height());
            it.value()->show();
        }
    }

protected:
    void resizeEvent(QResizeEvent *) override { reposition(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_leftWindow = false;
        else if (event->type() == QEvent::FocusOut)
            m_leftWindow = static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason;
        return QWidget::eventFilter(watched, event);
    }

private:
    GridTableView *m_view;
    bool m_leftWindow = false;
    QHash<int, QWidget *> m_editors;
    QString m_infoText;
};

// --- GridTableView

GridTableView::GridTableView(QWidget *parent)
    : QWidget(parent), m_filter(new GridFilterModel(this)), m_table(new GridTable(this)),
      m_delegate(new GridItemDelegate(m_filter, this)), m_filterRow(new FilterRow(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_filterRow);
    layout->addWidget(m_table);
    // Hidden until setFilterRowVisible asks for it, so views without filters take no room for it.
    m_filterRow->hide();

    m_table->setModel(m_filter);
    m_table->setItemDelegate(m_delegate);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting on the table itself is off: header clicks go through headerClicked, which sorts only
    // sortable columns and tracks the order itself.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_table->setSortingEnabled(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView *header = m_table->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    connect(header, &QHeaderView::sectionClicked, this, &GridTableView::headerClicked);
    // Any change of header geometry or horizontal scrolling moves the filter editors along with
    // their columns.
    connect(header, &QHeaderView::sectionResized, this, [this] { m_filterRow->reposition(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { m_filterRow->reposition(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { m_filterRow->reposition(); });
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_filterRow->reposition(); });

    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Rows are reported as source rows, or -1 when nothing is focused, so listeners
                // never see proxy rows.
                emit focusedRowChanged(current.isValid() ? m_filter->mapToSource(current).row() : -1);
            });
    // A reset clears the focus without a signal from the selection model.
    connect(m_filter, &QAbstractItemModel::modelReset, this, [this] {
        // A reset may bring a different column count, so hidden and stretched columns are applied
        // again.
        applyColumnVisibility();
        emit focusedRowChanged(-1);
    });
}

GridTableView::~GridTableView()
{
    // The children outlive this part of the view: a closing window still moves the focus
    // out of the filter row, a dying model still resets. None of that may reach it.
    m_filterRow->detach();
    const QList<QObject *> senders{m_filter, m_table->selectionModel(), m_table->horizontalHeader(),
                                   m_table->horizontalScrollBar()};
    for (QObject *sender : senders) {
        if (sender)
            QObject::disconnect(sender, nullptr, this, nullptr);
    }
    blockSignals(true);
}

void GridTableView::setColumns(const QList<GridColumn> &columns)
{
    m_filter->setColumns(columns);
    applyColumnVisibility();
    if (isFilterRowVisible()) {
        // The editors are rebuilt only when the row is shown; a hidden row is built when it is
        // next shown.
        m_filterRow->rebuild(m_filter->columns());
        // New columns of the same view (entries refilled) keep showing the filters in force.
        for (const GridColumn &c : m_filter->columns())
            if (!m_filter->filterText(c.id).isEmpty())
                m_filterRow->showText(c.id, m_filter->filterText(c.id));
    }
}

void GridTableView::applyColumnVisibility()
{
    const int count = m_filter->columnCount();
    QHeaderView *header = m_table->horizontalHeader();
    // The first visible text column takes the spare width; the others keep theirs.
    bool stretched = false;
    // Ids are taken to be column indexes here. Columns that are not described are hidden.
    for (int i = 0; i < count; ++i) {
        const GridColumn *c = m_filter->column(i);
        const bool visible = c && c->visible;
        m_table->setColumnHidden(i, !visible);
        if (!visible)
            continue;
        // Check columns never stretch. If no column stretches, the last section takes the spare
        // width instead.
        if (!stretched && c->editor != GridColumn::Editor::Check) {
            header->setSectionResizeMode(i, QHeaderView::Stretch);
            stretched = true;
            continue;
        }
        header->setSectionResizeMode(i, QHeaderView::Interactive);
        // Never narrower than its caption (with room for the sort mark), in any language.
        const int captionWidth = header->fontMetrics().horizontalAdvance(c->caption) + 2 * header->fontMetrics().height() + 8;
        if (c->width > 0)
            m_table->setColumnWidth(i, std::max(c->width, captionWidth));
        else if (c->editor == GridColumn::Editor::Check)
            m_table->setColumnWidth(i, std::max(60, captionWidth));
        else if (m_table->columnWidth(i) < captionWidth)
            m_table->setColumnWidth(i, captionWidth);
    }
    header->setStretchLastSection(!stretched);
    m_filterRow->reposition();
}

void GridTableView::setColumnVisible(int columnId, bool visible)
{
    QList<GridColumn> columns = m_filter->columns();
    for (GridColumn &c : columns)
        if (c.id == columnId)
            c.visible = visible;
    m_filter->setColumns(columns);
    applyColumnVisibility();
}

bool GridTableView::isColumnVisible(int columnId) const
{
    // True only for a column index inside the model that the table has not hidden.
    return columnId >= 0 && columnId < m_filter->columnCount() && !m_table->isColumnHidden(columnId);
}

void GridTableView::setSourceModel(QAbstractItemModel *model)
{
    // The same model is not set again, which would reset the proxy and lose the focus.
    if (m_filter->sourceModel() != model)
        m_filter->setSourceModel(model);
    applyColumnVisibility();
}

QAbstractItemModel *GridTableView::sourceModel() const
{
    return m_filter->sourceModel();
}

void GridTableView::setFilterRowVisible(bool visible)
{
    // Built before being shown, so the editors match the current columns.
    if (visible)
        m_filterRow->rebuild(m_filter->columns());
    m_filterRow->setVisible(visible);
}

bool GridTableView::isFilterRowVisible() const
{
    return !m_filterRow->isHidden();
}

void GridTableView::setFilterRowInfoText(const QString &text)
{
    m_filterRow->setInfoText(text);
}

void GridTableView::setEditPermission(GridFilterModel::EditPermission permission)
{
    m_filter->setEditPermission(std::move(permission));
}

int GridTableView::focusedRow() const
{
    const QModelIndex current = m_table->currentIndex();
    // A current index from an earlier model counts as no focus.
    if (!current.isValid() || current.model() != m_filter)
        return -1;
    return m_filter->mapToSource(current).row();
}

bool GridTableView::focusRow(int sourceRow)
{
    QAbstractItemModel *source = m_filter->sourceModel();
    if (!source || sourceRow < 0 || sourceRow >= source->rowCount())
        return false;
    // The focus goes to the first visible editable text column, else the first column not hidden,
    // else column 0.
    int column = -1;
    for (const GridColumn &c : m_filter->columns())
        if (c.visible && c.editable && c.editor == GridColumn::Editor::Text) {
            column = c.id;
            break;
        }
    if (column < 0)
        for (int i = 0; i < m_filter->columnCount() && column < 0; ++i)
            if (!m_table->isColumnHidden(i))
                column = i;
    if (column < 0)
        column = 0;
    const QModelIndex proxy = m_filter->mapFromSource(source->index(sourceRow, column));
    // An invalid proxy index means the row is filtered out; nothing is focused then and the call
    // returns false.
    if (!proxy.isValid())
        return false;
    m_table->setCurrentIndex(proxy);
    m_table->scrollTo(proxy);
    m_table->setFocus();
    return true;
}

void GridTableView::focusGrid()
{
    // Any open cell editor is committed first, so its value is stored before the grid takes the
    // focus.
    m_table->commitOpenEditor();
    m_table->setFocus();
}

void GridTableView::applyFilter(int columnId, const QString &text, bool finished)
{
    QString shown = text;
    const GridColumn *c = m_filter->column(columnId);
    // Finished text on a widening column is shown back widened. Example: typing "abc" and leaving
    // shows "%abc%", and it is that text that is stored and signalled.
    if (finished && c && c->widenFilter)
        shown = GridFilterModel::widenFilterText(text);
    m_filterRow->showText(columnId, shown);
    m_filter->setFilterText(columnId, shown);
    emit filterChanged(columnId, shown);
}

void GridTableView::setFilterText(int columnId, const QString &text)
{
    m_filterRow->showText(columnId, text);
    // Applied as finished, so widening columns widen text set from code just as text typed by the
    // user.
    applyFilter(columnId, text, true);
}

QString GridTableView::filterText(int columnId) const
{
    return m_filter->filterText(columnId);
}

QWidget *GridTableView::filterEditor(int columnId) const
{
    return m_filterRow->editor(columnId);
}

void GridTableView::clearFilterAndSort()
{
    m_filterRow->clearAll();
    m_filter->clearFilters();
    // Column -1 returns the rows to the source order; GridFilterModel::sort lets that through
    // without a column check.
    m_filter->sort(-1);
    m_table->horizontalHeader()->setSortIndicatorShown(false);
}

void GridTableView::clearFilters()
{
    m_filterRow->clearAll();
    m_filter->clearFilters();
}

void GridTableView::sortByColumn(int columnId, Qt::SortOrder order)
{
    const GridColumn *c = m_filter->column(columnId);
    // A column that is not sortable leaves both the order and the header's indicator as they were.
    if (!c || !c->sortable)
        return;
    m_filter->sort(columnId, order);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(columnId, order);
}

int GridTableView::sortColumn() const
{
    return m_filter->sortColumn();
}

void GridTableView::headerClicked(int section)
{
    // A click on the column sorted ascending turns it descending; any other click sorts ascending.
    // Example: three clicks on one column give ascending, descending, then ascending again.
    const Qt::SortOrder order = m_filter->sortColumn() == section && m_filter->sortOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    sortByColumn(section, order);
}

// --- GridMasterDetailView

GridMasterDetailView::GridMasterDetailView(QWidget *parent)
    : QWidget(parent), m_splitter(new QSplitter(Qt::Vertical, this)), m_master(new GridTableView(m_splitter)),
      m_detail(new GridTableView(m_splitter))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    // The master takes three fifths of the spare height and the detail two fifths, and neither can
    // be collapsed to nothing.
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);
    m_splitter->setChildrenCollapsible(false);
    m_masterTable = m_master->table();
    m_detailTable = m_detail->table();
    // Both tables are watched for focus, so the view knows which grid the user works in for moves,
    // deletes and focusGrid.
    m_masterTable->installEventFilter(this);
    m_detailTable->installEventFilter(this);
    connect(m_master, &GridTableView::focusedRowChanged, this, &GridMasterDetailView::masterRowChanged);
}

bool GridMasterDetailView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Compared with the pointers kept: the views may be half destroyed by now.
        if (watched == m_detailTable)
            m_detailActive = true;
        else if (watched == m_masterTable)
            m_detailActive = false;
    }
    return QWidget::eventFilter(watched, event);
}

void GridMasterDetailView::focusMasterRow(int masterRow)
{
    m_master->focusRow(masterRow);
    m_detailActive = false;
}

bool GridMasterDetailView::focusDetailRow(int masterRow, int detailRow)
{
    // The master row is focused only when it is not focused already, so the detail grid is not
    // reloaded for the same master row. A master row that cannot be focused ends the call with
    // false.
    if (m_master->focusedRow() != masterRow && !m_master->focusRow(masterRow))
        return false;
    const bool focused = m_detail->focusRow(detailRow);
    // The detail counts as the grid in use only if its row could be focused.
    m_detailActive = focused;
    return focused;
}

void GridMasterDetailView::focusGrid()
{
    // Both grids' edits are committed before the focus moves, so no value typed in either is lost.
    m_master->commitEdit();
    m_detail->commitEdit();
    (m_detailActive ? m_detail : m_master)->focusGrid();
}

void GridMasterDetailView::clearFilterAndSort()
{
    // Both grids lose their filters and sort orders, so neither keeps hiding rows after a refresh.
    m_master->clearFilterAndSort();
    m_detail->clearFilterAndSort();
}
