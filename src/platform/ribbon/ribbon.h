#pragma once

#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QAction;
class QFontMetrics;
class QStyleOptionToolButton;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QWidgetAction;

class Ribbon;
class RibbonGroup;
class RibbonTab;

// A ribbon button bound to a QAction: text, icon, tooltip, enabled, checkable and
// checked follow the action (QToolButton's default action), and so does visibility.
class RibbonButton : public QToolButton
{
    Q_OBJECT
public:
    enum class Size { Large, Small };

    RibbonButton(QAction *action, Size size, QWidget *parent = nullptr);

    Size buttonSize() const { return m_size; }
    QAction *action() const { return defaultAction(); }

    // The caption as the button shows it: a large button's caption of several words on
    // two lines where that makes it narrower.
    QString shownCaption() const;
    static QString wrappedCaption(const QString &caption, const QFontMetrics &metrics);
    static constexpr int kLargeMinimumWidth = 56;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void initStyleOption(QStyleOptionToolButton *option) const override;

private:
    void syncVisibility();
    Size m_size;
};

// A titled group of buttons inside a tab (a "bar" of the ribbon). Large buttons take
// the group's full height; small buttons stack in columns of three.
class RibbonGroup : public QWidget
{
    Q_OBJECT
public:
    RibbonGroup(const QString &caption, QWidget *parent = nullptr);

    QString caption() const;
    void setCaption(const QString &caption);

    RibbonButton *addLargeButton(QAction *action);
    RibbonButton *addSmallButton(QAction *action);
    // A button that runs its action on a click and opens a menu of menuActions from
    // its arrow. Opening the menu emits Ribbon::dropDownAboutToShow with the action.
    RibbonButton *addDropDownButton(QAction *action, const QList<QAction *> &menuActions,
                                    RibbonButton::Size size = RibbonButton::Size::Large);
    // A button that only opens a menu (a gallery such as the colour schemes).
    RibbonButton *addMenuButton(QAction *action, const QList<QAction *> &menuActions,
                                RibbonButton::Size size = RibbonButton::Size::Large);
    // Any other widget (a combo box taken over from a toolbar ...).
    void addWidget(QWidget *widget);

    QList<RibbonButton *> buttons() const;
    QList<QAction *> actions() const;
    RibbonButton *buttonFor(const QAction *action) const;
    QList<QWidget *> widgets() const;
    // Removes a button or widget item; actions parented to the group or the button
    // are deleted with it.
    void removeButton(RibbonButton *button);
    void removeWidget(QWidget *widget);
    void clear();

signals:
    void dropDownAboutToShow(QAction *action);

private:
    RibbonButton *addButton(RibbonButton *button);
    void relayout();
    static void deleteOwnedAction(QAction *action, QObject *button, QObject *group);

    QLabel *m_caption;
    QWidget *m_content;
    QGridLayout *m_grid;
    QList<QPointer<QWidget>> m_items;
};

// One page of the ribbon: groups side by side.
class RibbonTab : public QWidget
{
    Q_OBJECT
public:
    RibbonTab(const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    RibbonGroup *addGroup(const QString &caption);
    QList<RibbonGroup *> groups() const { return m_groups; }
    void removeGroup(RibbonGroup *group);

private:
    friend class Ribbon;
    Ribbon *m_ribbon = nullptr;
    QString m_caption;
    QHBoxLayout *m_layout;
    QList<RibbonGroup *> m_groups;
    bool m_hidden = false;
    bool m_contextual = false;
};

// The ribbon of a main window: an application button, tabs of groups, and the
// toolbars of the active MDI child merged in as a contextual tab.
class Ribbon : public QWidget
{
    Q_OBJECT
public:
    explicit Ribbon(QWidget *parent = nullptr);
    ~Ribbon() override;

    RibbonTab *addTab(const QString &caption);
    QList<RibbonTab *> tabs() const { return m_tabs; }
    // Only the tabs that are shown.
    QList<RibbonTab *> visibleTabs() const;
    void setTabCaption(RibbonTab *tab, const QString &caption);
    void setTabVisible(RibbonTab *tab, bool visible);
    bool isTabVisible(RibbonTab *tab) const;
    RibbonTab *currentTab() const;
    void setCurrentTab(RibbonTab *tab);
    void removeTab(RibbonTab *tab);

    // The menu of the application button (left of the tabs); the ribbon does not own it.
    void setApplicationMenu(QMenu *menu);
    QToolButton *applicationButton() const { return m_appButton; }

    // Shows the child's visible toolbars as groups of a new tab captioned like its first
    // toolbar and makes that tab current; the toolbars are hidden meanwhile. A toolbar
    // with the property "ribbonMerge" set to false stays where it is. Any earlier merge
    // is undone first. Nothing happens for a child without such toolbars. A widget item
    // (combo box, edit ...) shows and is enabled as its action says for as long as it
    // stays in the ribbon.
    void mergeChild(QWidget *child);
    // Gives the items back to the child's toolbars, shows them again and removes the tab.
    // The ribbon's destructor does not: a ribbon removed before its window unmerges first.
    void unmergeChild();
    QWidget *mergedChild() const { return m_merged.child; }
    RibbonTab *mergedTab() const { return m_merged.tab; }

signals:
    void currentTabChanged(RibbonTab *tab);
    // A drop-down button's menu is about to open; the button's own action.
    void dropDownAboutToShow(QAction *action);

private:
    struct TakenWidget
    {
        QPointer<QWidgetAction> action;
        QPointer<QWidget> widget;
        QPointer<RibbonGroup> group;
        QPointer<QToolBar> bar;
        QPointer<QAction> before; // the toolbar action it stood before; none: the end
        QMetaObject::Connection follow; // the widget follows its action while merged
    };
    struct Merge
    {
        QPointer<QWidget> child;
        RibbonTab *tab = nullptr;
        QList<QPointer<QToolBar>> hiddenBars;
        QList<TakenWidget> widgets;
        QPointer<RibbonTab> previousTab;
    };

    void rebuildTabBar();

    QToolButton *m_appButton;
    QTabBar *m_tabBar;
    QStackedWidget *m_pages;
    QList<RibbonTab *> m_tabs;
    QList<RibbonTab *> m_barTabs; // tabs in the order of the tab bar
    Merge m_merged;
    bool m_rebuilding = false;
};
