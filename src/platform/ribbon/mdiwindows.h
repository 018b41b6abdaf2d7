#pragma once

#include <QHash>
#include <QList>
#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QToolBar>

class QMdiSubWindow;
class QToolButton;
class Ribbon;

// One button per child window: its caption, checked while it is the active one; a
// click brings the window forward (restoring it when minimised).
class WindowBar : public QToolBar
{
    Q_OBJECT
public:
    explicit WindowBar(QWidget *parent = nullptr);
    QToolButton *buttonFor(QMdiSubWindow *window) const;
    // The buttons of the windows that are shown, in the order the windows came.
    QList<QToolButton *> visibleButtons() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class MdiWindowManager;
    // Windows are kept as plain objects: a window being destroyed is no longer a
    // QMdiSubWindow, and must be compared and forgotten without being cast to one.
    struct Entry
    {
        QPointer<QObject> window;
        QToolButton *button = nullptr;
        QAction *action = nullptr;
    };
    void add(QMdiSubWindow *window);
    void remove(QObject *window);
    void setShown(QMdiSubWindow *window, bool shown);
    void setActive(QMdiSubWindow *window);
    QSize withButtonHeight(QSize size) const;
    // Shortens the buttons' captions so that every window's button stays in sight.
    void fitCaptions();
    QList<Entry> m_entries;
    QToolButton *m_probe = nullptr;
};

// The child windows of a ribbon window: the window bar, arranging (cascade, tile
// horizontally and vertically, maximise the active one, minimise all, close all),
// the size rule for child windows, and merging the active child's toolbars into the
// ribbon. Windows are found in the area however they were added.
class MdiWindowManager : public QObject
{
    Q_OBJECT
public:
    explicit MdiWindowManager(QMdiArea *area, QObject *parent = nullptr);
    ~MdiWindowManager() override;

    QMdiArea *area() const { return m_area.data(); }
    // Adds the widget as a child window that is deleted when closed, and shows it whole
    // inside the area: no larger than the area, one cascade step from the windows already
    // open. A window that sets the property kPlacedByItself while it is shown (a stored
    // position) keeps its place when it fits.
    QMdiSubWindow *addChild(QWidget *widget);
    static const char *const kPlacedByItself;
    // Where a new window of that size goes in the area, with that many windows open before
    // it (a cascade step apart); own: where it placed itself, kept when keepOwn and it fits.
    static QRect placementFor(const QRect &area, const QSize &size, int others, int step, const QRect &own,
                              bool keepOwn);
    // The child windows in the order they came.
    QList<QMdiSubWindow *> children() const;
    // The current child window (also while the main window itself is not active).
    QMdiSubWindow *activeChild() const;

    // The bar of window buttons; made on the first call, placed by the caller.
    WindowBar *windowBar();
    // While set, the active child's toolbars are shown in the ribbon.
    void setRibbon(Ribbon *ribbon);

    // Every arrangement first brings each child to its normal state; the size rule
    // does not apply while arranging.
    void cascade();
    // Children one above the other, each as wide as the area (the active one on top).
    void tileHorizontally();
    // Children side by side, each as high as the area (the active one on the left).
    void tileVertically();
    void maximizeActive();
    void minimizeAll();
    // Closes every child, the last first; a child may refuse. True when all closed.
    bool closeAll();

    // The size rule of child windows: a new size is allowed when it is wider than 399
    // and higher than 299 pixels, or larger in both directions than the active child
    // (0 x 0 without one). A refused resize is undone.
    void setSizeRuleEnabled(bool enabled) { m_sizeRule = enabled; }
    bool isSizeRuleEnabled() const { return m_sizeRule; }
    static bool childCanResize(const QSize &newSize, const QSize &activeChildSize);

signals:
    void childAdded(QMdiSubWindow *window);
    void activeChildChanged(QMdiSubWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void track(QMdiSubWindow *window);
    void placeNewChild(QMdiSubWindow *window, bool sized);
    void activated(QMdiSubWindow *window);
    void updateMerge();
    QList<QMdiSubWindow *> arrangeOrder() const;
    void toNormalState(const QList<QMdiSubWindow *> &windows);
    void tile(Qt::Orientation orientation);

    // Both may go before this manager (a main window deletes its children in any order).
    QPointer<QMdiArea> m_area;
    QPointer<QWidget> m_viewport;
    QList<QPointer<QObject>> m_windows;
    QPointer<WindowBar> m_bar;
    QPointer<Ribbon> m_ribbon;
    bool m_sizeRule = false;
    bool m_arranging = false;
    bool m_reverting = false;
};
