/*
 * Tests the weighing list manager singleton against a seeded database: one weighing's attribute
 * values and their display text, the list over a period, the searcher's conditions, deletion by
 * access level, paged fetching and sorting in the database. init makes a new exception capture and
 * fixture and then seeds rows through prepare. cleanup releases the manager before the fixture
 * goes, so each test gets a fresh manager. listedIds reads whatever query the last LoadList or
 * SearchList opened, fetching every page first. The list, search and sort tests fail when any
 * error reaches the exception capture.
 */
#include "core/uFrmResource.h"
#include "platform/gridroles.h"
#include "support/accessfixture.h"
#include "support/exceptioncapture.h"
#include "support/testmain.h"
#include "weighing/cManagerWeightingList.h"
#include "weighinglistfixture.h"

#include <QDate>
#include <QTest>

using W = WeighingListCase::Weighing;

class TestManagerWeightingList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void attributeValuesInStoredOrder();
    void elementValues_data();
    void elementValues();
    void listPeriod_data();
    void listPeriod();
    void searchParameters_data();
    void searchParameters();
    void deleteWeighing_data();
    void deleteWeighing();
    void firstScreenWithoutTheWholePeriod();
    void sortAsksTheDatabase();

private:
    // Scale 301 (3 decimals), weighing type 301 with one attribute of every kind, and
    // weighings 301 (yesterday noon), 302 (today 08:00, deleted), 303 (today at the
    // last millisecond), 304 (two days ago) with values on 301 and 302.
    void prepare();
    QList<int> listedIds();

    // Collects errors raised while a test runs; several tests require it to stay empty.
    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<WeighingListCase> m_case;
    // A fixed day, so each weighing's time and each period in the data tables give the same rows
    // on any run.
    QDate m_today = QDate(2026, 5, 20);
};

void TestManagerWeightingList::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_case = std::make_unique<WeighingListCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    prepare();
}

void TestManagerWeightingList::cleanup()
{
    // Released first, so a Searcher setting or an open list cannot carry over into the next test's
    // manager.
    TManagerWeightingList::ReleaseInstance();
    m_case.reset();
    m_errors.reset();
}

void TestManagerWeightingList::prepare()
{
    WeighingListCase &c = *m_case;
    // Dictionary 301 backs the Colour attribute, and element type 301 backs the Haulier attribute
    // further down.
    QVERIFY(c.db().exec("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (301, 'Colours', 1)"));
    QVERIFY(c.db().exec("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (301, 301, 'Amber', 1)"));
    QVERIFY(c.db().exec("insert into ELEMENT_TYPE (ID, NAME, ID_AUTHOR) values (301, 'Hauliers', 1)"));
    QVERIFY(c.attributeType(311, "Count", 11));
    QVERIFY(c.attributeType(312, "Moisture", 12));
    QVERIFY(c.attributeType(313, "Harvest day", 13));
    QVERIFY(c.attributeType(316, "Colour", 16, 301));
    QVERIFY(c.attributeType(317, "Plate", 17));
    QVERIFY(c.attributeType(318, "Remarks", 18));
    QVERIFY(c.attributeType(319, "Checked", 19));
    // These three share one kind and differ only in their last argument, which names the element
    // type (1, 2 or 301) that a value's element must come from.
    QVERIFY(c.attributeType(321, "Contractor", 21, 1));
    QVERIFY(c.attributeType(322, "Product", 21, 2));
    QVERIFY(c.attributeType(323, "Haulier", 21, 301));
    QVERIFY(c.weightingType(301, "Intake", {311, 312, 313, 316, 317, 318, 319, 321, 322, 323}));
    // Three decimals here are why the grid later shows gross 1.5 as "1.500"; the fixture gives the
    // first scale id 301.
    const int scale = c.scale("Weighbridge", [](TScale &s) { s.SetAccuracy(3); });
    QCOMPARE(scale, 301);
    const QDate yesterday = m_today.addDays(-1);
    // W fields: id, creation time, scale, weighing type, gross, net, then an optional deleted flag
    // and author (see the deleteWeighing test).
    QVERIFY(c.weighing(W{301, QDateTime(yesterday, QTime(12, 0)), 301, 301, 1.5, 0.25}));
    QVERIFY(c.weighing(W{302, QDateTime(m_today, QTime(8, 0)), 301, 301, 20, 5, true}));
    // Sits on the very last millisecond, so it tests that a period's end bound is inclusive.
    QVERIFY(c.weighing(W{303, QDateTime(m_today, QTime(23, 59, 59, 999)), 301, 301, 30, 10}));
    QVERIFY(c.weighing(W{304, QDateTime(m_today.addDays(-2), QTime(9, 0)), 301, 301, 40, 10}));
    QVERIFY(c.element(301, 1, "Acme"));
    QVERIFY(c.element(302, 2, "Wheat"));
    QVERIFY(c.element(303, 301, "Fast Trucks"));
    // Arguments: value row id, weighing, attribute type, value column, value. Weighing 301 gets a
    // value for every attribute except 312 and 313; weighing 302 gets only a plate.
    QVERIFY(c.value(301, 301, 311, "VALUE_INTEGER", 42));
    QVERIFY(c.value(302, 301, 317, "VALUE_TEXT_100", "KR 12345"));
    QVERIFY(c.value(303, 301, 316, "VALUE_ID_DICT_ITEM", 301));
    // A lone CR, which the display text turns into a line break.
    QVERIFY(c.value(304, 301, 318, "VALUE_TEXT_500", "wet\rload"));
    QVERIFY(c.value(305, 301, 319, "VALUE_BOOLEAN", 1));
    QVERIFY(c.value(306, 301, 321, "VALUE_ID_ELEMENT", 301));
    QVERIFY(c.value(307, 301, 322, "VALUE_ID_ELEMENT", 302));
    QVERIFY(c.value(308, 301, 323, "VALUE_ID_ELEMENT", 303));
    QVERIFY(c.value(309, 302, 317, "VALUE_TEXT_100", "GD 777"));
}

QList<int> TestManagerWeightingList::listedIds()
{
    // The model loads rows page by page, so FetchAll is needed before every row can be read.
    TDataSourceWeightingList *q = TManagerWeightingList::GetInstance()->Query();
    q->FetchAll();
    QList<int> ids;
    for (int i = 0; i < q->rowCount(); ++i)
        ids << q->RowAt(i)->Id;
    return ids;
}

void TestManagerWeightingList::attributeValuesInStoredOrder()
{
    TObjectList<TWeightingAttribTypeValue> list;
    // The list comes back in the order of the type's attributes, whether or not a value is stored.
    TManagerWeightingList::GetInstance()->LoadAttributeValues(301, list);
    QStringList got;
    for (const TWeightingAttribTypeValue *v : list) {
        // A value that has just been loaded must not count as an edit.
        QVERIFY(!v->IsModified());
        got << v->Name() + QLatin1Char('=') + v->AttrValueAsString();
    }
    // Empty numbers read as 0, empty dates stay empty; a lone CR is a line break.
    const QStringList expected{"Count=42", "Moisture=" + AttrValueText(12, 0.0), "Harvest day=", "Colour=Amber",
                               "Plate=KR 12345", "Remarks=wet\nload", "Checked=" + strtxtBoolAsTextTrue,
                               "Contractor=Acme", "Product=Wheat", "Haulier=Fast Trucks"};
    QCOMPARE(got, expected);
    // Index 7 is Contractor; IdElement carries the id of the element that was stored, here 301 for
    // "Acme".
    QCOMPARE(list.At(7)->IdElement, 301);
    // Id is the stored value row's id: 301 for Count, and 0 for Harvest day, which has no row.
    QCOMPARE(list.At(0)->Id(), 301);
    QCOMPARE(list.At(2)->Id(), 0);

    // A weighing without values still lists its type's attributes; an unknown one none.
    TManagerWeightingList::GetInstance()->LoadAttributeValues(303, list);
    QCOMPARE(list.Count(), 10);
    TManagerWeightingList::GetInstance()->LoadAttributeValues(999, list);
    QCOMPARE(list.Count(), 0);
}

void TestManagerWeightingList::elementValues_data()
{
    QTest::addColumn<int>("attribute");
    // The number before the colon is the element attribute the text is stored under.
    QTest::addColumn<QStringList>("lines");  // attribute:text rows of the element
    QTest::addColumn<QString>("expected");
    // Contractor: its name, then the texts under 3 and 4, one per line and in that order; the
    // texts under 1 and 2 are left out.
    QTest::newRow("contractor with address and town")
        << 321 << QStringList{"1:C-01", "3:Main Street 1", "4:00-950 Town", "2:PL123"}
        << "Acme\nMain Street 1\n00-950 Town";
    QTest::newRow("contractor, empty address left out") << 321 << QStringList{"4:00-950 Town"} << "Acme\n00-950 Town";
    QTest::newRow("contractor, address stored with CR") << 321 << QStringList{"3:Gate 2\rYard"} << "Acme\nGate 2\nYard";
    QTest::newRow("contractor without lines") << 321 << QStringList{"1:C-01"} << "Acme";
    // Product: the text under 6 comes first, followed by ", " and the name.
    QTest::newRow("product code in front") << 322 << QStringList{"6:P-7"} << "P-7, Wheat";
    QTest::newRow("other element type unchanged") << 323 << QStringList{} << "Fast Trucks";
}

void TestManagerWeightingList::elementValues()
{
    QFETCH(int, attribute);
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    // Picks the element that weighing 301's value of this attribute points to.
    const int element = attribute == 321 ? 301 : attribute == 322 ? 302 : 303;
    // Each text row gets the next id, starting at 301.
    int id = 301;
    for (const QString &line : lines) {
        const int sep = line.indexOf(':');
        // With the input "3:Gate 2\rYard", sep is 1, so attribute 3 gets "Gate 2\rYard".
        QVERIFY(m_case->elementText(id++, element, line.left(sep).toInt(), line.mid(sep + 1)));
    }
    TObjectList<TWeightingAttribTypeValue> list;
    TManagerWeightingList::GetInstance()->LoadAttributeValues(301, list);
    const TWeightingAttribTypeValue *found = nullptr;
    // The type's attributes appear once each, so at most one value matches.
    for (const TWeightingAttribTypeValue *v : list)
        if (v->IdAttributeType() == attribute)
            found = v;
    QVERIFY(found);
    QCOMPARE(found->AttrValueAsString(), expected);
    QVERIFY(!found->IsModified());
}

void TestManagerWeightingList::listPeriod_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QList<int>>("ids");
    const QDate d = m_today;
    const QDateTime none;
    // Both bounds are inclusive and the newest rows come first. From yesterday 00:00 this gives
    // 303, 302 and 301; 304 is two days old and is left out. Deleted 302 is still listed.
    QTest::newRow("yesterday to the end of today, newest first")
        << QDateTime(d.addDays(-1), QTime(0, 0)) << QDateTime(d, QTime(23, 59, 59, 999)) << QList<int>{303, 302, 301};
    QTest::newRow("the last millisecond of the day is in") << QDateTime(d, QTime(0, 0)) << QDateTime(d, QTime(23, 59, 59, 999))
                                                           << QList<int>{303, 302};
    // An invalid QDateTime leaves that side of the period open.
    QTest::newRow("open start") << none << QDateTime(d.addDays(-1), QTime(23, 59, 59, 999)) << QList<int>{301, 304};
    QTest::newRow("open end") << QDateTime(d, QTime(0, 0)) << none << QList<int>{303, 302};
    QTest::newRow("open period") << none << none << QList<int>{303, 302, 301, 304};
    // A start five days ahead leaves no weighing in the period.
    QTest::newRow("empty period") << QDateTime(d.addDays(5), QTime(0, 0)) << none << QList<int>{};
}

void TestManagerWeightingList::listPeriod()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QList<int>, ids);
    TManagerWeightingList::GetInstance()->LoadList(start, end);
    QCOMPARE(listedIds(), ids);
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
}

void TestManagerWeightingList::searchParameters_data()
{
    QTest::addColumn<bool>("withDates");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withNumber");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QList<int>>("ids");
    const QDateTime from(m_today, QTime(0, 0));
    const QDateTime to(m_today, QTime(23, 59, 59, 999));
    const QDateTime none;
    // Text is matched case-insensitively within values: "kr 123" finds the plate "KR 12345" of
    // 301.
    QTest::newRow("short text, any case") << false << none << none << "kr 123" << false << "" << QList<int>{301};
    QTest::newRow("long text") << false << none << none << "WET" << false << "" << QList<int>{301};
    QTest::newRow("dictionary item name") << false << none << none << "amber" << false << "" << QList<int>{301};
    QTest::newRow("element name") << false << none << none << "trucks" << false << "" << QList<int>{301};
    QTest::newRow("deleted weighings are found") << false << none << none << "GD" << false << "" << QList<int>{302};
    // With the dates on, only today is searched, and "KR" belongs to yesterday's 301.
    QTest::newRow("text within the dates") << true << from << to << "KR" << false << "" << QList<int>{};
    // With WithDates off the start and end passed to SearchList are ignored.
    QTest::newRow("dates off ignore the period") << false << from << to << "KR" << false << "" << QList<int>{301};
    // With the dates off, the number "4" finds weighing 304 and no other.
    QTest::newRow("number, dates off") << false << from << to << "" << true << "4" << QList<int>{304};
    QTest::newRow("number outside the dates") << true << from << to << "" << true << "4" << QList<int>{};
    // With WithIdWeighting off the number is ignored, so only the dates filter: 303 and 302.
    QTest::newRow("number unchecked is no condition") << true << from << to << "" << false << "4" << QList<int>{303, 302};
    // Conditions combine: "KR" finds 301 and the number 2 does not match it, so nothing is found.
    QTest::newRow("number and text") << false << none << none << "KR" << true << "2" << QList<int>{};
    QTest::newRow("open start") << true << none << to << "" << false << "" << QList<int>{303, 302, 301, 304};
    // An apostrophe in the text finds no rows and reports no error (checked below).
    QTest::newRow("text with a quote") << false << none << none << "o'neil" << false << "" << QList<int>{};
}

void TestManagerWeightingList::searchParameters()
{
    QFETCH(bool, withDates);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QString, text);
    QFETCH(bool, withNumber);
    QFETCH(QString, number);
    QFETCH(QList<int>, ids);
    TManagerWeightingList *m = TManagerWeightingList::GetInstance();
    // The searcher belongs to the singleton, so every field is set again for each data row.
    m->Searcher()->WithDates = withDates;
    m->Searcher()->SearchText = text;
    m->Searcher()->WithIdWeighting = withNumber;
    m->Searcher()->WeightingNbr = number;
    m->SearchList(start, end);
    QCOMPARE(listedIds(), ids);
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
}

void TestManagerWeightingList::deleteWeighing_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("level");  // on right 43; 0: the superuser
    QTest::addColumn<int>("weighing");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message");
    // User 1 at level 0 needs no user row and uses only the seeded weighings, so weighing 305 is
    // never made.
    QTest::newRow("superuser") << 1 << 0 << 301 << true << "";
    QTest::newRow("full access") << 501 << 10 << 301 << true << "";
    // Own rows only: 301 was written by user 1, so deleting it is refused with the message.
    QTest::newRow("own rows, another's weighing") << 501 << 9 << 301 << false << QString("You have no access to delete weighings!");
    QTest::newRow("own rows, own weighing") << 501 << 9 << 305 << true << "";
    QTest::newRow("view only") << 501 << 8 << 305 << false << QString("You have no access to delete weighings!");
    // An unknown id fails with no message.
    QTest::newRow("unknown weighing") << 1 << 0 << 999 << false << "";
}

void TestManagerWeightingList::deleteWeighing()
{
    QFETCH(int, user);
    QFETCH(int, level);
    QFETCH(int, weighing);
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    // Only rows with a level make their user, with that level on right 43, and weighing 305 with
    // that user as author.
    if (level > 0) {
        QVERIFY(AccessFixture::addUserWithLevel(m_case->db(), user, 43, level));
        QVERIFY(m_case->weighing(W{305, QDateTime(m_today, QTime(9, 0)), 301, 301, 5, 1, false, user}));
    }
    m_case->logInAs(user);
    TResultRec r;
    TManagerWeightingList::GetInstance()->DeleteWeighing(weighing, r);
    QCOMPARE(r.Success, deleted);
    QCOMPARE(r.Msg, message);
    // A refusal also returns the weighing's id in Code.
    if (!message.isEmpty())
        QCOMPARE(r.Code, weighing);
    // No row exists to check.
    if (weighing == 999)
        return;
    // Deletion only sets IS_DELETED; a refused attempt leaves it at 0.
    QCOMPARE(m_case->db().scalar("select IS_DELETED from WEIGHTING where ID = :ID", {{"ID", weighing}}).toInt(),
             deleted ? 1 : 0);
    if (deleted) {
        // Marked, kept with its values, and shown changed by its editor.
        QCOMPARE(m_case->db().scalar("select ID_EDITOR from WEIGHTING where ID = :ID", {{"ID", weighing}}).toInt(), user);
        QVERIFY(m_case->db().scalar("select VALUE_GROSS from WEIGHTING where ID = :ID", {{"ID", weighing}}).toDouble() > 0);
    }
}

void TestManagerWeightingList::firstScreenWithoutTheWholePeriod()
{
    // 1,000 more weighings within one day.
    QVERIFY(m_case->db().exec(
        "execute block as declare i integer = 0; begin while (i < 1000) do begin "
        "insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, VALUE_GROSS, VALUE_NET, CREATION_DATE, "
        "ID_AUTHOR) values (1000 + :i, 1000 + :i, 301, 301, :i, :i, dateadd(:i second to timestamp '2026-01-10 06:00:00'), 1); "
        "i = i + 1; end end"));
    TManagerWeightingList *m = TManagerWeightingList::GetInstance();
    // That day holds none of the four seeded weighings, so only the 1,000 rows are in the period.
    m->LoadList(QDateTime(QDate(2026, 1, 10), QTime(0, 0)), QDateTime(QDate(2026, 1, 10), QTime(23, 59, 59, 999)));
    TDataSourceWeightingList *q = m->Query();
    // Opening the list fetches one page only. It is sorted newest first, so row 0 is 1999, created
    // at 06:16:39.
    QCOMPARE(q->rowCount(), TDataSourceWeightingList::PageSize);
    QVERIFY(q->canFetchMore(QModelIndex()));
    QCOMPARE(q->RowAt(0)->Id, 1999);
    // Each fetchMore adds exactly one more page.
    q->fetchMore(QModelIndex());
    QCOMPARE(q->rowCount(), 2 * TDataSourceWeightingList::PageSize);
    q->FetchAll();
    QCOMPARE(q->rowCount(), 1000);
    QVERIFY(!q->canFetchMore(QModelIndex()));
    // After FetchAll the oldest one, 1000, is last.
    QCOMPARE(q->RowAt(999)->Id, 1000);

    // The model object stays valid after CloseList; it is emptied and its query closed.
    m->CloseList();
    QCOMPARE(q->rowCount(), 0);
    QVERIFY(!q->IsOpen());
}

void TestManagerWeightingList::sortAsksTheDatabase()
{
    TManagerWeightingList *m = TManagerWeightingList::GetInstance();
    // Invalid bounds give the open period, so all four weighings are listed.
    m->LoadList(QDateTime(), QDateTime());
    TDataSourceWeightingList *q = m->Query();
    // Sorting by gross descending: 40, 30, 20 and 1.5 give 304, 303, 302, 301.
    q->sort(TDataSourceWeightingList::colValueGross, Qt::DescendingOrder);
    QCOMPARE(listedIds(), (QList<int>{304, 303, 302, 301}));
    // Net ascending: 0.25, 5, 10, 10, so 301 and 302 come before 303 and 304, which tie.
    q->sort(TDataSourceWeightingList::colValueNet, Qt::AscendingOrder);
    QCOMPARE(listedIds(), (QList<int>{301, 302, 303, 304}));
    // The grid's texts: decimals of the scale, names, row state.
    const int row = q->RowOfId(301);
    QCOMPARE(q->data(q->index(row, TDataSourceWeightingList::colValueGross)).toString(), QString("1.500"));
    QCOMPARE(q->data(q->index(row, TDataSourceWeightingList::colIdScale)).toString(), QString("Weighbridge"));
    QCOMPARE(q->data(q->index(row, TDataSourceWeightingList::colIdWeightingType)).toString(), QString("Intake"));
    QCOMPARE(q->data(q->index(row, TDataSourceWeightingList::colIdUnit)).toString(), QString("kg"));
    // Deleted weighing 302 is marked through the custom row state role.
    QCOMPARE(q->data(q->index(q->RowOfId(302), 0), GridRole::RowState).toInt(), int(GridRole::Deleted));
    QCOMPARE(q->data(q->index(row, 0), GridRole::RowState).toInt(), int(GridRole::Normal));
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
}

TARVALO_TEST_MAIN(TestManagerWeightingList)
#include "tst_managerweightinglist.moc"
