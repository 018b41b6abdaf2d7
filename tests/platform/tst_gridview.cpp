/*
 * Tests the grid's LIKE matcher, its filter proxy and the table view built on them. The matcher is
 * checked three ways: against fixed cases, against a slow dynamic-programming reference, and on
 * random patterns, each with a cap on the number of comparisons it may make. The view is then
 * checked on filtering, widening of typed filter text, sorting, mapping the focused row to its
 * source row, edit permission, row styles, in-place editors, column captions and widths,
 * master-detail focus, and quiet destruction while a filter cell has focus. The helpers build a
 * three-column source model (id, name, check) and the matching column list, and read the names
 * back in display order. Tests set the columns before binding the source model.
 */
#include "platform/gridroles.h"
#include "platform/gridview.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QTest>

namespace {
// Id, name, active: the shape of most lists.
std::unique_ptr<QStandardItemModel> makeModel(const QStringList &names)
{
    // Starts with no rows and three columns. The id goes in as an int under EditRole, so filters
    // on column 0 see numbers. Ids start at 1.
    auto model = std::make_unique<QStandardItemModel>(0, 3);
    int id = 1;
    for (const QString &name : names) {
        auto *idItem = new QStandardItem;
        idItem->setData(id, Qt::EditRole);
        auto *nameItem = new QStandardItem(name);
        auto *active = new QStandardItem;
        active->setCheckable(true);
        // Odd ids are checked. For {"A", "B", "C"}, A and C are checked and B is not, which
        // checkColumnFilter relies on.
        active->setCheckState(id % 2 ? Qt::Checked : Qt::Unchecked);
        model->appendRow({idItem, nameItem, active});
        ++id;
    }
    return model;
}

// Describes the columns of makeModel. The id is read-only. The name widens typed filter text (so
// "KOWAL" is stored as "%KOWAL%") and limits its editor to 10 characters. The check column cannot
// be sorted.
QList<GridColumn> nameColumns()
{
    GridColumn id;
    id.id = 0;
    id.caption = QStringLiteral("ID");
    id.editable = false;
    GridColumn name;
    name.id = 1;
    name.caption = QStringLiteral("Name");
    name.widenFilter = true;
    name.maxLength = 10;
    GridColumn active;
    active.id = 2;
    active.caption = QStringLiteral("Active");
    active.editor = GridColumn::Editor::Check;
    active.sortable = false;
    return {id, name, active};
}

// Reads column 1 of the view's own table model, so the result reflects the current filter and
// sort, not the source order.
QStringList shownNames(const GridTableView &view)
{
    QStringList names;
    const QAbstractItemModel *m = view.table()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        names << m->index(r, 1).data().toString();
    return names;
}
} // namespace

class TestGridView : public QObject
{
    Q_OBJECT
private slots:
    void likeMatch_data();
    void likeMatch();
    void likeMatchAgreesWithReference_data();
    void likeMatchAgreesWithReference();
    void likeMatchRandomPatterns();
    void manyPercentsOnTenThousandRows();
    void widenFilterText_data();
    void widenFilterText();
    void filter_data();
    void filter();
    void typingWidensWhenEditingEnds();
    void checkColumnFilter();
    void sortAndClear();
    void focusedRowIsSourceRow();
    void editPermission();
    void rowStyles_data();
    void rowStyles();
    void commitEditStoresOpenEditor();
    void captionsAndHiddenColumns();
    void choiceColumnShowsText();
    void masterDetailFocus();
    void captionsNotClipped_data();
    void captionsNotClipped();
    void destroyedWithFocusInFilterRow_data();
    void destroyedWithFocusInFilterRow();
};

void TestGridView::likeMatch_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("match");
    QTest::addRow("whole text") << "Gravel" << "gravel" << true;
    // With no wildcard the whole value must match, ignoring case, so a prefix fails.
    QTest::addRow("no wildcard is not a part") << "Gravel" << "grav" << false;
    QTest::addRow("anywhere") << "Sand and gravel" << "%GRAVEL%" << true;
    QTest::addRow("ends with") << "Sand and gravel" << "%vel" << true;
    QTest::addRow("ends with, not") << "Gravel pit" << "%vel" << false;
    QTest::addRow("one character") << "K-12" << "K_12" << true;
    // Only % and _ are wildcards. A dot is an ordinary character and matches only a dot.
    QTest::addRow("regex characters are plain") << "a.c" << "a.c" << true;
    QTest::addRow("regex dot does not match") << "abc" << "a.c" << false;
    QTest::addRow("brackets") << "[x]+(y)" << "%]+(%" << true;
    QTest::addRow("polish letters ignore case") << "ŁÓDŹ" << "%łódź%" << true;
    // Empty inputs: an empty pattern matches only an empty value, and percents alone match an
    // empty value.
    QTest::addRow("empty value") << "" << "%a%" << false;
    QTest::addRow("empty pattern, empty value") << "" << "" << true;
    QTest::addRow("empty pattern") << "a" << "" << false;
    QTest::addRow("only percents") << "" << "%%%" << true;
    QTest::addRow("percents in a row") << "Sand" << "s%%%d" << true;
    QTest::addRow("one character, not none") << "K12" << "K_12" << false;
    QTest::addRow("parts in order") << "abcabc" << "%c%a%" << true;
    QTest::addRow("parts out of order") << "cba" << "a%b%c" << false;
    // The prefix "ab" and the suffix "ba" would have to share the middle b of "aba", but together
    // they need four characters.
    QTest::addRow("ends may not overlap") << "aba" << "ab%ba" << false;
    QTest::addRow("ends meet") << "abba" << "ab%ba" << true;
    // For "xaab", the first a (index 1) already works: _ takes the second a and b ends the value.
    QTest::addRow("leftmost part leaves room") << "xaab" << "%a_b" << true;
}

void TestGridView::likeMatch()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(bool, match);
    QCOMPARE(GridFilterModel::likeMatch(value, pattern), match);
}

namespace {
// The plain dynamic-programming reading of LIKE: slow but obviously right.
bool referenceLike(const QString &value, const QString &pattern)
{
    // previous[j] holds the answer for the first i-1 value characters against the first j pattern
    // characters. row builds the same answers for i. Work is n*m cell updates.
    const qsizetype n = value.size();
    const qsizetype m = pattern.size();
    // at[j]: the first i characters of the value match the first j of the pattern.
    QList<bool> previous(m + 1, false);
    // An empty pattern matches an empty value.
    previous[0] = true;
    // Leading percents can match the empty start of the value. For "%%a" the first row is {T, T,
    // T, F}.
    for (qsizetype j = 1; j <= m; ++j)
        previous[j] = previous[j - 1] && pattern.at(j - 1) == QLatin1Char('%');
    for (qsizetype i = 1; i <= n; ++i) {
        QList<bool> row(m + 1, false);
        for (qsizetype j = 1; j <= m; ++j) {
            const QChar p = pattern.at(j - 1);
            // % either matches nothing more (row[j-1]) or takes value character i as well
            // (previous[j]).
            if (p == QLatin1Char('%'))
                row[j] = row[j - 1] || previous[j];
            else if (p == QLatin1Char('_') || p.toCaseFolded() == value.at(i - 1).toCaseFolded())
                row[j] = previous[j - 1];
        }
        previous = row;
    }
    // After the last row, previous[m] says whether the whole value matches the whole pattern. With
    // an empty value, the first row answers directly.
    return previous[m];
}
} // namespace

void TestGridView::likeMatchAgreesWithReference_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    // 200 a's against forty "%a" parts: many ways to place the parts, which makes a backtracking
    // matcher slow when the final b is missing.
    const QString run = QString(200, QLatin1Char('a'));
    QString manyParts;
    for (int i = 0; i < 40; ++i)
        manyParts += QStringLiteral("%a");
    QTest::addRow("many parts, no end") << run << manyParts + QStringLiteral("%b");
    QTest::addRow("many parts, found") << run << manyParts + QStringLiteral("%");
    QTest::addRow("only percents") << run << QString(300, QLatin1Char('%'));
    QTest::addRow("percents and underscores") << run << QStringLiteral("%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%ab");
    QTest::addRow("long part near the end") << run + QStringLiteral("b") << QStringLiteral("%") + QString(60, QLatin1Char('a')) + QStringLiteral("b%");
    QTest::addRow("typed text") << QStringLiteral("Przedsiębiorstwo Handlowe Kowalski") << QStringLiteral("%han%kow%");
}

void TestGridView::likeMatchAgreesWithReference()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    qint64 comparisons = 0;
    // The pattern is built once. matches reports through the pointer how many comparisons it made.
    const bool result = LikePattern(pattern).matches(value, &comparisons);
    QCOMPARE(result, referenceLike(value, pattern));
    // The work grows with the sizes, never with the number of ways to place the parts.
    const qint64 bound = (value.size() + 1) * (pattern.size() + 1);
    QVERIFY2(comparisons <= bound, qPrintable(QStringLiteral("%1 > %2").arg(comparisons).arg(bound)));
}

void TestGridView::likeMatchRandomPatterns()
{
    // A fixed seed, so a failing pattern shows up again on every run.
    QRandomGenerator random(20261214);
    // Values take only a, b, A, B, because bounded(4) never reaches the wildcards. Patterns draw
    // from all six characters. Lengths 0–11 and 0–9 mean empty values and patterns occur too.
    const QString alphabet = QStringLiteral("abAB%_");
    for (int round = 0; round < 3000; ++round) {
        QString value;
        QString pattern;
        for (int i = random.bounded(12); i > 0; --i)
            value += alphabet.at(random.bounded(4));
        for (int i = random.bounded(10); i > 0; --i)
            pattern += alphabet.at(random.bounded(alphabet.size()));
        qint64 comparisons = 0;
        QVERIFY2(LikePattern(pattern).matches(value, &comparisons) == referenceLike(value, pattern),
                 qPrintable(value + QStringLiteral(" LIKE ") + pattern));
        QVERIFY(comparisons <= (value.size() + 1) * (pattern.size() + 1));
    }
}

void TestGridView::manyPercentsOnTenThousandRows()
{
    // Long names of one repeated letter are the worst case for a backtracking matcher.
    QStringList names;
    for (int i = 0; i < 10000; ++i)
        names << QString(40 + i % 20, QLatin1Char(i % 3 ? 'a' : 'A')) + (i % 7 ? QStringLiteral("b") : QStringLiteral("c"));
    auto model = makeModel(names);
    GridTableView view;
    view.setColumns(nameColumns());
    view.setFilterRowVisible(true);
    view.setSourceModel(model.get());
    QString typed;
    // The typed text is fifteen "a%" pairs followed by b, 31 characters in all.
    for (int i = 0; i < 15; ++i)
        typed += QStringLiteral("a%");
    typed += QStringLiteral("b");
    // Every keystroke filters again, as typing into the filter row does.
    for (qsizetype i = 1; i <= typed.size(); ++i)
        view.setFilterText(1, typed.left(i));
    int expected = 0;
    for (const QString &name : names)
        expected += referenceLike(name, QLatin1Char('%') + typed + QLatin1Char('%')) ? 1 : 0;
    QCOMPARE(view.table()->model()->rowCount(), expected);
    // Guards against a filter that keeps or drops every row, which would prove nothing.
    QVERIFY(expected > 0 && expected < names.size());
}

void TestGridView::widenFilterText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widened");
    QTest::addRow("plain") << "kow" << "%kow%";
    // Text that already starts with % is stored as typed. A % inside the text does not stop the
    // wrapping.
    QTest::addRow("starts with percent") << "%ski" << "%ski";
    QTest::addRow("percent inside") << "k%i" << "%k%i%";
    // Empty stays empty, so clearing a filter does not leave "%%" behind.
    QTest::addRow("empty") << "" << "";
}

void TestGridView::widenFilterText()
{
    QFETCH(QString, text);
    QFETCH(QString, widened);
    QCOMPARE(GridFilterModel::widenFilterText(text), widened);
}

void TestGridView::filter_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addRow("name anywhere, any case") << 1 << "KOWAL" << QStringList{"Kowalski", "kowalczyk"} << "%KOWAL%";
    QTest::addRow("name as typed with percent") << 1 << "%ski" << QStringList{"Kowalski", "Zakowski"} << "%ski";
    // The id column does not widen its text, so "2" matches only the whole id 2 (Nowak).
    QTest::addRow("id whole value") << 0 << "2" << QStringList{"Nowak"} << "2";
    // _ matches any one-character id, and ids 1 to 4 are all single digits.
    QTest::addRow("id with wildcard") << 0 << "_" << QStringList{"Kowalski", "Nowak", "kowalczyk", "Zakowski"} << "_";
    QTest::addRow("cleared") << 1 << "" << QStringList{"Kowalski", "Nowak", "kowalczyk", "Zakowski"} << "";
}

void TestGridView::filter()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QFETCH(QString, stored);
    auto model = makeModel({"Kowalski", "Nowak", "kowalczyk", "Zakowski"});
    GridTableView view;
    view.setColumns(nameColumns());
    view.setFilterRowVisible(true);
    view.setSourceModel(model.get());
    QSignalSpy changed(&view, &GridTableView::filterChanged);
    // Sets a name filter first, so every row of data starts from a filter that hides everything
    // and emits a change.
    view.setFilterText(1, QStringLiteral("x"));
    view.setFilterText(column, text);
    // When another column is under test, the name filter is cleared so only that column filters.
    if (column != 1)
        view.setFilterText(1, QString());
    QCOMPARE(shownNames(view), shown);
    QCOMPARE(view.filterText(column), stored);
    // The signal's second argument is the stored text. The last emission is for column 1, either
    // the tested text or the clearing.
    QCOMPARE(changed.last().at(1).toString(), column == 1 ? stored : QString());
}

void TestGridView::typingWidensWhenEditingEnds()
{
    auto model = makeModel({"Kowalski", "Nowak", "kowalczyk", "Zakowski"});
    GridTableView view;
    view.setColumns(nameColumns());
    view.setFilterRowVisible(true);
    view.setSourceModel(model.get());
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QLineEdit *cell = nullptr;
    // Finds the filter-row editor sitting over the name column, by probing a small rectangle just
    // inside that section's left edge.
    for (QLineEdit *e : view.findChildren<QLineEdit *>())
        if (e->isVisible() && e->geometry().intersects(QRect(view.table()->horizontalHeader()->sectionViewportPosition(1) + 2, 0, 4, 40)))
            cell = e;
    QVERIFY(cell);
    cell->setFocus();
    // "owa" matches Kowalski, Nowak and kowalczyk, but not Zakowski.
    QTest::keyClicks(cell, QStringLiteral("owa"));
    // Filtering follows the typing, the cell keeps what was typed.
    QCOMPARE(shownNames(view), (QStringList{"Kowalski", "Nowak", "kowalczyk"}));
    QCOMPARE(cell->text(), QStringLiteral("owa"));
    // Return ends editing. Only then is the cell's text widened to the stored form.
    QTest::keyClick(cell, Qt::Key_Return);
    QCOMPARE(cell->text(), QStringLiteral("%owa%"));
    QCOMPARE(view.filterText(1), QStringLiteral("%owa%"));
    QCOMPARE(shownNames(view), (QStringList{"Kowalski", "Nowak", "kowalczyk"}));
}

void TestGridView::checkColumnFilter()
{
    auto model = makeModel({"A", "B", "C"});
    GridTableView view;
    view.setColumns(nameColumns());
    view.setSourceModel(model.get());
    // The filter row is not shown here, and setFilterText still filters. "1" keeps checked rows
    // and "0" keeps unchecked ones.
    view.setFilterText(2, QStringLiteral("1"));
    QCOMPARE(shownNames(view), (QStringList{"A", "C"}));
    view.setFilterText(2, QStringLiteral("0"));
    QCOMPARE(shownNames(view), (QStringList{"B"}));
}

void TestGridView::sortAndClear()
{
    auto model = makeModel({"b", "C", "a"});
    GridTableView view;
    view.setColumns(nameColumns());
    view.setSourceModel(model.get());
    view.sortByColumn(1, Qt::AscendingOrder);
    // Name sorting ignores case: C comes after b.
    QCOMPARE(shownNames(view), (QStringList{"a", "b", "C"}));
    view.sortByColumn(0, Qt::DescendingOrder);
    // Descending by id: a=3, C=2, b=1.
    QCOMPARE(shownNames(view), (QStringList{"a", "C", "b"}));
    // Not sortable: nothing changes.
    view.sortByColumn(2, Qt::AscendingOrder);
    QCOMPARE(view.sortColumn(), 0);
    view.setFilterText(1, QStringLiteral("%b%"));
    // Drops both the filter and the sort. Rows return to source order and the sort column becomes
    // -1.
    view.clearFilterAndSort();
    QCOMPARE(shownNames(view), (QStringList{"b", "C", "a"}));
    QCOMPARE(view.filterText(1), QString());
    QCOMPARE(view.sortColumn(), -1);
}

void TestGridView::focusedRowIsSourceRow()
{
    auto model = makeModel({"b", "c", "a"});
    GridTableView view;
    view.setColumns(nameColumns());
    view.setSourceModel(model.get());
    QCOMPARE(view.focusedRow(), -1);
    // After sorting, display order is a (source 2), b (source 0), c (source 1).
    view.sortByColumn(1, Qt::AscendingOrder);
    QSignalSpy focused(&view, &GridTableView::focusedRowChanged);
    // Source row 2 is displayed at row 0, and the current cell lands in column 1.
    QVERIFY(view.focusRow(2));
    QCOMPARE(view.focusedRow(), 2);
    QCOMPARE(view.table()->currentIndex().row(), 0);
    QCOMPARE(view.table()->currentIndex().column(), 1);
    QCOMPARE(focused.last().at(0).toInt(), 2);
    // "b" is widened to "%b%", which hides a (source row 2), so focusing it fails. Row 7 does not
    // exist.
    view.setFilterText(1, QStringLiteral("b"));
    QVERIFY(!view.focusRow(2));
    QVERIFY(!view.focusRow(7));
    // A reset of the source clears the focus and says so.
    model->clear();
    QCOMPARE(view.focusedRow(), -1);
    QCOMPARE(focused.last().at(0).toInt(), -1);
}

void TestGridView::editPermission()
{
    auto model = makeModel({"a", "b"});
    GridTableView view;
    view.setColumns(nameColumns());
    view.setSourceModel(model.get());
    const QAbstractItemModel *m = view.table()->model();
    // With no callback, editability follows the column: the name is editable, the id is not.
    QVERIFY(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
    // The callback receives the source row and column. The rows are unsorted, so display row
    // equals source row here. Refusing also removes the checkable flag of the check column.
    view.setEditPermission([](int sourceRow, int) { return sourceRow == 1; });
    QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!(m->flags(m->index(0, 2)) & Qt::ItemIsUserCheckable));
    QVERIFY(m->flags(m->index(1, 1)) & Qt::ItemIsEditable);
    QVERIFY(m->flags(m->index(1, 2)) & Qt::ItemIsUserCheckable);
}

void TestGridView::rowStyles_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("strikeOut");
    QTest::addColumn<QColor>("color");
    QTest::addRow("normal") << int(GridRole::Normal) << false << QColor();
    QTest::addRow("modified") << int(GridRole::Modified) << false << GridRowStyle::modified().textColor;
    QTest::addRow("deleted") << int(GridRole::Deleted) << true << GridRowStyle::deleted().textColor;
}

void TestGridView::rowStyles()
{
    QFETCH(int, state);
    QFETCH(bool, strikeOut);
    QFETCH(QColor, color);
    auto model = makeModel({"a"});
    // The row state is stored on the name cell under the grid's RowState role.
    model->setData(model->index(0, 1), state, GridRole::RowState);
    GridTableView view;
    view.setColumns(nameColumns());
    view.setSourceModel(model.get());

    // Exposes the protected initStyleOption so the style the delegate would paint can be
    // inspected.
    class Probe : public GridItemDelegate
    {
    public:
        using GridItemDelegate::GridItemDelegate;
        QStyleOptionViewItem option(const QModelIndex &index) const
        {
            QStyleOptionViewItem o;
            initStyleOption(&o, index);
            return o;
        }
    } probe(view.filterModel());
    const QStyleOptionViewItem o = probe.option(view.table()->model()->index(0, 1));
    QCOMPARE(o.font.strikeOut(), strikeOut);
    // A normal row has no fixed colour. It only must not look like a deleted one.
    if (color.isValid())
        QCOMPARE(o.palette.color(QPalette::Text), color);
    else
        QVERIFY(o.palette.color(QPalette::Text) != GridRowStyle::deleted().textColor);
}

void TestGridView::commitEditStoresOpenEditor()
{
    auto model = makeModel({"Gravel"});
    GridTableView view;
    view.setColumns(nameColumns());
    view.setSourceModel(model.get());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // With no editor open there is nothing to commit, so commitEdit returns false.
    QVERIFY(!view.commitEdit());
    const QModelIndex cell = view.table()->model()->index(0, 1);
    view.table()->setCurrentIndex(cell);
    view.table()->edit(cell);
    auto *editor = view.table()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // The editor takes its length limit from the column's maxLength of 10.
    QCOMPARE(editor->maxLength(), 10);
    editor->setText(QStringLiteral("Sand"));
    // Moving focus back to the grid writes the open editor's text into the source model.
    // Afterwards no editor remains for commitEdit.
    view.focusGrid();
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Sand"));
    QVERIFY(!view.commitEdit());
}

void TestGridView::captionsAndHiddenColumns()
{
    auto model = makeModel({"a"});
    GridTableView view;
    QList<GridColumn> columns = nameColumns();
    columns[0].visible = false;
    view.setColumns(columns);
    view.setSourceModel(model.get());
    // The header shows the column's caption, not the model's header.
    QCOMPARE(view.table()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QVERIFY(!view.isColumnVisible(0));
    QVERIFY(view.isColumnVisible(1));
    view.setColumnVisible(0, true);
    QVERIFY(view.isColumnVisible(0));
    view.setColumnVisible(2, false);
    QVERIFY(!view.isColumnVisible(2));
}

void TestGridView::choiceColumnShowsText()
{
    QStandardItemModel model(0, 2);
    // Both columns hold the raw levels 7 and 10. The second column is shown through its choices.
    for (int level : {7, 10}) {
        auto *id = new QStandardItem;
        id->setData(level, Qt::EditRole);
        auto *value = new QStandardItem;
        value->setData(level, Qt::EditRole);
        model.appendRow({id, value});
    }
    GridColumn id;
    id.id = 0;
    GridColumn level;
    level.id = 1;
    level.editor = GridColumn::Editor::Choice;
    level.choices = {{7, QStringLiteral("No access"), QIcon()}, {10, QStringLiteral("Full access"), QIcon()}};
    GridTableView view;
    view.setColumns({id, level});
    view.setSourceModel(&model);
    // The filter matches the choice's text, not the stored number, so only level 10 ("Full
    // access", source row 1) stays.
    view.setFilterText(1, QStringLiteral("full%"));
    QCOMPARE(view.table()->model()->rowCount(), 1);
    QCOMPARE(view.focusRow(1), true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex cell = view.table()->model()->index(0, 1);
    view.table()->edit(cell);
    auto *combo = view.table()->findChild<QComboBox *>();
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("Full access"));
    // The drop-down covers the whole cell: its picture is shown once, not beside the cell's.
    QCOMPARE(combo->geometry(), view.table()->visualRect(cell));
    combo->setCurrentIndex(0);
    view.focusGrid();
    // Picking the first entry stores its value 7 in the source, not its text.
    QCOMPARE(model.index(1, 1).data(Qt::EditRole).toInt(), 7);
}

void TestGridView::masterDetailFocus()
{
    auto master = makeModel({"b", "a"});
    auto detail = makeModel({"x"});
    GridMasterDetailView view;
    view.master()->setColumns(nameColumns());
    view.detail()->setColumns(nameColumns());
    view.master()->setSourceModel(master.get());
    view.detail()->setSourceModel(detail.get());
    QSignalSpy rows(&view, &GridMasterDetailView::masterRowChanged);
    QCOMPARE(view.focusedMasterRow(), -1);
    // Sorted, master display order is a (source 1), then b (source 0).
    view.master()->sortByColumn(1, Qt::AscendingOrder);
    view.focusMasterRow(0);
    QCOMPARE(view.focusedMasterRow(), 0);
    QCOMPARE(rows.last().at(0).toInt(), 0);
    QVERIFY(!view.isDetailActive());
    // Focusing a detail row also moves the master to source row 1 and marks the detail as active.
    QVERIFY(view.focusDetailRow(1, 0));
    QCOMPARE(view.focusedMasterRow(), 1);
    QCOMPARE(view.detail()->focusedRow(), 0);
    QVERIFY(view.isDetailActive());
    // The detail has one row, so row 4 fails and the detail is no longer active.
    QVERIFY(!view.focusDetailRow(1, 4));
    QVERIFY(!view.isDetailActive());
}

void TestGridView::captionsNotClipped_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addRow("Polish") << QStringList{"Nazwisko i imię", "Nazwa uprawnienia", "Typ dostępu", "Aktywny"};
    QTest::addRow("English") << QStringList{"Surname and firstname", "Access name", "Access type", "Active"};
    QTest::addRow("German") << QStringList{"Nachname und Vorname", "Zugriffsberechtigung", "Zugriffsart", "Aktiv"};
    QTest::addRow("Spanish") << QStringList{"Apellido y nombre", "Nombre del permiso", "Tipo de acceso", "Activo"};
}

void TestGridView::captionsNotClipped()
{
    QFETCH(QStringList, captions);
    // One row, with one column per caption plus the id column. The last caption gets a check
    // editor.
    QStandardItemModel model(1, captions.size() + 1);
    QList<GridColumn> columns;
    GridColumn id;
    id.id = 0;
    id.caption = QStringLiteral("ID");
    columns << id;
    for (int i = 0; i < captions.size(); ++i) {
        GridColumn c;
        c.id = i + 1;
        c.caption = captions.at(i);
        c.editor = i == captions.size() - 1 ? GridColumn::Editor::Check : GridColumn::Editor::Text;
        if (i == 1)
            c.width = 40; // a layout's width that is too small for the caption
        columns << c;
    }
    GridTableView view;
    view.setColumns(columns);
    view.setSourceModel(&model);
    view.resize(1200, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QHeaderView *header = view.table()->horizontalHeader();
    for (int i = 0; i < columns.size(); ++i) {
        // The header must fit the caption's text width plus 8 pixels. Column 2 has been given 40,
        // and that too must grow.
        const int needed = header->fontMetrics().horizontalAdvance(columns.at(i).caption) + 8;
        QVERIFY2(header->sectionSize(i) >= needed,
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(columns.at(i).caption).arg(header->sectionSize(i)).arg(needed)));
    }
    // A width the user gives a column stays when the window binds its source again.
    header->resizeSection(3, 400);
    // Rebinding the same source keeps the width the user set on column 3.
    view.setSourceModel(&model);
    QCOMPARE(header->sectionSize(3), 400);
}

void TestGridView::destroyedWithFocusInFilterRow_data()
{
    QTest::addColumn<bool>("topLevel");
    QTest::addRow("grid as a window") << true;
    QTest::addRow("grid inside a window") << false;
}

void TestGridView::destroyedWithFocusInFilterRow()
{
    QFETCH(bool, topLevel);
    auto model = makeModel({"Kowalski", "Nowak"});
    auto *window = new QWidget;
    // The view is either its own window or sits in a window next to a second line edit.
    auto *view = new GridTableView(topLevel ? nullptr : window);
    // The widget that is shown and later deleted: the view itself, or its window.
    QWidget *shown = topLevel ? static_cast<QWidget *>(view) : window;
    if (!topLevel) {
        auto *layout = new QVBoxLayout(window);
        layout->addWidget(view);
        layout->addWidget(new QLineEdit(window));
    }
    view->setColumns(nameColumns());
    view->setFilterRowVisible(true);
    view->setSourceModel(model.get());
    shown->resize(400, 300);
    shown->show();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    QLineEdit *cell = nullptr;
    // Takes the first visible line edit inside the view, which is a filter-row cell.
    for (QLineEdit *e : view->findChildren<QLineEdit *>())
        if (e->isVisible() && !cell)
            cell = e;
    QVERIFY(cell);
    cell->setFocus();
    // Typed text leaves the filter cell mid-edit while it has focus.
    QTest::keyClicks(cell, QStringLiteral("ow"));
    QCOMPARE(QApplication::focusWidget(), cell);
    // Once its destruction has begun, the view says nothing more, whatever its editors do.
    int filterChanges = 0;
    int rowChanges = 0;
    bool destroying = false;
    connect(view, &GridTableView::filterChanged, this, [&] {
        if (destroying)
            ++filterChanges;
    });
    connect(view, &GridTableView::focusedRowChanged, this, [&] {
        if (destroying)
            ++rowChanges;
    });
    QPointer<QLineEdit> guard(cell);
    destroying = true;
    // Deleting the window deletes the view as its child.
    delete shown;
    // In the nested case the cell must already be gone. In the top-level case the unshown window
    // is still separate and is deleted here.
    if (!topLevel)
        QVERIFY(guard.isNull());
    else
        delete window;
    // No filter or focus signals may come from the view while it is being destroyed.
    QCOMPARE(filterChanges, 0);
    QCOMPARE(rowChanges, 0);
    QVERIFY(guard.isNull());
}

TARVALO_TEST_MAIN(TestGridView)
#include "tst_gridview.moc"
