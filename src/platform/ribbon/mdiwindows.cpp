#include "platform/ribbon/mdiwindows.h"

#include "platform/ribbon/ribbon.h"

#include <algorithm>

#include <QChildEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

// ---------------------------------------------------------------- WindowBar

WindowBar::WindowBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("windowBar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setIconSize(QSize(16, 16));
    // Never shown: it measures a window button in the bar's style and font.
    m_probe = new QToolButton(this);
    m_probe->setText(QStringLiteral(" ")); // a line of text, no caption
    m_probe->setAutoRaise(true);
    m_probe->hide();
}

QSize WindowBar::sizeHint() const
{
    // As wide as the windows' whole titles, whatever the captions shortened to fit show.
    QSize size = QToolBar::sizeHint();
    const QFontMetrics metrics(font());
    for (const Entry &e : m_entries) {
        if (e.action->isVisible())
            size.rwidth() += metrics.horizontalAdvance(e.button->toolTip()) - metrics.horizontalAdvance(e.button->text());
    }
    return withButtonHeight(size);
}

void WindowBar::resizeEvent(QResizeEvent *event)
{
    QToolBar::resizeEvent(event);
    fitCaptions();
}

void WindowBar::fitCaptions()
{
    QList<const Entry *> shown;
    for (const Entry &e : m_entries) {
        if (e.action->isVisible())
            shown << &e;
    }
    if (shown.isEmpty())
        return;
    const QFontMetrics metrics(font());
    // Many open windows share the bar's width: each button's caption is shortened to its
    // share rather than buttons going behind the overflow button.
    QList<int> paddings;
    int whole = 0;
    for (const Entry *e : std::as_const(shown)) {
        const int padding = e->button->sizeHint().width() - metrics.horizontalAdvance(e->button->text());
        paddings << padding;
        whole += padding + metrics.horizontalAdvance(e->button->toolTip());
    }
    const int spacing = style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, this);
    const int frame = 2 * (style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, this)
                           + style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this));
    const int count = int(shown.size());
    // A few pixels a button to spare, so that rounding never brings the overflow button back.
    const int room = width() - frame - spacing * count - 4 * count;
    const bool fits = whole <= room;
    const int share = fits ? 0 : room / count;
    const int least = metrics.horizontalAdvance(QStringLiteral("W\u2026"));
    for (int i = 0; i < count; ++i) {
        const QString title = shown.at(i)->button->toolTip();
        const QString text =
            fits ? title : metrics.elidedText(title, Qt::ElideRight, std::max(share - paddings.at(i), least));
        if (shown.at(i)->button->text() != text)
            shown.at(i)->button->setText(text);
    }
}

QSize WindowBar::minimumSizeHint() const
{
    return withButtonHeight(QToolBar::minimumSizeHint());
}

QSize WindowBar::withButtonHeight(QSize size) const
{
    // As high empty as with its buttons: the first window opened would otherwise make the
    // status bar taller and the work area lower, under the window just placed in it.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, this)
                             + style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this));
    size.setHeight(std::max(size.height(), m_probe->sizeHint().height() + margins));
    return size;
}

QToolButton *WindowBar::buttonFor(QMdiSubWindow *window) const
{
    for (const Entry &e : m_entries) {
        if (e.window.data() == static_cast<QObject *>(window))
            return e.button;
    }
    return nullptr;
}

QList<QToolButton *> WindowBar::visibleButtons() const
{
    QList<QToolButton *> result;
    for (const Entry &e : m_entries) {
        if (e.action->isVisible())
            result << e.button;
    }
    return result;
}

void WindowBar::add(QMdiSubWindow *window)
{
    if (!window || buttonFor(window))
        return;
    auto *button = new QToolButton(this);
    button->setText(window->windowTitle());
    button->setToolTip(window->windowTitle());
    button->setCheckable(true);
    button->setAutoRaise(true);
    QPointer<QMdiSubWindow> guarded(window);
    connect(button, &QToolButton::clicked, window, [guarded, button] {
        // The button shows the state of the window, not of the click.
        button->setChecked(guarded && guarded->mdiArea() && guarded->mdiArea()->currentSubWindow() == guarded);
        if (!guarded)
            return;
        if (guarded->isMinimized())
            guarded->showNormal();
        if (QMdiArea *area = guarded->mdiArea())
            area->setActiveSubWindow(guarded);
        guarded->raise();
    });
    connect(window, &QWidget::windowTitleChanged, button, [this, button](const QString &title) {
        button->setText(title);
        button->setToolTip(title);
        fitCaptions();
    });
    QAction *action = addWidget(button);
    action->setVisible(!window->isHidden());
    m_entries.append(Entry{window, button, action});
    fitCaptions();
}

void WindowBar::remove(QObject *window)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        Entry &e = m_entries[i];
        if (e.window.data() == window || e.window.isNull()) {
            removeAction(e.action);
            e.button->deleteLater();
            m_entries.removeAt(i--);
        }
    }
    fitCaptions();
}

void WindowBar::setShown(QMdiSubWindow *window, bool shown)
{
    for (const Entry &e : m_entries) {
        if (e.window.data() == static_cast<QObject *>(window))
            e.action->setVisible(shown);
    }
    fitCaptions();
}

void WindowBar::setActive(QMdiSubWindow *window)
{
    for (const Entry &e : m_entries)
        e.button->setChecked(window && e.window.data() == static_cast<QObject *>(window));
}

// ---------------------------------------------------------------- MdiWindowManager

const char *const MdiWindowManager::kPlacedByItself = "mdiPlacedByItself";

MdiWindowManager::MdiWindowManager(QMdiArea *area, QObject *parent)
    : QObject(parent), m_area(area), m_viewport(area->viewport())
{
    m_viewport->installEventFilter(this);
    connect(m_area, &QMdiArea::subWindowActivated, this, &MdiWindowManager::activated);
    sync();
}

MdiWindowManager::~MdiWindowManager() = default;

QMdiSubWindow *MdiWindowManager::addChild(QWidget *widget)
{
    // A window that chose its own size keeps it: the area would otherwise shrink the
    // frame to the widget's size hint and clip its columns.
    const QSize wanted = widget->testAttribute(Qt::WA_Resized) ? widget->size() : QSize();
    QMdiSubWindow *window = m_area->addSubWindow(widget);
    window->setAttribute(Qt::WA_DeleteOnClose);
    track(window);
    if (wanted.isValid()) {
        const QSize frame = window->sizeHint() - widget->sizeHint();
        window->resize(wanted + frame);
    }
    // The window's own show handler may place it (a position it stored at its last close).
    window->show();
    placeNewChild(window, wanted.isValid());
    return window;
}

QRect MdiWindowManager::placementFor(const QRect &area, const QSize &size, int others, int step, const QRect &own,
                                     bool keepOwn)
{
    const QSize fitting = size.boundedTo(area.size());
    if (keepOwn && area.contains(QRect(own.topLeft(), fitting)))
        return QRect(own.topLeft(), fitting);
    // Cascade: each further window one step right and down from the one before; when the
    // next step would leave the area, the cascade starts again at its top left.
    step = std::max(step, 1);
    const int room = std::min((area.width() - fitting.width()) / step, (area.height() - fitting.height()) / step);
    const int k = room > 0 ? others % (room + 1) : 0;
    return QRect(area.topLeft() + QPoint(k * step, k * step), fitting);
}

void MdiWindowManager::placeNewChild(QMdiSubWindow *window, bool sized)
{
    if (!m_area || window->isMaximized() || window->isMinimized())
        return;
    const QRect area = m_area->viewport()->rect();
    // Only an area on the screen has a place to put the window; a window that chose its
    // size is still kept no larger than the area.
    if (!m_area->isVisible() || area.width() < 2 || area.height() < 2) {
        if (sized && !area.isEmpty())
            window->resize(window->size().boundedTo(area.size()));
        return;
    }
    int others = 0;
    for (QMdiSubWindow *w : children()) {
        if (w != window && !w->isHidden() && !w->isMinimized())
            ++others;
    }
    const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    const bool keepOwn = window->widget() && window->widget()->property(kPlacedByItself).toBool();
    const QRect target = placementFor(area, window->size(), others, step, window->geometry(), keepOwn);
    m_arranging = true;
    window->setGeometry(target);
    m_arranging = false;
}

QList<QMdiSubWindow *> MdiWindowManager::children() const
{
    QList<QMdiSubWindow *> result;
    for (const QPointer<QObject> &w : m_windows) {
        // qobject_cast: a window in its destructor is left out.
        if (auto *window = qobject_cast<QMdiSubWindow *>(w.data()))
            result << window;
    }
    return result;
}

QMdiSubWindow *MdiWindowManager::activeChild() const
{
    return m_area ? m_area->currentSubWindow() : nullptr;
}

WindowBar *MdiWindowManager::windowBar()
{
    if (!m_bar) {
        m_bar = new WindowBar;
        for (QMdiSubWindow *w : children())
            m_bar->add(w);
        m_bar->setActive(activeChild());
    }
    return m_bar;
}

void MdiWindowManager::setRibbon(Ribbon *ribbon)
{
    if (m_ribbon && m_ribbon != ribbon)
        m_ribbon->unmergeChild();
    m_ribbon = ribbon;
    updateMerge();
}

void MdiWindowManager::sync()
{
    if (!m_area)
        return;
    for (QMdiSubWindow *w : m_area->subWindowList(QMdiArea::CreationOrder))
        track(w);
}

void MdiWindowManager::track(QMdiSubWindow *window)
{
    if (!window)
        return;
    for (const QPointer<QObject> &known : std::as_const(m_windows)) {
        if (known.data() == static_cast<QObject *>(window))
            return;
    }
    m_windows.append(QPointer<QObject>(window));
    window->installEventFilter(this);
    QObject *const object = window;
    connect(window, &QObject::destroyed, this, [this, object] {
        m_windows.removeIf([object](const QPointer<QObject> &w) { return w.isNull() || w.data() == object; });
        if (m_bar)
            m_bar->remove(object);
    });
    if (m_bar)
        m_bar->add(window);
    emit childAdded(window);
}

void MdiWindowManager::activated(QMdiSubWindow *window)
{
    sync();
    // With the main window inactive the area reports no window; the current one stays.
    QMdiSubWindow *current = window ? window : activeChild();
    if (m_bar)
        m_bar->setActive(current);
    updateMerge();
    emit activeChildChanged(current);
}

void MdiWindowManager::updateMerge()
{
    if (!m_ribbon)
        return;
    QMdiSubWindow *current = activeChild();
    QWidget *child = current && !current->isHidden() ? current->widget() : nullptr;
    if (!child) {
        m_ribbon->unmergeChild();
        return;
    }
    if (m_ribbon->mergedChild() != child)
        m_ribbon->mergeChild(child);
}

bool MdiWindowManager::eventFilter(QObject *watched, QEvent *event)
{
    // Compared with the pointer kept: the area may be half destroyed by now.
    if (watched == m_viewport) {
        // A window added straight to the area: known once it is fully made.
        if (event->type() == QEvent::ChildAdded)
            QTimer::singleShot(0, this, &MdiWindowManager::sync);
        return false;
    }
    auto *window = qobject_cast<QMdiSubWindow *>(watched);
    if (!window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (m_bar)
            m_bar->setShown(window, true);
        // A child hides and shows itself while it is maximised, minimised or restored:
        // the active one takes its tab back.
        updateMerge();
        break;
    case QEvent::Hide:
        // Only the window's own hiding (closing): hiding the whole main window while it
        // goes changes nothing here.
        if (!window->isHidden())
            break;
        if (m_bar)
            m_bar->setShown(window, false);
        // A closing child gets its toolbars back before it goes.
        if (m_ribbon && m_ribbon->mergedChild() && m_ribbon->mergedChild() == window->widget())
            m_ribbon->unmergeChild();
        break;
    case QEvent::Resize: {
        if (!m_sizeRule || m_arranging || m_reverting)
            break;
        auto *resize = static_cast<QResizeEvent *>(event);
        if (!resize->oldSize().isValid() || resize->oldSize() == resize->size())
            break;
        if (window->isMaximized() || window->isMinimized())
            break;
        QMdiSubWindow *active = activeChild();
        const QSize activeSize = !active ? QSize(0, 0) : active == window ? resize->oldSize() : active->size();
        if (!childCanResize(resize->size(), activeSize)) {
            m_reverting = true;
            window->resize(resize->oldSize());
            m_reverting = false;
            return true; // the refused size never reaches the window
        }
        break;
    }
    default:
        break;
    }
    return false;
}

bool MdiWindowManager::childCanResize(const QSize &newSize, const QSize &activeChildSize)
{
    if (newSize.width() > 399 && newSize.height() > 299)
        return true;
    return newSize.width() > activeChildSize.width() && newSize.height() > activeChildSize.height();
}

QList<QMdiSubWindow *> MdiWindowManager::arrangeOrder() const
{
    QList<QMdiSubWindow *> order;
    if (!m_area)
        return order;
    const QList<QMdiSubWindow *> history = m_area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        if (!(*it)->isHidden())
            order << *it;
    }
    return order;
}

void MdiWindowManager::toNormalState(const QList<QMdiSubWindow *> &windows)
{
    for (QMdiSubWindow *w : windows) {
        if (!w->isHidden() && (w->isMinimized() || w->isMaximized()))
            w->showNormal();
    }
}

void MdiWindowManager::cascade()
{
    if (!m_area)
        return;
    QPointer<QMdiSubWindow> active = activeChild();
    m_arranging = true;
    toNormalState(arrangeOrder());
    m_area->cascadeSubWindows();
    m_arranging = false;
    // Restoring a minimised window activates it; the active one stays active.
    if (active)
        m_area->setActiveSubWindow(active);
}

void MdiWindowManager::tile(Qt::Orientation orientation)
{
    const QList<QMdiSubWindow *> windows = arrangeOrder();
    if (windows.isEmpty())
        return;
    QPointer<QMdiSubWindow> active = activeChild();
    m_arranging = true;
    toNormalState(windows);
    const QRect area = m_area->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QRect r;
        if (orientation == Qt::Horizontal) {
            const int h = area.height() / n;
            r = QRect(area.left(), area.top() + i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
        } else {
            const int w = area.width() / n;
            r = QRect(area.left() + i * w, area.top(), i == n - 1 ? area.width() - i * w : w, area.height());
        }
        windows.at(i)->setGeometry(r);
    }
    m_arranging = false;
    if (active)
        m_area->setActiveSubWindow(active);
}

void MdiWindowManager::tileHorizontally()
{
    tile(Qt::Horizontal);
}

void MdiWindowManager::tileVertically()
{
    tile(Qt::Vertical);
}

void MdiWindowManager::maximizeActive()
{
    if (QMdiSubWindow *w = activeChild())
        w->showMaximized();
}

void MdiWindowManager::minimizeAll()
{
    // A maximised window would maximise the next one it activates.
    m_arranging = true;
    toNormalState(children());
    m_arranging = false;
    for (QMdiSubWindow *w : children()) {
        if (!w->isHidden())
            w->showMinimized();
    }
}

bool MdiWindowManager::closeAll()
{
    bool all = true;
    const QList<QMdiSubWindow *> windows = children();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QPointer<QMdiSubWindow> w(*it);
        if (w && !w->isHidden() && !w->close())
            all = false;
    }
    return all;
}
