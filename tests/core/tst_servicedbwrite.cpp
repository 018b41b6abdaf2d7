/*
 * Tests two lower-level pieces of TServiceDb on a fresh database per test. Write runs a work
 * callback in the caller's transaction or one of its own and turns failures into a logged result.
 * TDbCursor reads a select page by page or row by row. put writes rows through Write's
 * transaction, while fill inserts directly through TestDatabase to set up data for the cursor
 * tests. cleanup checks after every test that no transaction is left active. Log entries are
 * counted by sender class: kSource for what Write and the cursor report, TServiceDb for a
 * transaction's own refusal.
 */
#include "core/uConnectionFb.h"
#include "core/uFrmResource.h"
#include "core/uServiceDb.h"
#include "platform/language.h"
#include "support/exceptioncapture.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QSqlRecord>
#include <QTest>

#include <optional>

// A table, a write that fails on demand and two selects: one ordered, one that breaks
// after two rows.
static const char *const kTestSchema = R"SQL(
create table TEST_ROW (ID integer not null primary key, NAME varchar(40));
set term ^ ;
create procedure TEST_ROW_PUT (ID integer, NAME varchar(40))
returns (STATUS integer)
as
declare variable X integer;
begin
  if (NAME = 'boom') then X = 1 / 0;
  insert into TEST_ROW (ID, NAME) values (:ID, :NAME);
  STATUS = 1;
end^
create procedure TEST_ROW_LIST (NAME_START varchar(40))
returns (ID integer, NAME varchar(40))
as
begin
  for select ID, NAME from TEST_ROW where NAME starting with :NAME_START order by ID
      into :ID, :NAME do
    suspend;
end^
create procedure TEST_ROW_BROKEN returns (ID integer)
as
begin
  ID = 1; suspend;
  ID = 2; suspend;
  ID = 1 / 0; suspend;
end^
set term ; ^
commit;
)SQL";

namespace {
// The sender class name passed to Write and TDbCursor; the tests find their log entries by it.
const QString kSource = QStringLiteral("TServiceTest");

// The return of Execute is ignored; a failing call shows in what the surrounding Write answers.
void put(TDbTransaction &tx, int id, const QString &name)
{
    TServiceDb::Execute(QStringLiteral("TEST_ROW_PUT"), TDbParams{{"ID", id}, {"NAME", name}}, &tx);
}

// Page index counts in pages of size rows: index 1 of size 3 covers rows 4 to 6, and index 4 of
// size 2 covers rows 9 and 10.
QList<int> idsOfPage(TDbCursor &cursor, int index, int size)
{
    QList<int> ids;
    const int n = cursor.FetchPage(index, size, [&](const QSqlRecord &row) { ids << row.value(0).toInt(); });
    if (n != ids.size())
        ids << -1; // the count answered differs from the rows given
    return ids;
}

// Both ends are included: range(5, 8) is 5, 6, 7, 8.
QList<int> range(int first, int last)
{
    QList<int> ids;
    for (int id = first; id <= last; ++id)
        ids << id;
    return ids;
}

// Counts log entries whose sender class is source, to tell what Write logs from what the
// transaction logs itself.
int entriesFrom(const ExceptionCapture &log, const QString &source)
{
    int n = 0;
    for (const auto &e : log.entries)
        n += e.senderClassName == source ? 1 : 0;
    return n;
}
} // namespace

class TestServiceDbWrite : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void joinsOuterTransactionWithoutCommitting();
    void ownsAndCommitsItsTransaction();
    void failingStatementRollsBackAndReports_data();
    void failingStatementRollsBackAndReports();
    void declinedWorkCommitsNothing();
    void transactionThatCannotStart_data();
    void transactionThatCannotStart();
    void endedCallerTransaction();
    void cursorPages_data();
    void cursorPages();
    void cursorPagesInAnyOrder();
    void cursorNextReadsOnFromWhereItStands();
    void cursorReopensWithNewValues();
    void cursorStatementThatCannotRun();
    void cursorBrokenReadKeepsRowsRead();

private:
    std::unique_ptr<TFormResources> m_texts;
    std::unique_ptr<TestDatabase> m_db;
    // Counts rows through the test database, not through the service.
    int rows() { return m_db->scalar(QStringLiteral("select count(*) from TEST_ROW")).toInt(); }
    void fill(int count);
};

void TestServiceDbWrite::initTestCase()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
}

void TestServiceDbWrite::init()
{
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(QStringLiteral("UTF8"), QString::fromUtf8(kTestSchema));
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    QVERIFY(m_db->connectShared());
}

void TestServiceDbWrite::cleanup()
{
    // Every test must end with no transaction left active, whatever path Write took.
    QVERIFY(TDbTransaction::Active() == nullptr);
    m_db.reset();
}

// Inserts ids 1 to count, named 'row N', directly and outside any service transaction.
void TestServiceDbWrite::fill(int count)
{
    for (int id = 1; id <= count; ++id)
        QVERIFY(m_db->exec(QStringLiteral("insert into TEST_ROW (ID, NAME) values (:ID, :NAME)"),
                           TDbParams{{"ID", id}, {"NAME", QStringLiteral("row %1").arg(id)}}));
}

void TestServiceDbWrite::joinsOuterTransactionWithoutCommitting()
{
    // Write must behave the same whether the caller later commits or rolls back.
    for (const bool commitOuter : {false, true}) {
        TDbTransaction outer;
        QVERIFY(outer.IsActive());
        TResultRec result;
        TDbTransaction *seen = nullptr;
        // Given an outer transaction, Write hands that same object to the work and returns true
        // without committing it.
        const bool done = TServiceDb::Write(result, &outer, TWriteLog{kSource}, [&](TDbTransaction &tx) {
            seen = &tx;
            put(tx, 1, QStringLiteral("one"));
            return true;
        });
        QVERIFY(done);
        QCOMPARE(seen, &outer);
        // Still the caller's to end.
        QVERIFY(outer.IsActive());
        QCOMPARE(TDbTransaction::Active(), &outer);
        if (commitOuter)
            QVERIFY(outer.Commit());
        else
            outer.Rollback();
        // Only the caller's commit makes the row stay.
        QCOMPARE(rows(), commitOuter ? 1 : 0);
    }
}

void TestServiceDbWrite::ownsAndCommitsItsTransaction()
{
    TResultRec result;
    bool afterCommit = false;
    ExceptionCapture log;
    // With no transaction given, Write opens one, makes it the active one for the work, commits it
    // and runs its AfterCommit callbacks.
    const bool done = TServiceDb::Write(result, nullptr, TWriteLog{kSource}, [&](TDbTransaction &tx) {
        if (TDbTransaction::Active() != &tx)
            return false;
        put(tx, 1, QStringLiteral("one"));
        put(tx, 2, QStringLiteral("two"));
        tx.AfterCommit([&] { afterCommit = true; });
        return true;
    });
    QVERIFY(done);
    QVERIFY(afterCommit);
    QVERIFY(TDbTransaction::Active() == nullptr);
    QCOMPARE(rows(), 2);
    QVERIFY2(log.entries.isEmpty(), qPrintable(log.all()));
    // The result is the work's to fill: the helper leaves it as it was.
    QVERIFY(!result.Success);
    QVERIFY(result.Msg.isEmpty());
}

void TestServiceDbWrite::failingStatementRollsBackAndReports_data()
{
    QTest::addColumn<bool>("joined");
    QTest::addRow("own transaction") << false;
    QTest::addRow("caller's transaction") << true;
}

void TestServiceDbWrite::failingStatementRollsBackAndReports()
{
    QFETCH(bool, joined);
    // Constructed only in the joined case, so in the other case Write has to open its own.
    std::optional<TDbTransaction> outer;
    if (joined)
        outer.emplace();
    TResultRec result;
    // Stale values in result show which fields a failure resets: Info and Value are cleared, while
    // a Code set by the work is kept.
    result.Info = QStringLiteral("stale info");
    result.Value = 42;
    ExceptionCapture log;
    const bool done = TServiceDb::Write(result, joined ? &*outer : nullptr, TWriteLog{kSource}, [&](TDbTransaction &tx) {
        put(tx, 1, QStringLiteral("one"));
        result.Code = 7;
        // 'boom' divides by zero after row 1 was inserted in the same transaction.
        put(tx, 2, QStringLiteral("boom"));
        return true;
    });
    QVERIFY(!done);
    QVERIFY(!result.Success);
    // Msg names the procedure and the server's division-by-zero error.
    QVERIFY2(result.Msg.contains(QLatin1String("TEST_ROW_PUT")), qPrintable(result.Msg));
    QVERIFY2(result.Msg.contains(QLatin1String("zero"), Qt::CaseInsensitive), qPrintable(result.Msg));
    QVERIFY(result.Info.isEmpty());
    QVERIFY(!result.Value.isValid());
    QCOMPARE(result.Code, 7); // the work's own answer stays
    // Logged once, under the service, with the words given in Msg.
    QCOMPARE(log.entries.size(), 1);
    QCOMPARE(log.entries.first().senderClassName, kSource);
    QCOMPARE(log.entries.first().className, QStringLiteral("EIBNativeException"));
    QCOMPARE(log.entries.first().message, result.Msg);
    // The first row went with the second, also from the caller's transaction.
    if (joined)
        QVERIFY(!outer->IsActive());
    QVERIFY(TDbTransaction::Active() == nullptr);
    QCOMPARE(rows(), 0);
}

void TestServiceDbWrite::declinedWorkCommitsNothing()
{
    TResultRec result;
    ExceptionCapture log;
    // A work that returns false makes Write roll back and return false without logging; the work's
    // own Msg is kept.
    const bool done = TServiceDb::Write(result, nullptr, TWriteLog{kSource}, [&](TDbTransaction &tx) {
        put(tx, 1, QStringLiteral("one"));
        result.Msg = QStringLiteral("refused by the work");
        return false;
    });
    QVERIFY(!done);
    QCOMPARE(result.Msg, QStringLiteral("refused by the work"));
    QVERIFY(log.entries.isEmpty());
    QVERIFY(TDbTransaction::Active() == nullptr);
    QCOMPARE(rows(), 0);
}

void TestServiceDbWrite::transactionThatCannotStart_data()
{
    // Decides whether Write also logs, under kSource, a transaction that did not start.
    QTest::addColumn<bool>("logInactive");
    QTest::addRow("logged by the service") << true;
    QTest::addRow("answered only") << false;
}

void TestServiceDbWrite::transactionThatCannotStart()
{
    QFETCH(bool, logInactive);
    // One transaction per connection: a write that needs its own cannot start now.
    TDbTransaction running;
    QVERIFY(running.IsActive());
    ExceptionCapture log;
    TResultRec result;
    bool ran = false;
    // The work is never called when no transaction could be opened.
    const bool done = TServiceDb::Write(result, nullptr, TWriteLog{kSource, logInactive, true, QString()},
                                        [&](TDbTransaction &) {
                                            ran = true;
                                            return true;
                                        });
    QVERIFY(!done);
    QVERIFY(!ran);
    QVERIFY(!result.Success);
    QVERIFY2(result.Msg.contains(QLatin1String("Another transaction")), qPrintable(result.Msg));
    QCOMPARE(entriesFrom(log, kSource), logInactive ? 1 : 0);
    // The transaction reports its own refusal either way.
    QCOMPARE(entriesFrom(log, QStringLiteral("TServiceDb")), 1);
    // The running transaction stays the active one.
    QCOMPARE(TDbTransaction::Active(), &running);
}

void TestServiceDbWrite::endedCallerTransaction()
{
    TDbTransaction outer;
    // Rolled back before Write sees it, so the caller's transaction has already ended.
    outer.Rollback();
    ExceptionCapture log;
    TResultRec result;
    QVERIFY(!TServiceDb::Write(result, &outer,
                               TWriteLog{kSource, true, true, QStringLiteral("The transaction has ended.")},
                               [](TDbTransaction &) { return true; }));
    // The text given in TWriteLog becomes Msg, and it is logged once under kSource.
    QCOMPARE(result.Msg, QStringLiteral("The transaction has ended."));
    QCOMPARE(entriesFrom(log, kSource), 1);
}

void TestServiceDbWrite::cursorPages_data()
{
    // The rows filled, the page index, and the ids expected from that page.
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("ids");
    // Ten rows in pages of four.
    QTest::addRow("first page") << 10 << 0 << range(1, 4);
    QTest::addRow("middle page") << 10 << 1 << range(5, 8);
    QTest::addRow("last, partial page") << 10 << 2 << range(9, 10);
    // A page past the end yields nothing.
    QTest::addRow("past the end") << 10 << 3 << QList<int>();
    // Eight rows: the second page is full and ends exactly at the last row.
    QTest::addRow("exactly full last page") << 8 << 1 << range(5, 8);
    QTest::addRow("empty result") << 0 << 0 << QList<int>();
}

void TestServiceDbWrite::cursorPages()
{
    QFETCH(int, rowCount);
    QFETCH(int, page);
    QFETCH(QList<int>, ids);
    fill(rowCount);
    TDbCursor cursor(kSource);
    ExceptionCapture log;
    const TDbParams params{{"NAME_START", QStringLiteral("row")}};
    // SelectText builds the select for the procedure and its parameters; the same parameters are
    // bound on Open.
    QVERIFY(cursor.Open(TServiceDb::SelectText(QStringLiteral("TEST_ROW_LIST"), params), params));
    QVERIFY(cursor.IsOpen());
    // Record gives the column layout right after Open, before any row is fetched.
    QCOMPARE(cursor.Record().count(), 2);
    QCOMPARE(cursor.Record().fieldName(0), QStringLiteral("ID"));
    QCOMPARE(idsOfPage(cursor, page, 4), ids);
    QVERIFY2(log.entries.isEmpty(), qPrintable(log.all()));
}

void TestServiceDbWrite::cursorPagesInAnyOrder()
{
    fill(10);
    TDbCursor cursor(kSource);
    const TDbParams params{{"NAME_START", QStringLiteral("row")}};
    QVERIFY(cursor.Open(TServiceDb::SelectText(QStringLiteral("TEST_ROW_LIST"), params), params));
    // A short page means the end was reached, and the cursor closes.
    QCOMPARE(idsOfPage(cursor, 2, 4), range(9, 10));
    QVERIFY(!cursor.IsOpen()); // the end was read
    // An earlier page runs the statement again with the same values.
    QCOMPARE(idsOfPage(cursor, 0, 4), range(1, 4));
    QCOMPARE(idsOfPage(cursor, 1, 4), range(5, 8));
    QVERIFY(cursor.IsOpen());
    // Pages need not align with earlier ones: size 3 at index 1 starts after row 3.
    QCOMPARE(idsOfPage(cursor, 1, 3), range(4, 6));
    QCOMPARE(idsOfPage(cursor, 4, 2), range(9, 10));
    QVERIFY(cursor.IsOpen()); // a full page: whether more follow is known only by reading on
    QCOMPARE(idsOfPage(cursor, 5, 2), QList<int>());
    QVERIFY(!cursor.IsOpen());
    // Once the end is known, a further page past it is simply empty.
    QCOMPARE(idsOfPage(cursor, 7, 2), QList<int>());
    cursor.Close();
    QVERIFY(!cursor.IsOpen());
    // After Close, unlike after reaching the end, reading a page does not run the statement again.
    QCOMPARE(idsOfPage(cursor, 0, 4), QList<int>());
}

void TestServiceDbWrite::cursorNextReadsOnFromWhereItStands()
{
    fill(5);
    TDbCursor cursor(kSource);
    const TDbParams params{{"NAME_START", QStringLiteral("row")}};
    QVERIFY(cursor.Open(TServiceDb::SelectText(QStringLiteral("TEST_ROW_LIST"), params), params));
    QList<int> ids;
    const auto collect = [&](const QSqlRecord &row) { ids << row.value(QStringLiteral("ID")).toInt(); };
    // FetchNext reads on from where the cursor stands and answers how many rows it gave.
    QCOMPARE(cursor.FetchNext(2, collect), 2);
    QCOMPARE(ids, range(1, 2));
    // Exactly the rest: the cursor cannot know yet that nothing follows.
    QCOMPARE(cursor.FetchNext(3, collect), 3);
    QVERIFY(cursor.IsOpen());
    // With -1 as the count and nothing left, it gives 0 rows, and only now does the cursor close.
    QCOMPARE(cursor.FetchNext(-1, collect), 0);
    QVERIFY(!cursor.IsOpen());
    QCOMPARE(ids, range(1, 5));
}

void TestServiceDbWrite::cursorReopensWithNewValues()
{
    fill(3);
    QVERIFY(m_db->exec(QStringLiteral("insert into TEST_ROW (ID, NAME) values (20, 'other')")));
    TDbCursor cursor(kSource);
    // A literal select text instead of SelectText; its parameter name matches :NAME_START.
    const QString sql = QStringLiteral("select * from TEST_ROW_LIST(:NAME_START)");
    QVERIFY(cursor.Open(sql, TDbParams{{"NAME_START", QStringLiteral("row")}}));
    QCOMPARE(idsOfPage(cursor, 0, 10), range(1, 3));
    // Opening an open cursor again runs the same text with the new value, and the old result is
    // gone.
    QVERIFY(cursor.Open(sql, TDbParams{{"NAME_START", QStringLiteral("oth")}}));
    QCOMPARE(idsOfPage(cursor, 0, 10), QList<int>{20});
}

void TestServiceDbWrite::cursorStatementThatCannotRun()
{
    TDbCursor cursor(kSource);
    ExceptionCapture log;
    // A statement that cannot be prepared: Open fails and logs once under kSource, with the SQL
    // text in the message.
    QVERIFY(!cursor.Open(QStringLiteral("select * from NO_SUCH_LIST(:A)"), TDbParams{{"A", 1}}));
    QVERIFY(!cursor.IsOpen());
    QCOMPARE(log.entries.size(), 1);
    QCOMPARE(log.entries.first().senderClassName, kSource);
    QCOMPARE(log.entries.first().className, QStringLiteral("EIBNativeException"));
    QVERIFY2(log.entries.first().message.startsWith(QLatin1String("Cannot prepare \"select * from NO_SUCH_LIST(:A)\": ")),
             qPrintable(log.all()));
    // A cursor that never opened gives an empty page.
    QCOMPARE(idsOfPage(cursor, 0, 4), QList<int>());
}

void TestServiceDbWrite::cursorBrokenReadKeepsRowsRead()
{
    TDbCursor cursor(kSource);
    ExceptionCapture log;
    // The third argument names the read in a failure's log message.
    QVERIFY(cursor.Open(QStringLiteral("select * from TEST_ROW_BROKEN"), TDbParams(), QStringLiteral("TEST_ROW_BROKEN")));
    QList<int> ids;
    const int n = cursor.FetchNext(10, [&](const QSqlRecord &row) { ids << row.value(0).toInt(); });
    // The two rows before the error are given and counted; the error closes the cursor and is
    // logged once.
    QCOMPARE(n, 2);
    QCOMPARE(ids, range(1, 2));
    QVERIFY(!cursor.IsOpen());
    QCOMPARE(log.entries.size(), 1);
    QCOMPARE(log.entries.first().senderClassName, kSource);
    QVERIFY2(log.entries.first().message.startsWith(QLatin1String("Reading TEST_ROW_BROKEN failed: ")),
             qPrintable(log.all()));
}

TARVALO_TEST_MAIN(TestServiceDbWrite)
#include "tst_servicedbwrite.moc"
