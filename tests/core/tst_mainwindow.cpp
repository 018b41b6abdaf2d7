/*
 * Drives the main window through start, login, rights, ribbon layout, window geometry, settings
 * and database failures. Most tests run it in this process and a few start the built program as a
 * child process. Each in-process test builds a main window from TarvaloComposition, calls
 * FormCreate and puts the splash away. Where a login is needed, it arms answerLogin before
 * DeferredStart, so the login window is answered while DeferredStart waits. init gives every test
 * a fresh test database, a MessageBoxSink whose recorded boxes the tests count, and a settings
 * file; cleanup releases the shared managers and settings before the database goes. The
 * child-process tests read /proc to see which files, sockets and libraries the program holds.
 */
#include "app/uComposition.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerSettings.h"
#include "core/cManagerUsers.h"
#include "core/cServiceUser.h"
#include "core/frmLogin.h"
#include "core/frmMainTarvalo.h"
#include "core/frmSplashScreen.h"
#include "core/frmUsers.h"
#include "core/uBrand.h"
#include "core/uConnectionFb.h"
#include "core/uServiceDb.h"
#include <QSqlRecord>
#include "core/uFrmResource.h"
#include "core/uIniXml.h"
#include "core/uStartDiagnosis.h"
#include "core/uSingleton.h"
#include "masterdata/cItemCustomElement.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "masterdata/frmElement.h"
#include "masterdata/frmElementList.h"
#include "masterdata/frmElementTypes.h"
#include "masterdata/frmWeightingTypes.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "platform/ribbon/mdiwindows.h"
#include "platform/ribbon/ribbon.h"
#include "platform/ribbon/ribbonstatusbar.h"
#include "report/reporttexts.h"
#include "support/accessfixture.h"
#include "support/stationlanguage.h"
#include "support/stationstart.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "scales/cServiceScale.h"
#include "weighing/cManagerReports.h"
#include "weighing/frmScale.h"

#include <QAction>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QSet>
#include <QLocalSocket>
#include <QMenu>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolButton>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {
// The administrator's password, given to the test database in init and typed into the login window
// by answerLogin.
const QString kPassword = QStringLiteral("Sekret-123");

// What a successful login does, without its window: the user is logged in and the
// rights applied.
void logInWithoutWindow(TFormMainTarvalo &main, int userId)
{
    // The fixture logs the user in first, so the rights that ApplyAccessRights then sets are this
    // user's.
    AccessFixture::logInAs(userId);
    main.ApplyAccessRights();
}

// Answers the next login window: fills it and presses OK, or presses Cancel.
void answerLogin(const QString &login, const QString &password, bool ok)
{
    // The timer has no parent and frees itself once it has acted. It checks every 10 ms, so it
    // also fires inside the event loop the login window runs while DeferredStart waits. If no
    // login window ever shows, it keeps polling.
    auto *poll = new QTimer;
    // Everything is captured by value, since answerLogin returns long before the login window
    // exists.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, login, password, ok] {
        TFormLogin *dialog = nullptr;
        // Takes the last visible login window among the top-level widgets and passes over hidden
        // ones.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *login = qobject_cast<TFormLogin *>(w); login && login->isVisible())
                dialog = login;
        }
        // Not up yet: try again on the next tick.
        if (!dialog)
            return;
        // Stopped before the clicks so it cannot act twice on one window. It is freed later rather
        // than here because this handler runs from its own timer's signal.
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

// Whether the process has the file open.
bool openedBy(qint64 pid, const QString &file)
{
    // Each entry of the process's fd folder is a symlink to what the process has open. Comparing
    // with the canonical path lets a file reached through a symlink or a relative path still
    // match.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QString wanted = QFileInfo(file).canonicalFilePath();
    // QDir::System keeps entries whose link does not lead to an ordinary file, such as sockets, in
    // the list.
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == wanted)
            return true;
    }
    return false;
}

// Whether the process listens on a local socket: the running instance does once its
// single-instance guard holds, and a later start then finds it.
bool listensLocally(qint64 pid)
{
    // First collects the inodes of the process's own sockets, then looks for one of them among the
    // listening rows of the process's view of /proc/net/unix.
    QSet<QByteArray> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // readlink does not end the text with a zero, so the buffer is zeroed and at most 63 bytes
        // are read. A failed read (n = -1) gives an empty link, which the socket test never
        // matches.
        char target[64] = {};
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof(target) - 1);
        const QByteArray link(target, n > 0 ? n : 0);
        // A socket descriptor reads like socket:[12345]. mid(8, size - 9) drops the 8 characters
        // of "socket:[" and the closing bracket, leaving 12345 (14 - 9 = 5 characters).
        if (link.startsWith("socket:[") && link.endsWith(']'))
            inodes.insert(link.mid(8, link.size() - 9));
    }
    QFile table(QStringLiteral("/proc/%1/net/unix").arg(pid));
    // No socket at all, or an unreadable table, counts as not listening.
    if (inodes.isEmpty() || !table.open(QIODevice::ReadOnly))
        return false;
    // "Num RefCount Protocol Flags Type St Inode Path"; the flags 00010000 mark a listener.
    const QList<QByteArray> rows = table.readAll().split('\n');
    for (const QByteArray &row : rows) {
        // simplified() folds the column padding into single spaces, so split yields the columns by
        // index: 3 is Flags and 6 is Inode. The header row never matches, because its field 3 is
        // the word Flags.
        const QList<QByteArray> fields = row.simplified().split(' ');
        if (fields.size() >= 7 && fields.at(3) == "00010000" && inodes.contains(fields.at(6)))
            return true;
    }
    return false;
}

// The main window's open child window of that class, or none.
template<typename Window>
Window *childWindow(TFormMainTarvalo &main)
{
    // Returns the first match in the order ChildWindows gives.
    for (QWidget *w : main.ChildWindows())
        if (auto *window = qobject_cast<Window *>(w))
            return window;
    return nullptr;
}

// The terminal list's entry is neither shown nor usable; empty when so, else what is wrong.
QString terminalEntryProblem(TFormMainTarvalo &main)
{
    // Checked in this order, so the first fault found is the one reported. The ribbon search also
    // catches a button left showing while the action itself is hidden.
    if (main.Action(QStringLiteral("actTerminalList"))->isVisible())
        return QStringLiteral("the entry is visible");
    if (main.Action(QStringLiteral("actTerminalList"))->isEnabled())
        return QStringLiteral("the entry is enabled");
    // findChildren searches the whole ribbon, not only a group's button list.
    for (RibbonButton *b : main.ribbon->findChildren<RibbonButton *>()) {
        if (b->action() == main.Action(QStringLiteral("actTerminalList")) && !b->isHidden())
            return QStringLiteral("its ribbon button is shown");
    }
    return QString();
}

// The picture of a ribbon entry, by the name of its file among the ribbon's pictures;
// "-" for none.
QString pictureName(const QIcon &icon)
{
    // A null icon gives "-", so an entry without a picture shows a dash in ribbonLayout's lines.
    if (icon.isNull())
        return QStringLiteral("-");
    // Each candidate is drawn at the same 24×24 size and compared pixel for pixel. The first file
    // that draws the same image names the entry, by its base name (users.png gives users). No
    // match gives "?".
    const QSize size(24, 24);
    const QImage shown = icon.pixmap(size).toImage();
    const QDir pictures(QStringLiteral(":/core/images/ribbon"));
    for (const QString &file : pictures.entryList(QDir::Files)) {
        if (QIcon(pictures.filePath(file)).pixmap(size).toImage() == shown)
            return QFileInfo(file).baseName();
    }
    return QStringLiteral("?");
}

QString entryLine(const QAction *a)
{
    // Builds one line of ribbonLayout. For the close entry it gives: actAppClose close "Close
    // program" Alt+F4. PortableText keeps the shortcut's wording independent of platform and
    // language, so the expected lines can be fixed.
    QString line = QStringLiteral("%1 %2 \"%3\"").arg(a->objectName(), pictureName(a->icon()), a->text());
    if (a->isCheckable())
        line += QStringLiteral(" checkable");
    if (!a->shortcut().isEmpty())
        line += QLatin1Char(' ') + a->shortcut().toString(QKeySequence::PortableText);
    // Shows visibility only; enabled state is not part of the line, so
    // templateButtonsOfferReportAndExcel appends " disabled" itself.
    if (!a->isVisible())
        line += QStringLiteral(" hidden");
    return line;
}

// The ribbon as a user sees it: tabs, their groups and buttons in order, with the
// buttons' menus, then the application menu.
QStringList ribbonLayout(const TFormMainTarvalo &main)
{
    // Indents mark depth: tabs at 0, groups at 2, buttons at 4 and menu items at 6 spaces.
    // ribbonLayoutInOrder compares the result line by line.
    QStringList lines;
    for (RibbonTab *tab : main.ribbon->tabs()) {
        lines << QStringLiteral("tab ") + tab->caption();
        for (RibbonGroup *group : tab->groups()) {
            lines << QStringLiteral("  group ") + group->caption();
            for (RibbonButton *button : group->buttons()) {
                // Any size other than Large is written as small.
                const bool large = button->buttonSize() == RibbonButton::Size::Large;
                lines << QStringLiteral("    %1 %2").arg(large ? QStringLiteral("large") : QStringLiteral("small"),
                                                          entryLine(button->action()));
                if (button->menu()) {
                    for (QAction *item : button->menu()->actions())
                        lines << QStringLiteral("      menu ") + entryLine(item);
                }
            }
        }
    }
    // Separators become section lines carrying their text, and every other item goes through
    // entryLine. Without a menu, no application lines are added.
    if (QMenu *menu = main.ribbon->applicationButton()->menu()) {
        for (QAction *item : menu->actions())
            lines << (item->isSeparator() ? QStringLiteral("application section ") + item->text()
                                          : QStringLiteral("application ") + entryLine(item));
    }
    return lines;
}

void writeSettings(const QString &dataDir, const QList<std::pair<QString, QString>> &values)
{
    // The folder path is joined to the file name with no separator, so it is expected to end with
    // one. Each pair is a key path such as GENERAL/LANGUAGE and its text value.
    TIniXml ini(dataDir + QStringLiteral("settings.vqk"));
    for (const auto &v : values)
        ini.WriteString(v.first, v.second);
}
// The program the build made, and the environment it runs in for a test's station.
QString stationProgram()
{
    // The built program lies in the test binaries' folder; secondStartEndsAndBringsFirstForward
    // checks that it exists before starting it.
    return TestPaths::binDir() + QStringLiteral("/Tarvalo");
}

QProcessEnvironment stationEnvironment(const QString &dataDir)
{
    // Starts from this process's environment so library and display settings carry over. The data
    // folder variable points the program at the test's own files, and the offscreen platform lets
    // it run with no display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVALO_DATA_DIR"), dataDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A user of its own keeps this test's instance apart from any other run.
    env.insert(QStringLiteral("USER"), QStringLiteral("tarvalo-test-%1").arg(QCoreApplication::applicationPid()));
    return env;
}
} // namespace

// Each slot gets a fresh init and cleanup, and each _data slot feeds its rows to the slot of the
// same name.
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
    void terminalEntryNeverOpensAnything();
    void scaleButtonOpensTheScaleWindow_data();
    void scaleButtonOpensTheScaleWindow();
    void withoutConnectionOnlyFrameActionsWork();
    void missingSettingsFileShowsMessageAndEnds();
    void cancelledLoginEndsProgram();
    void loginShowsUserAndCloseSavesGeometry();
    void storedGeometryAndFullScreen_data();
    void storedGeometryAndFullScreen();
    void programIconOnEveryWindow();
    void statusTipLeavesPanels();
    void childKeepsItsTabThroughWindowStates();
    void colourSchemeIsStored();
    void secondStartEndsAndBringsFirstForward_data();
    void secondStartEndsAndBringsFirstForward();
    void startLoadsOnlyWhatItUses();
    void typeAndTemplateButtonsBeforeTheLogin();
    void reportEngineTextsFollowLanguage();
    void entriesWaitForTheLogin();
    void damagedSettingsOpenNoDatabase_data();
    void damagedSettingsOpenNoDatabase();
    void damagedSettingsAreRefusedInOneLanguage_data();
    void damagedSettingsAreRefusedInOneLanguage();
    void unreachableDatabaseSaysWhy_data();
    void unreachableDatabaseSaysWhy();
    void connectionErrorKinds_data();
    void connectionErrorKinds();
    void geometryOffEveryScreenComesBack_data();
    void geometryOffEveryScreenComesBack();
    void masterDataWindowsOpenFromTheRibbon();
    void ribbonLayoutInOrder();
    void everyRowGivesItsEntry_data();
    void everyRowGivesItsEntry();
    void templateButtonsOfferReportAndExcel_data();
    void templateButtonsOfferReportAndExcel();

private:
    // Created anew in init and reset in cleanup, after the managers that use it are released.
    std::unique_ptr<TestDatabase> m_db;
    // Records the message boxes shown, so the tests can count them by kind and read the last one's
    // text.
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<TFormResources> m_texts;
};

void TestMainWindow::initTestCase()
{
    // A static of the main window, set once for the whole run; no test puts it back.
    TFormMainTarvalo::ClosingPauseMs = 0;
}

void TestMainWindow::init()
{
    // Made first and dropped last, so the sink spans every step that might show a box.
    m_boxes = std::make_unique<MessageBoxSink>();
    // The administrator's password as the station setup sets it, in the file every row copies.
    m_db = std::make_unique<TestDatabase>(QStringLiteral("UTF8"), QString(), kPassword);
    // A database that could not be made ends the test here, with its reason.
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    // Created without a parent; it lives until cleanup resets it, after the managers are released.
    m_texts = std::make_unique<TFormResources>(nullptr);
    // Every test starts from a local database and language 2, under which ribbonLayoutInOrder
    // expects English captions. Tests needing another state write over these keys or remove the
    // database file.
    writeSettings(m_db->dataDir().path(), {{QStringLiteral("DATABASE/IS_LOCAL"), QStringLiteral("1")},
                                           {QStringLiteral("GENERAL/LANGUAGE"), QStringLiteral("2")}});
}

void TestMainWindow::cleanup()
{
    // Cleanup also runs after a failed check, so a splash or windows left by a failed test are
    // cleared here too.
    putAwaySplash();
    // Flushes objects handed to deleteLater, such as the login poll timers and closed child
    // windows, before the managers and database they may use are released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The manager and settings singletons go before the database, so none of them is left tied to
    // a database that is about to be deleted.
    AccessFixture::releaseManagers();
    TManagerSettings::ReleaseInstance();
    m_texts.reset();
    m_db.reset();
    m_boxes.reset();
    // The language is shared by the whole process, so a test that switched it must not pass it on
    // to the next test.
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish);
}

void TestMainWindow::actionsFollowAccessLevel_data()
{
    // Each row gives one level to all the test's rights. The test expects them enabled exactly
    // when the level is above 7, the row named none.
    QTest::addColumn<int>("level");
    QTest::addRow("none") << 7;
    QTest::addRow("view") << 8;
    QTest::addRow("own records") << 9;
    QTest::addRow("full") << 10;
}

void TestMainWindow::actionsFollowAccessLevel()
{
    QFETCH(int, level);
    QMap<int, int> levels;
    // These twelve rights get the row's level. Group 901 holds user 501, so that user gets them
    // all.
    for (int right : {3, 4, 5, 6, 43, 44, 45, 46, 47, 48, 49, 50})
        levels.insert(right, level);
    QVERIFY(AccessFixture::addUser(*m_db, 501, QStringLiteral("Nowak"), QStringLiteral("Anna"), QStringLiteral("anna")));
    QVERIFY(AccessFixture::addGroup(*m_db, 901, QStringLiteral("Scale hall"), levels, {501}));
    // The terminal entry is checked both before any login and after it, since the start and the
    // rights each set its state.
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    QString problem = terminalEntryProblem(main);
    QVERIFY2(problem.isEmpty(), qPrintable("after start: " + problem));
    logInWithoutWindow(main, 501);

    // The windows this program holds follow the level of their right.
    for (QAction *a :
         {main.Action(QStringLiteral("actManagingUsers")), main.Action(QStringLiteral("actManagingDictionaries")),
          main.Action(QStringLiteral("actManagingAccess")), main.Action(QStringLiteral("actSettings")),
          main.Action(QStringLiteral("actElements")), main.Action(QStringLiteral("actManagingElemTypes")),
          main.Action(QStringLiteral("actManagingWeightTypes")), main.Action(QStringLiteral("actReportCreator")),
          main.Action(QStringLiteral("actReportTemplates")), main.Action(QStringLiteral("actWeightings")),
          main.Action(QStringLiteral("actWeightingsSeries")), main.Action(QStringLiteral("actManagingSeries"))})
        QVERIFY2(a->isEnabled() == (level > 7), qPrintable(a->objectName()));
    // So do the buttons of the element types (the two built-in ones), under the elements right.
    const QList<QAction *> elementBar = main.Group(QStringLiteral("bmbElements"))->actions();
    QCOMPARE(elementBar.size(), 3);
    for (QAction *a : elementBar)
        QVERIFY2(a->isEnabled() == (level > 7), qPrintable(a->text()));
    // The frame's own actions need no right.
    for (QAction *a :
         {main.Action(QStringLiteral("actWindowCloseAll")), main.Action(QStringLiteral("actWindowTileHoriz")),
          main.Action(QStringLiteral("actWindowTileVert")), main.Action(QStringLiteral("actWindowCascade")),
          main.Action(QStringLiteral("actWindowMax")), main.Action(QStringLiteral("actWindowMin")),
          main.Action(QStringLiteral("actAppAbout")), main.Action(QStringLiteral("actAppHelp")),
          main.Action(QStringLiteral("actSupportOnline")), main.Action(QStringLiteral("actAppClose")),
          main.Action(QStringLiteral("actViewStyleBlue")), main.Action(QStringLiteral("actViewStyleBlack")),
          main.Action(QStringLiteral("actViewStyleSilver"))})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    // Whatever the level of its right, the terminal list's entry stays hidden and disabled.
    QCOMPARE(main.RightOf(main.Action(QStringLiteral("actTerminalList"))), 50);
    // The entry carries right 50, one of the twelve given the row's level, yet it must stay off
    // even at full.
    problem = terminalEntryProblem(main);
    QVERIFY2(problem.isEmpty(), qPrintable("after the login: " + problem));
    QVERIFY(!main.Action(QStringLiteral("actWeightingsCustom"))->isVisible());
    // Every row of the ribbon, by its right.
    for (const TMainEntry &row : main.Composition().entries) {
        // Rows come from the composition the window was built from. An entry not offered is hidden
        // and disabled, and one with no right, or whose right is checked only on running, is
        // enabled at any level. The rest follow the level.
        QAction *a = main.Action(QLatin1String(row.action));
        QVERIFY2(a, row.action);
        QCOMPARE(a->isVisible(), row.offered);
        if (!row.offered)
            QVERIFY2(!a->isEnabled(), row.action);
        else if (row.right == NoRight || row.rightOnRunOnly)
            QVERIFY2(a->isEnabled(), row.action);
        else
            QVERIFY2(a->isEnabled() == (level > AccessLevel::None), row.action);
    }
}

void TestMainWindow::noAccessWarnsAndOpensNothing()
{
    // User 502's only right, 6, is given level 7, the level of the row named none in
    // actionsFollowAccessLevel, so the users entry must be disabled.
    QVERIFY(AccessFixture::addUser(*m_db, 502, QStringLiteral("Kowal"), QStringLiteral("Jan"), QStringLiteral("jan")));
    QVERIFY(AccessFixture::addGroup(*m_db, 902, QStringLiteral("Guests"), {{6, 7}}, {502}));
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    logInWithoutWindow(main, 502);
    QVERIFY(!main.Action(QStringLiteral("actManagingUsers"))->isEnabled());
    // Run anyway (a shortcut, a stale button): the right is checked again.
    main.Action(QStringLiteral("actManagingUsers"))->setEnabled(true);
    main.Action(QStringLiteral("actManagingUsers"))->trigger();
    // Exactly one warning with the no-right text, and no window was opened.
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), 1);
    QCOMPARE(m_boxes->last().text, strtxtFormMain006);
    QVERIFY(main.ChildWindows().isEmpty());
}

void TestMainWindow::viewLevelOpensOneUsersWindow()
{
    // Right 6 at level 8, the view row of actionsFollowAccessLevel, is enough to enable the users
    // entry.
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, 503, 6, 8));
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    logInWithoutWindow(main, 503);
    QVERIFY(main.Action(QStringLiteral("actManagingUsers"))->isEnabled());
    // Triggered twice: the second press must bring forward the window already open, not open a
    // second one.
    main.Action(QStringLiteral("actManagingUsers"))->trigger();
    main.Action(QStringLiteral("actManagingUsers"))->trigger();
    QCOMPARE(main.ChildWindows().size(), 1);
    QVERIFY(qobject_cast<TFormUsers *>(main.ChildWindows().first()));
}

void TestMainWindow::terminalEntryNeverOpensAnything()
{
    // The built-in superuser, through the login window: full access on every right.
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    QString problem = terminalEntryProblem(main);
    QVERIFY2(problem.isEmpty(), qPrintable("after start: " + problem));
    main.show();
    // Armed before DeferredStart, which shows the login window and returns once it has been
    // answered.
    answerLogin(QStringLiteral("admin"), kPassword, true);
    main.DeferredStart();
    // False only when the login went through; a cancelled login sets it, as
    // cancelledLoginEndsProgram shows.
    QVERIFY(!main.IsTerminating());
    problem = terminalEntryProblem(main);
    QVERIFY2(problem.isEmpty(), qPrintable("after the login: " + problem));
    // Run anyway (a shortcut, a stale button): there is nothing behind the entry.
    main.Action(QStringLiteral("actTerminalList"))->setEnabled(true);
    main.Action(QStringLiteral("actTerminalList"))->trigger();
    QVERIFY(main.ChildWindows().isEmpty());
    QVERIFY(m_boxes->texts().isEmpty());
    // A language change refreshes the ribbon, and the rights applied again change nothing.
    main.Action(QStringLiteral("actTerminalList"))->setEnabled(false);
    // Disabling the entry just before these two calls means that any enabled state afterwards
    // could only come from them.
    main.RefreshCodeTexts();
    main.ApplyAccessRights();
    problem = terminalEntryProblem(main);
    QVERIFY2(problem.isEmpty(), qPrintable("after the rights were applied again: " + problem));
}

void TestMainWindow::scaleButtonOpensTheScaleWindow_data()
{
    // The test scale, id 2, is in the test database already; id 301 is inserted by the test.
    QTest::addColumn<int>("scaleId");
    QTest::addColumn<bool>("unattended"); // the scale's AUTOMAT_WEIGHING setting
    QTest::addRow("test scale, unattended setting") << 2 << true;
    QTest::addRow("own scale, unattended setting") << 301 << true;
    QTest::addRow("own scale, operator at the desk") << 301 << false;
}

void TestMainWindow::scaleButtonOpensTheScaleWindow()
{
    QFETCH(int, scaleId);
    QFETCH(bool, unattended);
    // Only ids other than 2 are inserted, not deleted and with author 1.
    if (scaleId != 2)
        QVERIFY(m_db->exec(QStringLiteral("insert into SCALE (ID, NAME, IS_DELETED, ID_AUTHOR) "
                                          "values (:ID, 'Waga wjazdowa', 0, 1)"),
                           {{"ID", scaleId}}));
    const QString settingsFile = m_db->dataDir().path() + QStringLiteral("settings.vqk");
    // Both keys are written through ScaleKey, the same keys the test reads back once the window
    // has closed.
    writeSettings(m_db->dataDir().path(),
                  {{TServiceScale::ScaleKey(scaleId, "IS_ACTIVE"), QStringLiteral("1")},
                   {TServiceScale::ScaleKey(scaleId, "AUTOMAT_WEIGHING"), unattended ? "1" : "0"}});
    {
        // The window lives in its own block so its destructor has run, and everything closing
        // stores is in the file, before the file is read below.
        TFormMainTarvalo main(TarvaloComposition());
        QVERIFY(main.FormCreate());
        putAwaySplash();
        main.show();
        answerLogin(QStringLiteral("admin"), kPassword, true);
        main.DeferredStart();
        QVERIFY(!main.IsTerminating());
        QAction *button = nullptr;
        // The scale's button is found by the scale id kept in its action's data.
        for (QAction *a : main.Group(QStringLiteral("bmbScales"))->actions())
            if (a->data().toInt() == scaleId)
                button = a;
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        button->trigger();
        QCOMPARE(main.ChildWindows().size(), 1);
        auto *window = qobject_cast<TFormScale *>(main.ChildWindows().first());
        // On failure the message names the class that was opened instead of TFormScale.
        QVERIFY2(window, main.ChildWindows().first()->metaObject()->className());
        QCOMPARE(window->GetScaleId(), scaleId);
        // A second press brings the same window forward.
        button->trigger();
        QCOMPARE(main.ChildWindows().size(), 1);
        QVERIFY(m_boxes->texts().isEmpty());
        QVERIFY(main.close());
    }
    // The setting is kept as it was, next to what the scale window stored on closing.
    TIniXml ini(settingsFile);
    QCOMPARE(ini.ReadString(TServiceScale::ScaleKey(scaleId, "AUTOMAT_WEIGHING")),
             unattended ? QStringLiteral("1") : QStringLiteral("0"));
    // A stored width above zero, where 0 is the default when the key is absent.
    QVERIFY(ini.ReadInteger(TServiceScale::ScaleKey(scaleId, "FORM_SIZE_X"), 0) > 0);
}

void TestMainWindow::withoutConnectionOnlyFrameActionsWork()
{
    // Without the database file there is no connection, so no login window is shown and no
    // answerLogin is armed.
    QFile::remove(m_db->path());
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    QString problem = terminalEntryProblem(main);
    QVERIFY2(problem.isEmpty(), qPrintable("after start: " + problem));
    main.show();
    main.DeferredStart(); // no login without a database
    // No modal window is left waiting, so the start finished without asking anything.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!main.IsTerminating());
    problem = terminalEntryProblem(main);
    QVERIFY2(problem.isEmpty(), qPrintable("without a connection: " + problem));
    for (QAction *a :
         {main.Action(QStringLiteral("actWindowCloseAll")), main.Action(QStringLiteral("actWindowTileHoriz")),
          main.Action(QStringLiteral("actWindowCascade")), main.Action(QStringLiteral("actAppAbout")),
          main.Action(QStringLiteral("actAppHelp")), main.Action(QStringLiteral("actViewStyleBlack"))})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    for (QAction *a :
         {main.Action(QStringLiteral("actManagingUsers")), main.Action(QStringLiteral("actManagingDictionaries")),
          main.Action(QStringLiteral("actManagingAccess")), main.Action(QStringLiteral("actWeightings")),
          main.Action(QStringLiteral("actElements")), main.Action(QStringLiteral("actReportCreator"))})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    // Here the panel reads strtxtFormMain010, a dash and strtxtFormMain002; after a login it ends
    // in strtxtFormMain001 instead, as loginShowsUserAndCloseSavesGeometry checks.
    const QString status = main.ribbonStatusBar->panelText(QStringLiteral("database"));
    QCOMPARE(status, strtxtFormMain010 + QStringLiteral(" - ") + strtxtFormMain002);
    // With no one logged in, the user panel shows strtxtFormMain003.
    QCOMPARE(main.ribbonStatusBar->panelText(QStringLiteral("user")), strtxtFormMain003);
    // A timer with a nonzero interval must be running here, whereas after a cancelled login it
    // must be stopped.
    QVERIFY(!main.TimerShowScales()->interval() || main.TimerShowScales()->isActive());
}

void TestMainWindow::missingSettingsFileShowsMessageAndEnds()
{
    QFile::remove(m_db->dataDir().path() + QStringLiteral("settings.vqk"));
    // The language file chooses the language of the message, before any setting is read.
    m_db->dataDir().writeFile(QStringLiteral("database/db_lang.vqk"), "DE\n");
    TFormMainTarvalo main(TarvaloComposition());
    // Without a settings file FormCreate fails and the program ends. Exactly one error box is
    // shown, worded in German as the language file asks.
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
    putAwaySplash();
    main.show();
    // Read before the login, so the file can be compared byte for byte afterwards.
    const QByteArray before = TestDataDir::readFile(settingsFile);
    // Empty texts and Cancel: the login window is dismissed without trying any user.
    answerLogin(QString(), QString(), false);
    main.DeferredStart();
    QVERIFY(main.IsTerminating());
    // A cancelled login leaves the scales timer stopped.
    QVERIFY(!main.TimerShowScales()->isActive());
    // Nothing was written: no last login, no geometry.
    QCOMPARE(TestDataDir::readFile(settingsFile), before);
}

void TestMainWindow::loginShowsUserAndCloseSavesGeometry()
{
    const QString settingsFile = m_db->dataDir().path() + QStringLiteral("settings.vqk");
    {
        // Scoped so the window has closed and been destroyed before the settings are read.
        TFormMainTarvalo main(TarvaloComposition());
        QVERIFY(main.FormCreate());
        putAwaySplash();
        main.show();
        answerLogin(QStringLiteral("admin"), kPassword, true);
        main.DeferredStart();
        QVERIFY(!main.IsTerminating());
        QCOMPARE(main.ribbonStatusBar->panelText(QStringLiteral("database")),
                 strtxtFormMain010 + QStringLiteral(" - ") + strtxtFormMain001);
        // The user panel shows the logged-in administrator's name.
        QCOMPARE(main.ribbonStatusBar->panelText(QStringLiteral("user")), QStringLiteral("Administrator Tarvalo"));
        // User 1 has full access everywhere.
        QVERIFY(main.Action(QStringLiteral("actManagingAccess"))->isEnabled());
        // A new station opens maximised; the user brings it back and sizes it.
        main.showNormal();
        // Resized after showNormal, so this is the normal geometry that close stores: 900 by 700,
        // as read back below.
        main.resize(900, 700);
        QVERIFY(main.close());
    }
    TIniXml ini(settingsFile);
    // The last login keeps the name typed into the login window.
    QCOMPARE(ini.ReadString(QStringLiteral("GENERAL/LAST_LOGIN")), QStringLiteral("admin"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("FORM_MAIN/SIZE_X"), 0), 900);
    QCOMPARE(ini.ReadInteger(QStringLiteral("FORM_MAIN/SIZE_Y"), 0), 700);
}

void TestMainWindow::storedGeometryAndFullScreen_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("fullScreen");
    QTest::addRow("normal") << true << false;
    QTest::addRow("full screen") << true << true;
    // No size stored, so the window opens maximised; with full screen set, full screen also wins
    // over a stored size.
    QTest::addRow("new station") << false << false;
}

void TestMainWindow::storedGeometryAndFullScreen()
{
    QFETCH(bool, stored);
    QFETCH(bool, fullScreen);
    if (stored)
        writeSettings(m_db->dataDir().path(), {{QStringLiteral("FORM_MAIN/SIZE_X"), QStringLiteral("777")},
                                               {QStringLiteral("FORM_MAIN/SIZE_Y"), QStringLiteral("555")}});
    // FULL_SCREEN is written in every row, after the size, as 0 or 1.
    writeSettings(m_db->dataDir().path(), {{QStringLiteral("GENERAL/FULL_SCREEN"), fullScreen ? "1" : "0"}});
    QFile::remove(m_db->path()); // no login needed for this
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    // The state is set already in FormCreate, before show: maximised exactly when full screen is
    // asked for. The new-station row is maximised only later, by DeferredStart, and checks that
    // separately.
    QCOMPARE(main.isMaximized() || main.windowState().testFlag(Qt::WindowMaximized), fullScreen);
    main.show();
    main.DeferredStart();
    if (stored && !fullScreen) {
        QCOMPARE(main.size(), QSize(777, 555));
        QVERIFY(!main.isMaximized());
    } else if (stored) {
        // Full screen: the stored 777×555 must not be the size shown.
        QVERIFY(main.size() != QSize(777, 555));
    } else {
        // No size saved yet: the window takes the screen, and its normal size is the
        // screen's work area too, not a small default that hides child windows.
        QVERIFY(main.windowState().testFlag(Qt::WindowMaximized));
        const QRect area = main.screen()->availableGeometry();
        const QRect normal = main.normalGeometry();
        QVERIFY2(area.contains(normal), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(normal.x()).arg(normal.y())
                                                          .arg(normal.width()).arg(normal.height())));
        // Integer division at 9/10: a 1280×1024 work area needs a normal size of at least
        // 1152×921.
        QVERIFY(normal.width() >= area.width() * 9 / 10);
        QVERIFY(normal.height() >= area.height() * 9 / 10);
        // QTRY_VERIFY waits, as the platform may apply the maximised size only after later events.
        QTRY_VERIFY(main.width() >= area.width() * 9 / 10);
    }
}

void TestMainWindow::programIconOnEveryWindow()
{
    // QIcon has no equality of its own, so each icon is drawn at 32×32 and the images are
    // compared.
    const auto picture = [](const QIcon &icon) { return icon.pixmap(QSize(32, 32)).toImage(); };
    const QImage own = picture(ProgramIcon());
    QVERIFY(!own.isNull());
    // Not the toolkit's picture for a window without an icon.
    QVERIFY(own != picture(QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton)));

    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    main.show();
    answerLogin(QStringLiteral("admin"), kPassword, true);
    main.DeferredStart();
    QVERIFY(!main.IsTerminating());
    // Both the main window's icon and the application's default, which windows without their own
    // icon use.
    QCOMPARE(picture(main.windowIcon()), own);
    QCOMPARE(picture(QApplication::windowIcon()), own);
    main.Action(QStringLiteral("actManagingUsers"))->trigger();
    QCOMPARE(main.ChildWindows().size(), 1);
    // The child's frame is its QMdiSubWindow parent, which carries the icon in its title.
    auto *frame = qobject_cast<QMdiSubWindow *>(main.ChildWindows().first()->parentWidget());
    QVERIFY(frame);
    QCOMPARE(picture(frame->windowIcon()), own);
    // A login window in closing mode is only constructed, not shown; its icon must already be set.
    TFormLogin login(&main, TFormLogin::ModeClosing);
    QCOMPARE(picture(login.windowIcon()), own);
}

void TestMainWindow::statusTipLeavesPanels()
{
    // No database, so no login is needed to reach the ribbon.
    QFile::remove(m_db->path());
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    main.show();
    main.DeferredStart();
    QWidget *database = main.ribbonStatusBar->panel(QStringLiteral("database"));
    QVERIFY(database->isVisible());
    // A hovered entry's hint travels up to the main window.
    RibbonButton *about = nullptr;
    for (RibbonButton *b : main.ribbon->findChildren<RibbonButton *>())
        if (b->action() == main.Action(QStringLiteral("actAppAbout")))
            about = b;
    QVERIFY(about);
    QStatusTipEvent tip(QStringLiteral("Close window"));
    // Sent straight to the button; a status tip event that is not handled travels up through the
    // parents. The text is arbitrary; what matters is that the status bar shows none of it and
    // keeps its panels.
    QCoreApplication::sendEvent(about, &tip);
    QVERIFY(main.ribbonStatusBar->currentMessage().isEmpty());
    QVERIFY(database->isVisible());
    QCOMPARE(main.ribbonStatusBar->panelText(QStringLiteral("database")),
             strtxtFormMain010 + QStringLiteral(" - ") + strtxtFormMain002);
}

void TestMainWindow::childKeepsItsTabThroughWindowStates()
{
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    main.show();
    answerLogin(QStringLiteral("admin"), kPassword, true);
    main.DeferredStart();
    QVERIFY(!main.IsTerminating());
    // Waits until the window is exposed, so maximising and minimising below act on a real window
    // state.
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.Action(QStringLiteral("actManagingUsers"))->trigger();
    QCOMPARE(main.ChildWindows().size(), 1);
    QWidget *users = main.ChildWindows().first();
    auto *frame = qobject_cast<QMdiSubWindow *>(users->parentWidget());
    QVERIFY(frame);
    // Processes pending events first, since the ribbon follows window-state changes through them.
    // A failed check leaves only the lambda; QTest still records the failure, and the step's name
    // says where it happened.
    const auto keepsTab = [&](const char *step) {
        QCoreApplication::processEvents();
        QVERIFY2(main.ribbon->mergedChild() == users, step);
        QVERIFY2(main.ribbon->mergedTab(), step);
        QVERIFY2(main.ribbon->currentTab() == main.ribbon->mergedTab(), step);
        QVERIFY2(main.ribbon->isTabVisible(main.ribbon->mergedTab()), step);
    };
    keepsTab("opened");
    main.Action(QStringLiteral("actWindowMax"))->trigger();
    QVERIFY(frame->isMaximized());
    keepsTab("maximised");
    main.Action(QStringLiteral("actWindowMin"))->trigger();
    QVERIFY(frame->isMinimized());
    keepsTab("minimised");
    // Restored from its button on the window bar.
    QToolButton *button = main.GetWindowsBar()->buttonFor(frame);
    QVERIFY(button);
    button->click();
    QVERIFY(!frame->isMinimized());
    keepsTab("restored");
    // Through the frame directly rather than the ribbon: maximised, then back to normal.
    frame->showMaximized();
    frame->showNormal();
    keepsTab("maximised and restored");
}

void TestMainWindow::colourSchemeIsStored()
{
    QFile::remove(m_db->path());
    // Silver is stored before the start, so the window must check the Silver entry on its own.
    writeSettings(m_db->dataDir().path(), {{QStringLiteral("FORM_MAIN/COLOR_SCHEMA_NAME"), QStringLiteral("Silver")}});
    const QString settingsFile = m_db->dataDir().path() + QStringLiteral("settings.vqk");
    {
        TFormMainTarvalo main(TarvaloComposition());
        QVERIFY(main.FormCreate());
        putAwaySplash();
        QVERIFY(main.Action(QStringLiteral("actViewStyleSilver"))->isChecked());
        main.Action(QStringLiteral("actViewStyleBlack"))->trigger();
        QVERIFY(main.Action(QStringLiteral("actViewStyleBlack"))->isChecked());
        // The settings object takes the new name at once, and the file gets it once the window
        // closes.
        QCOMPARE(TManagerSettings::GetInstance()->Current()->ColorSchemaName(), QStringLiteral("Black"));
        QVERIFY(main.close());
    }
    TIniXml ini(settingsFile);
    QCOMPARE(ini.ReadString(QStringLiteral("FORM_MAIN/COLOR_SCHEMA_NAME")), QStringLiteral("Black"));
}

void TestMainWindow::secondStartEndsAndBringsFirstForward_data()
{
    QTest::addColumn<bool>("deepHome"); // no runtime folder; home and temporary folder of 120 characters
    QTest::addRow("the session's folders") << false;
    QTest::addRow("deep home, no runtime folder") << true;
}

void TestMainWindow::secondStartEndsAndBringsFirstForward()
{
    QFETCH(bool, deepHome);
    // The real program, twice, on a station without a reachable database (no login).
    QFile::remove(m_db->path());
    const QString program = stationProgram();
    // A program that was not built fails here with its path.
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QProcessEnvironment env = stationEnvironment(m_db->dataDir().path());
    // Made in every row but used only for deepHome; it is removed with its contents when the test
    // ends.
    QTemporaryDir home;
    if (deepHome) {
        QVERIFY(home.isValid());
        QString deep = home.path() + QStringLiteral("/home");
        // Appends /user until the path has at least 120 characters, more than the 108 bytes a Unix
        // socket address holds on Linux, so no socket path built under HOME or TMPDIR fits.
        while (deep.size() < 120)
            deep += QStringLiteral("/user");
        QVERIFY(QDir().mkpath(deep));
        // Owner-only access, as a runtime folder has.
        QVERIFY(QFile::setPermissions(deep, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        env.insert(QStringLiteral("HOME"), deep);
        env.insert(QStringLiteral("TMPDIR"), deep);
        // With these removed, no folder from the session is left to use, only HOME and TMPDIR.
        for (const char *name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
            env.remove(QString::fromLatin1(name));
    }

    QProcess first;
    first.setProcessEnvironment(env);
    // Merged channels, so the first instance's "Brought to the front" is read whether it goes to
    // standard output or standard error.
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    // Running: its guard holds and it listens for later starts.
    QTRY_VERIFY_WITH_TIMEOUT(listensLocally(first.processId()), 60000);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    // The second start must end by itself, with status 0, within 15 s.
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitCode(), 0);
    QByteArray output;
    // readAll empties the buffer, so each poll appends to output, and a message split across two
    // reads still matches.
    QTRY_VERIFY_WITH_TIMEOUT((output += first.readAll()).contains("Brought to the front"), 10000);
    QCOMPARE(first.state(), QProcess::Running);

    // A stop request ends it in order.
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(15000));
    // QProcess reports a process ended by a signal as CrashExit, so NormalExit shows that the
    // program caught SIGTERM and returned through its own exit.
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
}

void TestMainWindow::startLoadsOnlyWhatItUses()
{
    // The real program up to its database: the libraries of TCP indicators, charts and
    // passwords, and the image readers, come with their first use, not with the start.
    QProcess station;
    // The test database is left in place, so the program gets as far as opening it.
    station.setProcessEnvironment(stationEnvironment(m_db->dataDir().path()));
    // Forwarded channels: the program's output goes to the test's own, and nothing is read from
    // it.
    station.setProcessChannelMode(QProcess::ForwardedChannels);
    station.start(stationProgram(), {});
    QVERIFY(station.waitForStarted());
    const QString mapsPath = QStringLiteral("/proc/%1/maps").arg(station.processId());
    QByteArray maps;
    // Reads the process's map of loaded files anew on each call. An unreadable map, as after the
    // process has ended, gives empty and so fails the wait.
    const auto readMaps = [&] {
        QFile file(mapsPath);
        maps = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return maps;
    };
    // The database engine is loaded once the main window opens the database.
    QTRY_VERIFY_WITH_TIMEOUT(readMaps().contains("libEngine12"), 15000);
    // The widgets library is loaded by then, which shows the map read is a real one.
    QVERIFY(maps.contains("libQt6Widgets"));
    for (const char *library : {"libQt6Network", "libQt6Charts", "libcrypto", "libtarvalo_tcplink", "libtarvalo_charts",
                                "plugins/imageformats/"})
        QVERIFY2(!maps.contains(library), library);
    // Its orderly end asks for a login here; what it loads is all this test looks at.
    station.kill();
    // kill sent SIGKILL, so the end is awaited without any orderly shutdown.
    QVERIFY(station.waitForFinished(15000));
}

void TestMainWindow::typeAndTemplateButtonsBeforeTheLogin()
{
    // The station's own element types and report templates, saved as its users save them.
    QVERIFY(m_db->connectShared());
    // Saves from this test process through the shared connection, as user 1, before the program is
    // started.
    AccessFixture::logInAs(1);
    TManagerElemAttribTypes *types = TManagerElemAttribTypes::GetInstance();
    types->GetElementTypesDataSource();
    TResultRec saved;
    for (const QString &name : {QStringLiteral("Trailers"), QStringLiteral("Containers")}) {
        // The new type's code comes back in saved.Code and picks the type to rename.
        types->AddElementType(saved);
        types->EditElementTypes().At(saved.Code)->SetName(name);
    }
    // One save for both new types, by user 1; saved carries the success flag and the message.
    types->SaveAll(1, saved);
    QVERIFY2(saved.Success, qPrintable(saved.Msg));
    // true puts the template in the menu; Kept aside is saved with false and must get no button.
    TManagerReports::GetInstance()->SaveTemplate(QStringLiteral("Daily trucks"), true, saved, false);
    QVERIFY2(saved.Success, qPrintable(saved.Msg));
    TManagerReports::GetInstance()->SaveTemplate(QStringLiteral("Kept aside"), false, saved, false);
    QVERIFY2(saved.Success, qPrintable(saved.Msg));
    // The program opens the local database on its own.
    TSingletons::ReleaseAll();

    // The real program; the probe lists the main window's buttons once the login window
    // has painted, and then ends the program as a cancelled login does.
    QProcessEnvironment env = stationEnvironment(m_db->dataDir().path());
    // QT_PLUGIN_PATH points at the test's probe plugins, and QT_QPA_GENERIC_PLUGINS loads the one
    // named startprobe, with its argument buttons, into the program.
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), TestPaths::binDir() + QStringLiteral("/probes"));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("startprobe:buttons"));
    QProcess station;
    station.setProcessEnvironment(env);
    // Only standard error is forwarded; standard output is kept, since the probe writes its lines
    // there.
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    station.start(stationProgram(), {});
    // The program must end by itself within 60 s.
    QVERIFY(station.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(station.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The probe's line for the login window shows the listing was made while that window was up;
    // on failure all lines are printed.
    QVERIFY2(lines.contains(QStringLiteral("shown TFormLogin")), qPrintable(lines.join(QLatin1Char('\n'))));
    // Built-in and own element types, and the template for the menu, each with its
    // button; behind the login window none can be used yet.
    for (const QString &caption : {QStringLiteral("Contractors"), QStringLiteral("Trailers"),
                                   QStringLiteral("Containers"), QStringLiteral("Daily trucks")})
        QVERIFY2(lines.contains(QStringLiteral("button disabled ") + caption), qPrintable(caption));
    // Kept aside, saved without the menu flag, must not end any line.
    for (const QString &line : lines)
        QVERIFY2(!line.endsWith(QLatin1String(" Kept aside")), qPrintable(line));
}

void TestMainWindow::reportEngineTextsFollowLanguage()
{
    // Language 3 and no database; the texts expected below are German.
    writeSettings(m_db->dataDir().path(), {{QStringLiteral("GENERAL/LANGUAGE"), QStringLiteral("3")}});
    QFile::remove(m_db->path());
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    // The refresh passes the language to the report engine's texts as well as to the ribbon's
    // captions.
    main.RefreshCodeTexts();
    QCOMPARE(ReportTexts::text("previewCaption"), QStringLiteral("Vorschau"));
    QCOMPARE(main.Action(QStringLiteral("actManagingUsers"))->text(), QStringLiteral("Benutzer"));
    // ReportTexts is global and cleanup does not reset it, so this test puts its defaults back
    // itself.
    ReportTexts::resetToDefaults();
}

void TestMainWindow::entriesWaitForTheLogin()
{
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    // The database is open already after FormCreate, before any login.
    QVERIFY(TConnectionFb::GetInstance()->IsConnected());
    // Behind the login window nothing that needs a right is usable yet.
    for (QAction *a :
         {main.Action(QStringLiteral("actManagingUsers")), main.Action(QStringLiteral("actManagingDictionaries")),
          main.Action(QStringLiteral("actManagingAccess")), main.Action(QStringLiteral("actSettings"))})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    // About needs no right, so it works behind the login window too.
    QVERIFY(main.Action(QStringLiteral("actAppAbout"))->isEnabled());
    main.show();
    answerLogin(QStringLiteral("admin"), kPassword, true);
    main.DeferredStart();
    QVERIFY(!main.IsTerminating());
    for (QAction *a :
         {main.Action(QStringLiteral("actManagingUsers")), main.Action(QStringLiteral("actManagingDictionaries")),
          main.Action(QStringLiteral("actManagingAccess"))})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    // A good start shows no error box.
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 0);
}

void TestMainWindow::damagedSettingsOpenNoDatabase_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("named"); // the database the message names ("local": the station's file)
    QTest::addColumn<QString>("where");
    const QByteArray remote = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION>\n<DATABASE><IS_LOCAL>0"
                              "</IS_LOCAL><SERVER>scales-srv</SERVER><PATH>/data/tarvalo.fdb</PATH></DATABASE>\n";
    // Cut off inside a tag: the line reported depends on where the reader stops, so only "line "
    // is required.
    QTest::addRow("shared server, file cut off") << remote + "<GENERAL><LANGUAGE>2</LANG"
                                                << "scales-srv:/data/tarvalo.fdb" << "line ";
    QTest::addRow("shared server, stray bytes") << remote + "<GENERAL>\x01</GENERAL></CONFIGURATION>\n"
                                                << "scales-srv:/data/tarvalo.fdb" << "line 4";
    QByteArray deep = remote;
    for (int i = 0; i < 40; ++i)
        deep += "<A>";
    QTest::addRow("shared server, nested too deeply") << deep << "scales-srv:/data/tarvalo.fdb" << "line 4";
    QTest::addRow("local database, unclosed root")
        << QByteArray("<?xml version=\"1.0\"?>\n<CONFIGURATION><DATABASE><IS_LOCAL>1</IS_LOCAL></DATABASE>\n")
        << "local" << "line ";
    // Not XML from the first line, so no database can be named; the message says the database
    // cannot be read from the file.
    QTest::addRow("nothing readable") << QByteArray("\x89PNG garbage\n") << "" << "line 1";
}

void TestMainWindow::damagedSettingsOpenNoDatabase()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, named);
    QFETCH(QString, where);
    const QString settingsFile = m_db->dataDir().writeFile(QStringLiteral("settings.vqk"), content);
    {
        TFormMainTarvalo main(TarvaloComposition());
        QVERIFY(main.FormCreate());
        putAwaySplash();
        // The settings count as damaged, yet FormCreate still succeeds.
        QVERIFY(main.SettingsDamaged());
        // The defaults would name the local database, which exists here: it stays closed.
        QVERIFY(QFile::exists(m_db->path()));
        QVERIFY(!TConnectionFb::GetInstance()->IsConnected());
        // No connection parameters were even set, so the defaults were never used.
        QVERIFY(TConnectionFb::GetInstance()->Params().isEmpty());
        main.show();
        main.DeferredStart();
        QVERIFY(!main.IsTerminating());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m_boxes->count(MessageBoxKind::Error), 1);
        const QString text = m_boxes->last().text;
        // The message names the file, where the reader stopped and a column, then the database the
        // file named, or that none can be read from it.
        QVERIFY2(text.contains(settingsFile), qPrintable(text));
        QVERIFY2(text.contains(where) && text.contains(QLatin1String("column")), qPrintable(text));
        if (named == QLatin1String("local"))
            QVERIFY2(text.contains(TConnectionFb::LocalDatabasePath()), qPrintable(text));
        else if (!named.isEmpty())
            QVERIFY2(text.contains(named), qPrintable(text));
        else
            QVERIFY2(text.contains(QLatin1String("cannot be read from it")), qPrintable(text));
        // Only strtxtFormMain002, without the strtxtFormMain010 prefix the panel shows when a good
        // file finds no database.
        QCOMPARE(main.ribbonStatusBar->panelText(QStringLiteral("database")), strtxtFormMain002);
        QVERIFY(!main.Action(QStringLiteral("actManagingUsers"))->isEnabled());
        QVERIFY(main.Action(QStringLiteral("actAppAbout"))->isEnabled());
        // Given a size as a user might, so that closing has geometry to store; the file must stay
        // untouched all the same.
        main.resize(640, 480);
        QVERIFY(main.close());
    }
    // Kept for its repair, byte for byte.
    QCOMPARE(TestDataDir::readFile(settingsFile), content);
}

void TestMainWindow::damagedSettingsAreRefusedInOneLanguage_data()
{
    QTest::addColumn<QByteArray>("languageFile"); // empty: none
    QTest::addColumn<QString>("said");            // the station's own words about the file
    // The message is expected in the language file's language, not in the language 2 that the
    // damaged file names.
    QTest::addRow("Polish station") << QByteArray("PL\n")
                                    << "Plik ustawień jest uszkodzony. Plik ustawień %1 nie jest poprawnym plikiem XML "
                                       "(wiersz 3, kolumna %2: %3).";
    QTest::addRow("German station") << QByteArray("DE\n")
                                    << "Die Einstellungsdatei ist beschädigt. Die Einstellungsdatei %1 ist kein "
                                       "gültiges XML (Zeile 3, Spalte %2: %3).";
    QTest::addRow("English station") << QByteArray("EN\n")
                                     << "The settings file is damaged. The settings file %1 is not valid XML (line 3, "
                                        "column %2: %3).";
    // Without a language file the station speaks English.
    QTest::addRow("English station without a language file")
        << QByteArray()
        << "The settings file is damaged. The settings file %1 is not valid XML (line 3, column %2: %3).";
}

// A settings file that cannot be read leaves the station in the language file's default,
// and its refusal is in that language as a whole: the station's words and the XML
// reader's (Qt's translation), never the reader's words in another language.
void TestMainWindow::damagedSettingsAreRefusedInOneLanguage()
{
    QFETCH(QByteArray, languageFile);
    QFETCH(QString, said);
    // An empty row means no language file is written.
    if (!languageFile.isEmpty())
        m_db->dataDir().writeFile(QStringLiteral("database/db_lang.vqk"), languageFile);
    const QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION>\n"
                               "<GENERAL><LANGUAGE>2</LANG></GENERAL>\n</CONFIGURATION>\n";
    const QString settingsFile = m_db->dataDir().writeFile(QStringLiteral("settings.vqk"), content);
    QString text;
    {
        TFormMainTarvalo main(TarvaloComposition());
        QVERIFY(main.FormCreate());
        putAwaySplash();
        QVERIFY(main.SettingsDamaged());
        main.show();
        main.DeferredStart();
        QCOMPARE(m_boxes->count(MessageBoxKind::Error), 1);
        text = m_boxes->last().text;
        QVERIFY(main.close());
    }
    // The reader's reason as Qt words it in the station's language, and in English.
    const auto parse = [&content](QString *reason, int *column) {
        int line = 0;
        QDomDocument().setContent(content, reason, &line, column);
    };
    QString reason;
    int column = 0;
    // In the language the station is in now, after the main window has gone.
    parse(&reason, &column);
    QString english;
    {
        // StationLanguage switches to English for this block and back when it ends.
        const StationLanguage inEnglish(LanguageDispatcher::English);
        // The same bytes again, so column is written with the value it already has.
        parse(&english, &column);
    }
    QVERIFY(!reason.isEmpty());
    // English rows: Qt's reason is the English one. Other rows: it must differ from English, and
    // the English wording must appear nowhere in the message.
    if (said.startsWith(QLatin1String("The ")))
        QCOMPARE(reason, english);
    else
        QVERIFY2(reason != english && !text.contains(english), qPrintable(reason));
    // Fills in the file path, the column and the reason in that order. The message must start with
    // this line and a newline, so more may follow.
    const QString expected = said.arg(settingsFile).arg(column).arg(reason);
    QVERIFY2(text.startsWith(expected + QLatin1Char('\n')), qPrintable(text + QStringLiteral("\n") + expected));
}

void TestMainWindow::unreachableDatabaseSaysWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected"); // a part of the message
    QTest::addRow("missing file") << "missing" << "does not exist";
    QTest::addRow("open in another program") << "locked" << "open in another program";
    // A port with no server behind it and a name that does not resolve both read as a server that
    // does not answer.
    QTest::addRow("server down") << "server down" << "does not answer";
    QTest::addRow("no such server") << "no such host" << "does not answer";
}

void TestMainWindow::unreachableDatabaseSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    // Declared outside the branches so it can be stopped after the window has gone.
    QProcess holder;
    if (kind == QLatin1String("missing")) {
        QFile::remove(m_db->path());
    } else if (kind == QLatin1String("locked")) {
        // Another program holds the local database with the embedded engine.
        holder.start(QStringLiteral("isql-fb"), {QStringLiteral("-user"), QStringLiteral("sysdba"), m_db->path()});
        // The engine's command-line tool opens the file as user sysdba with the embedded engine,
        // and holds it until its input closes.
        QVERIFY(holder.waitForStarted());
        // A query makes it actually open the database; the test then waits up to 60 s until /proc
        // shows the file among the tool's descriptors.
        holder.write("select 1 from rdb$database;\n");
        QTRY_VERIFY_WITH_TIMEOUT(openedBy(holder.processId(), m_db->path()), 60000);
    } else {
        // Remote settings: a host and port with no server behind them, or a host under .invalid, a
        // name that never resolves.
        writeSettings(m_db->dataDir().path(),
                      {{QStringLiteral("DATABASE/IS_LOCAL"), QStringLiteral("0")},
                       {QStringLiteral("DATABASE/SERVER"), kind == QLatin1String("server down")
                                                               ? QStringLiteral("127.0.0.1/3999")
                                                               : QStringLiteral("no-such-host.invalid")},
                       {QStringLiteral("DATABASE/PATH"), QStringLiteral("/data/tarvalo.fdb")}});
    }
    {
        TFormMainTarvalo main(TarvaloComposition());
        QVERIFY(main.FormCreate());
        putAwaySplash();
        // FormCreate already failed to connect.
        QVERIFY(!TConnectionFb::GetInstance()->IsConnected());
        main.show();
        main.DeferredStart();
        QVERIFY(!main.IsTerminating());
        QCOMPARE(m_boxes->count(MessageBoxKind::Error), 1);
        const QString text = m_boxes->last().text;
        QVERIFY2(text.contains(expected), qPrintable(text));
        // The message gives the reason and says the program goes on without a database;
        // StartProblem keeps the very same text.
        QVERIFY2(text.contains(QLatin1String("runs without a database")), qPrintable(text));
        QCOMPARE(main.StartProblem(), text);
        // The database panel ends with strtxtFormMain002, whatever comes before it.
        QVERIFY(main.ribbonStatusBar->panelText(QStringLiteral("database")).endsWith(strtxtFormMain002));
        for (QAction *a :
             {main.Action(QStringLiteral("actManagingUsers")), main.Action(QStringLiteral("actManagingDictionaries")),
              main.Action(QStringLiteral("actManagingAccess"))})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(main.close());
    }
    // Closing the tool's input ends it; if it has not ended within 10 s, it is killed.
    if (holder.state() != QProcess::NotRunning) {
        holder.closeWriteChannel();
        if (!holder.waitForFinished(10000))
            holder.kill();
        holder.waitForFinished(5000);
    }
}

void TestMainWindow::connectionErrorKinds_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("problem");
    using P = TStartDiagnosis::Problem;
    // An empty error means no problem, and ConnectionMessage then gives an empty text.
    QTest::addRow("none") << "" << int(P::None);
    // A missing file is recognised both in the program's own wording and in the engine's.
    QTest::addRow("our own missing file")
        << "The local database /x/Tarvalo.fdb does not exist." << int(P::DatabaseMissing);
    QTest::addRow("server's missing file")
        << "Cannot open the database /x.fdb: I/O error during \"open\" operation for file \"/x.fdb\" - Error while "
           "trying to open file - No such file or directory"
        << int(P::DatabaseMissing);
    QTest::addRow("held by another engine")
        << "I/O error during \"lock\" operation for file \"/x.fdb\" - Database already opened with engine instance, "
           "incompatible with current"
        << int(P::DatabaseLocked);
    QTest::addRow("wrong password")
        << "Your user name and password are not defined. Ask your database administrator to set up a Firebird login."
        << int(P::LoginRefused);
    QTest::addRow("connection refused")
        << "Unable to complete network request to host \"127.0.0.1\". - Failed to establish a connection."
        << int(P::ServerUnreachable);
    QTest::addRow("no server set") << "No database server is set for the remote database /x.fdb."
                                   << int(P::ServerUnreachable);
    // The lock folder rows are built from EngineLockFolder, so Classify must recognise that folder
    // in each of three forms of error.
    const QString lockFolder = TConnectionFb::EngineLockFolder();
    QTest::addRow("engine's lock folder refused")
        << QStringLiteral("Cannot open the database /x.fdb: operating system directive access failed - Permission "
                          "denied - %1/ Error opening database")
               .arg(lockFolder)
        << int(P::LockFolderRefused);
    // Here the folder name runs straight into a temporary suffix, and it still counts.
    QTest::addRow("engine's lock folder cannot be made")
        << QStringLiteral("Cannot open the database /x.fdb: Can not access lock files directory %1.tmp.O9rGfS Error "
                          "opening database")
               .arg(lockFolder)
        << int(P::LockFolderRefused);
    QTest::addRow("engine's lock folder is a file")
        << QStringLiteral("operating system directive access failed - Not a directory - %1/").arg(lockFolder)
        << int(P::LockFolderRefused);
    // The same kind of engine error about another folder is not a lock folder problem.
    QTest::addRow("another folder refused")
        << "operating system directive open failed - Permission denied - /srv/elsewhere/x.fdb" << int(P::Other);
    // The engine's no-reason text, wrapped as the program reports it.
    QTest::addRow("engine gave no reason")
        << QStringLiteral("Cannot open the database /x.fdb: %1 (Error opening database)")
               .arg(QLatin1String(TConnectionFb::NoEngineReason))
        << int(P::NoReason);
    QTest::addRow("anything else") << "internal Firebird consistency check" << int(P::Other);
}

void TestMainWindow::connectionErrorKinds()
{
    QFETCH(QString, error);
    QFETCH(int, problem);
    // Problem values cross the data table as ints, because the column is declared as int.
    QCOMPARE(int(TStartDiagnosis::Classify(error)), problem);
    // Builds the user's message from the kind, the database srv:/x.fdb, the user TARVALO and the
    // raw error.
    const QString text = TStartDiagnosis::ConnectionMessage(TStartDiagnosis::Problem(problem),
                                                            QStringLiteral("srv:/x.fdb"), QStringLiteral("TARVALO"),
                                                            error);
    QCOMPARE(text.isEmpty(), problem == int(TStartDiagnosis::Problem::None));
    if (problem != int(TStartDiagnosis::Problem::None))
        QVERIFY2(text.contains(QLatin1String("srv:/x.fdb")), qPrintable(text));
    if (problem == int(TStartDiagnosis::Problem::LoginRefused))
        QVERIFY2(text.contains(QLatin1String("TARVALO")), qPrintable(text));
    // The engine's lock folder is named, and never an empty reason or the engine's words.
    if (problem == int(TStartDiagnosis::Problem::LockFolderRefused) || problem == int(TStartDiagnosis::Problem::NoReason))
        QVERIFY2(text.contains(TConnectionFb::EngineLockFolder()), qPrintable(text));
    if (problem == int(TStartDiagnosis::Problem::LockFolderRefused))
        QVERIFY2(!text.contains(QLatin1String("operating system directive")), qPrintable(text));
    if (problem == int(TStartDiagnosis::Problem::NoReason))
        QVERIFY2(!text.contains(QLatin1String(TConnectionFb::NoEngineReason)), qPrintable(text));
}

void TestMainWindow::geometryOffEveryScreenComesBack_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("moved");
    QTest::addRow("on the screen") << QPoint(20, 30) << QSize(600, 450) << false;
    QTest::addRow("far right") << QPoint(5000, 30) << QSize(600, 450) << true;
    QTest::addRow("far left and up") << QPoint(-3000, -2000) << QSize(600, 450) << true;
    // On an 800×600 work area, for example, a window at 795,595 would show only 5 by 5 pixels.
    QTest::addRow("only a sliver left") << QPoint(795, 595) << QSize(600, 450) << true;
    // Larger than the screen both ways, so it must also be shrunk to fit.
    QTest::addRow("larger than the screen") << QPoint(9000, 9000) << QSize(4000, 3000) << true;
}

void TestMainWindow::geometryOffEveryScreenComesBack()
{
    QFETCH(QPoint, stored);
    QFETCH(QSize, size);
    QFETCH(bool, moved);
    writeSettings(m_db->dataDir().path(), {{QStringLiteral("FORM_MAIN/POS_X"), QString::number(stored.x())},
                                           {QStringLiteral("FORM_MAIN/POS_Y"), QString::number(stored.y())},
                                           {QStringLiteral("FORM_MAIN/SIZE_X"), QString::number(size.width())},
                                           {QStringLiteral("FORM_MAIN/SIZE_Y"), QString::number(size.height())}});
    QFile::remove(m_db->path()); // no login needed for this
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    // The window is never shown; the geometry is checked as the start set it.
    main.DeferredStart();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (!moved) {
        // A window on the screen keeps exactly what was stored.
        QCOMPARE(main.pos(), stored);
        QCOMPARE(main.size(), size);
    } else {
        // When moved, the frame's top-left must lie in the primary screen's work area and the
        // window must be no larger than that area.
        QVERIFY2(screen.contains(main.frameGeometry().topLeft()), qPrintable(QStringLiteral("%1,%2").arg(main.x()).arg(main.y())));
        QVERIFY(main.width() <= screen.width() && main.height() <= screen.height());
    }
}

void TestMainWindow::masterDataWindowsOpenFromTheRibbon()
{
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    main.show();
    answerLogin(QStringLiteral("admin"), kPassword, true);
    main.DeferredStart();
    QVERIFY(!main.IsTerminating());
    // The button of a built-in element type opens the element list of that type.
    QAction *contractors = nullptr;
    // Finds the contractors type's button by the type id in its data, passing over actElements,
    // which shares the group.
    for (QAction *a : main.Group(QStringLiteral("bmbElements"))->actions())
        if (a != main.Action(QStringLiteral("actElements")) && a->data().toInt() == TElementType::Contractors)
            contractors = a;
    QVERIFY(contractors);
    QVERIFY(contractors->isEnabled());
    contractors->trigger();
    TFormElementList *list = childWindow<TFormElementList>(main);
    QVERIFY(list);
    // The list opened is the one for the button's type.
    QCOMPARE(list->ElementTypeId(), int(TElementType::Contractors));
    QVERIFY(list->isVisible());

    // Its add opens a new element of that type as a child window.
    list->actElemAddItem->trigger();
    TFormElement *element = childWindow<TFormElement>(main);
    QVERIFY(element);
    QVERIFY(element->IsMdiChild());
    // Tag 0 and the contractors type, as the list's add passes them on.
    QCOMPARE(element->Tag(), 0);
    QCOMPARE(element->Element()->IdElementType(), int(TElementType::Contractors));

    // The element types and the weighing types open modally over the main window: the
    // entry returns when the window is gone, and the window is no child window.
    QCOMPARE(main.ChildWindows().size(), 2);
    // What the poll saw while the modal window was up. If it never saw one, the empty and -1
    // defaults stay and the checks below fail.
    struct Seen
    {
        QString className;
        bool window = false;
        bool applicationModal = false;
        bool overMain = false;
        int childWindows = -1;
        int rows = -1;
    };
    // Looks at the modal window once it is up, then closes it; the poll goes with the entry.
    const auto whileModal = [&main](Seen &seen, const std::function<int(QWidget *)> &rows,
                                    const std::function<void(QWidget *)> &change) -> QPointer<QTimer> {
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [&main, &seen, poll, rows, change] {
            // Checked every 10 ms; nothing modal yet means try again.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // Stopped first so it acts only once on the modal window.
            poll->stop();
            seen.className = QString::fromLatin1(modal->metaObject()->className());
            seen.window = modal->isWindow() && modal->isVisible();
            seen.applicationModal = modal->windowModality() == Qt::ApplicationModal;
            seen.overMain = modal->parentWidget() == &main;
            seen.childWindows = int(main.ChildWindows().size());
            // rows gives -1 when the modal window is not of the expected class.
            seen.rows = rows(modal);
            // An unsaved change: closing asks, and No closes without saving; the entry
            // returns once the window is gone.
            change(modal);
            modal->close();
        });
        poll->start(10);
        return poll;
    };

    Seen elementTypes;
    QPointer<QTimer> poll = whileModal(
        elementTypes,
        [](QWidget *w) {
            auto *window = qobject_cast<TFormElementTypes *>(w);
            return window ? window->gridElemTypesTableView()->sourceModel()->rowCount() : -1;
        },
        [](QWidget *w) {
            if (auto *window = qobject_cast<TFormElementTypes *>(w))
                window->actElemTypeAddItem->trigger();
        });
    main.Action(QStringLiteral("actManagingElemTypes"))->trigger();
    // Deleted as soon as the entry returns; the timer has no parent and nothing else frees it.
    delete poll.data();
    QCOMPARE(elementTypes.className, QStringLiteral("TFormElementTypes"));
    QVERIFY(elementTypes.window);
    QVERIFY(elementTypes.applicationModal);
    QVERIFY(elementTypes.overMain);
    QCOMPARE(elementTypes.childWindows, 2);
    QCOMPARE(elementTypes.rows, 2); // the two built-in types
    // Instance() is null once the window has gone.
    QVERIFY(!TFormElementTypes::Instance());
    // The unsaved row brought the modification question, and closing without saving left the two
    // types in the database.
    QCOMPARE(m_boxes->count(MessageBoxKind::Question), 1);
    QCOMPARE(m_boxes->last().text, strtxtModyficationQuestion);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEMENT_TYPE")).toInt(), 2);

    Seen weighingTypes;
    poll = whileModal(
        weighingTypes,
        [](QWidget *w) {
            auto *window = qobject_cast<TFormWeightingTypes *>(w);
            return window ? window->gridWeightTypesTableView()->sourceModel()->rowCount() : -1;
        },
        [](QWidget *w) {
            if (auto *window = qobject_cast<TFormWeightingTypes *>(w))
                window->actWeightTypeAdd->trigger();
        });
    main.Action(QStringLiteral("actManagingWeightTypes"))->trigger();
    delete poll.data();
    QCOMPARE(weighingTypes.className, QStringLiteral("TFormWeightingTypes"));
    QVERIFY(weighingTypes.window);
    QVERIFY(weighingTypes.applicationModal);
    QVERIFY(weighingTypes.overMain);
    QCOMPARE(weighingTypes.childWindows, 2);
    QCOMPARE(weighingTypes.rows, 0);
    QVERIFY(!TFormWeightingTypes::Instance());
    QCOMPARE(m_boxes->count(MessageBoxKind::Question), 2);
    QCOMPARE(m_boxes->last().text, strtxtModyficationQuestion);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from WEIGHTING_TYPE")).toInt(), 0);

    // Opened again, the element types come fresh, without the unsaved row.
    Seen again;
    // No change this time, so the window closes without asking.
    poll = whileModal(
        again,
        [](QWidget *w) {
            auto *window = qobject_cast<TFormElementTypes *>(w);
            return window ? window->gridElemTypesTableView()->sourceModel()->rowCount() : -1;
        },
        [](QWidget *) {});
    main.Action(QStringLiteral("actManagingElemTypes"))->trigger();
    delete poll.data();
    QCOMPARE(again.className, QStringLiteral("TFormElementTypes"));
    QCOMPARE(again.rows, 2);
    // Still two questions: reopening without changes added none.
    QCOMPARE(m_boxes->count(MessageBoxKind::Question), 2);

    QVERIFY(main.close());
    // Deferred deletes are flushed so the closed child windows leave ChildWindows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main.ChildWindows().isEmpty());
}

void TestMainWindow::ribbonLayoutInOrder()
{
    QFile::remove(m_db->path()); // the layout needs no database
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    // Each line follows entryLine's form: name, picture file, caption, then checkable, shortcut
    // and hidden as they apply. The Scales and Defined reports groups list no entries of their own
    // here.
    const QStringList expected{
        QStringLiteral("tab Scales"),
        QStringLiteral("  group Scales"),
        QStringLiteral("tab Tables"),
        QStringLiteral("  group Weighings"),
        QStringLiteral("    large actWeightings list \"Weighings list\""),
        QStringLiteral("    large actWeightingsCustom list \"Data from weighings\" hidden"),
        QStringLiteral("    large actWeightingsSeries series \"Series of measurement\""),
        QStringLiteral("  group Elements"),
        QStringLiteral("    large actElements elements \"All elements\""),
        QStringLiteral("tab Reports"),
        QStringLiteral("  group Report"),
        QStringLiteral("    large actReportCreator wizard \"Report wizard\""),
        QStringLiteral("    large actReportTemplates template \"Templates\""),
        QStringLiteral("  group Defined reports"),
        QStringLiteral("tab Managing"),
        QStringLiteral("  group Managing"),
        QStringLiteral("    large actManagingUsers users \"Users\""),
        QStringLiteral("    large actManagingDictionaries dictionary \"Dictionaries\""),
        QStringLiteral("    large actManagingAccess access \"Access rights\""),
        QStringLiteral("    large actManagingElemTypes elementtype \"Elements types\""),
        QStringLiteral("    large actManagingWeightTypes weighingtype \"Weighings types\""),
        QStringLiteral("    large actManagingSeries series \"Series of measurement\""),
        QStringLiteral("    large actTerminalList list \"Terminal list\" hidden"),
        QStringLiteral("  group Settings"),
        QStringLiteral("    large actSettings settings \"Settings\""),
        QStringLiteral("    large rgiViewStyle colors \"Color\""),
        QStringLiteral("      menu actViewStyleBlue - \"Blue\" checkable"),
        QStringLiteral("      menu actViewStyleBlack - \"Black\" checkable"),
        QStringLiteral("      menu actViewStyleSilver - \"Silver\" checkable"),
        QStringLiteral("tab Windows"),
        QStringLiteral("  group MDI Windows"),
        QStringLiteral("    large actWindowCloseAll close \"Close all\""),
        QStringLiteral("    small actWindowTileHoriz windows \"Horizontal\""),
        QStringLiteral("    small actWindowTileVert windows \"Vertical\""),
        QStringLiteral("    small actWindowCascade windows \"Cascade\""),
        QStringLiteral("    small actWindowMax windows \"Maximalize\""),
        QStringLiteral("    small actWindowMin windows \"Minimalize\""),
        QStringLiteral("tab Help"),
        QStringLiteral("  group Help"),
        QStringLiteral("    large actAppAbout about \"About\""),
        QStringLiteral("    large actAppHelp help \"User's guide\""),
        QStringLiteral("    large actSupportOnline support \"Online Support\""),
        QStringLiteral("application section .::Quenvik::."),
        QStringLiteral("application actAppClose close \"Close program\" Alt+F4"),
    };
    const QStringList shown = ribbonLayout(main);
    QVERIFY2(shown == expected, qPrintable(shown.join(QLatin1Char('\n'))));
    // The window opens on the first tab.
    QCOMPARE(main.ribbon->currentTab(), main.ribbon->tabs().value(0));
    // The shortcut works with the application menu closed.
    QVERIFY(main.actions().contains(main.ribbon->applicationButton()->menu()->actions().constLast()));
}

void TestMainWindow::everyRowGivesItsEntry_data()
{
    QTest::addColumn<int>("language");
    QTest::addRow("Polish") << int(LanguageDispatcher::Polish);
    QTest::addRow("English") << int(LanguageDispatcher::English);
    QTest::addRow("German") << int(LanguageDispatcher::German);
    QTest::addRow("Spanish") << int(LanguageDispatcher::Spanish);
}

void TestMainWindow::everyRowGivesItsEntry()
{
    QFETCH(int, language);
    // Each row runs in its own language; captions are compared through Text() in the language then
    // active, so every language is checked against itself.
    writeSettings(m_db->dataDir().path(), {{QStringLiteral("GENERAL/LANGUAGE"), QString::number(language)}});
    QFile::remove(m_db->path()); // without a database: only the rights' connection rule counts
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    // Called without show, so the no-database state is applied.
    main.DeferredStart();
    const TMainComposition &rows = main.Composition();

    // The tabs in the order of their rows, with their captions.
    QCOMPARE(main.ribbon->tabs().size(), rows.tabs.size());
    for (qsizetype i = 0; i < rows.tabs.size(); ++i) {
        RibbonTab *tab = main.Tab(QLatin1String(rows.tabs[i].name));
        QVERIFY2(tab && main.ribbon->tabs().value(i) == tab, rows.tabs[i].name);
        // caption.Text() gives the row's caption in the language now active.
        QCOMPARE(tab->caption(), rows.tabs[i].caption.Text());
    }
    // The groups on their tabs in the order of their rows; without a database the
    // groups of data go dark.
    QHash<RibbonTab *, QList<RibbonGroup *>> groupsOfTab;
    for (const TMainGroup &row : rows.groups) {
        RibbonGroup *group = main.Group(QLatin1String(row.name));
        QVERIFY2(group, row.name);
        groupsOfTab[main.Tab(QLatin1String(row.tab))] << group;
        QCOMPARE(group->caption(), row.caption.Text());
        // Groups that need a database have all their actions disabled, buttons made from data
        // included.
        if (row.needsDatabase) {
            for (QAction *a : group->actions())
                QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        }
    }
    for (RibbonTab *tab : main.ribbon->tabs())
        QCOMPARE(tab->groups(), groupsOfTab.value(tab));

    // Every entry where its row puts it, with its caption, picture and right.
    QHash<RibbonGroup *, QList<QAction *>> entriesOfGroup;
    QList<QAction *> applicationMenu;
    for (const TMainEntry &row : rows.entries) {
        QAction *a = main.Action(QLatin1String(row.action));
        QVERIFY2(a, row.action);
        QCOMPARE(a->objectName(), QLatin1String(row.action));
        QCOMPARE(a->text(), row.caption.Text());
        // An empty icon name, whose first character is the terminating zero, expects the dash
        // pictureName gives for no picture.
        QCOMPARE(pictureName(a->icon()), *row.icon ? QString::fromLatin1(row.icon) : QStringLiteral("-"));
        QCOMPARE(a->shortcut(), row.shortcut);
        QCOMPARE(a->isCheckable(), row.checkable);
        QCOMPARE(main.RightOf(a), row.right);
        QCOMPARE(a->isVisible(), row.offered);
        // Without a database, entries with no right, with a right that holds while connected, or
        // with a right checked only on running are enabled; all other offered entries are
        // disabled.
        if (!row.offered)
            QVERIFY2(!a->isEnabled(), row.action);
        else if (row.right == NoRight || row.rightWhileConnected || row.rightOnRunOnly)
            QVERIFY2(a->isEnabled(), row.action);
        else
            QVERIFY2(!a->isEnabled(), row.action);
        switch (row.place) {
        case TMainPlace::LargeButton:
        case TMainPlace::SmallButton:
        case TMainPlace::MenuButton: {
            RibbonGroup *group = main.Group(QLatin1String(row.group));
            QVERIFY2(group, row.action);
            RibbonButton *button = group->buttonFor(a);
            QVERIFY2(button, row.action);
            // Small buttons only for SmallButton rows and menus only for MenuButton rows, so a
            // LargeButton row must have a large button without a menu.
            QCOMPARE(button->buttonSize() == RibbonButton::Size::Small, row.place == TMainPlace::SmallButton);
            QCOMPARE(button->menu() != nullptr, row.place == TMainPlace::MenuButton);
            entriesOfGroup[group] << a;
            break;
        }
        // Finds the button whose action is the row's menu entry and checks that the item sits in
        // its menu.
        case TMainPlace::MenuItem: {
            RibbonButton *button = nullptr;
            for (RibbonButton *b : main.ribbon->findChildren<RibbonButton *>())
                if (b->action() == main.Action(QLatin1String(row.menu)))
                    button = b;
            QVERIFY2(button && button->menu() && button->menu()->actions().contains(a), row.action);
            break;
        }
        case TMainPlace::TemplateMenu:
            break; // shown with the template buttons
        case TMainPlace::ApplicationMenu:
            applicationMenu << a;
            break;
        }
    }
    // The buttons of each group in the order of their rows, the data's own buttons after them.
    for (auto it = entriesOfGroup.cbegin(); it != entriesOfGroup.cend(); ++it)
        QCOMPARE(it.key()->actions().mid(0, it.value().size()), it.value());
    // With separators dropped, the menu must hold exactly the ApplicationMenu rows, in order.
    QList<QAction *> shownInMenu = main.ribbon->applicationButton()->menu()->actions();
    shownInMenu.removeIf([](const QAction *a) { return a->isSeparator(); });
    QCOMPARE(shownInMenu, applicationMenu);
}

void TestMainWindow::templateButtonsOfferReportAndExcel_data()
{
    QTest::addColumn<int>("level"); // of the reports right
    QTest::addRow("view") << AccessLevel::View;
    QTest::addRow("none") << AccessLevel::None;
}

void TestMainWindow::templateButtonsOfferReportAndExcel()
{
    QFETCH(int, level);
    // User 504 gets only the reports right, at the row's level.
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, 504, Right::Reports, level));
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    putAwaySplash();
    logInWithoutWindow(main, 504);
    // A template for the menu and one without it.
    TResultRec saved;
    // Saved after the login. The buttons are built before the rights are applied again, so the
    // rights reach the button just made.
    TManagerReports::GetInstance()->SaveTemplate(QStringLiteral("Daily trucks"), true, saved, false);
    QVERIFY2(saved.Success, qPrintable(saved.Msg));
    TManagerReports::GetInstance()->SaveTemplate(QStringLiteral("Kept aside"), false, saved, false);
    QVERIFY2(saved.Success, qPrintable(saved.Msg));
    main.BuildCustomReportButtons();
    main.ApplyAccessRights();
    RibbonGroup *bar = main.Group(QStringLiteral("bmbReportsCustom"));
    QVERIFY(bar);
    QCOMPARE(bar->caption(), QStringLiteral("Defined reports"));
    const QList<RibbonButton *> buttons = bar->buttons();
    // Only Daily trucks, saved for the menu, gets a button.
    QCOMPARE(buttons.size(), 1);
    RibbonButton *button = buttons.first();
    QCOMPARE(button->text(), QStringLiteral("Daily trucks"));
    QCOMPARE(button->buttonSize(), RibbonButton::Size::Large);
    // The button follows the right: enabled only above AccessLevel::None.
    QCOMPARE(button->action()->isEnabled(), level > AccessLevel::None);
    QVERIFY(button->menu());
    QStringList items;
    // entryLine plus " disabled" for an item that is off, since entryLine itself shows no enabled
    // state.
    for (QAction *a : button->menu()->actions())
        items << entryLine(a) + (a->isEnabled() ? QString() : QStringLiteral(" disabled"));
    // The menu's entries check their right when they run, whatever the bar shows.
    QCOMPARE(items, QStringList({QStringLiteral("actReport report \"Report\""),
                                 QStringLiteral("actReportExcel list \"Excel\"")}));
    // At view level the test ends here; the run-time check is tried only at none.
    if (level > AccessLevel::None)
        return;
    // aboutToShow is emitted by hand, as opening the menu would emit it, before its last entry,
    // Excel, is run.
    emit button->menu()->aboutToShow();
    button->menu()->actions().constLast()->trigger();
    // At level none the Excel entry, though enabled, checks the right when it runs and warns with
    // the no-right text.
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), 1);
    QCOMPARE(m_boxes->last().text, strtxtFormMain006);
}

TARVALO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
