/*
 * Tests the MDI window manager together with the ribbon and a QMdiArea. When a child becomes
 * active, its visible toolbars are merged into a contextual ribbon tab, and they are given back
 * when another child takes over or the child closes. Other tests cover tiling, cascading,
 * maximising and minimising, closing every child last-first, the window bar of buttons, and the
 * rule on how children may be resized. init builds a fresh main window for each test, with a
 * two-tab ribbon, the area as central widget and the manager. cleanup deletes it and flushes
 * deferred deletions. ChildWindow logs close requests and can refuse them; ToolbarChild carries
 * toolbars that should and should not merge.
 */
#include "platform/ribbon/mdiwindows.h"
#include "platform/ribbon/ribbon.h"
#include "support/testmain.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// A child window; it may refuse to close and records the order of close requests.
class ChildWindow : public QWidget
{
    Q_OBJECT
public:
    // The log is optional and not owned. Several children can share one list, so it records the
    // order across windows.
    explicit ChildWindow(const QString &title, QStringList *closeLog = nullptr) : m_log(closeLog)
    {
        setWindowTitle(title);
        resize(450, 350);
    }
    bool refuseClose = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The title is logged before accepting or ignoring, so refused requests appear in the log
        // too.
        if (m_log)
            *m_log << windowTitle();
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }

private:
    QStringList *m_log;
};

// A child with its own toolbars, as the list windows have.
class ToolbarChild : public ChildWindow
{
    Q_OBJECT
public:
    // The main toolbar holds Save, Delete, a separator, the filter widget and Close. mainActions
    // snapshots that list so tests can check it comes back in the same order.
    ToolbarChild() : ChildWindow(QStringLiteral("Elements"))
    {
        auto *layout = new QVBoxLayout(this);
        main = new QToolBar(QStringLiteral("Element"), this);
        save = main->addAction(QStringLiteral("Save"));
        remove = main->addAction(QStringLiteral("Delete"));
        main->addSeparator();
        filter = new QLineEdit;
        filterAction = main->addWidget(filter);
        close = main->addAction(QStringLiteral("Close"));
        tools = new QToolBar(QStringLiteral("Tools"), this);
        refresh = tools->addAction(QStringLiteral("Refresh"));
        hidden = new QToolBar(QStringLiteral("Hidden"), this);
        hidden->addAction(QStringLiteral("Never merged"));
        // A hidden toolbar is not merged.
        hidden->hide();
        local = new QToolBar(QStringLiteral("Grid"), this);
        local->addAction(QStringLiteral("Expand"));
        // This property keeps the toolbar in the child rather than in the ribbon.
        local->setProperty("ribbonMerge", false);
        layout->addWidget(main);
        layout->addWidget(tools);
        layout->addWidget(hidden);
        layout->addWidget(local);
        layout->addStretch(1);
        mainActions = main->actions();
    }
    QToolBar *main, *tools, *hidden, *local;
    QAction *save, *remove, *close, *refresh, *filterAction;
    QLineEdit *filter;
    QList<QAction *> mainActions;
};

class TestMdiWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void activeChildToolbarsMergeIntoRibbon();
    void closingMergedChildUnmerges();
    void childWithoutToolbarsMergesNothing();
    void mergedTabSurvivesWindowStates_data();
    void mergedTabSurvivesWindowStates();
    void tiling_data();
    void tiling();
    void cascadeRestoresNormalState();
    void maximizeActiveAndMinimizeAll();
    void closeAllLastFirst();
    void windowBarFollowsChildren();
    void childCanResize_data();
    void childCanResize();
    void refusedResizeIsUndone();
    void childKeepsItsOwnSize_data();
    void childKeepsItsOwnSize();
    void firstWindowLeavesTheWorkAreaAsItWas();

private:
    // The space inside the area that subwindows can use.
    QSize viewportSize() const { return m_area->viewport()->size(); }
    QMainWindow *m_main = nullptr;
    Ribbon *m_ribbon = nullptr;
    QMdiArea *m_area = nullptr;
    MdiWindowManager *m_windows = nullptr;
    RibbonTab *m_homeTab = nullptr;
};

void TestMdiWindows::init()
{
    m_main = new QMainWindow;
    m_ribbon = new Ribbon;
    m_homeTab = m_ribbon->addTab(QStringLiteral("Scales"));
    m_ribbon->addTab(QStringLiteral("Windows"));
    m_main->setMenuWidget(m_ribbon);
    m_area = new QMdiArea;
    m_main->setCentralWidget(m_area);
    // Parented to the main window, so deleting the main window in cleanup also deletes the
    // manager.
    m_windows = new MdiWindowManager(m_area, m_main);
    m_windows->setRibbon(m_ribbon);
    m_main->resize(1000, 800);
    m_main->show();
    // Waits for activation so the area's activation changes reach the manager during the test.
    QVERIFY(QTest::qWaitForWindowActive(m_main));
}

void TestMdiWindows::cleanup()
{
    delete m_main;
    m_main = nullptr;
    // Subwindows closed during a test are deleted later. Flushing here keeps them out of the next
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

static QStringList tabCaptions(const Ribbon *ribbon)
{
    QStringList captions;
    // Only visible tabs are listed, so the contextual tab shows up only while something is merged.
    for (RibbonTab *t : ribbon->visibleTabs())
        captions << t->caption();
    return captions;
}

void TestMdiWindows::activeChildToolbarsMergeIntoRibbon()
{
    auto *elements = new ToolbarChild;
    QMdiSubWindow *a = m_windows->addChild(elements);
    m_area->setActiveSubWindow(a);

    // A contextual tab captioned like the first toolbar, made current.
    QCOMPARE(tabCaptions(m_ribbon), (QStringList{"Scales", "Windows", "Element"}));
    RibbonTab *merged = m_ribbon->mergedTab();
    QVERIFY(merged);
    QCOMPARE(m_ribbon->currentTab(), merged);
    // Two groups, from the main and tools toolbars. The hidden and opted-out toolbars give none.
    QCOMPARE(merged->groups().size(), 2);
    QCOMPARE(merged->groups().at(0)->caption(), QStringLiteral("Element"));
    // Groups list only plain actions. The separator is dropped, and the filter widget is moved
    // into the tab itself (checked below).
    QCOMPARE(merged->groups().at(0)->actions(),
             (QList<QAction *>{elements->save, elements->remove, elements->close}));
    QCOMPARE(merged->groups().at(1)->caption(), QStringLiteral("Tools"));
    QCOMPARE(merged->groups().at(1)->actions(), QList<QAction *>{elements->refresh});
    QVERIFY(merged->isAncestorOf(elements->filter));
    QVERIFY(elements->main->isHidden());
    QVERIFY(elements->tools->isHidden());
    QVERIFY(!elements->local->isHidden());

    // The ribbon buttons are the child's actions.
    RibbonButton *saveButton = merged->groups().at(0)->buttonFor(elements->save);
    // The ribbon button follows the action's state, because it is the same action.
    elements->save->setEnabled(false);
    QVERIFY(!saveButton->isEnabled());
    elements->save->setEnabled(true);
    QSignalSpy saved(elements->save, &QAction::triggered);
    QTest::mouseClick(saveButton, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(saved.count(), 1);

    // Another child becomes active: everything goes back.
    m_homeTab->setObjectName(QStringLiteral("home"));
    QMdiSubWindow *b = m_windows->addChild(new ChildWindow(QStringLiteral("Users")));
    m_area->setActiveSubWindow(b);
    // Activating a child with no toolbars removes the tab, and the current tab goes back to the
    // home tab.
    QCOMPARE(tabCaptions(m_ribbon), (QStringList{"Scales", "Windows"}));
    QVERIFY(!m_ribbon->mergedTab());
    QCOMPARE(m_ribbon->currentTab(), m_homeTab);
    QVERIFY(!elements->main->isHidden());
    QVERIFY(!elements->tools->isHidden());
    QVERIFY(elements->main->isAncestorOf(elements->filter));
    // The main toolbar gets the same actions back in order, and the filter sits on it again.
    QCOMPARE(elements->main->actions(), elements->mainActions);
    QCOMPARE(elements->main->widgetForAction(elements->filterAction), elements->filter);

    // And comes again with the child.
    m_area->setActiveSubWindow(a);
    QCOMPARE(tabCaptions(m_ribbon), (QStringList{"Scales", "Windows", "Element"}));
    QVERIFY(m_ribbon->mergedTab()->isAncestorOf(elements->filter));
}

void TestMdiWindows::closingMergedChildUnmerges()
{
    auto *elements = new ToolbarChild;
    QMdiSubWindow *a = m_windows->addChild(elements);
    m_area->setActiveSubWindow(a);
    QVERIFY(m_ribbon->mergedTab());
    QPointer<QLineEdit> filter(elements->filter);
    // The child closes itself from its own button in the ribbon.
    connect(elements->close, &QAction::triggered, a, &QWidget::close);
    RibbonButton *closeButton = m_ribbon->mergedTab()->groups().at(0)->buttonFor(elements->close);
    QTest::mouseClick(closeButton, Qt::LeftButton, {}, QPoint(5, 5));
    // Lets the closed subwindow be destroyed before checking that nothing is merged.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_ribbon->mergedTab());
    QCOMPARE(tabCaptions(m_ribbon), (QStringList{"Scales", "Windows"}));
    QVERIFY(m_windows->children().isEmpty());
    // The filter was moved into the ribbon while merged, yet it is destroyed with its window, not
    // left in the ribbon.
    QVERIFY(filter.isNull()); // went with its window
}

void TestMdiWindows::childWithoutToolbarsMergesNothing()
{
    QMdiSubWindow *w = m_windows->addChild(new ChildWindow(QStringLiteral("Dictionaries")));
    m_area->setActiveSubWindow(w);
    QCOMPARE(tabCaptions(m_ribbon), (QStringList{"Scales", "Windows"}));
    QVERIFY(!m_ribbon->mergedChild());
}

void TestMdiWindows::mergedTabSurvivesWindowStates_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addRow("maximise, restore") << QStringList{"max", "normal"};
    QTest::addRow("minimise, restore") << QStringList{"min", "normal"};
    QTest::addRow("maximise, minimise, restore") << QStringList{"max", "min", "normal"};
    QTest::addRow("minimise, maximise, restore") << QStringList{"min", "max", "normal"};
    QTest::addRow("ribbon entries") << QStringList{"maxActive", "minAll", "normal"};
    QTest::addRow("title bar") << QStringList{"maxMenu", "normal", "minMenu", "normal"};
}

void TestMdiWindows::mergedTabSurvivesWindowStates()
{
    QFETCH(QStringList, steps);
    // Another child sits behind, as it would in the program.
    m_windows->addChild(new ChildWindow(QStringLiteral("Users")));
    auto *elements = new ToolbarChild;
    QMdiSubWindow *a = m_windows->addChild(elements);
    m_area->setActiveSubWindow(a);
    QVERIFY(m_ribbon->mergedTab());
    for (const QString &step : steps) {
        if (step == QLatin1String("max"))
            a->showMaximized();
        else if (step == QLatin1String("min"))
            a->showMinimized();
        else if (step == QLatin1String("normal"))
            a->showNormal();
        else if (step == QLatin1String("maxActive"))
            m_windows->maximizeActive();
        else if (step == QLatin1String("minAll"))
            m_windows->minimizeAll();
        else if (step == QLatin1String("maxMenu") || step == QLatin1String("minMenu")) {
            // The entries of the window's own system menu.
            const QString text = step == QLatin1String("maxMenu") ? QStringLiteral("Ma&ximize") : QStringLiteral("Mi&nimize");
            QAction *entry = nullptr;
            for (QAction *act : a->systemMenu()->actions()) {
                if (act->text() == text)
                    entry = act;
            }
            QVERIFY2(entry, qPrintable(text));
            entry->trigger();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A minimised child can be current without being active, so either counts.
        QVERIFY2(m_area->activeSubWindow() == a || m_area->currentSubWindow() == a, qPrintable(step));
        QVERIFY2(m_ribbon->mergedChild() == elements, qPrintable(step));
        QVERIFY2(m_ribbon->mergedTab(), qPrintable(step));
        // After every step, the merged tab must still be current and hold the same actions.
        QCOMPARE(m_ribbon->currentTab(), m_ribbon->mergedTab());
        QCOMPARE(tabCaptions(m_ribbon), (QStringList{"Scales", "Windows", "Element"}));
        QCOMPARE(m_ribbon->mergedTab()->groups().at(0)->actions(),
                 (QList<QAction *>{elements->save, elements->remove, elements->close}));
        QVERIFY(elements->main->isHidden());
    }
    // Every step list ends with "normal", so the child must end up neither minimised nor
    // maximised.
    QVERIFY(!a->isMinimized());
    QVERIFY(!a->isMaximized());
    // Still given back when another child becomes active.
    QMdiSubWindow *b = m_windows->children().first();
    m_area->setActiveSubWindow(b);
    QVERIFY(!m_ribbon->mergedTab());
    QVERIFY(!elements->main->isHidden());
    QCOMPARE(elements->main->actions(), elements->mainActions);
}

void TestMdiWindows::tiling_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addRow("horizontal") << true;
    QTest::addRow("vertical") << false;
}

void TestMdiWindows::tiling()
{
    QFETCH(bool, horizontal);
    // The size rule is turned on, and tiling must still place windows as checked below.
    m_windows->setSizeRuleEnabled(true);
    QList<QMdiSubWindow *> w;
    for (const char *title : {"One", "Two", "Three", "Four"})
        w << m_windows->addChild(new ChildWindow(QString::fromLatin1(title)));
    m_area->setActiveSubWindow(w.at(1));
    // Minimised and reactivated, so tiling must also restore a minimised window.
    w.at(2)->showMinimized();
    m_area->setActiveSubWindow(w.at(1));
    QVERIFY(w.at(2)->isMinimized());

    if (horizontal)
        m_windows->tileHorizontally();
    else
        m_windows->tileVertically();

    const QSize area = viewportSize();
    // The active window first, then the others from the most recently active.
    QCOMPARE(m_area->activeSubWindow(), w.at(1));
    QList<QMdiSubWindow *> byPosition = w;
    // Orders the windows along the tiling axis: by top edge when tiling horizontally, by left edge
    // otherwise.
    std::sort(byPosition.begin(), byPosition.end(), [horizontal](QMdiSubWindow *a, QMdiSubWindow *b) {
        return horizontal ? a->y() < b->y() : a->x() < b->x();
    });
    QCOMPARE(byPosition.first(), w.at(1));
    int next = 0;
    for (QMdiSubWindow *s : byPosition) {
        QVERIFY(!s->isMinimized());
        QVERIFY(!s->isMaximized());
        // Each window spans the full cross size. Along the axis, windows follow one another with
        // no gap or overlap.
        if (horizontal) {
            QCOMPARE(s->x(), 0);
            QCOMPARE(s->width(), area.width());
            QCOMPARE(s->y(), next);
            next += s->height();
        } else {
            QCOMPARE(s->y(), 0);
            QCOMPARE(s->height(), area.height());
            QCOMPARE(s->x(), next);
            next += s->width();
        }
    }
    // The stacked sizes add up exactly to the viewport, with nothing left over.
    QCOMPARE(next, horizontal ? area.height() : area.width());
}

void TestMdiWindows::cascadeRestoresNormalState()
{
    QList<QMdiSubWindow *> w;
    for (const char *title : {"One", "Two", "Three"})
        w << m_windows->addChild(new ChildWindow(QString::fromLatin1(title)));
    w.at(0)->showMinimized();
    m_area->setActiveSubWindow(w.at(2));
    w.at(2)->showMaximized();
    m_windows->cascade();
    QSet<int> lefts;
    for (QMdiSubWindow *s : w) {
        QVERIFY(!s->isMinimized());
        QVERIFY(!s->isMaximized());
        lefts << s->x();
    }
    // Three distinct left edges show the windows were offset, including the ones that were
    // minimised or maximised.
    QCOMPARE(lefts.size(), 3);
}

void TestMdiWindows::maximizeActiveAndMinimizeAll()
{
    QMdiSubWindow *a = m_windows->addChild(new ChildWindow(QStringLiteral("A")));
    QMdiSubWindow *b = m_windows->addChild(new ChildWindow(QStringLiteral("B")));
    m_area->setActiveSubWindow(b);
    m_windows->maximizeActive();
    QVERIFY(b->isMaximized());
    QVERIFY(!a->isMaximized());
    m_windows->minimizeAll();
    QVERIFY(a->isMinimized());
    QVERIFY(b->isMinimized());
}

void TestMdiWindows::closeAllLastFirst()
{
    QStringList log;
    auto *second = new ChildWindow(QStringLiteral("Second"), &log);
    second->refuseClose = true;
    m_windows->addChild(new ChildWindow(QStringLiteral("First"), &log));
    m_windows->addChild(second);
    m_windows->addChild(new ChildWindow(QStringLiteral("Third"), &log));
    // Fails because Second refuses. The log shows the order runs from the last added to the first,
    // and that closing goes on past the refusal.
    QVERIFY(!m_windows->closeAll());
    QCOMPARE(log, (QStringList{"Third", "Second", "First"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the refusing child remains once the closed ones are deleted.
    QCOMPARE(m_windows->children().size(), 1);
    QCOMPARE(m_windows->children().first()->widget(), second);
    second->refuseClose = false;
    QVERIFY(m_windows->closeAll());
}

void TestMdiWindows::windowBarFollowsChildren()
{
    // Windows added before the bar exists and straight to the area are listed too.
    QMdiSubWindow *a = m_windows->addChild(new ChildWindow(QStringLiteral("Weighings list")));
    // The bar is fetched after a child exists, and must still list it.
    WindowBar *bar = m_windows->windowBar();
    m_main->statusBar()->addWidget(bar, 1);
    // Added straight to the area, bypassing addChild. Delete-on-close lets closing it remove its
    // button.
    QMdiSubWindow *b = m_area->addSubWindow(new ChildWindow(QStringLiteral("Users")));
    b->setAttribute(Qt::WA_DeleteOnClose);
    b->show();
    // Lets the area's notice of the new subwindow reach the bar.
    QCoreApplication::processEvents();
    QMdiSubWindow *c = m_windows->addChild(new ChildWindow(QStringLiteral("Scale 1")));

    auto texts = [bar] {
        QStringList t;
        for (QToolButton *button : bar->visibleButtons())
            t << button->text();
        return t;
    };
    QCOMPARE(texts(), (QStringList{"Weighings list", "Users", "Scale 1"}));
    // A changed title changes the button text.
    c->widget()->setWindowTitle(QStringLiteral("Scale 1 - Truck"));
    QCOMPARE(bar->buttonFor(c)->text(), QStringLiteral("Scale 1 - Truck"));

    // A click brings its window forward, restoring it when minimised.
    a->showMinimized();
    m_area->setActiveSubWindow(c);
    // Clicking activates the window and restores it from minimised. The checked button follows the
    // active window.
    QTest::mouseClick(bar->buttonFor(a), Qt::LeftButton);
    QCOMPARE(m_area->activeSubWindow(), a);
    QVERIFY(!a->isMinimized());
    QVERIFY(bar->buttonFor(a)->isChecked());
    QVERIFY(!bar->buttonFor(c)->isChecked());

    b->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(texts(), (QStringList{"Weighings list", "Scale 1 - Truck"}));
}

void TestMdiWindows::childCanResize_data()
{
    QTest::addColumn<QSize>("newSize");
    QTest::addColumn<QSize>("active");
    QTest::addColumn<bool>("allowed");
    // The rows expect a resize to be allowed when the new size is at least 400 x 300, or larger
    // than the active child both ways. With no active child (0 x 0), any positive size is larger.
    QTest::addRow("400x300") << QSize(400, 300) << QSize(800, 600) << true;
    QTest::addRow("399 wide") << QSize(399, 500) << QSize(500, 400) << false;
    QTest::addRow("299 high") << QSize(600, 299) << QSize(500, 400) << false;
    QTest::addRow("no active child") << QSize(100, 50) << QSize(0, 0) << true;
    QTest::addRow("larger than active both ways") << QSize(350, 250) << QSize(300, 200) << true;
    // An equal height is not larger, so 350 x 200 against 300 x 200 is refused.
    QTest::addRow("same height as active") << QSize(350, 200) << QSize(300, 200) << false;
    QTest::addRow("narrower than active") << QSize(250, 250) << QSize(300, 200) << false;
}

void TestMdiWindows::childCanResize()
{
    QFETCH(QSize, newSize);
    QFETCH(QSize, active);
    QFETCH(bool, allowed);
    QCOMPARE(MdiWindowManager::childCanResize(newSize, active), allowed);
}

void TestMdiWindows::refusedResizeIsUndone()
{
    m_windows->setSizeRuleEnabled(true);
    QMdiSubWindow *a = m_windows->addChild(new ChildWindow(QStringLiteral("A")));
    QMdiSubWindow *b = m_windows->addChild(new ChildWindow(QStringLiteral("B")));
    // Sizes are set before the rule has an active child to compare against.
    a->resize(500, 400);
    b->resize(450, 350);
    m_area->setActiveSubWindow(a);
    QCOMPARE(a->size(), QSize(500, 400));

    // A refused resize is undone, so the old size stays.
    b->resize(350, 250); // not larger than the active child, and below 400 x 300
    QCOMPARE(b->size(), QSize(450, 350));
    // 420 x 320 is at least 400 x 300, so it is allowed although it is smaller than the active
    // child.
    b->resize(420, 320);
    QCOMPARE(b->size(), QSize(420, 320));

    // The active child may shrink below the limit only by growing both ways: never.
    a->resize(380, 500);
    QCOMPARE(a->size(), QSize(500, 400));

    // With the rule off, any size goes.
    m_windows->setSizeRuleEnabled(false);
    b->resize(200, 100);
    QCOMPARE(b->size(), QSize(200, 100));
}

void TestMdiWindows::childKeepsItsOwnSize_data()
{
    QTest::addColumn<QSize>("chosen");
    QTest::addColumn<QSize>("expected"); // of the widget inside the frame
    QTest::addRow("its own size") << QSize(720, 480) << QSize(720, 480);
    // An invalid expected size means the frame is capped to the viewport instead.
    QTest::addRow("larger than the area") << QSize(3000, 2000) << QSize();
}

void TestMdiWindows::childKeepsItsOwnSize()
{
    QFETCH(QSize, chosen);
    QFETCH(QSize, expected);
    auto *child = new ChildWindow(QStringLiteral("Users"));
    auto *layout = new QVBoxLayout(child);
    layout->addWidget(new QLineEdit);
    // The size is chosen before adding, and the widget inside the frame should keep it.
    child->resize(chosen);
    QMdiSubWindow *frame = m_windows->addChild(child);
    QCoreApplication::processEvents();
    if (expected.isValid()) {
        QCOMPARE(child->size(), expected);
    } else {
        QCOMPARE(frame->width(), viewportSize().width());
        QCOMPARE(frame->height(), viewportSize().height());
    }
    QVERIFY(frame->geometry().right() < viewportSize().width() + frame->x() + 1);
}

void TestMdiWindows::firstWindowLeavesTheWorkAreaAsItWas()
{
    // The window bar in the status bar, as the main window has it, with no window yet.
    m_main->statusBar()->addWidget(m_windows->windowBar(), 1);
    QCoreApplication::processEvents();
    const QSize empty = viewportSize();
    // A window taller than the area: made as high as the area, and whole in it once its
    // button is in the bar.
    auto *child = new ChildWindow(QStringLiteral("Scale 1"));
    // 2000 pixels is taller than the area, so the frame is made as high as the area.
    child->resize(600, 2000);
    QMdiSubWindow *frame = m_windows->addChild(child);
    QCoreApplication::processEvents();
    QCOMPARE(m_windows->windowBar()->visibleButtons().size(), 1);
    // The work area keeps the size it had with no window.
    QCOMPARE(viewportSize(), empty);
    QVERIFY(QRect(QPoint(0, 0), viewportSize()).contains(frame->geometry()));
}

TARVALO_TEST_MAIN(TestMdiWindows)
#include "tst_mdiwindows.moc"
