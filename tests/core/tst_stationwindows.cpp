/*
 * Checks that a new station's windows fit on a 1366 x 768 screen and speak the station's language.
 * openEveryWindow starts a station in one language, logs in through a polling timer, makes each
 * ribbon tab current and triggers every entry that opens a window. A second timer catches modal
 * dialogs from inside their own event loop, and each window's captions, placement problems and
 * name go into a Seen. The comparison test runs this once in English and once in the target
 * language, and reports captions that stayed identical. The other slots cover the close-all
 * question before settings, MDI cascade placement, the two types windows' bars, status-bar texts
 * and translated list entries and dates.
 */
#include "app/uComposition.h"
#include "core/cManagerSettings.h"
#include "core/cServiceUser.h"
#include "core/frmLogin.h"
#include "core/frmMainTarvalo.h"
#include "core/frmSplashScreen.h"
#include "core/uConnectionFb.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uIniXml.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "platform/ribbon/mdiwindows.h"
#include "platform/ribbon/ribbon.h"
#include "platform/ribbon/ribbonstatusbar.h"
#include "scales/cItemScale.h"
#include "scales/cManagerScales.h"
#include "support/accessfixture.h"
#include "support/gridhelpers.h"
#include "support/stationstart.h"
#include "support/testdatabase.h"
#include "support/testmainonscreen.h"
#include "weighing/cDataSourceSeries.h"
#include "weighing/cDataSourceWeightingList.h"
#include "weighing/frmSeries.h"
#include "weighing/frmWeightingList.h"
#include "platform/nullabledatetimeedit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>

// The windows of a new station on the smallest screen they are made for (1366 x 768),
// in each of the program's languages: every window the ribbon opens comes whole on the
// screen, speaks the station's language and shows its ribbon captions unshortened.

namespace {
// The same password goes to TestDatabase in init and is typed into the login dialog by
// startStation, so the two must stay equal or no station gets past login.
const QString kPassword = QStringLiteral("Sekret-123");
// initTestCase requires the primary screen to have exactly this geometry, so every containment
// check compares against this constant instead of asking the screen again.
const QRect kScreen(0, 0, 1366, 768);

// The login dialog opens modally inside DeferredStart, so its answer is scheduled here beforehand
// and runs from that dialog's own event loop, polling every 10 ms until a visible TFormLogin
// exists.
void answerLogin(const QString &login, const QString &password)
{
    // Parentless; the timer schedules its own deletion with deleteLater once it has answered a
    // dialog.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, login, password] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<TFormLogin *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            // Stopped before the fields are filled and OK is clicked, so that a tick during the
            // click's handling cannot answer the same dialog a second time.
            poll->stop();
            poll->deleteLater();
            dialog->edtLogin()->setText(login);
            dialog->edtPassword()->setText(password);
            dialog->findChild<QPushButton *>(QStringLiteral("actOk"))->click();
            return;
        }
    });
    poll->start(10);
}

// Uses the widget's size without any window frame, mapped to screen coordinates; this works for
// child widgets and MDI frames, whose own geometry is relative to their parent.
QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// For example, QRect(40, 40, 800, 500) becomes "40,40 800x500".
QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A stable name of a widget inside its window: object names, or class and position.
QString pathOf(const QWidget *w, const QWidget *root)
{
    // Builds the path from w up to root, one part per level. For example, an unnamed second QLabel
    // under a widget named "pnlTop" gives "pnlTop/QLabel#1". The path uses only object names and
    // creation order, never texts, so the English run and the local run produce equal keys for the
    // same widget.
    QStringList parts;
    for (const QObject *o = w; o && o != root; o = o->parent()) {
        QString part = o->objectName();
        if (part.isEmpty()) {
            // Counts only the earlier siblings whose class is exactly the same (metaObject
            // equality), so subclasses and later siblings do not shift the index.
            int index = 0;
            if (const QObject *parent = o->parent()) {
                for (const QObject *sibling : parent->children()) {
                    if (sibling == o)
                        break;
                    if (sibling->metaObject() == o->metaObject())
                        ++index;
                }
            }
            part = QStringLiteral("%1#%2").arg(QLatin1String(o->metaObject()->className())).arg(index);
        }
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

// Every caption a window shows: its title, labels, buttons, group boxes, tabs, bar
// entries, placeholder texts and column titles (keyed by where they are).
void collectCaptions(QWidget *root, const QString &window, QMap<QString, QString> &out)
{
    // Keys are "window|path", so captions of different windows never collide. An empty or
    // whitespace-only text is not stored, and a second insert under the same key replaces the
    // first.
    const auto add = [&](const QString &key, QString text) {
        text = text.trimmed();
        if (!text.isEmpty())
            out.insert(window + QLatin1Char('|') + key, text);
    };
    add(QStringLiteral("title"), root->windowTitle());
    // Each widget takes only the first branch whose cast succeeds, so the order of the checks
    // below decides how a widget is read.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const QString path = pathOf(w, root);
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // A rich-text label is reduced to its plain text, so markup tags never count as
            // caption words.
            const QString text = Qt::mightBeRichText(label->text())
                                     ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                     : label->text();
            add(path, text);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            add(path, button->text());
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            add(path, box->title());
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(path + QStringLiteral("#tab%1").arg(i), tabs->tabText(i));
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            add(path + QStringLiteral("#placeholder"), edit->placeholderText());
        } else if (auto *bar = qobject_cast<QToolBar *>(w)) {
            add(path + QStringLiteral("#title"), bar->windowTitle());
            const QList<QAction *> actions = bar->actions();
            for (int i = 0; i < actions.size(); ++i)
                add(path + QStringLiteral("#action%1").arg(i), actions.at(i)->text());
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            // Header views are item views too; they are skipped here because column titles are
            // read from the owning view's model instead. A view without a model yet contributes
            // nothing.
            auto *table = qobject_cast<QHeaderView *>(w);
            if (table || !view->model())
                continue;
            // Only the columns the user sees: a view holds more than one header.
            const auto hidden = [view](int c) {
                // Only table and tree views can hide columns; for any other view every column
                // counts as shown.
                if (const auto *grid = qobject_cast<const QTableView *>(view))
                    return grid->isColumnHidden(c);
                if (const auto *tree = qobject_cast<const QTreeView *>(view))
                    return tree->isColumnHidden(c);
                return false;
            };
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                if (hidden(c))
                    continue;
                add(path + QStringLiteral("#column%1").arg(c),
                    view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
            }
        }
    }
}

// Captions that are no language: the station's data (the names it holds for its
// scales, units, types and users), the program's and makers' names with the version, and
// symbols (a single capital between marks, as the tare button's "-T-").
bool isNoLanguage(QString text, const QSet<QString> &dataNames)
{
    // Stored names are matched exactly, before the fixed names are cut out below, because cutting
    // could change a stored name so it no longer matches.
    if (dataNames.contains(text))
        return true;
    // Removes the program's title and the fixed names from anywhere in the text, so a caption
    // built from one of them plus other words still has those other words checked.
    for (const QString &name : {THelpFunctions::AppTitle(), QStringLiteral("Tarvalo"), QStringLiteral("Quenvik"),
                                QStringLiteral("Brelvanor")})
        text.remove(name);
    // Matches text with no Latin letter left at all, accented ones included through the À-ž range:
    // an empty remainder, digits with dots, dashes.
    static const QRegularExpression noWord(QStringLiteral("^[^A-Za-zÀ-ž]*$"));
    // Shortcut-like strings such as "Ctrl+S" or "F5". Any run of capitals and digits also matches,
    // so "OK" or "USB" counts as no language.
    static const QRegularExpression keys(QStringLiteral("^((Ctrl|Shift|Alt|F\\d+|[A-Z0-9])\\+?)+$"));
    // A capital with non-letter, non-space marks on both sides, as in "-T-" or "[A]". A capital at
    // either edge does not match.
    static const QRegularExpression symbol(QStringLiteral("^[^A-Za-zÀ-ž\\s]+[A-Z][^A-Za-zÀ-ž\\s]+$"));
    return noWord.match(text).hasMatch() || keys.match(text).hasMatch() || symbol.match(text).hasMatch();
}

// Captions that are the same word in English and in the other language: abbreviations
// and the words the languages share (a closing colon aside).
bool sameInBothLanguages(const QString &caption, int language)
{
    // For example, "Status:" becomes "Status", which is listed for Polish and German. An
    // untranslated "Status:" therefore passes in those rows but is reported in the Spanish row.
    QString text = caption;
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    static const QStringList everywhere = {
        QStringLiteral("Ok"), QStringLiteral("Excel"), QStringLiteral("Fps"), QStringLiteral("TCP/IP"),
    };
    static const QHash<int, QStringList> shared = {
        {LanguageDispatcher::Polish, {QStringLiteral("Login"), QStringLiteral("Alibi"), QStringLiteral("Status"),
                                      QStringLiteral("Element"), QStringLiteral("Info"), QStringLiteral("Test"),
                                      QStringLiteral("Port"), QStringLiteral("Operator")}},
        {LanguageDispatcher::German, {QStringLiteral("Login"), QStringLiteral("Alibi"), QStringLiteral("Status"),
                                      QStringLiteral("Name"), QStringLiteral("Info"), QStringLiteral("Element"),
                                      QStringLiteral("Horizontal"), QStringLiteral("Test"), QStringLiteral("Port"),
                                      QStringLiteral("Parameter"), QStringLiteral("Text")}},
        {LanguageDispatcher::Spanish, {QStringLiteral("Color"), QStringLiteral("Horizontal"),
                                       QStringLiteral("Vertical"), QStringLiteral("Info"), QStringLiteral("Virtual"),
                                       QStringLiteral("Series")}},
    };
    // shared.value gives an empty list for a language it lacks, such as English, so only the
    // common list applies there; both lists compare case-sensitively.
    return everywhere.contains(text) || shared.value(language).contains(text);
}

// The names the station's database holds: shown as they are stored, in every language.
QSet<QString> dataNamesOf(TestDatabase &db)
{
    // Values are trimmed the same way collectCaptions trims captions, so isNoLanguage can match
    // them exactly.
    QSet<QString> names;
    QSqlQuery query(db.direct());
    for (const char *sql : {"select NAME from SCALE", "select NAME from ELEMENT_TYPE", "select NAME from WEIGHTING_TYPE",
                            "select NAME from DICTIONARY_ITEM", "select NAME from USERS", "select LOGIN from USERS"}) {
        // A statement that fails is skipped and adds no names, instead of failing the test.
        if (!query.exec(QString::fromLatin1(sql)))
            continue;
        while (query.next())
            names.insert(query.value(0).toString().trimmed());
    }
    return names;
}
} // namespace

// Each data row starts from init's fresh database, message box sink and form resources; cleanup
// releases them and the singleton managers, so a test can call cleanup and init itself to start
// over within one row.
class TestStationWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyWindowWholeOnScreenInTheStationLanguage_data();
    void everyWindowWholeOnScreenInTheStationLanguage();
    void closeAllBeforeSettingsLeavesNoChildWindow();
    void cascadeKeepsNewWindowsInside_data();
    void cascadeKeepsNewWindowsInside();
    void typesWindowsShowEveryCommand_data();
    void typesWindowsShowEveryCommand();
    void statusTextsFitInEveryLanguage_data();
    void statusTextsFitInEveryLanguage();
    void listsSpeakTheStationLanguage_data();
    void listsSpeakTheStationLanguage();

private:
    // What one run in one language records; two of these are compared key by key.
    struct Seen
    {
        // Keyed by window and widget path, so the English run and the local run line up entry by
        // entry.
        QMap<QString, QString> captions;
        QStringList problems;
        // Names of the windows checked, in order; only their counts are compared between runs.
        QStringList windows;
        // Names read from the database, which a station shows unchanged in any language.
        QSet<QString> dataNames;
    };
    // Logs in on a new station in that language and opens every window of the ribbon.
    void openEveryWindow(int language, Seen &seen);
    // Checks the ribbon as it is laid out for the tab or active window named by where.
    void checkRibbon(TFormMainTarvalo &main, const QString &where, Seen &seen);
    // Records one window's captions and checks that it lies inside the MDI work area, when it has
    // one, and inside the screen.
    void checkWindow(QWidget *window, const QString &name, Seen &seen);
    std::unique_ptr<TFormMainTarvalo> startStation(int language);

    // One database per row, built in init with the administrator's password already set.
    std::unique_ptr<TestDatabase> m_db;
    // Catches the program's message boxes and answers them as the test arranges, so none blocks a
    // run.
    std::unique_ptr<MessageBoxSink> m_boxes;
    // Created after the database in init and released before it in cleanup.
    std::unique_ptr<TFormResources> m_texts;
};

void TestStationWindows::initTestCase()
{
    // Set once, for all rows, before any main window is made.
    TFormMainTarvalo::ClosingPauseMs = 0;
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // Fails the whole test on any other screen, because every placement check assumes kScreen.
    QCOMPARE(screen->geometry(), kScreen);
}

void TestStationWindows::init()
{
    m_boxes = std::make_unique<MessageBoxSink>();
    // The administrator's password as the station setup sets it, in the file every row copies.
    m_db = std::make_unique<TestDatabase>(QStringLiteral("UTF8"), QString(), kPassword);
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    m_texts = std::make_unique<TFormResources>(nullptr);
}

// Deferred deletes are flushed first, so windows that are closing are destroyed while the managers
// still exist; only then are the singletons released. The language is reset so the next row starts
// from the same active language.
void TestStationWindows::cleanup()
{
    putAwaySplash();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TManagerScales::ReleaseInstance();
    AccessFixture::releaseManagers();
    TManagerSettings::ReleaseInstance();
    m_texts.reset();
    m_db.reset();
    m_boxes.reset();
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish);
}

// Prepares a station in the given language and logs in as admin. Any failed step returns nullptr,
// and callers QVERIFY the result. The order matters: settings are written before the main window
// exists, the scale is saved after FormCreate, and the login answer is armed before DeferredStart.
std::unique_ptr<TFormMainTarvalo> TestStationWindows::startStation(int language)
{
    {
        // The inner block ends the settings writer's life before TFormMainTarvalo is constructed.
        TIniXml ini(m_db->dataDir().path() + QStringLiteral("settings.vqk"));
        ini.WriteString(QStringLiteral("DATABASE/IS_LOCAL"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("GENERAL/LANGUAGE"), QString::number(language));
    }
    auto main = std::make_unique<TFormMainTarvalo>(TarvaloComposition());
    if (!main->FormCreate())
        return nullptr;
    putAwaySplash();
    // The test scale as a new station has it, switched on, with both of its modes.
    TManagerScales *scales = TManagerScales::GetInstance();
    // GetScales then GetEditList fill EditScales, which the loop below changes and Save writes
    // back.
    scales->GetScales();
    scales->GetEditList();
    for (TScale *s : scales->EditScales) {
        // Only the test scale changes. Unit 25 is also the unit of the weighing that
        // listsSpeakTheStationLanguage inserts.
        if (s->Id() == TScale::TestScaleId) {
            s->SetIsActive(true);
            s->SetIdUnit(25);
            s->SetNormalWeighing(true);
            s->SetCountingWeighing(true);
        }
    }
    const TResultRec saved = scales->Save();
    scales->ReloadNeeded = true;
    // The edit list is cleared even when saving failed, before that failure returns nullptr.
    scales->ClearEditList();
    if (!saved.Success)
        return nullptr;
    main->show();
    // Armed before DeferredStart, since the login dialog opens inside that call.
    answerLogin(QStringLiteral("admin"), kPassword);
    main->DeferredStart();
    // A station that is already terminating after its start is reported as nullptr.
    if (main->IsTerminating())
        return nullptr;
    // Lets pending layout run, so callers measure the window as it is shown.
    QCoreApplication::processEvents();
    return main;
}

// For example, a button 60 pixels wide whose caption lines measure 48 and 72 is reported as
// needing the larger of 72 and its size hint. The main window's frame and the status bar must also
// lie inside kScreen.
void TestStationWindows::checkRibbon(TFormMainTarvalo &main, const QString &where, Seen &seen)
{
    // Lays out the tab that was just made current before any width is measured.
    QCoreApplication::processEvents();
    for (RibbonButton *button : main.ribbon->findChildren<RibbonButton *>()) {
        if (!button->isVisible())
            continue;
        // A button given less than its caption needs shows it shortened.
        const QFontMetrics metrics(button->font());
        int widest = 0;
        // The shown caption may be broken over lines, so the widest single line is what must fit.
        for (const QString &line : button->shownCaption().split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        if (button->width() < button->sizeHint().width() || button->width() < widest)
            seen.problems << QStringLiteral("%1: ribbon button \"%2\" is %3 wide, needs %4").arg(where, button->text())
                                 .arg(button->width()).arg(std::max(widest, button->sizeHint().width()));
        seen.captions.insert(QStringLiteral("ribbon|%1|%2").arg(where, pathOf(button, &main)), button->text());
    }
    for (QLabel *caption : main.ribbon->findChildren<QLabel *>(QStringLiteral("ribbonGroupCaption")))
        if (caption->isVisible())
            seen.captions.insert(QStringLiteral("ribbon|%1|%2").arg(where, pathOf(caption, &main)), caption->text());
    // Checked on every call, so one oversized main window is reported once per tab or window; the
    // caller removes the duplicates.
    const QRect frame = main.frameGeometry();
    if (!kScreen.contains(frame))
        seen.problems << QStringLiteral("%1: the main window %2 leaves the screen").arg(where, rectText(frame));
    if (!main.ribbonStatusBar->isVisible() || !kScreen.contains(globalRect(main.ribbonStatusBar)))
        seen.problems << QStringLiteral("%1: the status bar is not on the screen").arg(where);
}

void TestStationWindows::checkWindow(QWidget *window, const QString &name, Seen &seen)
{
    seen.windows << name;
    collectCaptions(window, name, seen.captions);
    // A top-level window is measured with its frame, an embedded widget by its own rectangle.
    QRect shown = window->isWindow() ? window->frameGeometry() : globalRect(window);
    // A window shown inside an MDI frame is measured by that frame, which must also fit in the
    // work area's viewport.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        shown = globalRect(frame);
        const QRect area = globalRect(frame->mdiArea()->viewport());
        if (!area.contains(shown))
            seen.problems << QStringLiteral("%1: %2 is not inside the work area %3").arg(name, rectText(shown),
                                                                                       rectText(area));
    }
    if (!kScreen.contains(shown))
        seen.problems << QStringLiteral("%1: %2 leaves the 1366x768 screen").arg(name, rectText(shown));
}

// Because QVERIFY returns only from this helper, the caller checks QTest::currentTestFailed after
// each call.
void TestStationWindows::openEveryWindow(int language, Seen &seen)
{
    std::unique_ptr<TFormMainTarvalo> main = startStation(language);
    QVERIFY(main);
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QCOMPARE(LanguageDispatcher::instance().activeLanguage(), language);
    // Read after startStation, so the names match what the opened windows show.
    seen.dataNames = dataNamesOf(*m_db);
    // A sanity check that the name queries returned rows.
    QVERIFY(seen.dataNames.contains(QStringLiteral("kg")));
    collectCaptions(main.get(), QStringLiteral("main"), seen.captions);
    const QList<RibbonTab *> tabs = main->ribbon->tabs();
    // Each tab is made current in turn so that its buttons are visible for checkRibbon. Tab
    // captions are keyed by index, so they line up between languages.
    for (RibbonTab *tab : tabs) {
        main->ribbon->setCurrentTab(tab);
        checkRibbon(*main, QStringLiteral("tab %1").arg(tab->caption()), seen);
        seen.captions.insert(QStringLiteral("ribbon|tab|%1").arg(tabs.indexOf(tab)), tab->caption());
    }

    // The entries that open windows: every visible, enabled button of the ribbon but the
    // frame's own (windows, colours, help files, closing) and the terminal list, which
    // the main window does not lead to.
    QList<QAction *> entries;
    // The windows tab is skipped entirely. The contains check keeps an action that sits in more
    // than one group from being triggered twice.
    for (RibbonTab *tab : tabs) {
        if (tab == main->Tab(QStringLiteral("rtWindows")))
            continue;
        for (RibbonGroup *group : tab->groups())
            for (QAction *a : group->actions())
                if (a->isVisible() && a->isEnabled() && a != main->Action(QStringLiteral("rgiViewStyle"))
                    && a != main->Action(QStringLiteral("actAppHelp"))
                    && a != main->Action(QStringLiteral("actSupportOnline"))
                    && a != main->Action(QStringLiteral("actAppClose"))
                    && a != main->Action(QStringLiteral("actTerminalList")) && !entries.contains(a))
                    entries << a;
    }
    // The settings dialog first: with child windows open it would ask to close them.
    entries.removeAll(main->Action(QStringLiteral("actSettings")));
    // removeAll then prepend leaves exactly one settings entry, at the front, whether or not the
    // loop collected it.
    entries.prepend(main->Action(QStringLiteral("actSettings")));
    // A lower bound, so that a ribbon from which almost nothing was collected fails instead of
    // passing with nothing checked.
    QVERIFY(entries.size() >= 12);

    // The dialog already handled, so a modal that is still closing is not checked twice. QPointer
    // turns null if the dialog is deleted.
    QPointer<QWidget> modal;
    // trigger() blocks inside a modal dialog's event loop; this timer fires within that loop,
    // checks the dialog and closes it, which lets trigger return.
    QTimer catcher;
    catcher.setInterval(20);
    connect(&catcher, &QTimer::timeout, this, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || m == modal || !m->isVisible())
            return;
        modal = m;
        // Lays out the dialog before it is measured.
        QCoreApplication::processEvents();
        checkWindow(m, QString::fromLatin1(m->metaObject()->className()), seen);
        m->close();
    });
    for (QAction *entry : std::as_const(entries)) {
        // Guarded: a single-instance window closed by the entry may leave its address to
        // the new one.
        QList<QPointer<QWidget>> before;
        // A window counts as new when no guard still points at it. A guard whose window was
        // deleted is null and matches nothing, so a new window at a reused address still counts as
        // new.
        for (QWidget *w : main->ChildWindows())
            before << w;
        modal = nullptr;
        catcher.start();
        entry->trigger();
        // Stopped once the entry has returned; non-modal child windows are found through
        // ChildWindows instead.
        catcher.stop();
        QCoreApplication::processEvents();
        for (QWidget *w : main->ChildWindows()) {
            if (std::any_of(before.cbegin(), before.cend(), [w](const QPointer<QWidget> &p) { return p.data() == w; }))
                continue;
            // The entry's text is part of the name, so two entries that open the same class are
            // told apart.
            const QString name = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + entry->text();
            checkWindow(w, name, seen);
            // Its bars, taken over by the ribbon while it is the active window.
            checkRibbon(*main, name, seen);
        }
        // A modal still up here is one the catcher did not close; the failure message names the
        // entry.
        QVERIFY2(!QApplication::activeModalWidget(), qPrintable(entry->text()));
    }
    // Every window that stayed open is still whole on the screen, cascaded.
    for (QWidget *w : main->ChildWindows())
        checkWindow(w, QStringLiteral("open ") + QString::fromLatin1(w->metaObject()->className()), seen);
    // Lower bound on the windows that stay open. close() must succeed while they are all still
    // open.
    QVERIFY(main->ChildWindows().size() >= 6);
    QVERIFY(main->close());
}

void TestStationWindows::everyWindowWholeOnScreenInTheStationLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addRow("Polish") << int(LanguageDispatcher::Polish);
    QTest::addRow("German") << int(LanguageDispatcher::German);
    QTest::addRow("Spanish") << int(LanguageDispatcher::Spanish);
}

// English runs first as the reference; cleanup and init then give a fresh database and fresh
// singletons before the local run. A caption is reported when its key exists in both runs, its
// text is identical and neither isNoLanguage nor sameInBothLanguages excuses it. Keys absent or
// empty in English are not compared, and compared > 300 keeps a set of keys that no longer line up
// from passing with nothing compared.
void TestStationWindows::everyWindowWholeOnScreenInTheStationLanguage()
{
    QFETCH(int, language);
    Seen english;
    openEveryWindow(LanguageDispatcher::English, english);
    // openEveryWindow's QVERIFY only returns from that helper, so a failure is detected here and
    // the row stops.
    if (QTest::currentTestFailed())
        return;
    cleanup();
    init();
    Seen local;
    openEveryWindow(language, local);
    if (QTest::currentTestFailed())
        return;

    QStringList problems = english.problems + local.problems;
    // Both runs must open and check as many windows, since the entries depend on the ribbon, not
    // on the language.
    QCOMPARE(local.windows.size(), english.windows.size());
    int compared = 0;
    for (auto it = local.captions.cbegin(); it != local.captions.cend(); ++it) {
        const QString inEnglish = english.captions.value(it.key());
        if (inEnglish.isEmpty())
            continue;
        ++compared;
        if (it.value() == inEnglish && !isNoLanguage(it.value(), local.dataNames)
            && !sameInBothLanguages(it.value(), language))
            problems << QStringLiteral("in English: \"%1\" (%2)").arg(it.value(), it.key());
    }
    // The same placement problem can be recorded on several passes, for example the main window on
    // every checkRibbon call.
    problems.removeDuplicates();
    QVERIFY2(compared > 300, qPrintable(QString::number(compared)));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestStationWindows::closeAllBeforeSettingsLeavesNoChildWindow()
{
    // Five windows come from their actions and one from the first scale entry, six child windows
    // in all. Answering Yes must then open settings over an empty work area, and answering No must
    // open nothing.
    std::unique_ptr<TFormMainTarvalo> main = startStation(LanguageDispatcher::English);
    QVERIFY(main);
    for (QAction *a :
         {main->Action(QStringLiteral("actManagingUsers")), main->Action(QStringLiteral("actManagingAccess")),
          main->Action(QStringLiteral("actManagingDictionaries")), main->Action(QStringLiteral("actWeightings")),
          main->Action(QStringLiteral("actManagingSeries"))})
        a->trigger();
    // value(0) gives nullptr when the group has no actions, which the next line catches.
    QAction *scale = main->Group(QStringLiteral("bmbScales"))->actions().value(0);
    QVERIFY(scale);
    scale->trigger();
    QCOMPARE(main->ChildWindows().size(), 6);
    QMdiArea *area = main->MdiArea();

    // Yes to "close all windows automatically?": the settings dialog then opens over an
    // empty work area, without frames or window-bar buttons left behind.
    m_boxes->answerNext(MessageBoxAnswer::Yes);
    // -1 means the dialog was never seen, which differs from a dialog seen with 0 frames or
    // buttons.
    int framesSeen = -1;
    int buttonsSeen = -1;
    bool dialogSeen = false;
    QTimer catcher;
    catcher.setInterval(20);
    // Samples the work area and the window bar while the settings dialog is up, and then closes
    // it.
    connect(&catcher, &QTimer::timeout, this, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || !m->isVisible())
            return;
        dialogSeen = true;
        framesSeen = 0;
        for (QMdiSubWindow *frame : area->subWindowList())
            if (frame->isVisible())
                ++framesSeen;
        buttonsSeen = int(main->GetWindowsBar()->visibleButtons().size());
        m->close();
    });
    catcher.start();
    main->Action(QStringLiteral("actSettings"))->trigger();
    catcher.stop();
    // Exactly one question was asked before settings opened.
    QCOMPARE(m_boxes->count(MessageBoxKind::Question), 1);
    QCOMPARE(m_boxes->last().text, strtxtFormMain004);
    QVERIFY(dialogSeen);
    QCOMPARE(framesSeen, 0);
    QCOMPARE(buttonsSeen, 0);
    // Closed windows may be deleted only later, so deferred deletes are flushed before the child
    // windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main->ChildWindows().isEmpty());
    QVERIFY(area->subWindowList().isEmpty());

    // No keeps every window and opens nothing.
    main->Action(QStringLiteral("actManagingUsers"))->trigger();
    main->Action(QStringLiteral("actManagingAccess"))->trigger();
    // With No the catcher must never see a dialog, and both windows opened just before stay open.
    m_boxes->answerNext(MessageBoxAnswer::No);
    dialogSeen = false;
    catcher.start();
    main->Action(QStringLiteral("actSettings"))->trigger();
    catcher.stop();
    QVERIFY(!dialogSeen);
    QCOMPARE(main->ChildWindows().size(), 2);
    QVERIFY(main->close());
}

void TestStationWindows::cascadeKeepsNewWindowsInside_data()
{
    // Rows call placementFor with a step of 20. With 0 others the window sits at the area's
    // corner, and with 2 others it sits two steps in, at (40, 40).
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("others");
    QTest::addColumn<QRect>("expected");
    QTest::addRow("first window") << QRect(0, 0, 1366, 600) << QSize(800, 500) << 0 << QRect(0, 0, 800, 500);
    QTest::addRow("third window, a step apart") << QRect(0, 0, 1366, 600) << QSize(800, 500) << 2
                                                << QRect(40, 40, 800, 500);
    // With 4 others a 560-high window four steps in would start at y 80 and end at 640, past the
    // 600-high area, so the expected place is (20, 20).
    QTest::addRow("no room for the next step: back to the corner")
        << QRect(0, 0, 1366, 600) << QSize(800, 560) << 4 << QRect(20, 20, 800, 560);
    // A window larger than the area in both directions is given exactly the area's rectangle.
    QTest::addRow("larger than the area: as large as the area") << QRect(0, 0, 1366, 600) << QSize(1600, 900) << 4
                                                                 << QRect(0, 0, 1366, 600);
}

void TestStationWindows::cascadeKeepsNewWindowsInside()
{
    QFETCH(QRect, area);
    QFETCH(QSize, size);
    QFETCH(int, others);
    QFETCH(QRect, expected);
    // The last argument is false, and the window's own place at (900, 500) would not fit in the
    // area either way.
    const QRect placed = MdiWindowManager::placementFor(area, size, others, 20, QRect(QPoint(900, 500), size), false);
    QCOMPARE(placed, expected);
    QVERIFY(area.contains(placed));
    // A window's own place is kept when it fits, and given up when it does not.
    const QRect own(QPoint(100, 50), QSize(400, 300));
    // A 400 x 300 window at (100, 50) fits in the 1366 x 600 area, so its own place must come back
    // unchanged whatever the count of others.
    QCOMPARE(MdiWindowManager::placementFor(area, own.size(), others, 20, own, true), own);
    const QRect outside(QPoint(1200, 500), QSize(400, 300));
    // Ending at (1600, 800), outside the area, this place is given up; only containment is
    // checked, not the exact result.
    QVERIFY(area.contains(MdiWindowManager::placementFor(area, outside.size(), others, 20, outside, true)));
}

namespace {
// Unlike the translation comparison, where English is the reference, these rows include English.
void addEveryLanguage()
{
    QTest::addColumn<int>("language");
    QTest::addRow("Polish") << int(LanguageDispatcher::Polish);
    QTest::addRow("English") << int(LanguageDispatcher::English);
    QTest::addRow("German") << int(LanguageDispatcher::German);
    QTest::addRow("Spanish") << int(LanguageDispatcher::Spanish);
}

// Opens a modal window through its ribbon entry and hands it, shown, to look; the
// window is closed afterwards. False when no modal window came.
bool inspectModal(QAction *entry, const std::function<void(QWidget *)> &look)
{
    // seen limits the catcher to the first modal. The timer lives until this function returns, so
    // if trigger opens no modal, nothing is inspected and false comes back.
    bool seen = false;
    QTimer catcher;
    catcher.setInterval(20);
    QObject::connect(&catcher, &QTimer::timeout, &catcher, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (seen || !modal || !modal->isVisible())
            return;
        seen = true;
        QCoreApplication::processEvents();
        // look runs inside the modal's event loop; closing the window afterwards ends that loop
        // and lets trigger return.
        look(modal);
        modal->close();
    });
    catcher.start();
    entry->trigger();
    return seen;
}

// Every command of a window on a button of its bars, whole on the screen and in the
// window, its caption unshortened, none in an overflow menu. The number of commands seen.
int checkEveryCommandShown(QWidget *window, QStringList &problems)
{
    // The window must lie on the screen, and each visible command must have a visible button
    // inside its bar, inside the window and on the screen, wide enough for its widest caption
    // line.
    const QString name = QString::fromLatin1(window->metaObject()->className());
    const QRect frame = window->frameGeometry();
    if (!kScreen.contains(frame))
        problems << QStringLiteral("%1: %2 leaves the screen").arg(name, rectText(frame));
    QSet<QAction *> shown;
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        if (!bar->isVisible())
            continue;
        // qt_toolbar_ext_button is the extension arrow QToolBar shows when its actions do not fit;
        // once it is visible, some commands sit in its menu.
        if (auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            overflow && overflow->isVisible())
            problems << QStringLiteral("%1: the bar \"%2\" hides commands behind its overflow arrow")
                            .arg(name, bar->windowTitle());
        for (QAction *action : bar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            QWidget *button = bar->widgetForAction(action);
            const QString where = QStringLiteral("%1: \"%2\"").arg(name, action->text());
            if (!button || !button->isVisible()) {
                problems << where + QStringLiteral(" has no button shown");
                continue;
            }
            const QRect onScreen = globalRect(button);
            // The button's geometry is checked in bar coordinates against the bar, and in screen
            // coordinates against the window and the screen.
            if (!bar->rect().contains(button->geometry()) || !globalRect(window).contains(onScreen)
                || !kScreen.contains(onScreen))
                problems << where + QStringLiteral(" lies outside its bar, window or screen at ") + rectText(onScreen);
            const QFontMetrics metrics(button->font());
            int widest = 0;
            for (const QString &line : static_cast<QToolButton *>(button)->text().split(QLatin1Char('\n')))
                widest = std::max(widest, metrics.horizontalAdvance(line));
            if (button->width() < widest)
                problems << where
                                + QStringLiteral(" is %1 wide, its caption needs %2").arg(button->width()).arg(widest);
            shown.insert(action);
        }
    }
    // Any action of the window whose object name starts with "act" must have been found on a
    // visible bar; actions named otherwise are not checked.
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->objectName().startsWith(QLatin1String("act")) && !shown.contains(action))
            problems << QStringLiteral("%1: the command \"%2\" (%3) is on no bar")
                            .arg(name, action->text(), action->objectName());
    }
    // Counts distinct actions, so a command on two bars counts once.
    return int(shown.size());
}
} // namespace

void TestStationWindows::typesWindowsShowEveryCommand_data()
{
    addEveryLanguage();
}

// The two types windows are where a new station starts (a weighing type linked to a
// scale before anything is weighed): every command of theirs is a button in sight.
void TestStationWindows::typesWindowsShowEveryCommand()
{
    QFETCH(int, language);
    std::unique_ptr<TFormMainTarvalo> main = startStation(language);
    QVERIFY(main);
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QStringList problems;
    // Both types windows open modally, so each is inspected through inspectModal.
    for (const char *entry : {"actManagingWeightTypes", "actManagingElemTypes"}) {
        int commands = 0;
        const bool opened = inspectModal(main->Action(QString::fromLatin1(entry)),
                                         [&](QWidget *window) { commands = checkEveryCommandShown(window, problems); });
        QVERIFY2(opened, entry);
        // problems accumulates, so checking after each window makes a failure stop at the first
        // window that had one.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // Close, the part and all saves and refreshes, the moves, the adds and deletes.
        QVERIFY2(commands >= 15, qPrintable(QStringLiteral("%1: %2 commands").arg(QLatin1String(entry)).arg(commands)));
    }
    QVERIFY(main->close());
}

void TestStationWindows::statusTextsFitInEveryLanguage_data()
{
    addEveryLanguage();
}

// Each text the main window's status bar can show, whole in its panel.
void TestStationWindows::statusTextsFitInEveryLanguage()
{
    QFETCH(int, language);
    std::unique_ptr<TFormMainTarvalo> main = startStation(language);
    QVERIFY(main);
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    RibbonStatusBar *status = main->ribbonStatusBar;
    QStringList problems;
    QStringList seen;
    // Finds the label inside each panel that shows exactly the panel's text, the last such label
    // if several do. The label must be visible and wide enough, inside its panel, the panel inside
    // the status bar and the label on the screen.
    const auto check = [&] {
        for (const QString &name : {QStringLiteral("database"), QStringLiteral("user")}) {
            const QString text = status->panelText(name);
            seen << text;
            QWidget *panel = status->panel(name);
            QLabel *label = nullptr;
            for (QLabel *l : panel->findChildren<QLabel *>())
                if (l->text() == text)
                    label = l;
            if (!label || !label->isVisible()) {
                problems << QStringLiteral("\"%1\" is not shown").arg(text);
                continue;
            }
            const int needs = label->fontMetrics().horizontalAdvance(text);
            // The bar is laid out anew from the event loop.
            (void)QTest::qWaitFor([&] { return label->contentsRect().width() >= needs; }, 2000);
            const QRect shown = globalRect(label);
            if (label->contentsRect().width() < needs || !globalRect(panel).contains(shown)
                || !globalRect(status).contains(globalRect(panel)) || !kScreen.contains(shown))
                problems << QStringLiteral("\"%1\" needs %2 pixels, has %3 at %4")
                                .arg(text)
                                .arg(needs)
                                .arg(label->contentsRect().width())
                                .arg(rectText(shown));
        }
    };
    TItemSettings *current = TManagerSettings::GetInstance()->Current();
    // Four states in turn: local and connected, remote, remote and disconnected, then local and
    // disconnected, each followed by UpdateStatusBar so the panels show it.
    check(); // local database, connected, the administrator's name
    current->SetDbIsLocal(false);
    main->UpdateStatusBar();
    check();
    TConnectionFb::GetInstance()->Disconnect();
    main->UpdateStatusBar();
    check();
    current->SetDbIsLocal(true);
    main->UpdateStatusBar();
    check();
    // Every listed text must have appeared in some panel in some state; the panel texts are
    // joined, so a match anywhere counts.
    for (const QString &text :
         {strtxtFormMain001, strtxtFormMain002, strtxtFormMain003, strtxtFormMain010, strtxtFormMain011})
        QVERIFY2(seen.join(QLatin1Char('|')).contains(text), qPrintable(text));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY(main->close());
}

void TestStationWindows::listsSpeakTheStationLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("none");
    QTest::addColumn<QString>("weighed");
    QTest::addColumn<QString>("created");
    // The regional settings of C ("d MMM yyyy", set below), with the names of the station's language.
    QTest::addRow("Polish") << int(LanguageDispatcher::Polish) << "Brak"
                            << "7 mar 2024 09:05:03"
                            << "4 lut 2024";
    QTest::addRow("German") << int(LanguageDispatcher::German) << "Keine"
                            << "7 März 2024 09:05:03"
                            << "4 Feb. 2024";
    QTest::addRow("Spanish") << int(LanguageDispatcher::Spanish) << "Ninguno"
                             << "7 mar 2024 09:05:03"
                             << "4 feb 2024";
}

// What the lists show besides the station's data: the entry of no choice and the dates.
void TestStationWindows::listsSpeakTheStationLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, none);
    QFETCH(QString, weighed);
    QFETCH(QString, created);
    // Captures the default locale before it is switched to C; the scope guard restores it even
    // when a QVERIFY returns early.
    const QLocale regional;
    QLocale::setDefault(QLocale::c());
    const auto restore = qScopeGuard([&] { QLocale::setDefault(regional); });
    QString error;
    // Inserts weighing 301 on the test scale with unit 25, at the creation time whose formatting
    // the row expects; the series insert below does the same for series 301. Both ids are found
    // again by rowOfId.
    QVERIFY2(m_db->exec(QStringLiteral("insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, VALUE_GROSS, VALUE_NET, "
                                       "VALUE_REAL, ID_UNIT, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR) values "
                                       "(301, 1, :S, 1200, 1200, 1200, 25, :C, 1, :C, 1)"),
                        TDbParams{{"S", TScale::TestScaleId}, {"C", QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3))}},
                        &error),
             qPrintable(error));
    QVERIFY2(m_db->exec(QStringLiteral("insert into WEIGHTING_SERIES (ID, NAME, CREATION_DATE, ID_AUTHOR) values "
                                       "(301, 'Delivery', :C, 1)"),
                        TDbParams{{"C", QDateTime(QDate(2024, 2, 4), QTime(12, 0))}}, &error),
             qPrintable(error));
    std::unique_ptr<TFormMainTarvalo> main = startStation(language);
    QVERIFY(main);

    // The serial line choices of the scale's settings page (the ticket printers' list
    // keeps its makers' names as they are).
    QStringList entries;
    // Reads the two serial-line combo boxes while the modal settings dialog is up. A missing box
    // adds no entries, and the count check below then fails.
    QVERIFY(inspectModal(main->Action(QStringLiteral("actSettings")), [&](QWidget *dialog) {
        for (const char *name : {"cmbFlowControl", "cmbParity"})
            if (auto *box = dialog->findChild<QComboBox *>(QString::fromLatin1(name)))
                for (int i = 0; i < box->count(); ++i)
                    entries << box->itemText(i);
    }));
    // The no-choice entry appears exactly once in each of the two boxes, and the English "None" in
    // neither.
    QCOMPARE(entries.count(none), 2);
    QVERIFY2(!entries.contains(QStringLiteral("None")), qPrintable(entries.join(QLatin1Char('|'))));

    main->Action(QStringLiteral("actWeightings"))->trigger();
    auto *list = TFormWeightingList::Instance();
    QVERIFY(list);
    // The range covers the inserted weighing's creation time, so the refresh lists it.
    list->edtFrom->setValue(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    list->edtTo->setValue(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));
    list->actRefresh->trigger();
    const int row = GridHelpers::rowOfId(list->gridWeighings, 301, TDataSourceWeightingList::colId);
    QVERIFY(row >= 0);
    // Compares the text the grid displays, not the stored value.
    QCOMPARE(GridHelpers::shownText(list->gridWeighings, row, TDataSourceWeightingList::colCreationDate), weighed);

    // The series list is read as it opens, without setting any date range.
    main->Action(QStringLiteral("actManagingSeries"))->trigger();
    auto *series = TFormSeries::Instance();
    QVERIFY(series);
    const int seriesRow = GridHelpers::rowOfId(series->gridSeriesTableView(), 301, TDataSourceSeries::colId);
    QVERIFY(seriesRow >= 0);
    QCOMPARE(GridHelpers::shownText(series->gridSeriesTableView(), seriesRow, TDataSourceSeries::colCreationDate),
             created);
    QVERIFY(main->close());
}

// A 1366 x 768 screen, the smallest a station has.
TARVALO_TEST_MAIN_ON_SCREEN(TestStationWindows, 1366, 768)

#include "tst_stationwindows.moc"
