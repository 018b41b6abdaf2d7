/*
 * Tests the scale manager singleton against a fresh test database and settings file for each test.
 * init builds the database, writes a settings file from the initial XML content and points the
 * settings manager at it. cleanup releases both singletons and fails the test if any exception was
 * captured. The store helper saves scales through TServiceScale directly, past the manager, so
 * tests can check when the manager's cached lists pick up the change. The tests cover reloads
 * driven by ReloadNeeded, the copied active and edit lists, lookup by ID, name validation and
 * saving.
 */
#include "core/cManagerSettings.h"
#include "core/uFrmResource.h"
#include "core/uIniXml.h"
#include "core/uServiceDb.h"
#include "platform/language.h"
#include "scales/cManagerScales.h"
#include "support/exceptioncapture.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

class TestManagerScales : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void followsTheSettingsFile();
    void scalesLoadOnceUntilAReloadIsDue();
    void activeScalesAreCopiesInListOrder();
    void activeScalesFollowAReloadMadeByAnotherCall();
    void scaleById();
    void editListIsACopy();
    void validation_data();
    void validation();
    void saveRoundTrip();
    void failedValidationWritesNothing();

private:
    // Stores scales with names and active flags straight through the service.
    void store(const QList<std::pair<QString, bool>> &scales);

    std::unique_ptr<TFormResources> m_texts;
    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<TestDatabase> m_db;
    QString m_file;
};

void TestManagerScales::initTestCase()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
    // Every service call in the run sees user 1; cleanupTestCase clears the source again.
    TServiceDb::SetUserIdSource([] { return 1; });
}

void TestManagerScales::cleanupTestCase()
{
    TServiceDb::SetUserIdSource(nullptr);
    m_texts.reset();
}

void TestManagerScales::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    QVERIFY(m_db->connectShared());
    // Each test gets its own settings file, so a file written by Save in one test cannot reach the
    // next.
    m_file = m_db->dataDir().writeFile("settings.vqk", TIniXml::InitialContent());
    TManagerSettings::GetInstance()->SetFileName(m_file);
}

void TestManagerScales::cleanup()
{
    // Releasing both singletons makes the next test's GetInstance build a manager bound to that
    // test's new settings file.
    TManagerScales::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    m_db.reset();
    // Any exception captured during the test fails it here, with all entries listed.
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
    m_errors.reset();
}

void TestManagerScales::store(const QList<std::pair<QString, bool>> &scales)
{
    TServiceScale service;
    service.SettingsFileName = m_file;
    QList<TScale *> list;
    for (const auto &[name, active] : scales) {
        auto *scale = new TScale();
        scale->SetName(name);
        scale->SetIsActive(active);
        list.append(scale);
    }
    // The list still holds its pointers after SaveList, and they are deleted here.
    const TResultRec r = service.SaveList(list);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    qDeleteAll(list);
}

void TestManagerScales::followsTheSettingsFile()
{
    TManagerScales *m = TManagerScales::GetInstance();
    QCOMPARE(TManagerScales::GetInstance(), m);
    QCOMPARE(m->SettingsFileName, m_file);
    QCOMPARE(m->Service.SettingsFileName, m_file);
    // Renaming the settings file reaches the existing manager and its service; no new instance is
    // needed.
    TManagerSettings::GetInstance()->SetFileName("/elsewhere/settings.vqk");
    QCOMPARE(m->SettingsFileName, QString("/elsewhere/settings.vqk"));
    QCOMPARE(m->Service.SettingsFileName, QString("/elsewhere/settings.vqk"));
}

void TestManagerScales::scalesLoadOnceUntilAReloadIsDue()
{
    store({{"Truck", true}});
    TManagerScales *m = TManagerScales::GetInstance();
    // A new manager starts with ReloadNeeded set, so the first GetScales loads from storage and
    // clears it.
    QVERIFY(m->ReloadNeeded);
    const QList<TScale *> first = m->GetScales();
    // The database already holds one scale (ID 2, "Test scale"), so with Truck the list has 2; the
    // stored scale comes second.
    QCOMPARE(first.size(), 2);
    QVERIFY(!m->ReloadNeeded);
    QVERIFY(first.at(1)->IsActive()); // the station half came with it
    QCOMPARE(first.at(0)->IdMeasurerBaudRate(), 8); // the test scale has no element: file defaults
    store({{"Rail", false}});
    // Rail is in storage now, but the cached list is kept with the same pointers until
    // ReloadNeeded is set again.
    QCOMPARE(m->GetScales().size(), 2); // not reloaded
    QCOMPARE(m->GetScales(), first);
    m->ReloadNeeded = true;
    // 3 scales: the test scale, Truck and Rail.
    QCOMPARE(m->GetScales().size(), 3);
}

void TestManagerScales::activeScalesAreCopiesInListOrder()
{
    store({{"A", true}, {"B", false}, {"C", true}});
    TManagerScales *m = TManagerScales::GetInstance();
    const QList<TScale *> active = m->GetActiveScales();
    // B is skipped and the test scale is inactive, so only A and C remain, in list order.
    QCOMPARE(active.size(), 2);
    QCOMPARE(active.at(0)->Name(), QString("A"));
    QCOMPARE(active.at(1)->Name(), QString("C"));
    // The active list holds copies, not the pointers in Scales.
    QVERIFY(!m->Scales.contains(active.at(0)));
    QCOMPARE(m->GetActiveScales(), active); // kept until a reload is due
}

void TestManagerScales::activeScalesFollowAReloadMadeByAnotherCall()
{
    store({{"A", true}});
    TManagerScales *m = TManagerScales::GetInstance();
    QCOMPARE(m->GetActiveScales().size(), 1);
    store({{"B", true}});
    m->ReloadNeeded = true;
    QCOMPARE(m->GetScales().size(), 3); // someone else reloads first
    // The reload made by GetScales also renews the active list: A and B are active among the 3
    // scales.
    QCOMPARE(m->GetActiveScales().size(), 2);
}

void TestManagerScales::scaleById()
{
    store({{"A", false}});
    TManagerScales *m = TManagerScales::GetInstance();
    // ID 2 is the database's test scale, and the first stored scale gets ID 301; an unknown ID
    // gives null.
    QCOMPARE(m->GetScaleById(2)->Name(), QString("Test scale"));
    QCOMPARE(m->GetScaleById(301)->Name(), QString("A"));
    QVERIFY(!m->GetScaleById(999));
}

void TestManagerScales::editListIsACopy()
{
    store({{"A", false}});
    TManagerScales *m = TManagerScales::GetInstance();
    m->GetScales();
    const QList<TScale *> edit = m->GetEditList();
    QCOMPARE(edit.size(), 2);
    // Renaming the copy at index 1 leaves the loaded scale "A" untouched.
    edit.at(1)->SetName("A2");
    QCOMPARE(m->Scales.at(1)->Name(), QString("A"));
    // ClearEditList empties only the edit copies, and the loaded list keeps its 2 scales.
    m->ClearEditList();
    QVERIFY(m->EditScales.isEmpty());
    QCOMPARE(m->Scales.size(), 2);
}

void TestManagerScales::validation_data()
{
    QTest::addColumn<QStringList>("names"); // "-" prefix: deleted
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("code");
    QTest::addRow("all named") << QStringList{"A", "B"} << true << 0;
    QTest::addRow("deleted without a name") << QStringList{"A", "-"} << true << 0;
    // Code is the index of the first scale without a name: index 1 is deleted and skipped, index 2
    // holds only spaces, so it counts as blank and the result is 2.
    QTest::addRow("blank at index 2") << QStringList{"A", "-", "   ", ""} << false << 2;
    // A failure at index 0 also gives Code 0, so only Success tells it apart from a pass.
    QTest::addRow("empty first") << QStringList{"", "B"} << false << 0;
}

void TestManagerScales::validation()
{
    QFETCH(QStringList, names);
    QFETCH(bool, ok);
    QFETCH(int, code);
    TManagerScales *m = TManagerScales::GetInstance();
    for (const QString &n : names) {
        auto *scale = new TScale();
        scale->SetName(n.startsWith('-') ? n.mid(1) : n);
        scale->SetIsDeleted(n.startsWith('-'));
        m->EditScales.append(scale);
    }
    const TResultRec r = m->Validate();
    QCOMPARE(r.Success, ok);
    QCOMPARE(r.Code, code);
    QCOMPARE(r.Msg, ok ? QString() : QString("No name for scale!"));
}

void TestManagerScales::saveRoundTrip()
{
    TManagerScales *m = TManagerScales::GetInstance();
    m->GetScales();
    // The edit list must be built from the loaded scales before the new scale is added, so that
    // Save writes the full list.
    m->GetEditList();
    auto *added = new TScale();
    added->SetName("Weighbridge");
    added->SetDescription("north");
    added->SetIsActive(true);
    added->SetIdMeasurer(6);
    added->SetIdMeasurerConnection(1);
    added->SetPortCom("/dev/ttyUSB1");
    m->EditScales.append(added);
    const TResultRec r = m->Save();
    QVERIFY2(r.Success, qPrintable(r.Msg));
    m->ReloadNeeded = true;
    // Forcing a reload and dropping the edit copies makes the checks below read what was stored,
    // not what is in memory.
    m->ClearEditList();
    TScale *loaded = m->GetScaleById(301);
    QVERIFY(loaded);
    QCOMPARE(loaded->Name(), QString("Weighbridge"));
    QCOMPARE(loaded->Description(), QString("north"));
    QCOMPARE(loaded->PortCom(), QString("/dev/ttyUSB1"));
    QCOMPARE(loaded->IdMeasurer(), 6);
    // Only Weighbridge is active; the test scale is not.
    QCOMPARE(m->GetActiveScales().size(), 1);
    QVERIFY(!loaded->DbModified);
    QVERIFY(!loaded->SettingsModified);
}

void TestManagerScales::failedValidationWritesNothing()
{
    TManagerScales *m = TManagerScales::GetInstance();
    m->GetScales();
    m->GetEditList();
    auto *nameless = new TScale();
    nameless->SetIsActive(true);
    m->EditScales.append(nameless);
    const QByteArray before = TestDataDir::readFile(m_file);
    const TResultRec r = m->Save();
    QVERIFY(!r.Success);
    // Code 1 is the nameless scale's index, after the test scale.
    QCOMPARE(r.Code, 1);
    QCOMPARE(m_db->scalar("select count(*) from SCALE").toInt(), 1);
    // Neither the SCALE table, still at its single row, nor the settings file bytes change when
    // validation fails.
    QCOMPARE(TestDataDir::readFile(m_file), before);
}

TARVALO_TEST_MAIN(TestManagerScales)
#include "tst_managerscales.moc"
