/*
 * Exercises the ribbon widgets: tabs, groups and buttons that mirror their QActions, the status
 * bar panels, the flow layout that wraps bars onto rows, colour schemes, deferred icons, the
 * program style's standard icons, and moving a child window's toolbar widget into a ribbon tab and
 * back. Most tests put the ribbon in a QMainWindow as its menu widget, show it and wait for
 * exposure before reading geometry or pixels, since layout and painting only happen once shown.
 * Tests that remove or clear buttons deliver DeferredDelete events before checking, as the removed
 * buttons and owned actions are expected to be gone only after those events. MergeCase is the
 * shared setup for the merge tests.
 */
#include "platform/deferredicon.h"
#include "platform/ribbon/barflowlayout.h"
#include "platform/ribbon/colorscheme.h"
#include "platform/ribbon/ribbon.h"
#include "platform/ribbon/ribbonstatusbar.h"
#include "support/testmain.h"

#include <QAction>
#include <QComboBox>
#include <QWidgetAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <QTabBar>
#include <QTest>

// Each slot named X_data fills the rows for slot X, which QtTest then runs once per row.
class TestRibbon : public QObject
{
    Q_OBJECT
private slots:
    void buttonFollowsAction_data();
    void buttonFollowsAction();
    void smallButtonsStackInColumnsOfThree();
    void tabsShowHideAndCurrent();
    void dynamicButtonsAreRebuilt();
    void buttonRemovedFromItsOwnClick();
    void dropDownTellsWhichButton();
    void menuButtonOpensItsMenu();
    void applicationMenu();
    void statusBarPanels();
    void statusTextPanelsTakeTheWidthTheirTextNeeds();
    void barsGoOnFurtherRowsWhereTheyDoNotFit();
    void colorSchemes_data();
    void colorSchemes();
    void disabledEntriesLookDisabled_data();
    void disabledEntriesLookDisabled();
    void deferredIconIsMadeAtItsFirstUse();
    void deferredIconDrawsAsTheIcon_data();
    void deferredIconDrawsAsTheIcon();
    void overflowButtonKeepsItsPicture_data();
    void overflowButtonKeepsItsPicture();
    void mergedWidgetFollowsItsAction_data();
    void mergedWidgetFollowsItsAction();
    void unmergedWidgetIsLeftToItsBar();
    void mergedWidgetGoneWhileMerged_data();
    void mergedWidgetGoneWhileMerged();
};

namespace {
// Only tabs the ribbon reports as visible, in their order, so a hidden tab drops out of the
// comparison.
QStringList tabCaptions(const Ribbon &ribbon)
{
    QStringList captions;
    for (RibbonTab *t : ribbon.visibleTabs())
        captions << t->caption();
    return captions;
}

// The first QTabBar under the ribbon; findChild gives null if there is none.
QTabBar *tabBarOf(Ribbon &ribbon)
{
    return ribbon.findChild<QTabBar *>();
}

// A main window with a ribbon and, inside it, a child with a bar holding a button and
// a combo box, as a list window's bar holds its choices.
struct MergeCase
{
    // The ribbon goes to the window as its menu widget and the child as its central widget, so the
    // window owns both; addWidget puts the combo under the bar.
    MergeCase()
    {
        window.setMenuWidget(ribbon);
        ribbon->addTab(QStringLiteral("Tables"));
        child = new QWidget;
        window.setCentralWidget(child);
        bar = new QToolBar(QStringLiteral("Weighing list"), child);
        refresh = bar->addAction(QStringLiteral("Refresh"));
        combo = new QComboBox;
        combo->addItems({QStringLiteral("All scales"), QStringLiteral("Weighbridge")});
        // The QWidgetAction the bar made for the combo; the merge tests drive the combo's
        // visibility and enabled state only through it, as the bar itself does.
        comboAction = qobject_cast<QWidgetAction *>(bar->addWidget(combo));
        window.resize(800, 600);
    }
    // Declared first, so it is destroyed after the other members; its destruction takes the ribbon
    // and the child with everything under them.
    QMainWindow window;
    // Made by the member initializer before the constructor body runs, so it is ready for
    // setMenuWidget.
    Ribbon *ribbon = new Ribbon;
    QWidget *child = nullptr;
    QToolBar *bar = nullptr;
    QAction *refresh = nullptr;
    // Guarded pointers, because some merge rows delete the combo or its action and then ask
    // whether they still exist.
    QPointer<QComboBox> combo;
    QPointer<QWidgetAction> comboAction;
};
} // namespace

// Three kinds times seven changes make 21 rows, named as "small hide".
void TestRibbon::buttonFollowsAction_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("change");
    for (const char *kind : {"large", "small", "dropdown"}) {
        for (const char *change : {"disable", "enable", "hide", "show", "check", "uncheck", "rename"})
            QTest::addRow("%s %s", kind, change) << QString::fromLatin1(kind) << QString::fromLatin1(change);
    }
}

void TestRibbon::buttonFollowsAction()
{
    QFETCH(QString, kind);
    QFETCH(QString, change);
    QMainWindow window;
    auto *ribbon = new Ribbon;
    window.setMenuWidget(ribbon);
    RibbonGroup *group = ribbon->addTab(QStringLiteral("Managing"))->addGroup(QStringLiteral("Settings"));
    QAction action(QStringLiteral("Settings"));
    action.setCheckable(true);
    QAction other(QStringLiteral("Other"));
    // Start from the opposite state so that the change is seen.
    action.setEnabled(change != "enable");
    action.setVisible(change != "show");
    // Only the uncheck row starts checked; every other row starts unchecked, so check is seen as a
    // flip.
    action.setChecked(change == "uncheck");
    // The drop-down button gets a menu holding other, showing that a button with a menu still
    // mirrors its own action.
    RibbonButton *button = kind == "large" ? group->addLargeButton(&action)
                         : kind == "small" ? group->addSmallButton(&action)
                                           : group->addDropDownButton(&action, {&other});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    if (change == "disable") action.setEnabled(false);
    if (change == "enable") action.setEnabled(true);
    if (change == "hide") action.setVisible(false);
    if (change == "show") action.setVisible(true);
    if (change == "check") action.setChecked(true);
    if (change == "uncheck") action.setChecked(false);
    if (change == "rename") action.setText(QStringLiteral("Ustawienia"));

    // Every property is compared after each change, not only the one changed, so for example a
    // rename must not alter enabled or checked.
    QCOMPARE(button->isEnabled(), action.isEnabled());
    QCOMPARE(button->isVisible(), action.isVisible());
    QCOMPARE(button->isChecked(), action.isChecked());
    QCOMPARE(button->text(), action.text());
    // The click is tried only where the button can take it; 5,5 lies in its top-left, which on a
    // drop-down button is the part that runs its action.
    if (action.isEnabled() && action.isVisible()) {
        QSignalSpy triggered(&action, &QAction::triggered);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        // Exactly one trigger: the click reaches the action once.
        QCOMPARE(triggered.count(), 1);
    }
}

void TestRibbon::smallButtonsStackInColumnsOfThree()
{
    QMainWindow window;
    auto *ribbon = new Ribbon;
    window.setMenuWidget(ribbon);
    RibbonGroup *group = ribbon->addTab(QStringLiteral("Windows"))->addGroup(QStringLiteral("MDI Windows"));
    QList<QAction *> actions;
    // Parented to the group, so they go with it.
    for (int i = 0; i < 4; ++i)
        actions << new QAction(QStringLiteral("Small %1").arg(i), group);
    QAction *large = new QAction(QStringLiteral("Large"), group);
    for (int i = 0; i < 4; ++i)
        group->addSmallButton(actions.at(i));
    group->addLargeButton(large);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<RibbonButton *> b = group->buttons();
    QCOMPARE(b.size(), 5);
    // Three in the first column, one in the second, the large button after them.
    QCOMPARE(b.at(0)->x(), b.at(1)->x());
    QCOMPARE(b.at(1)->x(), b.at(2)->x());
    QVERIFY(b.at(0)->y() < b.at(1)->y());
    QVERIFY(b.at(1)->y() < b.at(2)->y());
    QVERIFY(b.at(3)->x() > b.at(0)->x());
    QVERIFY(b.at(4)->x() > b.at(3)->x());
    // The large button spans more height than a single small button.
    QVERIFY(b.at(4)->height() > b.at(0)->height());
}

void TestRibbon::tabsShowHideAndCurrent()
{
    Ribbon ribbon;
    RibbonTab *scales = ribbon.addTab(QStringLiteral("Scales"));
    RibbonTab *tables = ribbon.addTab(QStringLiteral("Tables"));
    RibbonTab *help = ribbon.addTab(QStringLiteral("Help"));
    ribbon.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ribbon));
    QCOMPARE(tabCaptions(ribbon), (QStringList{"Scales", "Tables", "Help"}));
    // The first tab added is current without being chosen.
    QCOMPARE(ribbon.currentTab(), scales);

    QSignalSpy changed(&ribbon, &Ribbon::currentTabChanged);
    ribbon.setCurrentTab(tables);
    QCOMPARE(ribbon.currentTab(), tables);
    // One signal for one real change of the current tab.
    QCOMPARE(changed.count(), 1);

    // Hiding the current tab moves to the first shown one.
    ribbon.setTabVisible(tables, false);
    QCOMPARE(tabCaptions(ribbon), (QStringList{"Scales", "Help"}));
    QVERIFY(!ribbon.isTabVisible(tables));
    QCOMPARE(ribbon.currentTab(), scales);
    ribbon.setCurrentTab(tables); // a hidden tab cannot become current
    QCOMPARE(ribbon.currentTab(), scales);

    // A click on the tab bar switches the page.
    QTabBar *bar = tabBarOf(ribbon);
    // With Tables hidden, the second tab on the bar is Help, which the comparison below expects
    // the click to select.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(ribbon.currentTab(), help);

    ribbon.setTabVisible(tables, true);
    ribbon.setTabCaption(tables, QStringLiteral("Tabele"));
    QCOMPARE(tabCaptions(ribbon), (QStringList{"Scales", "Tabele", "Help"}));
    // Showing and renaming a tab leave the current tab as it was.
    QCOMPARE(ribbon.currentTab(), help);
}

void TestRibbon::dynamicButtonsAreRebuilt()
{
    Ribbon ribbon;
    RibbonGroup *elements = ribbon.addTab(QStringLiteral("Tables"))->addGroup(QStringLiteral("Elements"));
    QAction allElements(QStringLiteral("All elements"));
    elements->addLargeButton(&allElements);
    QList<QPointer<QAction>> built;
    for (const char *name : {"Contractors", "Products", "Vehicles"}) {
        auto *a = new QAction(QString::fromLatin1(name), elements);
        a->setData(301 + int(built.size()));
        built << a;
        // These three are parented to the group and so owned by it; allElements lives on the stack
        // and is not.
        elements->addLargeButton(a);
    }
    // allElements plus the three built ones.
    QCOMPARE(elements->actions().size(), 4);

    // Every button but the first goes, with the actions the group owned.
    const QList<RibbonButton *> buttons = elements->buttons();
    for (int i = 1; i < buttons.size(); ++i)
        elements->removeButton(buttons.at(i));
    // Removed buttons and owned actions are expected gone only after deferred deletions are
    // delivered; without this the guarded pointers would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(elements->actions(), QList<QAction *>{&allElements});
    for (const QPointer<QAction> &a : built)
        QVERIFY(a.isNull());

    // clear must not delete allElements, which is a stack object and would be destroyed a second
    // time at the end of the function.
    elements->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(elements->buttons().isEmpty());
    QCOMPARE(allElements.text(), QStringLiteral("All elements")); // not owned: still there
}

void TestRibbon::buttonRemovedFromItsOwnClick()
{
    QMainWindow window;
    auto *ribbon = new Ribbon;
    window.setMenuWidget(ribbon);
    RibbonGroup *scales = ribbon->addTab(QStringLiteral("Scales"))->addGroup(QStringLiteral("Scales"));
    auto *scale = new QAction(QStringLiteral("Scale 1"), scales);
    RibbonButton *button = scales->addLargeButton(scale);
    // A button whose click rebuilds its own group.
    connect(scale, &QAction::triggered, scales, [scales] {
        // Runs while the clicked button is still handling its own click, so the button it clears
        // away cannot be destroyed on the spot; the deferred deletions delivered after the click
        // remove it.
        scales->clear();
        scales->addLargeButton(new QAction(QStringLiteral("Scale 2"), scales));
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the new button is left: the old one is gone and the new one was not added twice.
    QCOMPARE(scales->buttons().size(), 1);
    QCOMPARE(scales->buttons().first()->text(), QStringLiteral("Scale 2"));
}

void TestRibbon::dropDownTellsWhichButton()
{
    QMainWindow window;
    auto *ribbon = new Ribbon;
    window.setMenuWidget(ribbon);
    RibbonGroup *reports = ribbon->addTab(QStringLiteral("Reports"))->addGroup(QStringLiteral("Defined reports"));
    QAction report(QStringLiteral("Report"));
    QAction excel(QStringLiteral("Excel"));
    auto *daily = new QAction(QStringLiteral("Daily"), reports);
    daily->setData(401);
    auto *monthly = new QAction(QStringLiteral("Monthly"), reports);
    monthly->setData(402);
    // Both buttons share the same two menu actions, so a menu entry cannot tell which button
    // opened it; the signal has to carry the button's own action.
    RibbonButton *dailyButton = reports->addDropDownButton(daily, {&report, &excel});
    RibbonButton *monthlyButton = reports->addDropDownButton(monthly, {&report, &excel});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QSignalSpy opened(ribbon, &Ribbon::dropDownAboutToShow);
    QCOMPARE(monthlyButton->menu()->actions(), (QList<QAction *>{&report, &excel}));
    // popup announces the menu before showing it; hiding it at once keeps it from staying open for
    // the clicks below.
    monthlyButton->menu()->popup(monthlyButton->mapToGlobal(QPoint(0, monthlyButton->height())));
    monthlyButton->menu()->hide();
    QCOMPARE(opened.count(), 1);
    // The first signal argument is the action of the button that opened the menu, monthly, not one
    // of its entries.
    QCOMPARE(opened.at(0).at(0).value<QAction *>(), monthly);

    // The button itself runs its own action.
    QSignalSpy dailyRun(daily, &QAction::triggered);
    QSignalSpy reportRun(&report, &QAction::triggered);
    QTest::mouseClick(dailyButton, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(dailyRun.count(), 1);
    QCOMPARE(reportRun.count(), 0);
    // MenuButtonPopup splits the button: its main part runs the action, its arrow opens the menu.
    QCOMPARE(dailyButton->popupMode(), QToolButton::MenuButtonPopup);
}

void TestRibbon::menuButtonOpensItsMenu()
{
    Ribbon ribbon;
    RibbonGroup *settings = ribbon.addTab(QStringLiteral("Managing"))->addGroup(QStringLiteral("Settings"));
    QAction gallery(QStringLiteral("Color"));
    QAction blue(QStringLiteral("Blue")), black(QStringLiteral("Black")), silver(QStringLiteral("Silver"));
    RibbonButton *button = settings->addMenuButton(&gallery, {&blue, &black, &silver});
    // InstantPopup: a press anywhere on the button opens the menu, unlike the split drop-down
    // button.
    QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(button->menu()->actions(), (QList<QAction *>{&blue, &black, &silver}));
    // The button takes its text from the gallery action.
    QCOMPARE(button->text(), QStringLiteral("Color"));
}

void TestRibbon::applicationMenu()
{
    Ribbon ribbon;
    // With no menu set the application button stays hidden.
    QVERIFY(ribbon.applicationButton()->isHidden());
    QMenu menu;
    QAction close(QStringLiteral("Close program"));
    close.setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    menu.addAction(&close);
    ribbon.setApplicationMenu(&menu);
    QVERIFY(!ribbon.applicationButton()->isHidden());
    QCOMPARE(ribbon.applicationButton()->menu(), &menu);
    QCOMPARE(ribbon.applicationButton()->popupMode(), QToolButton::InstantPopup);
}

void TestRibbon::statusBarPanels()
{
    QMainWindow window;
    auto *status = new RibbonStatusBar;
    window.setStatusBar(status);
    auto *windows = new QLabel(QStringLiteral("windows"));
    // The widths 220 and 200 given here are read back as the panels' widths below.
    status->addTextPanel(QStringLiteral("database"), 220);
    status->addTextPanel(QStringLiteral("user"), 200);
    // A widget panel is the given widget itself: panel(2) returns it.
    status->addWidgetPanel(QStringLiteral("windows"), windows);
    status->addTextPanel(QStringLiteral("spare"), 0);
    // Hidden before the window is shown, so the hidden state must last through the first layout.
    status->setPanelVisible(QStringLiteral("spare"), false);
    window.resize(1000, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(status->panelCount(), 4);
    QCOMPARE(status->panelName(0), QStringLiteral("database"));
    QCOMPARE(status->panelName(3), QStringLiteral("spare"));
    QCOMPARE(status->panel(2), windows);
    status->setPanelText(QStringLiteral("database"), QStringLiteral("Local database - Connected"));
    status->setPanelText(QStringLiteral("user"), QStringLiteral("Kowalski Jan"));
    QCOMPARE(status->panelText(QStringLiteral("database")), QStringLiteral("Local database - Connected"));
    QCOMPARE(status->panelText(QStringLiteral("user")), QStringLiteral("Kowalski Jan"));
    // An unknown panel name gives an empty string.
    QCOMPARE(status->panelText(QStringLiteral("none")), QString());
    QCOMPARE(status->panel(0)->width(), 220);
    QCOMPARE(status->panel(1)->width(), 200);
    QVERIFY(status->panel(0)->x() < status->panel(1)->x());
    QVERIFY(status->panel(1)->x() < windows->x());
    QVERIFY(!status->isPanelVisible(QStringLiteral("spare")));
    QVERIFY(!status->panel(3)->isVisible());

    // The database panel shows its state picture.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::green);
    status->setPanelIcon(QStringLiteral("database"), QIcon(pixmap));
    // The first QLabel inside a text panel shows its picture; the next test takes the last one as
    // the text.
    auto *icon = status->panel(0)->findChildren<QLabel *>().first();
    QVERIFY(icon->isVisible());
    // Centre pixel of the 16 by 16 green picture.
    QCOMPARE(icon->pixmap().toImage().pixelColor(8, 8), QColor(Qt::green));
    status->setPanelIcon(QStringLiteral("database"), QIcon());
    // An empty icon hides the picture label instead of leaving a blank space.
    QVERIFY(!icon->isVisible());
}

void TestRibbon::statusTextPanelsTakeTheWidthTheirTextNeeds()
{
    QMainWindow window;
    auto *status = new RibbonStatusBar;
    window.setStatusBar(status);
    // 120 is the panel's width while its text fits.
    status->addTextPanel(QStringLiteral("database"), 120);
    auto *rest = new QLabel(QStringLiteral("windows"));
    status->addWidgetPanel(QStringLiteral("windows"), rest);
    window.resize(1000, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::green);
    status->setPanelIcon(QStringLiteral("database"), QIcon(pixmap));
    // The last QLabel in the panel is its text, placed after the picture label.
    QLabel *text = status->panel(0)->findChildren<QLabel *>().last();

    const QString longText = QStringLiteral("Base de datos remota - No conectado (servidor de básculas)");
    status->setPanelText(QStringLiteral("database"), longText);
    // Whole, beside its picture, and the next panel moved aside, once the bar is laid out.
    QTRY_VERIFY2(text->contentsRect().width() >= text->fontMetrics().horizontalAdvance(longText),
                 qPrintable(QString::number(text->width())));
    // The panel has grown past its given 120 to hold the long text.
    QVERIFY(status->panel(0)->width() > 120);
    QVERIFY(text->geometry().right() <= status->panel(0)->contentsRect().right());
    QVERIFY(rest->x() >= status->panel(0)->geometry().right());

    // A short text keeps the panel's own width.
    status->setPanelText(QStringLiteral("database"), QStringLiteral("Connected"));
    // Retried because shrinking happens on a later layout pass; once the text fits again the width
    // returns to exactly 120, so the given width is never gone below.
    QTRY_COMPARE(status->panel(0)->width(), 120);
}

void TestRibbon::barsGoOnFurtherRowsWhereTheyDoNotFit()
{
    QWidget window;
    auto *rows = new BarFlowLayout(&window);
    // No margins, so the first row lies at y 0 and a wrapped bar at x 0.
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    QList<QToolBar *> bars;
    for (int i = 0; i < 3; ++i) {
        auto *bar = new QToolBar(QStringLiteral("Bar %1").arg(i));
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // With a Minimum horizontal policy a bar may grow but not shrink below its hint, so a bar
        // that does not fit has to go to a new row rather than be squeezed.
        bar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        for (int a = 0; a < 4; ++a)
            bar->addAction(QStringLiteral("Command %1 of bar %2").arg(a).arg(i));
        rows->addWidget(bar);
        bars << bar;
    }
    // The bars' texts differ only in one digit, so the first bar's hint width stands for each.
    const int barWidth = bars.first()->sizeHint().width();
    // qt_toolbar_ext_button is the arrow QToolBar shows when its actions do not fit; a visible
    // arrow means the bar was squeezed.
    const auto overflows = [](QToolBar *bar) {
        auto *arrow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        return arrow && arrow->isVisible();
    };

    // Room for all: one row, in their order.
    window.resize(3 * barWidth + 40, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(bars.at(2)->y(), 0);
    QVERIFY(bars.at(0)->x() < bars.at(1)->x() && bars.at(1)->x() < bars.at(2)->x());
    // Height for one row, compared with the height at the narrower width below.
    const int oneRow = rows->heightForWidth(window.width());

    // Room for two: the third starts a second row at the left, each bar whole.
    window.resize(2 * barWidth + 20, 300);
    // Retried because the layout after a resize is not done at once.
    QTRY_COMPARE(bars.at(2)->x(), 0);
    QVERIFY(bars.at(2)->y() >= bars.at(0)->y() + bars.at(0)->height());
    QCOMPARE(bars.at(1)->y(), 0);
    QVERIFY(rows->heightForWidth(window.width()) > oneRow);
    for (QToolBar *bar : bars) {
        QVERIFY(bar->width() >= bar->sizeHint().width());
        QVERIFY(!overflows(bar));
    }
    // Never narrower than the widest bar.
    QVERIFY(window.minimumSizeHint().width() >= barWidth);
}

void TestRibbon::colorSchemes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("group");
    QTest::addRow("Blue") << "Blue" << "Blue" << "#dfe9f5" << "#d7e6f9";
    QTest::addRow("Black") << "Black" << "Black" << "#535353" << "#444444";
    QTest::addRow("Silver") << "Silver" << "Silver" << "#e9ebef" << "#e4e7ec";
    // Names are matched with their case: "black" is not Black and, like the empty name, falls back
    // to Blue.
    QTest::addRow("empty is Blue") << "" << "Blue" << "#dfe9f5" << "#d7e6f9";
    QTest::addRow("other case is Blue") << "black" << "Blue" << "#dfe9f5" << "#d7e6f9";
}

void TestRibbon::colorSchemes()
{
    QFETCH(QString, name);
    QFETCH(QString, scheme);
    QFETCH(QString, window);
    QFETCH(QString, group);
    // Start from another scheme so that the change is seen.
    ColorScheme::apply(scheme == "Silver" ? ColorScheme::Scheme::Black : ColorScheme::Scheme::Silver);

    QMainWindow main;
    auto *ribbon = new Ribbon;
    main.setMenuWidget(ribbon);
    RibbonGroup *settings = ribbon->addTab(QStringLiteral("Managing"))->addGroup(QStringLiteral("Settings"));
    // Gives the otherwise empty group room for the sample point in its middle.
    settings->setMinimumWidth(120);
    auto *dialogPart = new QLabel(QStringLiteral("content"));
    main.setCentralWidget(dialogPart);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // apply returns the scheme it settled on, so a fallback shows in its return value.
    QCOMPARE(ColorScheme::name(ColorScheme::apply(name)), scheme);
    QCOMPARE(ColorScheme::name(ColorScheme::current()), scheme);
    // Lets the palette change reach the widgets before they are read.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::palette().color(QPalette::Window).name(), window);
    // The central widget follows the application palette, so it shows the scheme too.
    QCOMPARE(dialogPart->palette().color(QPalette::Window).name(), window);
    // The group is painted in the scheme's colour (an empty spot of it).
    const QImage image = settings->grab().toImage();
    // Compared as #rrggbb strings, which QColor::name gives, so alpha does not take part.
    QCOMPARE(image.pixelColor(image.width() / 2, 12).name(), group);
}

void TestRibbon::disabledEntriesLookDisabled_data()
{
    QTest::addColumn<QString>("scheme");
    for (const char *scheme : {"Blue", "Black", "Silver"})
        QTest::addRow("%s", scheme) << QString::fromLatin1(scheme);
}

void TestRibbon::disabledEntriesLookDisabled()
{
    QFETCH(QString, scheme);
    // The scheme is applied here by its name string, not by the enum.
    ColorScheme::apply(scheme);
    QMainWindow main;
    auto *ribbon = new Ribbon;
    main.setMenuWidget(ribbon);
    RibbonGroup *group = ribbon->addTab(QStringLiteral("Managing"))->addGroup(QStringLiteral("Managing"));
    QPixmap picture(32, 32);
    // A strongly saturated blue, so greying shows as a fall in saturation.
    picture.fill(QColor(0x20, 0x40, 0x80));
    // Text alone and picture alone, each enabled and disabled.
    QList<RibbonButton *> buttons;
    for (bool enabled : {true, false}) {
        auto *text = new QAction(QStringLiteral("Users WWW"), &main);
        auto *icon = new QAction(QIcon(picture), QString(), &main);
        text->setEnabled(enabled);
        icon->setEnabled(enabled);
        // Added as enabled text, enabled picture, disabled text, disabled picture; the indices 0
        // to 3 below follow this order.
        buttons << group->addLargeButton(text) << group->addLargeButton(icon);
    }
    main.resize(600, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QCoreApplication::processEvents();
    const QImage image = group->grab().toImage();
    // Taken two pixels from the group's left edge at mid-height, a point expected to show only the
    // group's own colour.
    const QColor background = image.pixelColor(2, image.height() / 2);
    // How far the most contrasting spot of a button lies from the group's colour.
    const auto contrast = [&](RibbonButton *button) {
        const QRect r(button->mapTo(group, QPoint(0, 0)), button->size());
        int most = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The sum of the three channel differences, 0 to 765; black text on a white group
                // gives 765.
                most = std::max(most, std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                                          + std::abs(c.blue() - background.blue()));
            }
        }
        return most;
    };
    // How colourful the picture of a button is: the most saturated spot that is not the group.
    const auto colourfulness = [&](RibbonButton *button) {
        const QRect r(button->mapTo(group, QPoint(0, 0)), button->size());
        int most = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Pixels within 30 of the background are passed over, so the group itself and
                // faint edges do not count.
                if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                        + std::abs(c.blue() - background.blue()) > 30)
                    most = std::max(most, c.hsvSaturation());
            }
        }
        return most;
    };
    const int text = contrast(buttons.at(0));
    // With enabled text at 600, the disabled text must stay below 420, 70 percent, yet above 30.
    const int disabledText = contrast(buttons.at(2));
    QVERIFY2(text > 150, qPrintable(QString::number(text)));
    // A greyed label: much closer to the group's colour, still legible.
    QVERIFY2(disabledText * 10 < text * 7, qPrintable(QStringLiteral("%1 vs %2").arg(disabledText).arg(text)));
    QVERIFY2(disabledText > 30, qPrintable(QString::number(disabledText)));
    // A greyed picture: its colour gone.
    const int icon = colourfulness(buttons.at(1));
    const int disabledIcon = colourfulness(buttons.at(3));
    QVERIFY2(icon > 150, qPrintable(QString::number(icon)));
    // The disabled picture must keep under a third of the enabled one's saturation: with 240
    // enabled, at most 79.
    QVERIFY2(disabledIcon * 3 < icon, qPrintable(QStringLiteral("%1 vs %2").arg(disabledIcon).arg(icon)));
}

namespace {
// A drawing with sharp and soft edges, so that a wrong size or scale shows in its pixels.
const char kDrawing[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<rect x="2" y="3" width="20" height="18" rx="3" fill="#2a6fb0"/>
<circle cx="12" cy="12" r="5" fill="#f0c020" stroke="#000" stroke-width="1.5"/></svg>)";

// The file lives in dir, so the returned path is good only while that QTemporaryDir exists.
QString writeDrawing(const QTemporaryDir &dir)
{
    const QString file = dir.filePath(QStringLiteral("drawing.svg"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(kDrawing);
    return file;
}
} // namespace

void TestRibbon::deferredIconIsMadeAtItsFirstUse()
{
    QTemporaryDir dir;
    const QString file = writeDrawing(dir);
    int made = 0;
    // The factory counts its calls, so the checks see exactly when the real icon is made.
    const QIcon icon = DeferredIcon([&] {
        ++made;
        return QIcon(file);
    });
    // A button takes it, measures itself and is laid out without drawing it.
    QToolButton button;
    button.setIcon(icon);
    button.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button.setText(QStringLiteral("Scales"));
    // The icon is not null before the factory has run.
    QVERIFY(!button.icon().isNull());
    QVERIFY(button.sizeHint().isValid());
    // Taking the icon and measuring the button did not need pixels, so nothing was made yet.
    QCOMPARE(made, 0);

    // The first pixmap request makes the real icon.
    QVERIFY(!icon.pixmap(24).isNull());
    QCOMPARE(made, 1);
    // Copies share the one made icon.
    const QIcon copy = button.icon();
    QVERIFY(!copy.pixmap(32, QIcon::Disabled).isNull());
    // grab paints the button, and still no second icon is made.
    button.grab();
    QCOMPARE(made, 1);
}

void TestRibbon::deferredIconDrawsAsTheIcon_data()
{
    QTest::addColumn<int>("extent");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("mode");
    QTest::addRow("16 normal") << 16 << 1.0 << int(QIcon::Normal);
    QTest::addRow("32 normal") << 32 << 1.0 << int(QIcon::Normal);
    QTest::addRow("32 disabled") << 32 << 1.0 << int(QIcon::Disabled);
    QTest::addRow("24 active, screen ratio 2") << 24 << 2.0 << int(QIcon::Active);
    QTest::addRow("24 disabled, screen ratio 1.5") << 24 << 1.5 << int(QIcon::Disabled);
}

void TestRibbon::deferredIconDrawsAsTheIcon()
{
    QFETCH(int, extent);
    QFETCH(qreal, ratio);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString file = writeDrawing(dir);
    const QIcon direct(file);
    const QIcon deferred = DeferredIcon([file] { return QIcon(file); });
    const auto iconMode = QIcon::Mode(mode);

    // The same request to a plain QIcon of the same file gives the reference picture.
    const QPixmap expected = direct.pixmap(QSize(extent, extent), ratio, iconMode);
    const QPixmap got = deferred.pixmap(QSize(extent, extent), ratio, iconMode);
    QCOMPARE(got.size(), expected.size());
    QCOMPARE(got.devicePixelRatio(), expected.devicePixelRatio());
    QCOMPARE(got.toImage().convertToFormat(QImage::Format_ARGB32),
             expected.toImage().convertToFormat(QImage::Format_ARGB32));
    // The size the icon reports must match too, not only its pixels.
    QCOMPARE(deferred.actualSize(QSize(extent, extent), iconMode), direct.actualSize(QSize(extent, extent), iconMode));

    // Painted through a painter, as a button paints it.
    const auto paintOf = [&](const QIcon &icon) {
        // A 4 pixel border on each side, scaled by the ratio: 24 at 1.5 gives a 48 by 48 image in
        // device pixels.
        QImage image(QSize(extent + 8, extent + 8) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Painted into a 4 pixel inset, so any offset or scale slip shows as differing pixels
        // against the plain icon.
        icon.paint(&painter, QRect(4, 4, extent, extent), Qt::AlignCenter, iconMode);
        painter.end();
        return image;
    };
    QCOMPARE(paintOf(deferred), paintOf(direct));
}

void TestRibbon::overflowButtonKeepsItsPicture_data()
{
    QTest::addColumn<int>("pixmap");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addRow("horizontal") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << false;
    QTest::addRow("horizontal, right to left") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << true;
    QTest::addRow("vertical") << int(QStyle::SP_ToolBarVerticalExtensionButton) << false;
}

void TestRibbon::overflowButtonKeepsItsPicture()
{
    QFETCH(int, pixmap);
    QFETCH(bool, rightToLeft);
    // The program's style against the platform's own: the same picture, made later.
    auto *program = new ProgramStyle;
    // A fresh platform style with the same name as ProgramStyle's base, to compare against.
    std::unique_ptr<QStyle> platform(QStyleFactory::create(program->baseStyle()->name()));
    QVERIFY(platform);
    QToolBar bar;
    bar.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    const auto which = QStyle::StandardPixmap(pixmap);
    // Only the bar is passed here, so ProgramStyle has to take the direction from it, while the
    // platform style receives it through the option.
    const QIcon ours = program->standardIcon(which, nullptr, &bar);
    QStyleOption direction;
    direction.direction = bar.layoutDirection();
    const QIcon theirs = platform->standardIcon(which, &direction, &bar);
    QVERIFY(!theirs.isNull());
    for (const int extent : {8, 16, 24})
        QCOMPARE(ours.pixmap(extent).toImage(), theirs.pixmap(extent).toImage());
    if (rightToLeft) {
        // The row means something only where the direction changes the picture.
        direction.direction = Qt::LeftToRight;
        // Compared at 16 pixels against the right-to-left picture taken above.
        QVERIFY(platform->standardIcon(which, &direction).pixmap(16).toImage() != theirs.pixmap(16).toImage());
    }
    delete program;
}

void TestRibbon::mergedWidgetFollowsItsAction_data()
{
    QTest::addColumn<bool>("visibleAtMerge");
    QTest::addColumn<bool>("enabledAtMerge");
    QTest::addColumn<QString>("change");
    QTest::newRow("hidden, then shown") << false << true << "show";
    QTest::newRow("shown, then hidden") << true << true << "hide";
    QTest::newRow("enabled, then disabled") << true << true << "disable";
    QTest::newRow("disabled, then enabled") << true << false << "enable";
    // Enabled while still hidden: after the change the combo's enabled state follows the action's,
    // though at merge time a hidden action counted as disabled.
    QTest::newRow("hidden, then enabled") << false << false << "enable";
}

void TestRibbon::mergedWidgetFollowsItsAction()
{
    QFETCH(bool, visibleAtMerge);
    QFETCH(bool, enabledAtMerge);
    QFETCH(QString, change);
    MergeCase c;
    c.comboAction->setVisible(visibleAtMerge);
    c.comboAction->setEnabled(enabledAtMerge);
    c.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.window));
    // Merging after the window is shown moves the combo from the bar into the ribbon's merged tab.
    c.ribbon->mergeChild(c.child);
    QVERIFY(c.ribbon->mergedTab());
    QVERIFY(c.ribbon->mergedTab()->isAncestorOf(c.combo));
    QCOMPARE(c.combo->isVisibleTo(&c.window), visibleAtMerge);
    // A hidden action counts as disabled.
    QCOMPARE(c.combo->isEnabled(), enabledAtMerge && visibleAtMerge);

    // The window changes its bar later, as a tab change of a list window does.
    if (change == "show")
        c.comboAction->setVisible(true);
    if (change == "hide")
        c.comboAction->setVisible(false);
    if (change == "disable")
        c.comboAction->setEnabled(false);
    if (change == "enable")
        c.comboAction->setEnabled(true);
    QCOMPARE(c.combo->isVisibleTo(&c.window), c.comboAction->isVisible());
    QCOMPARE(c.combo->isEnabled(), c.comboAction->isEnabled());
    QVERIFY(c.ribbon->mergedTab()->isAncestorOf(c.combo));
    // Keys are sent only where the combo can take them; Down moves from index 0 to 1, Weighbridge,
    // showing the combo still works inside the ribbon.
    if (c.combo->isVisible() && c.combo->isEnabled()) {
        QTest::keyClick(c.combo, Qt::Key_Down);
        QCOMPARE(c.combo->currentIndex(), 1);
    }

    // Given back, the bar shows it as the action says.
    c.ribbon->unmergeChild();
    QVERIFY(c.bar->isAncestorOf(c.combo));
    QCOMPARE(c.combo->isVisibleTo(&c.window), c.comboAction->isVisible());
    QCOMPARE(c.combo->isEnabled(), c.comboAction->isEnabled());
}

void TestRibbon::unmergedWidgetIsLeftToItsBar()
{
    MergeCase c;
    c.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.window));
    // Merged and given back twice: each merge follows the action once.
    for (int round = 0; round < 2; ++round) {
        c.ribbon->mergeChild(c.child);
        QVERIFY(c.ribbon->mergedTab()->isAncestorOf(c.combo));
        c.comboAction->setVisible(false);
        QVERIFY(c.combo->isHidden());
        c.comboAction->setVisible(true);
        QVERIFY(c.combo->isVisibleTo(&c.window));
        c.ribbon->unmergeChild();
        // Each round gives the bar back its actions in their order, refresh before the combo's.
        QCOMPARE(c.bar->actions(), (QList<QAction *>{c.refresh, c.comboAction}));
        QVERIFY(c.bar->isAncestorOf(c.combo));
    }
    // Out of the bar the widget has no parent: only the bar may show it, and nothing of
    // the ribbon is left to make it a window of its own.
    c.bar->removeAction(c.comboAction);
    QVERIFY(!c.combo->parentWidget());
    c.comboAction->setVisible(false);
    c.comboAction->setVisible(true);
    c.comboAction->setEnabled(false);
    QVERIFY(!c.combo->isVisible());
    // Every top-level widget is checked, and a failure names the class of the stray one that is
    // shown.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(!top->isVisible() || top == &c.window, top->metaObject()->className());
    // Deleted by hand, as it has no parent after leaving the bar.
    delete c.combo.data();
}

void TestRibbon::mergedWidgetGoneWhileMerged_data()
{
    QTest::addColumn<QString>("gone");
    QTest::newRow("the widget") << "widget";
    QTest::newRow("the action") << "action";
    QTest::newRow("the whole child") << "child";
}

void TestRibbon::mergedWidgetGoneWhileMerged()
{
    QFETCH(QString, gone);
    MergeCase c;
    c.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.window));
    c.ribbon->mergeChild(c.child);
    QVERIFY(c.ribbon->mergedTab()->isAncestorOf(c.combo));
    // Guarded, so that what follows knows whether the child is still there; in the child row it
    // becomes null.
    QPointer<QWidget> child = c.child;
    if (gone == "widget")
        delete c.combo.data();
    if (gone == "action")
        delete c.comboAction.data();
    if (gone == "child")
        delete c.child;
    // In the widget and child rows the action may still exist after its widget is gone, and
    // toggling it must then be harmless.
    if (c.comboAction) {
        c.comboAction->setVisible(false);
        c.comboAction->setVisible(true);
    }
    c.ribbon->unmergeChild();
    // Delivers deferred deletions left by the unmerge before anything is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // In every row the unmerge leaves no merged tab behind.
    QVERIFY(!c.ribbon->mergedTab());
    if (child) {
        // What is left of the bar is whole again.
        QCOMPARE(c.bar->actions().first(), c.refresh);
        QVERIFY(!c.bar->isHidden());
    }
}

TARVALO_TEST_MAIN(TestRibbon)
#include "tst_ribbon.moc"
