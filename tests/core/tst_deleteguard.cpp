/*
 * Checks that the delete guard marks a selected dictionary row deleted only when the logged-in
 * user's level for the dictionaries right allows it. Each refusal must leave a code and message
 * and change nothing. Each data row builds a two-row list, runs the guard on one index and
 * compares the returned flag, the result record, both deleted flags and the source's modified
 * state.
 */
#include "core/cDataSourceDictionaries.h"
#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/uDeleteGuard.h"
#include "core/uItemDbBase.h"
#include "support/accessfixture.h"
#include "support/databasecase.h"
#include "support/testmain.h"

#include <QTest>

class TestDeleteGuard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void guard_data();
    void guard();
    void refusedWithoutTheRights();

private:
    std::unique_ptr<DatabaseCase> m_case;
};

void TestDeleteGuard::init()
{
    // Qt Test calls init before every test function and data row, so each case starts from a fresh
    // database, and a failed setup stops that case with its error text.
    m_case = std::make_unique<DatabaseCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
}

void TestDeleteGuard::cleanup()
{
    m_case.reset();
}

void TestDeleteGuard::guard_data()
{
    // The rows expect level 10 to delete anyone's row and level 8 to refuse. Level 9 deletes only
    // rows by user 500 or without an author, unless a nonzero owner is given, which then decides
    // in place of the author.
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("author");
    QTest::addColumn<int>("owner");  // 0: the row's own author decides
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("silentWhenMissing");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString noAccess = QStringLiteral("You have no access to delete selected element.");
    const QString builtIn = QStringLiteral("Built-in row");
    // The logged-in user is 500; the row checked is the second of two.
    QTest::addRow("full level") << 10 << 301 << 1 << 0 << 1 << false << true << 0 << "";
    QTest::addRow("own rows, own row") << 9 << 301 << 500 << 0 << 1 << false << true << 0 << "";
    QTest::addRow("own rows, row without author") << 9 << 301 << 0 << 0 << 1 << false << true << 0 << "";
    QTest::addRow("own rows, another's row") << 9 << 301 << 1 << 0 << 1 << false << false << 1 << noAccess;
    QTest::addRow("own rows, the owner decides") << 9 << 301 << 1 << 500 << 1 << false << true << 0 << "";
    QTest::addRow("own rows, another owner") << 9 << 301 << 500 << 1 << 1 << false << false << 1 << noAccess;
    QTest::addRow("view level") << 8 << 301 << 500 << 0 << 1 << false << false << 1 << noAccess;
    // Id 5 is refused with the built-in message even at level 10, with code 1 like an access
    // refusal.
    QTest::addRow("built-in row, full level") << 10 << 5 << 1 << 0 << 1 << false << false << 1 << builtIn;
    // Indices 3 and -1 fall outside the two-row list and give code 0 with the selection prompt, or
    // an empty message once MissingMessage is cleared.
    QTest::addRow("no such row") << 10 << 301 << 1 << 0 << 3 << false << false << 0
                                 << "Select element which you want to delete";
    QTest::addRow("no row selected") << 10 << 301 << 1 << 0 << -1 << false << false << 0
                                     << "Select element which you want to delete";
    QTest::addRow("no such row, refused quietly") << 10 << 301 << 1 << 0 << 3 << true << false << 0 << "";
}

void TestDeleteGuard::guard()
{
    QFETCH(int, level);
    QFETCH(int, id);
    QFETCH(int, author);
    QFETCH(int, owner);
    QFETCH(int, row);
    QFETCH(bool, silentWhenMissing);
    QFETCH(bool, deleted);
    QFETCH(int, code);
    QFETCH(QString, message);
    QVERIFY(AccessFixture::addUserWithLevel(m_case->db(), 500, Right::Dictionaries, level));
    m_case->logInAs(500);

    TObjectList<TDictionary> list;
    // This row sits before the checked one so that index 1 must pick the second row, and it must
    // stay undeleted.
    TDictionary *first = list.AddNew();
    first->SetID(302);
    first->SetIdAuthor(500);
    first->SetIsModified(false);
    TDictionary *item = list.AddNew();
    item->SetID(id);
    item->SetName(QStringLiteral("Colours"));
    item->SetIdAuthor(author);
    item->SetIsModified(false);
    TDataSourceDictionaries source(&list);

    TDeleteGuard guard{.Right = Right::Dictionaries, .BuiltInMessage = QStringLiteral("Built-in row")};
    if (silentWhenMissing)
        guard.MissingMessage.clear();
    TResultRec result;
    // Preset so that the comparison shows every case rewrites the message, to empty on success.
    result.Msg = QStringLiteral("left over");
    // An owner of 0 passes a null QVariant, leaving the decision to the row's author.
    const bool ok = guard.Run(result, &source, row, owner > 0 ? QVariant(owner) : QVariant());
    QCOMPARE(ok, deleted);
    QCOMPARE(result.Success, deleted);
    QCOMPARE(result.Msg, message);
    QCOMPARE(result.Code, code);
    QCOMPARE(item->IsDeleted(), deleted);
    QVERIFY(!first->IsDeleted());
    // A refusal changes nothing the window would offer to save.
    QCOMPARE(source.IsModified(), deleted);
}

// The rights come from the access groups manager; while there is none nothing is deleted,
// and once it is there again it answers.
void TestDeleteGuard::refusedWithoutTheRights()
{
    TObjectList<TDictionary> list;
    TDictionary *item = list.AddNew();
    item->SetID(301);
    item->SetIdAuthor(1);
    item->SetIsModified(false);
    TDataSourceDictionaries source(&list);
    const TDeleteGuard guard{.Right = Right::Dictionaries, .BuiltInMessage = QStringLiteral("Built-in row")};

    TManagerAccessGroups::ReleaseInstance();
    TResultRec result;
    // Without a manager the refusal carries the access message with code 0, unlike the code 1 of a
    // level refusal.
    QVERIFY(!guard.Run(result, &source, 0));
    QCOMPARE(result.Msg, QStringLiteral("You have no access to delete selected element."));
    QCOMPARE(result.Code, 0);
    QVERIFY(!item->IsDeleted());
    QVERIFY(!source.IsModified());

    TManagerAccessGroups::GetInstance();
    // The same guard and result record are reused, and recreating the manager is enough for this
    // run to succeed and mark the row deleted.
    QVERIFY(guard.Run(result, &source, 0));
    QVERIFY(result.Success);
    QVERIFY(item->IsDeleted());
}

TARVALO_TEST_MAIN(TestDeleteGuard)
#include "tst_deleteguard.moc"
