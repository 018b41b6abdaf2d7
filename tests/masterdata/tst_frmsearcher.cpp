/*
 * Tests the searcher dialog and the service behind it against an embedded database that is rebuilt
 * for every test. init seeds contractors, products, a user element type with one active and one
 * inactive element, a type with no elements, and two dictionaries. cleanup releases the managers
 * and then drops the database. Data-driven tests pass a data type and a kind through
 * THelpFunctions::MakeSearcherParams to TServiceSearcher or TFormSearcher, then compare the row
 * names, the visible captions and the filter text. The remaining tests drive the shown window with
 * keys and clicks and check what OK, Enter, a double click or Cancel writes into the target.
 */
#include "masterdatafixture.h"
#include "support/testmain.h"

#include "masterdata/cDataSourceSearcher.h"
#include "masterdata/cServiceSearcher.h"
#include "masterdata/frmAttributeComboBox.h"
#include "masterdata/frmSearcher.h"
#include "platform/gridview.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace MasterData;
using C = TDataSourceSearcher;

namespace {
// Ids of the seeded rows, also passed as the kind in searcher params: Pallets and Empty are
// element type ids and Shades is a dictionary id.
enum : int {
    Alpha = 601,
    Beta = 602,
    Gamma = 603,  // inactive
    Bolts = 611,
    Nuts = 612,
    Pallets = 320,
    Europallet = 621,
    Empty = 330,
    Shades = 302,
};

// Counts the rows the grid's table model shows, so it reflects whatever filter is active at that
// moment.
int shownRows(TFormSearcher &searcher)
{
    return searcher.gridSearcher()->table()->model()->rowCount();
}

QString filterRowText(TFormSearcher &searcher, int column)
{
    auto *line = qobject_cast<QLineEdit *>(searcher.gridSearcher()->filterEditor(column));
    return line ? line->text() : QStringLiteral("<none>");
}
} // namespace

// The searcher window offscreen against an embedded database: what it offers for each
// kind of criteria, its columns, its filter rules and what OK writes.
class TestFrmSearcher : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs initTestCase and cleanupTestCase once around the whole class, and init and
    // cleanup around every test function and every data row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fillByCriteria_data();
    void fillByCriteria();
    void contractorsCarryTheirColumns();
    void columnsByElementType_data();
    void columnsByElementType();
    void filterRulesPerColumn_data();
    void filterRulesPerColumn();
    void typedPercentIsNeverChanged();
    void showFocusesTheNameFilter();
    void dictionaryWithOnlyInactiveItemsShowsNoData();
    void okWithoutARowKeepsTheWindowOpen();
    void okWritesTheAttributeValueAndItsCombo_data();
    void okWritesTheAttributeValueAndItsCombo();
    void okWritesIdAndNameOfAnyOtherItem();
    void cancelChangesNothing();

private:
    // Inserts one text attribute value with author 1 and returns the exec result so that callers
    // can wrap it in QVERIFY.
    bool addValue(int id, int element, int attribute, const QString &value);
    // Loaded once in initTestCase and kept until cleanupTestCase, while m_db is recreated for each
    // test.
    std::unique_ptr<TFormResources> m_texts;
    std::unique_ptr<TestDatabase> m_db;
};

void TestFrmSearcher::initTestCase()
{
    Case::initTexts(m_texts);
}

void TestFrmSearcher::cleanupTestCase()
{
    m_texts.reset();
}

bool TestFrmSearcher::addValue(int id, int element, int attribute, const QString &value)
{
    return m_db->exec(QStringLiteral("insert into ELEM_ATTR_VALUE (ID, ID_ELEMENT, ID_ATTRIBUTE_TYPE, VALUE_TEXT_100, "
                                     "ID_AUTHOR) values (:ID, :E, :A, :V, 1)"),
                      TDbParams{{"ID", id}, {"E", element}, {"A", attribute}, {"V", value}});
}

void TestFrmSearcher::init()
{
    // A new database per test means no test sees rows or writes left behind by another test.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    QVERIFY(m_db->connectShared());
    // Logs in as user 1, the same id written as ID_AUTHOR in every seeded row and checked by
    // IdAuthor() in contractorsCarryTheirColumns.
    AccessFixture::logInAs(1);
    // Contractors (type 1): code (attribute 1), address (3), post code and town (4), tax number (2).
    QVERIFY(element(*m_db, Alpha, QStringLiteral("Alpha Trans"), TElementType::Contractors));
    QVERIFY(addValue(701, Alpha, 1, QStringLiteral("K-100")));
    QVERIFY(addValue(702, Alpha, 3, QStringLiteral("Long Street 5")));
    QVERIFY(addValue(703, Alpha, 4, QStringLiteral("30-001 Krakow")));
    QVERIFY(addValue(704, Alpha, 2, QStringLiteral("PL123")));
    QVERIFY(element(*m_db, Beta, QStringLiteral("Beta Logistics"), TElementType::Contractors));
    QVERIFY(addValue(711, Beta, 1, QStringLiteral("K-200")));
    QVERIFY(addValue(712, Beta, 3, QStringLiteral("Short Street 7")));
    QVERIFY(addValue(713, Beta, 4, QStringLiteral("00-950 Warsaw")));
    QVERIFY(addValue(714, Beta, 2, QStringLiteral("PL456")));
    // The trailing false makes Gamma inactive, so it appears only in the "all contractors" row of
    // fillByCriteria.
    QVERIFY(element(*m_db, Gamma, QStringLiteral("Gamma Transport"), TElementType::Contractors, 1, false));
    QVERIFY(addValue(721, Gamma, 1, QStringLiteral("K-300")));
    // Products (type 2): code (attribute 6).
    QVERIFY(element(*m_db, Bolts, QStringLiteral("Bolts"), TElementType::Products));
    QVERIFY(addValue(731, Bolts, 6, QStringLiteral("P-01")));
    // Nuts gets no code value, so its Additional1 comes back empty.
    QVERIFY(element(*m_db, Nuts, QStringLiteral("Nuts"), TElementType::Products));
    // A type of the users'.
    QVERIFY(elementType(*m_db, Pallets, QStringLiteral("Pallets"), {}));
    QVERIFY(element(*m_db, Europallet, QStringLiteral("Europallet"), Pallets));
    // The inactive element 622 is listed only when onlyActive is false.
    QVERIFY(element(*m_db, 622, QStringLiteral("Old pallet"), Pallets, 1, false));
    // This type has no elements, so searching it yields an empty list.
    QVERIFY(elementType(*m_db, Empty, QStringLiteral("Nothing yet"), {}));
    // A dictionary whose items are all inactive, and one with items.
    QVERIFY(m_db->exec(QStringLiteral("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (302, 'Shades', 1)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, IS_ACTIVE, ID_AUTHOR) "
                                      "values (451, 302, 'Dark', 0, 1)")));
    // With Sizes, an active-only search returns just 'Small', and a search of all items returns
    // 'Small' and then 'Large'.
    QVERIFY(m_db->exec(QStringLiteral("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (303, 'Sizes', 1)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, IS_ACTIVE, ID_AUTHOR) "
                                      "values (461, 303, 'Small', 1, 1)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, IS_ACTIVE, ID_AUTHOR) "
                                      "values (462, 303, 'Large', 0, 1)")));
}

void TestFrmSearcher::cleanup()
{
    // The managers are released before the database they were used with is destroyed.
    releaseManagers();
    m_db.reset();
}

void TestFrmSearcher::fillByCriteria_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("onlyActive");
    QTest::addColumn<QStringList>("names");
    // Data type 21 takes an element type id as its kind, and 16 takes a dictionary id. Types 17
    // and 0 produce no rows.
    QTest::addRow("active contractors") << 21 << 1 << true << QStringList{"Alpha Trans", "Beta Logistics"};
    QTest::addRow("all contractors") << 21 << 1 << false
                                     << QStringList{"Alpha Trans", "Beta Logistics", "Gamma Transport"};
    QTest::addRow("products") << 21 << 2 << true << QStringList{"Bolts", "Nuts"};
    QTest::addRow("active elements of a user type") << 21 << int(Pallets) << true << QStringList{"Europallet"};
    QTest::addRow("all elements of a user type") << 21 << int(Pallets) << false
                                                 << QStringList{"Europallet", "Old pallet"};
    QTest::addRow("a type without elements") << 21 << int(Empty) << true << QStringList{};
    QTest::addRow("active dictionary items") << 16 << 303 << true << QStringList{"Small"};
    QTest::addRow("all dictionary items") << 16 << 303 << false << QStringList{"Small", "Large"};
    QTest::addRow("other data type") << 17 << 1 << true << QStringList{};
    QTest::addRow("no data type") << 0 << 0 << false << QStringList{};
}

void TestFrmSearcher::fillByCriteria()
{
    QFETCH(int, dataType);
    QFETCH(int, kind);
    QFETCH(bool, onlyActive);
    QFETCH(QStringList, names);
    TServiceSearcher service;
    TObjectList<TItemSearcher> rows;
    // Fill must discard this pre-existing row, because none of the expected lists contains "left
    // over".
    rows.AddNew()->SetName(QStringLiteral("left over"));
    service.Fill(THelpFunctions::MakeSearcherParams(dataType, kind, onlyActive), rows);
    QStringList actual;
    for (const TItemSearcher *row : rows) {
        actual << row->Name();
        // Every seeded id is above 300, so this check holds only for rows that were read back from
        // the database. Fresh rows must also not be marked modified.
        QVERIFY(row->Id() > 300);
        QVERIFY(!row->IsModified());
    }
    QCOMPARE(actual, names);
}

void TestFrmSearcher::contractorsCarryTheirColumns()
{
    TServiceSearcher service;
    TObjectList<TItemSearcher> rows;
    // Only active contractors are loaded, so Gamma is skipped and two rows remain. Additional1 to
    // Additional4 hold attributes 1, 3, 4 and 2: code, address, post code and town, and tax
    // number.
    service.LoadSearcherList(TElementType::Contractors, true, rows);
    QCOMPARE(rows.Count(), 2);
    const TItemSearcher *alpha = rows.At(0);
    QCOMPARE(alpha->Id(), int(Alpha));
    QCOMPARE(alpha->IdAuthor(), 1);
    QCOMPARE(alpha->Additional1(), QStringLiteral("K-100"));
    QCOMPARE(alpha->Additional2(), QStringLiteral("Long Street 5"));
    QCOMPARE(alpha->Additional3(), QStringLiteral("30-001 Krakow"));
    QCOMPARE(alpha->Additional4(), QStringLiteral("PL123"));
    // Reloading into the same list replaces the contractors. Products fill only Additional1, so
    // Nuts has an empty code and Bolts has no address.
    service.LoadSearcherList(TElementType::Products, true, rows);
    QCOMPARE(rows.Count(), 2);
    QCOMPARE(rows.At(0)->Additional1(), QStringLiteral("P-01"));
    QCOMPARE(rows.At(1)->Additional1(), QString());
    QCOMPARE(rows.At(0)->Additional2(), QString());
}

void TestFrmSearcher::columnsByElementType_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("visible");  // captions of the visible columns, in order
    // Contractors show the code caption, then Name, then three more captions. Products show the
    // code and Name. A user type or a dictionary shows only Name.
    QTest::addRow("contractors") << 21 << 1
                                 << QStringList{strtxtFormSearcher005, "Name", strtxtFormSearcher001,
                                                strtxtFormSearcher002, strtxtFormSearcher003};
    QTest::addRow("products") << 21 << 2 << QStringList{strtxtFormSearcher004, "Name"};
    QTest::addRow("a user type") << 21 << int(Pallets) << QStringList{"Name"};
    QTest::addRow("dictionary") << 16 << 303 << QStringList{"Name"};
}

void TestFrmSearcher::columnsByElementType()
{
    QFETCH(int, dataType);
    QFETCH(int, kind);
    QFETCH(QStringList, visible);
    TItemDBBase target;
    // The dialog is built on the heap without being shown and is deleted explicitly at the end.
    QPointer<TFormSearcher> searcher = new TFormSearcher(nullptr, &target, THelpFunctions::MakeSearcherParams(dataType, kind, true));
    QStringList captions;
    // The loop relies on the column indices running contiguously from colId to colAdditional4.
    for (int column = C::colId; column <= C::colAdditional4; ++column)
        if (searcher->gridSearcher()->isColumnVisible(column))
            captions << searcher->gridSearcher()->filterModel()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(captions, visible);
    QVERIFY(!searcher->gridSearcher()->isColumnVisible(C::colId));
    delete searcher;
}

void TestFrmSearcher::filterRulesPerColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("rows");
    // Name, code, address and town filters get a leading % and match anywhere without regard to
    // letter case, so "LOGI" finds "Beta Logistics". The tax number filter stays as typed and
    // matches only from the start, so "456" finds nothing even though "PL456" contains it.
    QTest::addRow("name: anywhere") << int(C::colName) << "trans" << "%trans" << QStringList{"Alpha Trans"};
    QTest::addRow("name: any letter case") << int(C::colName) << "LOGI" << "%LOGI" << QStringList{"Beta Logistics"};
    QTest::addRow("code: anywhere") << int(C::colAdditional1) << "200" << "%200" << QStringList{"Beta Logistics"};
    QTest::addRow("address: anywhere") << int(C::colAdditional2) << "street" << "%street"
                                       << QStringList{"Alpha Trans", "Beta Logistics"};
    QTest::addRow("town: anywhere") << int(C::colAdditional3) << "warsaw" << "%warsaw" << QStringList{"Beta Logistics"};
    QTest::addRow("tax number: as typed, from the start") << int(C::colAdditional4) << "PL4" << "PL4"
                                                           << QStringList{"Beta Logistics"};
    QTest::addRow("tax number: not found inside") << int(C::colAdditional4) << "456" << "456" << QStringList{};
}

void TestFrmSearcher::filterRulesPerColumn()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QStringList, rows);
    TItemDBBase target;
    TFormSearcher searcher(nullptr, &target, THelpFunctions::MakeSearcherParams(21, TElementType::Contractors, true));
    searcher.show();
    // The window must be exposed before it can take focus and receive the simulated keys.
    QVERIFY(QTest::qWaitForWindowExposed(&searcher));
    auto *line = qobject_cast<QLineEdit *>(searcher.gridSearcher()->filterEditor(column));
    QVERIFY(line);
    line->setFocus();
    // Every keystroke filters.
    QTest::keyClicks(line, typed);
    // The editor shows the text after the searcher has added its prefix, not just the typed
    // characters.
    QCOMPARE(filterRowText(searcher, column), shown);
    QStringList names;
    QAbstractItemModel *model = searcher.gridSearcher()->table()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->index(r, C::colName).data().toString();
    QCOMPARE(names, rows);
}

void TestFrmSearcher::typedPercentIsNeverChanged()
{
    TItemDBBase target;
    TFormSearcher searcher(nullptr, &target, THelpFunctions::MakeSearcherParams(21, TElementType::Contractors, true));
    searcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&searcher));
    // Text that already starts with % is left as it is. "%Street 7" matches only "Short Street 7",
    // and clearing the filter brings both contractors back.
    searcher.gridSearcher()->setFilterText(C::colAdditional2, QStringLiteral("%Street 7"));
    QCOMPARE(filterRowText(searcher, C::colAdditional2), QStringLiteral("%Street 7"));
    QCOMPARE(shownRows(searcher), 1);
    searcher.gridSearcher()->setFilterText(C::colAdditional2, QString());
    QCOMPARE(shownRows(searcher), 2);
}

void TestFrmSearcher::showFocusesTheNameFilter()
{
    TItemDBBase target;
    TFormSearcher searcher(nullptr, &target, THelpFunctions::MakeSearcherParams(21, TElementType::Products, true));
    // The dialog lives on the stack, so deleting it on close would free it a second time.
    searcher.setAttribute(Qt::WA_DeleteOnClose, false);
    // The filter is set before show(), and showing the dialog is expected to clear it again.
    searcher.gridSearcher()->setFilterText(C::colName, QStringLiteral("zzz"));
    searcher.show();
    QVERIFY(QTest::qWaitForWindowActive(&searcher));
    // The filter was cleared and typing goes straight into the name filter.
    QCOMPARE(shownRows(searcher), 2);
    QWidget *nameFilter = searcher.gridSearcher()->filterEditor(C::colName);
    QTRY_COMPARE(QApplication::focusWidget(), nameFilter);
    // "ut" occurs in "Nuts" but not in "Bolts", so only one row remains.
    QTest::keyClicks(nameFilter, QStringLiteral("ut"));
    QCOMPARE(shownRows(searcher), 1);
    // Enter takes the row left.
    QTest::keyClick(nameFilter, Qt::Key_Return);
    QCOMPARE(target.Id(), int(Nuts));
    QCOMPARE(searcher.result(), int(QDialog::Accepted));
}

void TestFrmSearcher::dictionaryWithOnlyInactiveItemsShowsNoData()
{
    TItemDBBase target;
    // The search is active-only on the dictionary whose single item is inactive, so the grid is
    // empty and shows the no-data text.
    TFormSearcher searcher(nullptr, &target, THelpFunctions::MakeSearcherParams(16, Shades, true));
    QCOMPARE(searcher.Rows().Count(), 0);
    QCOMPARE(searcher.gridSearcher()->table()->noDataText(), strtxtNoData);
}

void TestFrmSearcher::okWithoutARowKeepsTheWindowOpen()
{
    TItemDBBase target;
    // Id 5 serves as a marker: if it is unchanged after OK, nothing was written.
    target.SetID(5);
    TFormSearcher searcher(nullptr, &target, THelpFunctions::MakeSearcherParams(21, TElementType::Contractors, true));
    searcher.setAttribute(Qt::WA_DeleteOnClose, false);
    searcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&searcher));
    searcher.gridSearcher()->setFilterText(C::colName, QStringLiteral("nobody"));
    QCOMPARE(shownRows(searcher), 0);
    QSignalSpy accepted(&searcher, &QDialog::accepted);
    // With no row shown, OK must neither accept nor close the window.
    QTest::mouseClick(searcher.btnOk, Qt::LeftButton);
    QVERIFY(searcher.isVisible());
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(target.Id(), 5);
}

void TestFrmSearcher::okWritesTheAttributeValueAndItsCombo_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("OK button") << "button";
    QTest::addRow("double click") << "double click";
    QTest::addRow("Enter in the grid") << "enter";
}

void TestFrmSearcher::okWritesTheAttributeValueAndItsCombo()
{
    QFETCH(QString, how);
    TElemAttribTypeValue value;
    value.SetName(QStringLiteral("Contractor"));
    // The value is an element attribute of the contractor type, and it starts out unmodified once
    // its combo is created.
    value.SetIdDictDataType(AttrDataType::Element);
    value.SetIdKind(TElementType::Contractors);
    QWidget host;
    std::unique_ptr<TFormAttributeComboBox> combo(TFormAttributeComboBox::CreateForElement(&host, 1, true, true, &value));
    QVERIFY(!value.IsModified());
    // The combo is the dialog's parent, and after accept it shows the chosen element's name.
    auto *searcher = new TFormSearcher(combo.get(), &value, THelpFunctions::MakeSearcherParams(21, 1, true));
    // The searcher keeps its default delete-on-close here, and the QPointer turns null once the
    // window has been deleted.
    QPointer<TFormSearcher> guard(searcher);
    searcher->show();
    QVERIFY(QTest::qWaitForWindowExposed(searcher));
    searcher->gridSearcher()->setFilterText(C::colName, QStringLiteral("beta"));
    QCOMPARE(shownRows(*searcher), 1);
    GridTable *table = searcher->gridSearcher()->table();
    const QModelIndex first = table->model()->index(0, C::colName);
    // Setting the current index makes all three accept paths pick the same row, Beta.
    table->setCurrentIndex(first);
    if (how == QLatin1String("button")) {
        QTest::mouseClick(searcher->btnOk, Qt::LeftButton);
    } else if (how == QLatin1String("double click")) {
        // Emits the signal directly instead of simulating two mouse clicks on the cell.
        emit table->doubleClicked(first);
    } else {
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Return);
    }
    // For an attribute value, accepting stores the element id in AttrValue and marks the value
    // modified.
    QCOMPARE(value.AttrValue().toInt(), int(Beta));
    QVERIFY(value.IsModified());
    QCOMPARE(combo->comboBox->currentText(), QStringLiteral("Beta Logistics"));
    // Closing frees the window.
    QTRY_VERIFY(!guard);
}

void TestFrmSearcher::okWritesIdAndNameOfAnyOtherItem()
{
    TItemDBBase target;
    // Only 'Small' is active in dictionary 303. OkExecute takes the current row, which is the
    // first one, and copies its id and name into the target.
    TFormSearcher searcher(nullptr, &target, THelpFunctions::MakeSearcherParams(16, 303, true));
    searcher.setAttribute(Qt::WA_DeleteOnClose, false);
    searcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&searcher));
    searcher.OkExecute();
    QCOMPARE(target.Id(), 461);
    QCOMPARE(target.Name(), QStringLiteral("Small"));
    QCOMPARE(searcher.result(), int(QDialog::Accepted));
}

void TestFrmSearcher::cancelChangesNothing()
{
    TElemAttribTypeValue value;
    value.SetIdDictDataType(AttrDataType::Element);
    // The value starts as Alpha and unmodified, so any write made by Cancel would show up in the
    // checks below.
    value.SetAttrValue(Alpha);
    value.SetIsModified(false);
    TFormSearcher searcher(nullptr, &value, THelpFunctions::MakeSearcherParams(21, 1, true));
    searcher.setAttribute(Qt::WA_DeleteOnClose, false);
    searcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&searcher));
    QTest::mouseClick(searcher.btnCancel, Qt::LeftButton);
    QCOMPARE(searcher.result(), int(QDialog::Rejected));
    QCOMPARE(value.AttrValue().toInt(), int(Alpha));
    QVERIFY(!value.IsModified());
}

// The test class is declared in this source file, so its moc output is included after this line.
TARVALO_TEST_MAIN(TestFrmSearcher)
#include "tst_frmsearcher.moc"
