/*
 * Keeps an ordered list of named panels inside a styled status bar and lets callers reach them by
 * name or by position. Text panels are built here as a frame holding a hidden picture label and a
 * plain-text label. Widget panels wrap a caller's widget with no labels, so the text and picture
 * setters pass over them. Every lookup by name goes through find, which returns the first panel
 * with that name.
 */
#include "platform/ribbon/ribbonstatusbar.h"

#include "platform/ribbon/colorscheme.h"

#include <QHBoxLayout>
#include <QLabel>

RibbonStatusBar::RibbonStatusBar(QWidget *parent) : QStatusBar(parent)
{
    ColorScheme::style(this);
    setSizeGripEnabled(true);
}

void RibbonStatusBar::addTextPanel(const QString &name, int width)
{
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("statusPanel_") + name);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    auto *icon = new QLabel(frame);
    // Hidden until setPanelIcon gives it a picture, so a panel without one spends no room on it.
    icon->setVisible(false);
    auto *text = new QLabel(frame);
    // Plain text, so markup in a status message is shown as typed.
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(icon);
    layout->addWidget(text, 1);
    if (width > 0) {
        // As wide as given, wider for a longer text: the frame follows its content.
        frame->setMinimumWidth(width);
        frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    // A sized panel gets stretch 0; a width of 0 or less gives stretch 1, so the panel shares the
    // leftover space.
    addWidget(frame, width > 0 ? 0 : 1);
    m_panels.append(Panel{name, frame, icon, text});
}

void RibbonStatusBar::addWidgetPanel(const QString &name, QWidget *widget, int stretch)
{
    // A null widget adds no panel and no name.
    if (!widget)
        return;
    addWidget(widget, stretch);
    m_panels.append(Panel{name, widget, nullptr, nullptr});
}

QString RibbonStatusBar::panelName(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels.at(index).name : QString();
}

const RibbonStatusBar::Panel *RibbonStatusBar::find(const QString &name) const
{
    for (const Panel &p : m_panels) {
        // The first panel of a name wins; a later panel with the same name can be reached only by
        // index.
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

QWidget *RibbonStatusBar::panel(const QString &name) const
{
    const Panel *p = find(name);
    return p ? p->widget : nullptr;
}

QWidget *RibbonStatusBar::panel(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels.at(index).widget : nullptr;
}

void RibbonStatusBar::setPanelText(const QString &name, const QString &text)
{
    if (const Panel *p = find(name); p && p->text)
        p->text->setText(text);
}

QString RibbonStatusBar::panelText(const QString &name) const
{
    const Panel *p = find(name);
    return p && p->text ? p->text->text() : QString();
}

void RibbonStatusBar::setPanelIcon(const QString &name, const QIcon &icon)
{
    const Panel *p = find(name);
    if (!p || !p->icon)
        return;
    // A null icon clears the picture and hides the label; any other icon is drawn at 16 by 16.
    p->icon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
    p->icon->setVisible(!icon.isNull());
}

void RibbonStatusBar::setPanelVisible(const QString &name, bool visible)
{
    if (const Panel *p = find(name))
        p->widget->setVisible(visible);
}

bool RibbonStatusBar::isPanelVisible(const QString &name) const
{
    const Panel *p = find(name);
    // isHidden follows the panel's own flag, so the answer holds even while the bar itself is
    // hidden; an unknown name gives false.
    return p && !p->widget->isHidden();
}
