/*
 * Builds the ribbon's widgets: buttons bound to actions, groups that lay them out in a grid, tabs
 * of groups, and the ribbon that shows its tabs through a tab bar over a stack of pages. A group
 * keeps its items in a guarded list and rebuilds its whole grid from it after every change. The
 * ribbon keeps every tab in m_tabs and the shown ones in m_barTabs, rebuilt together with the tab
 * bar so that a tab-bar index is an index into m_barTabs. Merging turns the toolbars of one child
 * into a contextual tab and records what it moved, so unmergeChild can put each item back before
 * the tab is deleted later.
 */
#include "platform/ribbon/ribbon.h"

#include "platform/ribbon/colorscheme.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

// ---------------------------------------------------------------- RibbonButton

RibbonButton::RibbonButton(QAction *action, Size size, QWidget *parent) : QToolButton(parent), m_size(size)
{
    setAutoRaise(true);
    // Large buttons show the caption under a 32-pixel icon; small ones show it beside a 16-pixel
    // icon and keep a fixed height.
    if (size == Size::Large) {
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setIconSize(QSize(32, 32));
        // Never narrower than its caption needs: a squeezed button would elide it.
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    } else {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setIconSize(QSize(16, 16));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    setDefaultAction(action);
    // The changed signal re-runs syncVisibility, so the button shows and hides with its action.
    if (action)
        connect(action, &QAction::changed, this, &RibbonButton::syncVisibility);
    syncVisibility();
}

QString RibbonButton::wrappedCaption(const QString &caption, const QFontMetrics &metrics)
{
    // A large button's caption of several words takes two lines when that makes the
    // button narrower, broken where the longer line is shortest.
    const QString line = caption.simplified();
    const int whole = metrics.horizontalAdvance(line);
    // Nothing is wrapped when the one-line caption already fits the minimum width of 56 or has a
    // single word; the caption is then returned as given, not simplified.
    if (whole <= kLargeMinimumWidth || !line.contains(QLatin1Char(' ')))
        return caption;
    QString best;
    int bestWidth = whole;
    // Each space is tried as the break, and a break's width is the width of its longer line. With
    // word widths Save 30, All 15 and Files 28 and a space of 4, "Save All Files" is 81 wide;
    // "Save / All Files" gives 47 and "Save All / Files" gives 49, so the first break wins.
    for (int i = line.indexOf(QLatin1Char(' ')); i >= 0; i = line.indexOf(QLatin1Char(' '), i + 1)) {
        const QString first = line.left(i);
        const QString second = line.mid(i + 1);
        const int width = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        // The comparison is strict, so the first of two equal breaks is kept; if no break is
        // narrower than the whole line, best stays empty and the caption is returned as given.
        if (width < bestWidth) {
            bestWidth = width;
            best = first + QLatin1Char('\n') + second;
        }
    }
    return best.isEmpty() ? caption : best;
}

QString RibbonButton::shownCaption() const
{
    // Small buttons always show their caption on one line.
    return m_size == Size::Large ? wrappedCaption(text(), fontMetrics()) : text();
}

void RibbonButton::initStyleOption(QStyleOptionToolButton *option) const
{
    QToolButton::initStyleOption(option);
    // The caption that is drawn is the same one sizeHint measures, so the button is sized for what
    // it paints.
    option->text = shownCaption();
}

QSize RibbonButton::sizeHint() const
{
    QSize hint = QToolButton::sizeHint();
    if (m_size != Size::Large)
        return hint;
    // The toolkit measures the caption on one line; a large button shows it on two.
    const QFontMetrics metrics = fontMetrics();
    // A space stands in for an empty caption, so the measure is one line high rather than zero.
    const QSize one = metrics.size(Qt::TextShowMnemonic, text().isEmpty() ? QStringLiteral(" ") : text());
    const QSize shown = metrics.size(Qt::TextShowMnemonic, shownCaption().isEmpty() ? QStringLiteral(" ") : shownCaption());
    const int icon = iconSize().width();
    // The icon sits above the caption, so the wider of the two sets the width. With a 32-pixel
    // icon, a one-line caption of 90 and a wrapped one of 50, the hint shrinks by 40.
    hint.rwidth() += std::max(icon, shown.width()) - std::max(icon, one.width());
    // Every large button is as high as a two-line caption, so that tabs keep one height.
    hint.rheight() += metrics.lineSpacing() * 2 - one.height();
    hint.setWidth(std::max(hint.width(), kLargeMinimumWidth));
    return hint;
}

QSize RibbonButton::minimumSizeHint() const
{
    // With the minimum equal to the hint, a layout can never make the button smaller than its
    // caption and icon need.
    return sizeHint();
}

void RibbonButton::syncVisibility()
{
    // A button without a parent would become a window of its own when shown.
    if (defaultAction() && parentWidget())
        setVisible(defaultAction()->isVisible());
}

// ---------------------------------------------------------------- RibbonGroup

RibbonGroup::RibbonGroup(const QString &caption, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 1);
    layout->setSpacing(1);
    m_content = new QWidget(this);
    m_grid = new QGridLayout(m_content);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(1);
    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(QStringLiteral("ribbonGroupCaption"));
    m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // The content takes all the extra height; the caption keeps its own height at the bottom.
    layout->addWidget(m_content, 1);
    layout->addWidget(m_caption, 0);
}

QString RibbonGroup::caption() const
{
    return m_caption->text();
}

void RibbonGroup::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

RibbonButton *RibbonGroup::addLargeButton(QAction *action)
{
    // Buttons are parented to m_content, the widget whose grid relayout fills.
    return addButton(new RibbonButton(action, RibbonButton::Size::Large, m_content));
}

RibbonButton *RibbonGroup::addSmallButton(QAction *action)
{
    return addButton(new RibbonButton(action, RibbonButton::Size::Small, m_content));
}

RibbonButton *RibbonGroup::addDropDownButton(QAction *action, const QList<QAction *> &menuActions,
                                             RibbonButton::Size size)
{
    auto *button = new RibbonButton(action, size, m_content);
    // Each button has its own menu, so that opening it tells which button it was.
    auto *menu = new QMenu(button);
    menu->addActions(menuActions);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // The menu can outlive the action, so the signal is only emitted while the action still
    // exists.
    QPointer<QAction> guarded(action);
    connect(menu, &QMenu::aboutToShow, this, [this, guarded] {
        if (guarded)
            emit dropDownAboutToShow(guarded);
    });
    return addButton(button);
}

RibbonButton *RibbonGroup::addMenuButton(QAction *action, const QList<QAction *> &menuActions,
                                         RibbonButton::Size size)
{
    auto *button = new RibbonButton(action, size, m_content);
    auto *menu = new QMenu(button);
    menu->addActions(menuActions);
    button->setMenu(menu);
    // With an instant popup, a click only opens the menu; the button's own action is not
    // triggered.
    button->setPopupMode(QToolButton::InstantPopup);
    return addButton(button);
}

void RibbonGroup::addWidget(QWidget *widget)
{
    if (!widget)
        return;
    // removeWidget takes the widget out of the grid but leaves it parented to m_content; the
    // caller has to reparent it or delete it.
    widget->setParent(m_content);
    m_items.append(widget);
    relayout();
}

RibbonButton *RibbonGroup::addButton(RibbonButton *button)
{
    m_items.append(button);
    relayout();
    return button;
}

QList<RibbonButton *> RibbonGroup::buttons() const
{
    QList<RibbonButton *> result;
    for (const QPointer<QWidget> &item : m_items) {
        // Items whose widgets were destroyed are held as null pointers; qobject_cast of null gives
        // null, so they are skipped.
        if (auto *b = qobject_cast<RibbonButton *>(item.data()))
            result << b;
    }
    return result;
}

QList<QWidget *> RibbonGroup::widgets() const
{
    QList<QWidget *> result;
    for (const QPointer<QWidget> &item : m_items) {
        if (item && !qobject_cast<RibbonButton *>(item.data()))
            result << item.data();
    }
    return result;
}

QList<QAction *> RibbonGroup::actions() const
{
    QList<QAction *> result;
    for (RibbonButton *b : buttons()) {
        if (b->action())
            result << b->action();
    }
    return result;
}

RibbonButton *RibbonGroup::buttonFor(const QAction *action) const
{
    for (RibbonButton *b : buttons()) {
        if (b->action() == action)
            return b;
    }
    return nullptr;
}

void RibbonGroup::deleteOwnedAction(QAction *action, QObject *button, QObject *group)
{
    // Only actions owned by the button or the group are deleted. Actions owned elsewhere, such as
    // those taken from a child's toolbars, are left alone.
    if (action && (action->parent() == button || action->parent() == group))
        action->deleteLater();
}

void RibbonGroup::removeButton(RibbonButton *button)
{
    if (!button || !m_items.contains(button))
        return;
    m_items.removeAll(button);
    m_grid->removeWidget(button);
    button->hide();
    // This runs before the button's deleteLater, while its action can still be read.
    deleteOwnedAction(button->action(), button, this);
    // Later: the button may be the one whose click rebuilds this group.
    button->deleteLater();
    relayout();
}

void RibbonGroup::removeWidget(QWidget *widget)
{
    if (!widget || !m_items.contains(widget))
        return;
    m_items.removeAll(widget);
    m_grid->removeWidget(widget);
    relayout();
}

void RibbonGroup::clear()
{
    const QList<RibbonButton *> all = buttons();
    for (RibbonButton *b : all)
        removeButton(b);
    for (QWidget *w : widgets())
        removeWidget(w);
}

void RibbonGroup::relayout()
{
    // First drops the items whose widgets have been destroyed since the last layout.
    m_items.removeAll(QPointer<QWidget>());
    // takeAt empties the grid; deleting a layout item leaves its widget alive.
    while (QLayoutItem *item = m_grid->takeAt(0))
        delete item;
    int column = 0;
    int row = 0;
    for (const QPointer<QWidget> &item : std::as_const(m_items)) {
        auto *button = qobject_cast<RibbonButton *>(item.data());
        const bool large = button && button->buttonSize() == RibbonButton::Size::Large;
        // For small, small, large, small, the small ones go to (0,0) and (1,0); the large one sees
        // row 1, moves to column 1 and spans rows 0 to 2; the last small one goes to (0,2).
        if (large) {
            if (row > 0) {
                ++column;
                row = 0;
            }
            m_grid->addWidget(item, 0, column, 3, 1);
            ++column;
        } else {
            m_grid->addWidget(item, row, column);
            if (++row == 3) {
                row = 0;
                ++column;
            }
        }
    }
}

// ---------------------------------------------------------------- RibbonTab

RibbonTab::RibbonTab(const QString &caption, QWidget *parent) : QWidget(parent), m_caption(caption)
{
    setAttribute(Qt::WA_StyledBackground);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(4);
    // The stretch stays last, so groups pack to the left.
    m_layout->addStretch(1);
}

RibbonGroup *RibbonTab::addGroup(const QString &caption)
{
    auto *group = new RibbonGroup(caption, this);
    // count() - 1 is the index of the stretch, so every new group goes just before it.
    m_layout->insertWidget(m_layout->count() - 1, group);
    m_groups.append(group);
    // Only groups added after the ribbon set m_ribbon forward their drop-down signal to it.
    if (m_ribbon)
        connect(group, &RibbonGroup::dropDownAboutToShow, m_ribbon, &Ribbon::dropDownAboutToShow);
    return group;
}

void RibbonTab::removeGroup(RibbonGroup *group)
{
    // removeAll returns 0 for a group this tab does not hold, and then nothing happens.
    if (!m_groups.removeAll(group))
        return;
    m_layout->removeWidget(group);
    group->hide();
    group->deleteLater();
}

// ---------------------------------------------------------------- Ribbon

Ribbon::Ribbon(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    ColorScheme::style(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 0);
    m_appButton = new QToolButton(this);
    m_appButton->setObjectName(QStringLiteral("ribbonApplicationButton"));
    m_appButton->setPopupMode(QToolButton::InstantPopup);
    m_appButton->setAutoRaise(true);
    // The application button stays hidden until setApplicationMenu gives it a menu.
    m_appButton->setVisible(false);
    m_tabBar = new QTabBar(this);
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    top->addWidget(m_appButton);
    top->addWidget(m_tabBar);
    top->addStretch(1);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("ribbonPages"));
    // A fixed page height and a fixed vertical policy keep the ribbon at one height whatever tab
    // is shown.
    m_pages->setFixedHeight(100);
    layout->addLayout(top);
    layout->addWidget(m_pages);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        // While the tab bar is rebuilt, it emits currentChanged for every tab it removes and adds;
        // rebuildTabBar sets the page itself afterwards.
        if (m_rebuilding)
            return;
        // value() returns null for an index of -1 (no tab), so nothing changes then.
        RibbonTab *tab = m_barTabs.value(index);
        if (tab && m_pages->currentWidget() != tab) {
            m_pages->setCurrentWidget(tab);
            emit currentTabChanged(tab);
        }
    });
}

Ribbon::~Ribbon()
{
    // Nothing is given back here: the ribbon goes with its main window, and moving
    // widgets between the halves of a window being destroyed is not safe. Whoever
    // removes the ribbon alone unmerges first.
}

RibbonTab *Ribbon::addTab(const QString &caption)
{
    // Tabs are parented to the page stack, not to the tab bar.
    auto *tab = new RibbonTab(caption, m_pages);
    tab->m_ribbon = this;
    m_tabs.append(tab);
    m_pages->addWidget(tab);
    rebuildTabBar();
    return tab;
}

QList<RibbonTab *> Ribbon::visibleTabs() const
{
    return m_barTabs;
}

void Ribbon::setTabCaption(RibbonTab *tab, const QString &caption)
{
    if (!tab)
        return;
    tab->m_caption = caption;
    const int index = m_barTabs.indexOf(tab);
    // A hidden tab keeps the new caption and shows it once rebuildTabBar lists it again.
    if (index >= 0)
        m_tabBar->setTabText(index, caption);
}

void Ribbon::setTabVisible(RibbonTab *tab, bool visible)
{
    // An unchanged state returns early, so the tab bar is not rebuilt for nothing.
    if (!tab || tab->m_hidden == !visible)
        return;
    tab->m_hidden = !visible;
    rebuildTabBar();
}

bool Ribbon::isTabVisible(RibbonTab *tab) const
{
    return tab && m_barTabs.contains(tab);
}

RibbonTab *Ribbon::currentTab() const
{
    return qobject_cast<RibbonTab *>(m_pages->currentWidget());
}

void Ribbon::setCurrentTab(RibbonTab *tab)
{
    const int index = m_barTabs.indexOf(tab);
    // A hidden or unknown tab is not in m_barTabs, so it cannot become current.
    if (index < 0)
        return;
    m_tabBar->setCurrentIndex(index);
    // The currentChanged handler may already have switched the page; this check keeps
    // currentTabChanged from being emitted twice.
    if (m_pages->currentWidget() != tab) {
        m_pages->setCurrentWidget(tab);
        emit currentTabChanged(tab);
    }
}

void Ribbon::removeTab(RibbonTab *tab)
{
    if (!tab || !m_tabs.removeAll(tab))
        return;
    m_pages->removeWidget(tab);
    tab->hide();
    tab->deleteLater();
    rebuildTabBar();
}

void Ribbon::rebuildTabBar()
{
    // The current tab is read before the tab bar is emptied, because the rebuild changes it.
    RibbonTab *current = currentTab();
    m_rebuilding = true;
    while (m_tabBar->count() > 0)
        m_tabBar->removeTab(0);
    m_barTabs.clear();
    for (RibbonTab *tab : std::as_const(m_tabs)) {
        if (tab->m_hidden)
            continue;
        m_barTabs.append(tab);
        m_tabBar->addTab(tab->m_caption);
    }
    // When the current tab was hidden or removed, the first shown tab takes its place; with no
    // tabs shown, current is null and the index is -1.
    if (!m_barTabs.contains(current))
        current = m_barTabs.value(0);
    m_tabBar->setCurrentIndex(m_barTabs.indexOf(current));
    m_rebuilding = false;
    // currentTabChanged is emitted only when the page really changes.
    if (current && m_pages->currentWidget() != current) {
        m_pages->setCurrentWidget(current);
        emit currentTabChanged(current);
    }
}

void Ribbon::setApplicationMenu(QMenu *menu)
{
    m_appButton->setMenu(menu);
    m_appButton->setVisible(menu != nullptr);
}

void Ribbon::mergeChild(QWidget *child)
{
    // Merging the child that is already merged does nothing.
    if (child == m_merged.child && m_merged.tab)
        return;
    unmergeChild();
    if (!child)
        return;
    QList<QToolBar *> bars;
    // findChildren searches the child's whole widget tree, not only direct children. A toolbar
    // without the ribbonMerge property is merged.
    for (QToolBar *bar : child->findChildren<QToolBar *>()) {
        const QVariant merge = bar->property("ribbonMerge");
        if (merge.isValid() && !merge.toBool())
            continue;
        if (bar->isHidden())
            continue;
        bars << bar;
    }
    if (bars.isEmpty())
        return;

    // Painting stays off until the whole tab is built and made current.
    setUpdatesEnabled(false);
    m_merged.child = child;
    // The tab that was current before the merge is made current again by unmergeChild.
    m_merged.previousTab = currentTab();
    auto *tab = new RibbonTab(bars.first()->windowTitle(), m_pages);
    tab->m_ribbon = this;
    tab->m_contextual = true;
    tab->setObjectName(QStringLiteral("ribbonContextualTab"));
    m_merged.tab = tab;
    m_tabs.append(tab);
    m_pages->addWidget(tab);
    for (QToolBar *bar : std::as_const(bars)) {
        RibbonGroup *group = tab->addGroup(bar->windowTitle());
        const QList<QAction *> actions = bar->actions();
        for (int i = 0; i < actions.size(); ++i) {
            QAction *action = actions.at(i);
            if (action->isSeparator()) {
                // A separator with a caption starts a group of that caption (the buttons
                // after it act on the list it names).
                if (!action->text().isEmpty() && action->isVisible())
                    group = tab->addGroup(action->text());
                continue;
            }
            if (auto *widgetAction = qobject_cast<QWidgetAction *>(action)) {
                // A widget item (combo box, edit ...) moves into the group while merged.
                QAction *before = actions.value(i + 1, nullptr);
                bar->removeAction(widgetAction);
                QWidget *widget = widgetAction->requestWidget(group);
                // When the action gives no widget for the group, it goes back into the toolbar
                // where it was.
                if (!widget) {
                    bar->insertAction(before, widgetAction);
                    continue;
                }
                group->addWidget(widget);
                // In a toolbar the bar shows and hides the widget with its action; here
                // the ribbon does, for as long as the widget is merged.
                const auto follow = [widget, widgetAction] {
                    widget->setVisible(widgetAction->isVisible());
                    widget->setEnabled(widgetAction->isEnabled());
                };
                follow();
                m_merged.widgets.append(TakenWidget{widgetAction, widget, group, bar, before,
                                                    connect(widgetAction, &QAction::changed, widget, follow)});
                continue;
            }
            // The button uses the toolbar's action without owning it, so removing the button never
            // deletes the action.
            group->addLargeButton(action);
        }
        // Hidden toolbars are kept under guarded pointers, so one destroyed meanwhile is simply
        // skipped when unmerging.
        bar->hide();
        m_merged.hiddenBars.append(bar);
    }
    rebuildTabBar();
    setCurrentTab(tab);
    setUpdatesEnabled(true);
}

void Ribbon::unmergeChild()
{
    if (!m_merged.tab)
        return;
    setUpdatesEnabled(false);
    // Going in reverse puts later widget actions back first, so an action recorded as the
    // neighbour of an earlier one is in the toolbar again when that earlier one is inserted.
    for (int i = m_merged.widgets.size() - 1; i >= 0; --i) {
        const TakenWidget &taken = m_merged.widgets.at(i);
        disconnect(taken.follow);
        // A widget action that has been destroyed has nothing to give back.
        if (!taken.action)
            continue;
        if (taken.widget) {
            if (taken.group)
                taken.group->removeWidget(taken.widget);
            // The widget goes back to its action, so the toolbar can request it again when the
            // action is inserted.
            taken.action->releaseWidget(taken.widget);
        }
        if (taken.bar) {
            // A neighbour that has gone from the toolbar is replaced by null, which puts the
            // action at the end.
            QAction *before = taken.before && taken.bar->actions().contains(taken.before) ? taken.before.data() : nullptr;
            taken.bar->insertAction(before, taken.action);
        }
    }
    for (const QPointer<QToolBar> &bar : std::as_const(m_merged.hiddenBars)) {
        if (bar)
            bar->show();
    }
    RibbonTab *tab = m_merged.tab;
    RibbonTab *previous = m_merged.previousTab;
    // The merge record is cleared before the tab bar is rebuilt, so mergedChild and mergedTab are
    // already empty by then.
    m_merged = Merge();
    m_tabs.removeAll(tab);
    m_pages->removeWidget(tab);
    tab->hide();
    // Later: the click that closed the child may come from a button of this tab.
    tab->deleteLater();
    rebuildTabBar();
    // previous is a guarded pointer and may be null, or it may name a tab that has since been
    // removed; either way the rebuilt selection stays.
    if (previous && m_tabs.contains(previous))
        setCurrentTab(previous);
    setUpdatesEnabled(true);
}
