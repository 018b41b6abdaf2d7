/*
 * Exercises TServiceDb against a real test database built from kTestSchema: single writes through
 * a procedure that answers with a status, list saves in one transaction, reads into items or
 * callbacks, and the behaviour of TDbTransaction, a lost connection and a full disk. init builds a
 * fresh database for every test, so the sequence hands out 301 first and tests can expect exact
 * ids. The procedure picks its answer from the prefix of the row's name ('dup', 'builtin', 'boom',
 * 'ref', 'odd'), so each status path runs against the server. ExceptionCapture collects what the
 * service logs, and tests count its entries to tell logged failures from silent ones.
 */
#include "core/uConnectionFb.h"
#include "core/uFrmResource.h"
#include "core/uServiceDb.h"
#include "platform/language.h"
#include "support/exceptioncapture.h"
#include "support/filesizelimit.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// A small table and procedures in the conventions of the schema; the procedure's
// answer is steered by the row's name, so every status can be produced for real.
static const char *const kTestSchema = R"SQL(
create table TEST_ITEM (
  ID integer not null primary key,
  NAME varchar(100),
  NOTE varchar(100),
  WHEN_AT timestamp,
  IS_ACTIVE smallint default 1,
  IS_DELETED smallint default 0,
  CREATION_DATE timestamp, ID_AUTHOR integer,
  EDIT_DATE timestamp, ID_EDITOR integer);
create sequence GEN_TEST_ITEM;
alter sequence GEN_TEST_ITEM restart with 300;
set term ^ ;
create procedure TEST_ITEM_INSERT_UPDATE (
  ID integer, NAME varchar(100), NOTE varchar(100), WHEN_AT timestamp,
  IS_DELETED smallint, ID_USER integer)
returns (STATUS integer, NEW_ID integer)
as
begin
  if (NAME starting with 'dup') then begin STATUS = -1; exit; end
  if (NAME starting with 'builtin') then begin STATUS = 0; exit; end
  if (NAME starting with 'boom') then NEW_ID = 1 / 0;
  if (ID = 0) then
  begin
    NEW_ID = next value for GEN_TEST_ITEM;
    insert into TEST_ITEM (ID, NAME, NOTE, WHEN_AT, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :NAME, :NOTE, :WHEN_AT, :IS_DELETED, current_timestamp, :ID_USER);
    STATUS = 1;
  end
  else if (IS_DELETED = 1 and NAME starting with 'ref') then
  begin
    update TEST_ITEM set IS_ACTIVE = 0, ID_EDITOR = :ID_USER where ID = :ID;
    STATUS = 4;
  end
  else
  begin
    update TEST_ITEM set NAME = :NAME, NOTE = :NOTE, WHEN_AT = :WHEN_AT, IS_DELETED = :IS_DELETED,
      EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
    STATUS = 2;
  end
  if (NAME starting with 'odd') then STATUS = 7;
end^
create procedure TEST_ITEM_SELECT_LIST (NAME_START varchar(100))
returns (ID integer, NAME varchar(100), NOTE varchar(100), CREATION_DATE timestamp, ID_AUTHOR integer,
         EDIT_DATE timestamp, ID_EDITOR integer)
as
begin
  for select ID, NAME, NOTE, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR from TEST_ITEM
      where IS_DELETED = 0 and NAME starting with :NAME_START order by ID
      into :ID, :NAME, :NOTE, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR do
    suspend;
end^
create procedure TEST_ECHO (S varchar(100), D timestamp, F smallint)
returns (S_IS_NULL smallint, S_LENGTH integer, D_IS_NULL smallint, F_VALUE smallint)
as
begin
  S_IS_NULL = iif(S is null, 1, 0);
  S_LENGTH = char_length(S);
  D_IS_NULL = iif(D is null, 1, 0);
  F_VALUE = F;
  suspend;
end^
create procedure TEST_BROKEN_LIST returns (ID integer, NAME varchar(20))
as
begin
  ID = 1; NAME = 'one'; suspend;
  ID = 2; NAME = 'two'; suspend;
  ID = 1 / 0; suspend;
end^
set term ; ^
commit;
)SQL";

// An item with two fields beyond TItemDBBase's, used to check that per-row values reach the
// procedure's NOTE and WHEN_AT inputs and come back through a read filler.
class TTestItem : public TItemDBBase
{
    Q_OBJECT
public:
    explicit TTestItem(QObject *parent = nullptr) : TItemDBBase(parent) {}
    // Written as NOTE; left as a null QString it is stored as empty text, not Null.
    QString Note;
    // Written as WHEN_AT; an invalid QDateTime reaches the table as Null.
    QDateTime WhenAt;
};

namespace {
// Builds only the NAME, NOTE and WHEN_AT inputs. WriteItem adds the procedure's ID, IS_DELETED and
// ID_USER, as the inserts for id 0 and the user 7 found in ID_AUTHOR show.
TDbParams paramsOf(const TTestItem &item)
{
    TDbParams p;
    p.addText(QStringLiteral("NAME"), item.Name()).add(QStringLiteral("NOTE"), item.Note).add(QStringLiteral("WHEN_AT"), item.WhenAt);
    return p;
}

// Duplicate is the message for status -1, with %s replaced by the item's name ("dup x" gives "Test
// item named dup x already exists in database!"). Deactivated becomes the result's Info on status
// 4.
TWriteRules testRules()
{
    TWriteRules rules;
    rules.Duplicate = QStringLiteral("Test item named %s already exists in database!");
    rules.Deactivated = QStringLiteral("Elements have been deactivated.");
    return rules;
}

// With no transaction, WriteItem runs the call in one of its own. With tx it joins the caller's
// batch, and the item's new id is set only once that transaction commits.
TResultRec writeTest(TTestItem &item, TDbTransaction *tx = nullptr)
{
    return TServiceDb::WriteItem(item, QStringLiteral("TEST_ITEM_INSERT_UPDATE"), paramsOf(item), tx, testRules());
}

// Counts every row, deleted or deactivated ones included, so a refused or rolled-back write shows
// as an unchanged count.
int rowCount(TestDatabase &db)
{
    return db.scalar(QStringLiteral("select count(*) from TEST_ITEM")).toInt();
}

// Inserts a stored row and gives an item as a loaded list would hold it.
std::unique_ptr<TTestItem> storedItem(TestDatabase &db, const QString &name)
{
    auto item = std::make_unique<TTestItem>();
    item->SetName(name);
    // Goes through the procedure like any write, so the first stored row in a fresh database takes
    // id 301.
    const TResultRec r = writeTest(*item);
    // A failure only warns; the test's own checks then show the missing row.
    if (!r.Success)
        qWarning() << "storedItem:" << r.Msg;
    // A successful write already clears the flag. This also clears it after a failure, so the item
    // always looks freshly loaded.
    item->SetIsModified(false);
    return item;
}
} // namespace

// QTest runs the slots in declaration order and calls init before each one. m_texts lives for the
// whole run, and m_db is rebuilt for every test.
class TestServiceDb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void statusTable_data();
    void statusTable();
    void unmodifiedItemIsNotWritten();
    void withoutConnectionNothingHappens();
    void listSaveFailingRowStoresNothing();
    void listSaveOfChangedRowsRollsBack();
    void listSaveKeepsLastInfo();
    void listSaveFailureInChildEndsBatch();
    void valuesAsBound_data();
    void valuesAsBound();
    void emptyTextStaysEmptyInTheTable();
    void readItems();
    void readErrorKeepsRowsRead();
    void readEachRunsOncePerSet();
    void readEachErrorEndsTheRuns();
    void readOfMissingProcedureIsLogged();
    void executeRejectsUnknownInput();
    void transactionRollsBackUnlessCommitted();
    void oneTransactionAtATime();
    void writeInEndedTransactionFails();
    void lostConnectionIsReopened();
    void batchPreparesEachProcedureOnce();
    void fullDiskIsReportedAsFullDisk();

private:
    std::unique_ptr<TFormResources> m_texts;
    // Replaced in init for every test, so each test starts from an empty TEST_ITEM and a sequence
    // at 300.
    std::unique_ptr<TestDatabase> m_db;
};

void TestServiceDb::initTestCase()
{
    // The language is set before the resources are made, as the messages compared below are the
    // English ones.
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
}

void TestServiceDb::cleanupTestCase()
{
    m_texts.reset();
}

void TestServiceDb::init()
{
    // The previous database is released before the next is built, so two never exist at once.
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(QStringLiteral("UTF8"), QString::fromUtf8(kTestSchema));
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    // Connects the shared connection that the service calls use; a test that disconnects it gets
    // it back here for the next test.
    QVERIFY(m_db->connectShared());
    // Every write records user 7 as ID_USER; statusTable checks it in ID_AUTHOR or ID_EDITOR.
    TServiceDb::SetUserIdSource([] { return 7; });
}

void TestServiceDb::statusTable_data()
{
    QTest::addColumn<QString>("storedName");  // empty: a new row
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("code");             // -100: the item's id
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("msg");          // part of Msg
    QTest::addColumn<int>("rows");
    // A new item has id 0, so the procedure inserts the row and answers 1.
    QTest::addRow("1 inserted") << "" << "alpha" << false << true << 1 << "" << "" << 1;
    // beta is stored first as 301 and then renamed, so the procedure takes the update branch and
    // answers 2.
    QTest::addRow("2 updated") << "beta" << "beta two" << false << true << 2 << "" << "" << 1;
    // A stored 'ref' row written as deleted is only deactivated: status 4, Info from testRules,
    // and the row stays.
    QTest::addRow("4 deactivated") << "ref one" << "ref one" << true << true << 4 << "Elements have been deactivated." << "" << 1;
    // A code of -100 means the result's Code is the item's unchanged id: 0 here, 301 for the
    // stored duplicate below.
    QTest::addRow("-1 duplicate, new") << "" << "dup x" << false << false << -100 << ""
                                       << "Test item named dup x already exists in database!" << 0;
    QTest::addRow("-1 duplicate, stored") << "gamma" << "dup y" << false << false << -100 << ""
                                          << "Test item named dup y already exists" << 1;
    // The id 7 set in statusTable makes this the built-in case of status 0.
    QTest::addRow("0 built-in row refused") << "" << "builtin x" << false << false << 0 << "" << "builtin x" << 0;
    // A user row refused: another station deleted it since it was read.
    QTest::addRow("0 stored row refused") << "epsilon" << "builtin y" << false << false << 0 << ""
                                          << "was deleted meanwhile" << 1;
    // The procedure inserts this row and then answers 7. The expected row count of 0 shows that an
    // unknown status rolls the insert back.
    QTest::addRow("unknown status 7") << "" << "odd" << false << false << 7 << "" << "unknown status 7" << 0;
    // Division by zero in the procedure: Code stays 0 and the server's error text reaches Msg.
    QTest::addRow("error in procedure") << "" << "boom" << false << false << 0 << "" << "divide" << 0;
}

void TestServiceDb::statusTable()
{
    QFETCH(QString, storedName);
    QFETCH(QString, name);
    QFETCH(bool, deleted);
    QFETCH(bool, success);
    QFETCH(int, code);
    QFETCH(QString, info);
    QFETCH(QString, msg);
    QFETCH(int, rows);

    // storedItem gives an unmodified item with id 301; a new item has id 0.
    std::unique_ptr<TTestItem> item = storedName.isEmpty() ? std::make_unique<TTestItem>() : storedItem(*m_db, storedName);
    // The procedure refuses these by name; the built-in one carries a built-in id.
    if (storedName.isEmpty() && name.startsWith(QLatin1String("builtin")))
        item->SetID(7);
    // Kept to check that a refused write leaves the id alone, and to resolve -100 into the
    // expected Code.
    const int idBefore = item->Id();
    item->SetName(name);
    item->SetIsDeleted(deleted);
    ExceptionCapture log;
    const TResultRec r = writeTest(*item);

    QCOMPARE(r.Success, success);
    QCOMPARE(r.Code, code == -100 ? idBefore : code);
    QCOMPARE(r.Info, info);
    if (msg.isEmpty())
        QVERIFY(r.Msg.isEmpty());
    else
        QVERIFY2(r.Msg.contains(msg, Qt::CaseInsensitive), qPrintable(r.Msg));
    QCOMPARE(rowCount(*m_db), rows);
    // Selects between the two status-0 wordings. Id 7 is at most 300 and gets the built-in text;
    // the stored epsilon at 301 gets the deleted-meanwhile text.
    if (name.startsWith(QLatin1String("builtin")) && idBefore <= 300)
        QCOMPARE(r.Msg, QStringLiteral("\"%1\" is a built-in record: it cannot be changed or deleted.").arg(name));
    else if (name.startsWith(QLatin1String("builtin")))
        QCOMPARE(r.Msg, QStringLiteral("\"%1\" cannot be saved: the record (or the record it belongs to) was "
                                       "deleted meanwhile. Refresh the list.")
                            .arg(name));
    if (success) {
        QVERIFY(!item->IsModified());
        QVERIFY(log.entries.isEmpty());
        // An insert fills ID_AUTHOR and an update or deactivation fills ID_EDITOR, so coalesce
        // picks whichever this write set, and it must be 7.
        QCOMPARE(m_db->scalar(QStringLiteral("select coalesce(ID_EDITOR, ID_AUTHOR) from TEST_ITEM where ID = :ID"),
                              {{"ID", item->Id()}}).toInt(), 7);
    } else {
        // A refused write leaves the item as it was and is logged, not shown.
        QVERIFY(item->IsModified());
        QCOMPARE(item->Id(), idBefore);
        QCOMPARE(log.entries.size(), 1);
    }
    // Only an insert takes a sequence value. As the first in a fresh database it is 301, given
    // both in the item and in r.Value.
    if (code == 1) {
        QCOMPARE(item->Id(), 301);
        QCOMPARE(r.Value.toInt(), 301);
        QCOMPARE(m_db->scalar(QStringLiteral("select NAME from TEST_ITEM where ID = 301")).toString(), name);
    }
    // A stored row refused as a duplicate keeps its old name.
    if (storedName == "gamma")
        QCOMPARE(m_db->scalar(QStringLiteral("select NAME from TEST_ITEM where ID = :ID"), {{"ID", idBefore}}).toString(),
                 QStringLiteral("gamma"));
}

void TestServiceDb::unmodifiedItemIsNotWritten()
{
    TTestItem item;
    item.SetName(QStringLiteral("boom")); // would fail if the procedure ran
    item.SetIsModified(false);
    const TResultRec r = writeTest(item);
    // Success with Code 0 and no row means the call was skipped, not refused.
    QVERIFY(r.Success);
    QCOMPARE(r.Code, 0);
    QCOMPARE(rowCount(*m_db), 0);
}

void TestServiceDb::withoutConnectionNothingHappens()
{
    // With the shared connection closed, a write, a read and a list save each fail quietly: empty
    // Msg and nothing logged.
    TConnectionFb::GetInstance()->Disconnect();
    TTestItem item;
    item.SetName(QStringLiteral("alpha"));
    ExceptionCapture log;
    const TResultRec r = writeTest(item);
    QVERIFY(!r.Success);
    QVERIFY(r.Msg.isEmpty());
    QList<TTestItem *> list;
    QVERIFY(!TServiceDb::ReadItems<TTestItem>(QStringLiteral("TEST_ITEM_SELECT_LIST"), {{"NAME_START", ""}}, list, true, nullptr));
    QVERIFY(list.isEmpty());
    // The count form of SaveList calls the callback once per index with the batch's transaction.
    const TResultRec saved = TServiceDb::SaveList(1, [&](int, TDbTransaction &tx) { return writeTest(item, &tx); });
    QVERIFY(!saved.Success);
    QVERIFY(saved.Msg.isEmpty());
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(rowCount(*m_db), 0);
}

void TestServiceDb::listSaveFailingRowStoresNothing()
{
    std::vector<std::unique_ptr<TTestItem>> owned;
    QList<TTestItem *> list;
    // The third name makes the procedure answer -1 after alpha and beta were already inserted in
    // the same transaction.
    for (const char *name : {"alpha", "beta", "dup gamma", "delta"}) {
        owned.push_back(std::make_unique<TTestItem>());
        owned.back()->SetName(QString::fromLatin1(name));
        list << owned.back().get();
    }
    auto save = [&]() {
        return TServiceDb::SaveList<TTestItem>(list, [](TTestItem &item, TDbTransaction &tx) { return writeTest(item, &tx); });
    };

    ExceptionCapture log;
    TResultRec r = save();
    QVERIFY(!r.Success);
    // Code holds the index of the failing row in the list: 2 for the third.
    QCOMPARE(r.Code, 2);
    QCOMPARE(r.Msg, QStringLiteral("Test item named dup gamma already exists in database!"));
    QCOMPARE(rowCount(*m_db), 0);
    // The rows written before the failure were rolled back, and they still look unsaved.
    for (TTestItem *item : list) {
        QCOMPARE(item->Id(), 0);
        QVERIFY(item->IsModified());
    }

    // Renaming the failing row modifies it. The others are still modified from the failed run, so
    // all four are written.
    list.at(2)->SetName(QStringLiteral("gamma"));
    r = save();
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(rowCount(*m_db), 4);
    QStringList stored;
    for (TTestItem *item : list) {
        // Only > 300 can be checked: the rolled-back run used 301 and 302 from the sequence, so
        // this run gets 303 onward.
        QVERIFY(item->Id() > 300);
        QVERIFY(!item->IsModified());
        stored << m_db->scalar(QStringLiteral("select NAME from TEST_ITEM where ID = :ID"), {{"ID", item->Id()}}).toString();
    }
    QCOMPARE(stored, QStringList({"alpha", "beta", "gamma", "delta"}));
}

void TestServiceDb::listSaveOfChangedRowsRollsBack()
{
    // Stored as 301 to 303 and unmodified, then changed so each row takes a different path:
    // update, delete, error.
    auto a = storedItem(*m_db, QStringLiteral("alpha"));
    auto b = storedItem(*m_db, QStringLiteral("beta"));
    auto c = storedItem(*m_db, QStringLiteral("gamma"));
    a->SetName(QStringLiteral("alpha 2"));
    b->SetIsDeleted(true);
    c->SetName(QStringLiteral("boom"));
    QList<TTestItem *> list{a.get(), b.get(), c.get()};
    ExceptionCapture log;
    const TResultRec r =
        TServiceDb::SaveList<TTestItem>(list, [](TTestItem &item, TDbTransaction &tx) { return writeTest(item, &tx); });
    QVERIFY(!r.Success);
    // The third row failed, so Code is 2 and Msg carries the division error.
    QCOMPARE(r.Code, 2);
    QVERIFY(r.Msg.contains(QLatin1String("divide"), Qt::CaseInsensitive));
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from TEST_ITEM where ID = :ID"), {{"ID", a->Id()}}).toString(),
             QStringLiteral("alpha"));
    // b's delete was rolled back with the rest.
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from TEST_ITEM where ID = :ID"), {{"ID", b->Id()}}).toInt(), 0);
    QVERIFY(a->IsModified());
    QVERIFY(b->IsModified());
}

void TestServiceDb::listSaveKeepsLastInfo()
{
    // 'ref a' written as deleted answers 4, whose Info is the deactivation text; b's plain insert
    // brings no Info of its own.
    auto a = storedItem(*m_db, QStringLiteral("ref a"));
    auto b = std::make_unique<TTestItem>();
    b->SetName(QStringLiteral("beta"));
    a->SetIsDeleted(true);
    QList<TTestItem *> list{a.get(), b.get()};
    const TResultRec r =
        TServiceDb::SaveList<TTestItem>(list, [](TTestItem &item, TDbTransaction &tx) { return writeTest(item, &tx); });
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // The Info from the first row survives the second row's success.
    QCOMPARE(r.Info, QStringLiteral("Elements have been deactivated."));
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_ACTIVE from TEST_ITEM where ID = :ID"), {{"ID", a->Id()}}).toInt(), 0);
}

void TestServiceDb::listSaveFailureInChildEndsBatch()
{
    // A parent and its children in one batch: a child's failure undoes the parent too,
    // and the parent's new id, known to the transaction, reaches it only after a commit.
    TTestItem parent;
    parent.SetName(QStringLiteral("parent"));
    TTestItem child;
    child.SetName(QStringLiteral("dup child"));
    // Stays -1 unless the parent's write succeeds, so a later 301 proves IdOf answered inside the
    // transaction.
    int idSeenByChild = -1;
    auto writeFamily = [&](int, TDbTransaction &tx) {
        TResultRec r = writeTest(parent, &tx);
        if (!r.Success)
            return r;
        // IdOf answers the id the parent got in this transaction, while parent.Id() stays 0 until
        // the commit.
        idSeenByChild = tx.IdOf(&parent);
        child.Note = QString::number(idSeenByChild);
        return writeTest(child, &tx);
    };
    ExceptionCapture log;
    TResultRec r = TServiceDb::SaveList(1, writeFamily);
    QVERIFY(!r.Success);
    // The callback ran once, at index 0, so the failure's Code is 0.
    QCOMPARE(r.Code, 0);
    QCOMPARE(idSeenByChild, 301);
    QCOMPARE(parent.Id(), 0);
    QVERIFY(parent.IsModified());
    QCOMPARE(rowCount(*m_db), 0);

    // The second run gets fresh ids: the parent takes 302 because 301 was spent, and the child
    // stores it as its note.
    child.SetName(QStringLiteral("child"));
    r = TServiceDb::SaveList(1, writeFamily);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // After the commit, the item's id equals what IdOf gave the child.
    QCOMPARE(parent.Id(), idSeenByChild);
    QCOMPARE(m_db->scalar(QStringLiteral("select NOTE from TEST_ITEM where ID = :ID"), {{"ID", child.Id()}}).toString(),
             QString::number(parent.Id()));
}

void TestServiceDb::valuesAsBound_data()
{
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QVariant>("flag");
    // The remaining columns are what TEST_ECHO reports; -1 in textLength means char_length
    // answered Null.
    QTest::addColumn<int>("textIsNull");
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("dateIsNull");
    QTest::addColumn<int>("flagValue");
    QTest::addRow("empty text stays empty") << QVariant(QString("")) << QVariant(QDateTime()) << QVariant(true) << 0 << 0 << 1 << 1;
    // A null QString is bound as empty text, not as Null, the same as an empty one.
    QTest::addRow("null QString is empty") << QVariant(QString()) << QVariant(QDateTime()) << QVariant(false) << 0 << 0 << 1 << 0;
    // Four characters: the database is UTF8, so char_length counts characters, not bytes.
    QTest::addRow("text and date") << QVariant(QString("Łódź")) << QVariant(QDateTime(QDate(2024, 3, 7), QTime(10, 0)))
                                   << QVariant(true) << 0 << 4 << 0 << 1;
    // An invalid QDate is bound as Null, and an int 1 as the flag.
    QTest::addRow("date 0 is Null") << QVariant(QString("x")) << QVariant(QDate()) << QVariant(1) << 0 << 1 << 1 << 1;
    // A null QVariant binds Null, so both a Null flag for the text and a Null length come back.
    QTest::addRow("explicit Null") << QVariant(QMetaType::fromType<int>()) << QVariant(QDateTime()) << QVariant(0) << 1 << -1 << 1 << 0;
}

void TestServiceDb::valuesAsBound()
{
    QFETCH(QVariant, text);
    QFETCH(QVariant, date);
    QFETCH(QVariant, flag);
    QFETCH(int, textIsNull);
    QFETCH(int, textLength);
    QFETCH(int, dateIsNull);
    QFETCH(int, flagValue);
    QSqlRecord row;
    TDbParams params;
    params.add(QStringLiteral("S"), text).add(QStringLiteral("D"), date).add(QStringLiteral("F"), flag);
    // TEST_ECHO suspends exactly one row, so the callback runs once and row holds that row.
    QVERIFY(TServiceDb::Read(QStringLiteral("TEST_ECHO"), params, [&](const QSqlRecord &r) { row = r; }));
    QCOMPARE(row.value("S_IS_NULL").toInt(), textIsNull);
    QCOMPARE(row.value("S_LENGTH").isNull() ? -1 : row.value("S_LENGTH").toInt(), textLength);
    QCOMPARE(row.value("D_IS_NULL").toInt(), dateIsNull);
    QCOMPARE(row.value("F_VALUE").toInt(), flagValue);
}

void TestServiceDb::emptyTextStaysEmptyInTheTable()
{
    TTestItem item;
    item.SetName(QStringLiteral("alpha"));
    item.Note = QString(); // never set: an empty text, not Null
    QVERIFY(writeTest(item).Success);
    // iif tells an empty NOTE ('text:') from a Null one ('null').
    QCOMPARE(m_db->scalar(QStringLiteral("select iif(NOTE is null, 'null', 'text:' || NOTE) from TEST_ITEM")).toString(),
             QStringLiteral("text:"));
    // The never-set, invalid WhenAt is stored as Null.
    QCOMPARE(m_db->scalar(QStringLiteral("select iif(WHEN_AT is null, 1, 0) from TEST_ITEM")).toInt(), 1);
}

void TestServiceDb::readItems()
{
    // Three rows, 301 to 303; only the two starting with 'a' are listed, ordered by ID.
    auto a = storedItem(*m_db, QStringLiteral("a one"));
    auto b = storedItem(*m_db, QStringLiteral("a two"));
    auto c = storedItem(*m_db, QStringLiteral("b three"));
    QObject owner;
    QList<TTestItem *> list;
    // ReadItems fills the base fields (id, name, author, creation date) itself; the lambda adds
    // the field TTestItem has beyond them.
    QVERIFY(TServiceDb::ReadItems<TTestItem>(QStringLiteral("TEST_ITEM_SELECT_LIST"), {{"NAME_START", "a"}}, list, true,
                                             [](TTestItem &item, const QSqlRecord &row) {
                                                 item.Note = DbValue::toString(row, "NOTE");
                                             },
                                             &owner));
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0)->Id(), a->Id());
    QCOMPARE(list.at(1)->Name(), QStringLiteral("a two"));
    QCOMPARE(list.at(1)->IdAuthor(), 7);
    QVERIFY(list.at(0)->CreationDate().isValid());
    QVERIFY(!list.at(0)->IsModified());
    // The read items are parented to owner, so they are freed with it; the test deletes none of
    // them itself.
    QCOMPARE(list.at(0)->parent(), &owner);
}

void TestServiceDb::readErrorKeepsRowsRead()
{
    QStringList names;
    ExceptionCapture log;
    // TEST_BROKEN_LIST suspends two rows and then divides by zero. Read returns false, but the
    // rows given before the error stay with the callback.
    QVERIFY(!TServiceDb::Read(QStringLiteral("TEST_BROKEN_LIST"), TDbParams(),
                              [&](const QSqlRecord &row) { names << row.value("NAME").toString(); }));
    QCOMPARE(names, QStringList({"one", "two"}));
    QCOMPARE(log.entries.size(), 1);
    // The failing statement is logged once and leaves the connection open.
    QVERIFY(TConnectionFb::GetInstance()->IsConnected());
}

void TestServiceDb::readEachRunsOncePerSet()
{
    for (const char *name : {"a one", "b one", "a two"})
        storedItem(*m_db, QString::fromUtf8(name));
    QCOMPARE(rowCount(*m_db), 3);
    QList<TDbParams> runs;
    // Four runs of one procedure; 'c' matches nothing, so run 1 gives no rows.
    for (const char *start : {"a", "c", "b", "a t"})
        runs.append(TDbParams().addText(QStringLiteral("NAME_START"), QString::fromUtf8(start)));
    QStringList rows;
    QVERIFY(
        TServiceDb::ReadEach(QStringLiteral("TEST_ITEM_SELECT_LIST"), runs, [&](qsizetype run, const QSqlRecord &row) {
            // run is the index in runs, so each row shows which parameter set produced it.
            rows << QString::number(run) + QLatin1Char(':') + row.value("NAME").toString();
        }));
    // Each run its own rows, a run without rows among them.
    QCOMPARE(rows, QStringList({"0:a one", "0:a two", "2:b one", "3:a two"}));

    bool called = false;
    // With no runs, the callback never runs and ReadEach still succeeds.
    QVERIFY(TServiceDb::ReadEach(QStringLiteral("TEST_ITEM_SELECT_LIST"), {},
                                 [&](qsizetype, const QSqlRecord &) { called = true; }));
    QVERIFY(!called);
}

void TestServiceDb::readEachErrorEndsTheRuns()
{
    QStringList rows;
    ExceptionCapture log;
    // Two runs of the broken procedure. The first delivers 'one' and 'two' and fails; no row of
    // run 1 appears, so the error stops the remaining runs.
    QVERIFY(!TServiceDb::ReadEach(QStringLiteral("TEST_BROKEN_LIST"), {TDbParams(), TDbParams()},
                                  [&](qsizetype run, const QSqlRecord &row) {
                                      rows << QString::number(run) + QLatin1Char(':') + row.value("NAME").toString();
                                  }));
    QCOMPARE(rows, QStringList({"0:one", "0:two"}));
    QCOMPARE(log.entries.size(), 1);
    QVERIFY(TConnectionFb::GetInstance()->IsConnected());
}

void TestServiceDb::readOfMissingProcedureIsLogged()
{
    ExceptionCapture log;
    int rows = 0;
    // A missing procedure fails with no rows, and the log names it.
    QVERIFY(!TServiceDb::Read(QStringLiteral("NO_SUCH_PROC"), {{"A", 1}}, [&](const QSqlRecord &) { ++rows; }));
    QCOMPARE(rows, 0);
    QVERIFY2(log.contains(QStringLiteral("NO_SUCH_PROC")), qPrintable(log.all()));
    // A procedure name is never anything but a name.
    QVERIFY(!TServiceDb::Read(QStringLiteral("TEST_ECHO; drop table TEST_ITEM"), TDbParams(), [&](const QSqlRecord &) {}));
    QCOMPARE(rowCount(*m_db), 0);
    // The table still exists: the text after the semicolon was never run as a statement.
    QVERIFY(m_db->scalar(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'TEST_ITEM'")).toInt() == 1);
}

void TestServiceDb::executeRejectsUnknownInput()
{
    TTestItem item;
    item.SetName(QStringLiteral("alpha"));
    TDbParams params = paramsOf(item);
    // COLOUR is not an input of TEST_ITEM_INSERT_UPDATE; the call is refused, and Msg names the
    // stray input.
    params.add(QStringLiteral("COLOUR"), QStringLiteral("red"));
    ExceptionCapture log;
    const TResultRec r = TServiceDb::WriteItem(item, QStringLiteral("TEST_ITEM_INSERT_UPDATE"), params);
    QVERIFY(!r.Success);
    QVERIFY2(r.Msg.contains(QLatin1String("COLOUR")), qPrintable(r.Msg));
    QCOMPARE(rowCount(*m_db), 0);
}

void TestServiceDb::transactionRollsBackUnlessCommitted()
{
    bool ran = false;
    {
        // Leaving this scope without Commit rolls the transaction back.
        TDbTransaction tx;
        QVERIFY(tx.IsActive());
        TTestItem item;
        item.SetName(QStringLiteral("alpha"));
        QVERIFY(writeTest(item, &tx).Success);
        // Callbacks registered with AfterCommit run only after a successful Commit.
        tx.AfterCommit([&] { ran = true; });
        QCOMPARE(item.Id(), 0); // not before the commit
    }
    QVERIFY(!ran);
    QCOMPARE(rowCount(*m_db), 0);
    // Once the transaction is destroyed, none is active.
    QVERIFY(TDbTransaction::Active() == nullptr);

    TDbTransaction tx;
    TTestItem item;
    item.SetName(QStringLiteral("beta"));
    const TResultRec r = writeTest(item, &tx);
    QVERIFY(r.Success);
    tx.AfterCommit([&] { ran = true; });
    // Commit runs the AfterCommit callbacks and sets the item's id; r.Value already held 302
    // before it.
    QVERIFY(tx.Commit());
    QVERIFY(ran);
    // Generators are outside transactions: the rolled-back row used up 301.
    QCOMPARE(item.Id(), 302);
    QCOMPARE(r.Value.toInt(), 302);
    QCOMPARE(rowCount(*m_db), 1);
}

void TestServiceDb::oneTransactionAtATime()
{
    TDbTransaction first;
    QVERIFY(first.IsActive());
    ExceptionCapture log;
    // While first is active, a second transaction on the shared connection does not start and
    // reports why.
    TDbTransaction second;
    QVERIFY(!second.IsActive());
    QVERIFY(!second.ErrorString().isEmpty());
    // A write that would need its own transaction now fails instead of mixing in.
    TTestItem item;
    item.SetName(QStringLiteral("alpha"));
    QVERIFY(!writeTest(item).Success);
    // The failed write leaves the first transaction untouched.
    QVERIFY(first.IsActive());
}

void TestServiceDb::writeInEndedTransactionFails()
{
    TDbTransaction tx;
    TTestItem a;
    a.SetName(QStringLiteral("dup a"));
    TTestItem b;
    b.SetName(QStringLiteral("beta"));
    ExceptionCapture log;
    // A refused write ends the transaction it ran in, rolled back.
    QVERIFY(!writeTest(a, &tx).Success);
    QVERIFY(!tx.IsActive());
    // The batch is over: a later write must not start a new transaction and commit alone.
    QVERIFY(!writeTest(b, &tx).Success);
    QCOMPARE(rowCount(*m_db), 0);
}

void TestServiceDb::lostConnectionIsReopened()
{
    // Deletes every other attachment from the monitoring table. m_db's own connection runs the
    // delete and survives, while the shared connection the service uses is dropped.
    auto kill = [&]() {
        QString error;
        QVERIFY2(m_db->exec(QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"),
                            TDbParams(), &error),
                 qPrintable(error));
    };
    // Row 301, written before the connection is lost.
    storedItem(*m_db, QStringLiteral("alpha"));
    kill();
    // A read repeats itself once on a fresh connection.
    QList<TTestItem *> list;
    QObject owner;
    QVERIFY(TServiceDb::ReadItems<TTestItem>(QStringLiteral("TEST_ITEM_SELECT_LIST"), {{"NAME_START", ""}}, list, true,
                                             nullptr, &owner));
    QCOMPARE(list.size(), 1);

    kill();
    TTestItem item;
    item.SetName(QStringLiteral("beta"));
    ExceptionCapture log;
    // A write is not repeated: the first try after the loss fails with the lost-connection text
    // and leaves the item unsaved.
    TResultRec r = writeTest(item);
    QVERIFY(!r.Success);
    QVERIFY2(r.Msg.contains(QLatin1String("connection to the database was lost")), qPrintable(r.Msg));
    QVERIFY(item.IsModified());
    // The same write on the reopened connection succeeds.
    r = writeTest(item);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // alpha and beta.
    QCOMPARE(rowCount(*m_db), 2);
}

void TestServiceDb::batchPreparesEachProcedureOnce()
{
    // The statements the attachment holds prepared while a batch runs: one call of the
    // procedure, rebound for every row, until the transaction ends.
    auto preparedCalls = [&]() {
        // Queries on the shared connection, which current_connection then selects; -1 if the query
        // yields no row.
        QSqlQuery q(TConnectionFb::GetInstance()->Connection());
        q.exec(QStringLiteral("select count(*) from mon$statements where mon$attachment_id = current_connection "
                              "and mon$sql_text starting with 'execute procedure TEST_ITEM_INSERT_UPDATE'"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    std::vector<std::unique_ptr<TTestItem>> owned;
    QList<TTestItem *> list;
    for (const char *name : {"alpha", "beta", "gamma", "delta"}) {
        owned.push_back(std::make_unique<TTestItem>());
        owned.back()->SetName(QString::fromLatin1(name));
        owned.back()->Note = QStringLiteral("note of ") + QString::fromLatin1(name);
        list << owned.back().get();
    }
    int during = -1;
    // The count is taken while the last row's call is still inside the batch's transaction.
    const TResultRec r = TServiceDb::SaveList<TTestItem>(list, [&](TTestItem &item, TDbTransaction &tx) {
        const TResultRec one = writeTest(item, &tx);
        if (&item == list.last())
            during = preparedCalls();
        return one;
    });
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // One prepared statement serves four rows, and it is released after the commit.
    QCOMPARE(during, 1);
    QCOMPARE(preparedCalls(), 0);
    // Every row got its own values, not the first row's.
    for (TTestItem *item : list) {
        QCOMPARE(m_db->scalar(QStringLiteral("select NAME || '/' || NOTE from TEST_ITEM where ID = :ID"),
                              {{"ID", item->Id()}}).toString(),
                 item->Name() + QStringLiteral("/note of ") + item->Name());
    }
    // A later batch prepares afresh in its own transaction.
    list.at(1)->SetName(QStringLiteral("beta 2"));
    // The other three items are unmodified, so WriteItem skips them and only beta's row is
    // written.
    const TResultRec again =
        TServiceDb::SaveList<TTestItem>(list, [](TTestItem &item, TDbTransaction &tx) { return writeTest(item, &tx); });
    QVERIFY2(again.Success, qPrintable(again.Msg));
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from TEST_ITEM where ID = :ID"), {{"ID", list.at(1)->Id()}}).toString(),
             QStringLiteral("beta 2"));
}

void TestServiceDb::fullDiskIsReportedAsFullDisk()
{
    std::vector<std::unique_ptr<TTestItem>> owned;
    QList<TTestItem *> list;
    // Enough rows that the free pages the schema leaves in the file cannot hold them.
    const int rows = 20000;
    for (int i = 0; i < rows; ++i) {
        owned.push_back(std::make_unique<TTestItem>());
        owned.back()->SetName(QStringLiteral("row %1").arg(i));
        // Each note has 90 characters of one letter, the letter cycling from a to z by row.
        owned.back()->Note = QString(90, QLatin1Char('a' + i % 26));
        list << owned.back().get();
    }
    auto save = [&]() {
        return TServiceDb::SaveList<TTestItem>(list, [](TTestItem &item, TDbTransaction &tx) { return writeTest(item, &tx); });
    };
    ExceptionCapture log;
    TResultRec r;
    {
        // The database file may not grow: as on a disk that is full.
        FileSizeLimit full(QFileInfo(m_db->path()).size());
        // The limit ends with the closing brace, before the checks and the second save.
        r = save();
    }
    QVERIFY(!r.Success);
    QVERIFY(!strtxtServiceDb002.isEmpty());
    // Msg starts with strtxtServiceDb002, which is checked non-empty so startsWith cannot pass
    // trivially. It names the full disk and is not taken for a lost connection.
    QVERIFY2(r.Msg.startsWith(strtxtServiceDb002), qPrintable(r.Msg));
    QVERIFY2(r.Msg.contains(QLatin1String("disk of the database is full")), qPrintable(r.Msg));
    QVERIFY2(!r.Msg.contains(QLatin1String("connection"), Qt::CaseInsensitive), qPrintable(r.Msg));
    for (TTestItem *item : list) {
        // The failed batch set no ids and left every item modified.
        QCOMPARE(item->Id(), 0);
        QVERIFY(item->IsModified());
    }
    // Once there is room the same save goes through on the same connection.
    r = save();
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(rowCount(*m_db), rows);
    // The full disk did not mark the connection as lost.
    QVERIFY(!TConnectionFb::GetInstance()->IsLost());
}

TARVALO_TEST_MAIN(TestServiceDb)
#include "tst_servicedb.moc"
