/*
 * Runs Qt test cases for the TManagerLicence singleton against a fresh test database for each
 * test. init stores two LICENCE rows, IDs 5 and 350, and points both the current and the edit
 * settings at 350; cleanup releases the managers, the settings and the database in that order.
 * Most tests call GetLicencesForEdit before AddLicence, EditLicences, DeleteLicence,
 * SetActiveLicence or SaveAll, which all work on that edit list. GetLicences, GetActiveLicence and
 * PhoneWithFax on a standalone TLicence are checked apart from the edit list.
 */
#include "core/cManagerSettings.h"
#include "masterdatafixture.h"
#include "platform/messageboxsink.h"
#include "support/testmain.h"

#include <QTest>

using namespace MasterData;

class TestManagerLicence : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void loadMarksTheActiveRecord();
    void addedRecordsAreNamedByPosition_data();
    void addedRecordsAreNamedByPosition();
    void newAndChangedRecordsAreStoredTrimmed();
    void deleteRules_data();
    void deleteRules();
    void activeRecordIsTheOnlyOne();
    void deletedRecordCannotBeActivated();
    void failedSaveNamesTheRecordAndStoresNothing();
    void phoneLine_data();
    void phoneLine();

private:
    // Goes through the singleton on every call rather than keeping a pointer, because cleanup
    // releases the managers between tests.
    TManagerLicence *manager() { return TManagerLicence::GetInstance(); }
    std::unique_ptr<TFormResources> m_texts;
    std::unique_ptr<TestDatabase> m_db;
};

void TestManagerLicence::initTestCase()
{
    // The texts are loaded once for the whole run and stay in m_texts until cleanupTestCase resets
    // them.
    Case::initTexts(m_texts);
}

void TestManagerLicence::cleanupTestCase()
{
    m_texts.reset();
}

void TestManagerLicence::init()
{
    // Each test gets its own database; a failing QVERIFY here aborts that test before any manager
    // is touched.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    QVERIFY(m_db->connectShared());
    // User 1 is also the ID_AUTHOR of both seeded rows.
    AccessFixture::logInAs(1);
    // Row ID 5 acts as the built-in record, which deleteRules expects DeleteLicence to refuse.
    QVERIFY(m_db->exec(QStringLiteral("insert into LICENCE (ID, NAME, ADDRESS, PHONE, FAX, LOCATION, ID_AUTHOR) values "
                                      "(5, 'Built-in firm', 'Main 1', '111', '', 'Krakow', 1)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into LICENCE (ID, NAME, ADDRESS, PHONE, FAX, LOCATION, ID_AUTHOR) values "
                                      "(350, 'Scale Works', 'Quay 2', '222', '333', 'Gdansk', 1)")));
    // Current is what GetActiveLicence reads, and Edit is what DeleteLicence clears when the
    // active record is deleted; both must start at 350.
    TManagerSettings::GetInstance()->Current()->SetIdLicence(350);
    TManagerSettings::GetInstance()->Edit()->SetIdLicence(350);
}

void TestManagerLicence::cleanup()
{
    releaseManagers();
    TManagerSettings::ReleaseInstance();
    m_db.reset();
}

void TestManagerLicence::loadMarksTheActiveRecord()
{
    const auto &list = manager()->GetLicences();
    // ID 5 loads at position 0 and ID 350 at position 1, so only position 1 matches the current
    // IdLicence.
    QCOMPARE(list.Count(), 2);
    QVERIFY(!list.At(0)->IsActive());
    QVERIFY(list.At(1)->IsActive());
    // Setting the active flag while loading does not count as a change.
    QVERIFY(!list.At(1)->IsModified());
    QCOMPARE(list.At(1)->Location(), QStringLiteral("Gdansk"));
    const TLicence *active = manager()->GetActiveLicence();
    QVERIFY(active);
    QCOMPARE(active->Name(), QStringLiteral("Scale Works"));
    // GetActiveLicence reads the settings on each call, so an IdLicence of 0 gives null without
    // reloading.
    TManagerSettings::GetInstance()->Current()->SetIdLicence(0);
    QVERIFY(!manager()->GetActiveLicence());
}

void TestManagerLicence::addedRecordsAreNamedByPosition_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<QString>("caption");
    // The caption is the record count plus one, so two stored rows give "Licence 3" and an empty
    // table gives "Licence 1".
    QTest::addRow("after two records") << 2 << "Licence 3";
    QTest::addRow("first record") << 0 << "Licence 1";
}

void TestManagerLicence::addedRecordsAreNamedByPosition()
{
    QFETCH(int, existing);
    QFETCH(QString, caption);
    if (existing == 0)
        QVERIFY(m_db->exec(QStringLiteral("delete from LICENCE")));
    QCOMPARE(manager()->GetLicencesForEdit().Count(), existing);
    TLicence *added = manager()->AddLicence();
    QCOMPARE(added->LicenceName(), caption);
    // A new record keeps ID 0 until SaveAll stores it.
    QCOMPARE(added->Id(), 0);
    // Once the flag is cleared, renaming the caption does not set it again.
    added->SetIsModified(false);
    added->SetLicenceName(QStringLiteral("Other"));
    QVERIFY(!added->IsModified());
}

void TestManagerLicence::newAndChangedRecordsAreStoredTrimmed()
{
    manager()->GetLicencesForEdit();
    TLicence *added = manager()->AddLicence();
    // Leading and trailing spaces go on both the added record and the changed stored one (row 0,
    // ID 5); the queries below read them back trimmed.
    added->SetName(QStringLiteral("  New firm  "));
    added->SetAddress(QStringLiteral("Road 3 "));
    added->SetPhone(QStringLiteral(" 444"));
    manager()->EditLicences().At(0)->SetLocation(QStringLiteral("Warsaw   "));
    TResultRec r;
    manager()->SaveAll(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // The stored ID is generated on save and lands above the seeded IDs.
    QVERIFY(added->Id() > 300);
    QVERIFY(!added->IsModified());
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME || '|' || ADDRESS || '|' || PHONE from LICENCE where ID = :ID"),
                          {{"ID", added->Id()}}).toString(),
             QStringLiteral("New firm|Road 3|444"));
    QCOMPARE(m_db->scalar(QStringLiteral("select LOCATION from LICENCE where ID = 5")).toString(), QStringLiteral("Warsaw"));
}

void TestManagerLicence::deleteRules_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("idLicenceAfter");
    // Row 0 (ID 5) is refused with message 002 and the edit IdLicence stays 350. Row 1 (ID 350) is
    // deleted and the edit IdLicence drops to 0. Row 2 (the new record) is deleted and leaves it
    // at 350.
    QTest::addRow("built-in record") << 0 << strtxtManagerLicence002 << 350;
    QTest::addRow("the active record") << 1 << "" << 0;
    QTest::addRow("a new record") << 2 << "" << 350;
}

void TestManagerLicence::deleteRules()
{
    QFETCH(int, row);
    QFETCH(QString, message);
    QFETCH(int, idLicenceAfter);
    manager()->GetLicencesForEdit();
    manager()->AddLicence();
    TLicence *licence = manager()->EditLicences().At(row);
    TResultRec r;
    manager()->DeleteLicence(*licence, r);
    QCOMPARE(r.Msg, message);
    QCOMPARE(r.Success, message.isEmpty());
    QCOMPARE(licence->IsDeleted(), message.isEmpty());
    QCOMPARE(TManagerSettings::GetInstance()->Edit()->IdLicence(), idLicenceAfter);
    manager()->SaveAll(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // Two stored records and the new one, less the deleted one.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from LICENCE where IS_DELETED = 0")).toInt(),
             message.isEmpty() ? 2 : 3);
}

void TestManagerLicence::activeRecordIsTheOnlyOne()
{
    manager()->GetLicencesForEdit();
    TLicence *added = manager()->AddLicence();
    // Activating the new record clears the flag on ID 350 at row 1, so exactly one record is
    // active.
    QVERIFY(manager()->SetActiveLicence(*added));
    int active = 0;
    for (const TLicence *l : manager()->EditLicences())
        active += l->IsActive() ? 1 : 0;
    QCOMPARE(active, 1);
    QVERIFY(added->IsActive());
    QVERIFY(!manager()->EditLicences().At(1)->IsActive());
}

void TestManagerLicence::deletedRecordCannotBeActivated()
{
    manager()->GetLicencesForEdit();
    TLicence *added = manager()->AddLicence();
    TResultRec r;
    manager()->DeleteLicence(*added, r);
    // The sink is created after the delete, so it counts only the box raised by the refused
    // activation.
    MessageBoxSink boxes;
    QVERIFY(!manager()->SetActiveLicence(*added));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, strtxtManagerLicence003);
    QVERIFY(manager()->EditLicences().At(1)->IsActive());
}

void TestManagerLicence::failedSaveNamesTheRecordAndStoresNothing()
{
    manager()->GetLicencesForEdit();
    TLicence *added = manager()->AddLicence();
    added->SetName(QStringLiteral("Kept back"));
    // A built-in record cannot be deleted in the database either (status 0).
    TLicence *builtIn = manager()->EditLicences().At(0);
    // The flag is set directly, past the check in DeleteLicence, so the refusal comes from the
    // store during SaveAll.
    builtIn->SetIsDeleted(true);
    TResultRec r;
    manager()->SaveAll(r);
    QVERIFY(!r.Success);
    // Code is 0, the row of the built-in record. The count stays 2 and the new record keeps ID 0,
    // so nothing from the failed save is kept.
    QCOMPARE(r.Code, 0);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from LICENCE")).toInt(), 2);
    QCOMPARE(added->Id(), 0);
    // After the flag is cleared the same pending insert goes through, bringing the count to 3.
    builtIn->SetIsDeleted(false);
    manager()->SaveAll(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from LICENCE")).toInt(), 3);
}

void TestManagerLicence::phoneLine_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("fax");
    QTest::addColumn<QString>("line");
    // The fax is joined after a "/" only when it is not blank after trimming, so "   " and "" both
    // give just the phone.
    QTest::addRow("phone and fax") << "111" << "222" << "111/222";
    QTest::addRow("fax of spaces") << "111" << "   " << "111";
    QTest::addRow("no fax") << "111" << "" << "111";
}

void TestManagerLicence::phoneLine()
{
    QFETCH(QString, phone);
    QFETCH(QString, fax);
    QFETCH(QString, line);
    TLicence licence;
    licence.SetPhone(phone);
    licence.SetFax(fax);
    QCOMPARE(licence.PhoneWithFax(), line);
}

TARVALO_TEST_MAIN(TestManagerLicence)
#include "tst_managerlicence.moc"
