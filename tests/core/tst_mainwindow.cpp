#include "app/uComposition.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerSettings.h"
#include "core/cManagerUsers.h"
#include "core/cServiceUser.h"
#include "core/frmLogin.h"
#include "core/frmMainTarvalo.h"
#include "core/frmSplashScreen.h"
#include "core/frmUsers.h"
#include "core/uConnectionFb.h"
#include "core/uServiceDb.h"
#include <QSqlRecord>
#include "core/uFrmResource.h"
#include "core/uIniXml.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "platform/ribbon/ribbonstatusbar.h"
#include "report/reporttexts.h"
#include "support/accessfixture.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

namespace {
const QString kPassword = QStringLiteral("Sekret-123");

// The splash would show the main window (and start the login) after three seconds
// of event processing; the tests run those steps themselves.
void dismissSplash()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *splash = qobject_cast<TFormSplashScreen *>(w)) {
            splash->TimerSplash()->stop();
            splash->hide();
            splash->deleteLater();
        }
    }
}

// Answers the next login window: fills it and presses OK, or presses Cancel.
void answerLogin(const QString &login, const QString &password, bool ok)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, login, password, ok] {
        TFormLogin *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *login = qobject_cast<TFormLogin *>(w); login && login->isVisible())
                dialog = login;
        }
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        if (ok) {
            dialog->edtLogin()->setText(login);
            dialog->edtPassword()->setText(password);
            dialog->findChild<QPushButton *>(QStringLiteral("actOk"))->click();
        } else {
            dialog->findChild<QPushButton *>(QStringLiteral("actCancel"))->click();
        }
    });
    poll->start(10);
}

void writeSettings(const QString &dataDir, const QList<std::pair<QString, QString>> &values)
{
    TIniXml ini(dataDir + QStringLiteral("settings.vqk"));
    for (const auto &v : values)
        ini.WriteString(v.first, v.second);
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void actionsFollowAccessLevel_data();
    void actionsFollowAccessLevel();
    void noAccessWarnsAndOpensNothing();
    void viewLevelOpensOneUsersWindow();
    void withoutConnectionOnlyFrameActionsWork();
    void missingSettingsFileShowsMessageAndEnds();
    void cancelledLoginEndsProgram();
    void loginShowsUserAndCloseSavesGeometry();
    void storedGeometryAndFullScreen_data();
    void storedGeometryAndFullScreen();
    void colourSchemeIsStored();
    void secondStartEndsAndBringsFirstForward();
    void reportEngineTextsFollowLanguage();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<TFormResources> m_texts;
};

void TestMainWindow::initTestCase()
{
    TFormMainTarvalo::ClosingPauseMs = 0;
}

void TestMainWindow::init()
{
    m_boxes = std::make_unique<MessageBoxSink>();
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    m_texts = std::make_unique<TFormResources>(nullptr);
    writeSettings(m_db->dataDir().path(), {{QStringLiteral("DATABASE/IS_LOCAL"), QStringLiteral("1")},
                                           {QStringLiteral("GENERAL/LANGUAGE"), QStringLiteral("2")}});
    // The administrator's password, as the station setup sets it.
    QVERIFY(m_db->connectShared());
    QVERIFY(TServiceUser::SetSuperuserPassword(kPassword).Success);
    TConnectionFb::ReleaseInstance();
}

void TestMainWindow::cleanup()
{
    dismissSplash();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AccessFixture::releaseManagers();
    TManagerSettings::ReleaseInstance();
    m_texts.reset();
    m_db.reset();
    m_boxes.reset();
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish);
}

void TestMainWindow::actionsFollowAccessLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addRow("none") << 7;
    QTest::addRow("view") << 8;
    QTest::addRow("full") << 10;
}

void TestMainWindow::actionsFollowAccessLevel()
{
    QFETCH(int, level);
    QMap<int, int> levels;
    for (int right : {3, 4, 5, 6, 43, 44, 45, 46, 47, 48, 49})
        levels.insert(right, level);
    QVERIFY(AccessFixture::addUser(*m_db, 501, QStringLiteral("Nowak"), QStringLiteral("Anna"), QStringLiteral("anna")));
    QVERIFY(AccessFixture::addGroup(*m_db, 901, QStringLiteral("Operators"), levels, {501}));
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    dismissSplash();
    AccessFixture::logInAs(501);
    main.ApplyAccessRights();

    // The windows this program holds follow the level of their right.
    for (QAction *a : {main.actManagingUsers, main.actManagingDictionaries, main.actManagingAccess})
        QVERIFY2(a->isEnabled() == (level > 7), qPrintable(a->objectName()));
    // Windows of later subsystems stay visible and disabled whatever the level.
    for (QAction *a : {main.actWeightings, main.actWeightingsSeries, main.actElements, main.actReportCreator,
                       main.actReportTemplates, main.actManagingElemTypes, main.actManagingWeightTypes,
                       main.actManagingSeries, main.actSettings}) {
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY2(a->isVisible(), qPrintable(a->objectName()));
    }
    // The frame's own actions need no right.
    for (QAction *a : {main.actWindowCloseAll, main.actWindowTileHoriz, main.actWindowTileVert, main.actWindowCascade,
                       main.actWindowMax, main.actWindowMin, main.actAppAbout, main.actAppHelp,
                       main.actSupportOnline, main.actAppClose, main.actViewStyleBlue, main.actViewStyleBlack,
                       main.actViewStyleSilver})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(!main.actTerminalList->isVisible());
    QVERIFY(!main.actTerminalList->isEnabled());
    QVERIFY(!main.actWeightingsCustom->isVisible());
}

void TestMainWindow::noAccessWarnsAndOpensNothing()
{
    QVERIFY(AccessFixture::addUser(*m_db, 502, QStringLiteral("Kowal"), QStringLiteral("Jan"), QStringLiteral("jan")));
    QVERIFY(AccessFixture::addGroup(*m_db, 902, QStringLiteral("Guests"), {{6, 7}}, {502}));
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    dismissSplash();
    AccessFixture::logInAs(502);
    main.ApplyAccessRights();
    QVERIFY(!main.actManagingUsers->isEnabled());
    // Run anyway (a shortcut, a stale button): the right is checked again.
    main.actManagingUsers->setEnabled(true);
    main.actManagingUsers->trigger();
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), 1);
    QCOMPARE(m_boxes->last().text, strtxtFormMain006);
    QVERIFY(main.ChildWindows().isEmpty());
}

void TestMainWindow::viewLevelOpensOneUsersWindow()
{
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, 503, 6, 8));
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    dismissSplash();
    AccessFixture::logInAs(503);
    main.ApplyAccessRights();
    QVERIFY(main.actManagingUsers->isEnabled());
    main.actManagingUsers->trigger();
    main.actManagingUsers->trigger();
    QCOMPARE(main.ChildWindows().size(), 1);
    QVERIFY(qobject_cast<TFormUsers *>(main.ChildWindows().first()));
}

void TestMainWindow::withoutConnectionOnlyFrameActionsWork()
{
    QFile::remove(m_db->path());
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    dismissSplash();
    main.show();
    main.DeferredStart(); // no login without a database
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!main.IsTerminating());
    for (QAction *a : {main.actWindowCloseAll, main.actWindowTileHoriz, main.actWindowCascade, main.actAppAbout,
                       main.actAppHelp, main.actViewStyleBlack})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    for (QAction *a : {main.actManagingUsers, main.actManagingDictionaries, main.actManagingAccess,
                       main.actWeightings, main.actElements, main.actReportCreator})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    const QString status = main.ribbonStatusBar->panelText(QStringLiteral("database"));
    QCOMPARE(status, strtxtFormMain010 + QStringLiteral(" - ") + strtxtFormMain002);
    QCOMPARE(main.ribbonStatusBar->panelText(QStringLiteral("user")), strtxtFormMain003);
    QVERIFY(!main.TimerShowScales()->interval() || main.TimerShowScales()->isActive());
}

void TestMainWindow::missingSettingsFileShowsMessageAndEnds()
{
    QFile::remove(m_db->dataDir().path() + QStringLiteral("settings.vqk"));
    // The language file chooses the language of the message, before any setting is read.
    m_db->dataDir().writeFile(QStringLiteral("database/db_lang.vqk"), "DE\n");
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(!main.FormCreate());
    QVERIFY(main.IsTerminating());
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Error);
    QCOMPARE(m_boxes->last().text, TFormResources::TextIn(strtxtNoSettingsFile, LanguageDispatcher::German));
}

void TestMainWindow::cancelledLoginEndsProgram()
{
    const QString settingsFile = m_db->dataDir().path() + QStringLiteral("settings.vqk");
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    dismissSplash();
    main.show();
    const QByteArray before = TestDataDir::readFile(settingsFile);
    answerLogin(QString(), QString(), false);
    main.DeferredStart();
    QVERIFY(main.IsTerminating());
    QVERIFY(!main.TimerShowScales()->isActive());
    // Nothing was written: no last login, no geometry.
    QCOMPARE(TestDataDir::readFile(settingsFile), before);
}

void TestMainWindow::loginShowsUserAndCloseSavesGeometry()
{
    const QString settingsFile = m_db->dataDir().path() + QStringLiteral("settings.vqk");
    {
        TFormMainTarvalo main(TarvaloComposition());
        QVERIFY(main.FormCreate());
        dismissSplash();
        main.show();
        answerLogin(QStringLiteral("admin"), kPassword, true);
        main.DeferredStart();
        QVERIFY(!main.IsTerminating());
        QCOMPARE(main.ribbonStatusBar->panelText(QStringLiteral("database")),
                 strtxtFormMain010 + QStringLiteral(" - ") + strtxtFormMain001);
        QCOMPARE(main.ribbonStatusBar->panelText(QStringLiteral("user")), QStringLiteral("Administrator Tarvalo"));
        // User 1 has full access everywhere.
        QVERIFY(main.actManagingAccess->isEnabled());
        main.resize(900, 700);
        QVERIFY(main.close());
    }
    TIniXml ini(settingsFile);
    QCOMPARE(ini.ReadString(QStringLiteral("GENERAL/LAST_LOGIN")), QStringLiteral("admin"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("FORM_MAIN/SIZE_X"), 0), 900);
    QCOMPARE(ini.ReadInteger(QStringLiteral("FORM_MAIN/SIZE_Y"), 0), 700);
}

void TestMainWindow::storedGeometryAndFullScreen_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::addRow("normal") << false;
    QTest::addRow("full screen") << true;
}

void TestMainWindow::storedGeometryAndFullScreen()
{
    QFETCH(bool, fullScreen);
    writeSettings(m_db->dataDir().path(), {{QStringLiteral("FORM_MAIN/SIZE_X"), QStringLiteral("777")},
                                           {QStringLiteral("FORM_MAIN/SIZE_Y"), QStringLiteral("555")},
                                           {QStringLiteral("GENERAL/FULL_SCREEN"), fullScreen ? "1" : "0"}});
    QFile::remove(m_db->path()); // no login needed for this
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    dismissSplash();
    QCOMPARE(main.isMaximized() || main.windowState().testFlag(Qt::WindowMaximized), fullScreen);
    main.DeferredStart();
    if (!fullScreen)
        QCOMPARE(main.size(), QSize(777, 555));
    else
        QVERIFY(main.size() != QSize(777, 555));
}

void TestMainWindow::colourSchemeIsStored()
{
    QFile::remove(m_db->path());
    writeSettings(m_db->dataDir().path(), {{QStringLiteral("FORM_MAIN/COLOR_SCHEMA_NAME"), QStringLiteral("Silver")}});
    const QString settingsFile = m_db->dataDir().path() + QStringLiteral("settings.vqk");
    {
        TFormMainTarvalo main(TarvaloComposition());
        QVERIFY(main.FormCreate());
        dismissSplash();
        QVERIFY(main.actViewStyleSilver->isChecked());
        main.actViewStyleBlack->trigger();
        QVERIFY(main.actViewStyleBlack->isChecked());
        QCOMPARE(TManagerSettings::GetInstance()->Current()->ColorSchemaName(), QStringLiteral("Black"));
        QVERIFY(main.close());
    }
    TIniXml ini(settingsFile);
    QCOMPARE(ini.ReadString(QStringLiteral("FORM_MAIN/COLOR_SCHEMA_NAME")), QStringLiteral("Black"));
}

void TestMainWindow::secondStartEndsAndBringsFirstForward()
{
    // The real program, twice, on a station without a reachable database (no login).
    QFile::remove(m_db->path());
    const QString program = TestPaths::binDir() + QStringLiteral("/Tarvalo");
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVALO_DATA_DIR"), m_db->dataDir().path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A user of its own keeps this test's instance apart from any other run.
    env.insert(QStringLiteral("USER"), QStringLiteral("tarvalo-test-%1").arg(QCoreApplication::applicationPid()));

    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    QTest::qWait(1500); // running, splash included

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitCode(), 0);
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += first.readAll()).contains("Brought to the front"), 10000);
    QCOMPARE(first.state(), QProcess::Running);

    // A stop request ends it in order.
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(15000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
}

void TestMainWindow::reportEngineTextsFollowLanguage()
{
    writeSettings(m_db->dataDir().path(), {{QStringLiteral("GENERAL/LANGUAGE"), QStringLiteral("3")}});
    QFile::remove(m_db->path());
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    dismissSplash();
    main.RefreshCodeTexts();
    QCOMPARE(ReportTexts::text("previewCaption"), QStringLiteral("Vorschau"));
    QCOMPARE(main.actManagingUsers->text(), QStringLiteral("Benutzer"));
    ReportTexts::resetToDefaults();
}

TARVALO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
