/*
 * Keeps the current colour scheme and the list of widgets that carry the ribbon style sheet as
 * file-level state. apply sets the application palette and sets the sheet again on every
 * registered widget still alive. style registers one widget and gives it the current scheme's
 * sheet at once. palette and styleSheet are both derived from the single Colors set that colors
 * returns for a scheme.
 */
#include "platform/ribbon/colorscheme.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {
// Blue until apply is first called, so style used before any apply gives the Blue sheet.
ColorScheme::Scheme g_current = ColorScheme::Scheme::Blue;
// A QPointer turns null when its widget is deleted; such entries are pruned with
// removeAll(nullptr) before each use of the list.
QList<QPointer<QWidget>> g_styled;

void setSheet(QWidget *widget, const QString &sheet)
{
    // Setting a sheet polishes the whole subtree again, even when it is the same.
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

// A colour part of the way from one to another.
QColor blend(const QColor &from, const QColor &to, double part)
{
    // part 0 gives from and 1 gives to; with part 0.6 a channel going from 0.0 towards 1.0 ends at
    // 0.6. Alpha is not carried over, so the result is opaque.
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * part),
                            float(from.greenF() + (to.greenF() - from.greenF()) * part),
                            float(from.blueF() + (to.blueF() - from.blueF()) * part));
}
} // namespace

namespace ColorScheme {

Scheme fromName(const QString &name)
{
    // The comparison is exact and case-sensitive: "black" gives Blue.
    if (name == QLatin1String("Black"))
        return Scheme::Black;
    if (name == QLatin1String("Silver"))
        return Scheme::Silver;
    return Scheme::Blue;
}

QString name(Scheme scheme)
{
    switch (scheme) {
    case Scheme::Black: return QStringLiteral("Black");
    case Scheme::Silver: return QStringLiteral("Silver");
    // Blue leaves the switch, so Blue and any value outside the enum both end at "Blue".
    case Scheme::Blue: break;
    }
    return QStringLiteral("Blue");
}

Colors colors(Scheme scheme)
{
    switch (scheme) {
    case Scheme::Black:
        // The twelve colours follow the declaration order of the Colors fields; reordering either
        // one shifts every colour to another role.
        return Colors{QColor(0x53, 0x53, 0x53), QColor(0xF2, 0xF2, 0xF2), QColor(0xFF, 0xFF, 0xFF),
                      QColor(0x00, 0x00, 0x00), QColor(0x6A, 0x6A, 0x6A), QColor(0xF2, 0xF2, 0xF2),
                      QColor(0xE5, 0x8C, 0x1E), QColor(0x2E, 0x2E, 0x2E), QColor(0xF2, 0xF2, 0xF2),
                      QColor(0x44, 0x44, 0x44), QColor(0xC8, 0xC8, 0xC8), QColor(0x7A, 0x5A, 0x1E)};
    case Scheme::Silver:
        return Colors{QColor(0xE9, 0xEB, 0xEF), QColor(0x20, 0x20, 0x20), QColor(0xFF, 0xFF, 0xFF),
                      QColor(0x00, 0x00, 0x00), QColor(0xDD, 0xE0, 0xE6), QColor(0x20, 0x20, 0x20),
                      QColor(0x6B, 0x8F, 0xBF), QColor(0xD0, 0xD4, 0xDD), QColor(0x20, 0x20, 0x20),
                      QColor(0xE4, 0xE7, 0xEC), QColor(0x4C, 0x53, 0x5C), QColor(0xB8, 0xD0, 0x8C)};
    case Scheme::Blue:
        break;
    }
    return Colors{QColor(0xDF, 0xE9, 0xF5), QColor(0x00, 0x00, 0x00), QColor(0xFF, 0xFF, 0xFF),
                  QColor(0x00, 0x00, 0x00), QColor(0xD5, 0xE4, 0xF2), QColor(0x00, 0x00, 0x00),
                  QColor(0x3D, 0x7F, 0xCC), QColor(0xBF, 0xDB, 0xFF), QColor(0x15, 0x42, 0x8B),
                  QColor(0xD7, 0xE6, 0xF9), QColor(0x3E, 0x6A, 0xAA), QColor(0xF5, 0xD7, 0x7A)};
}

QPalette palette(Scheme scheme)
{
    const Colors c = colors(scheme);
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.windowText);
    p.setColor(QPalette::Base, c.base);
    // lighter(104) makes alternate rows 4% lighter than the window colour.
    p.setColor(QPalette::AlternateBase, c.window.lighter(104));
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.buttonText);
    p.setColor(QPalette::Highlight, c.highlight);
    // Highlighted text, placeholder text and disabled text are the same in every scheme.
    p.setColor(QPalette::HighlightedText, QColor(Qt::white));
    p.setColor(QPalette::ToolTipBase, c.base);
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    const QColor disabledText(0x90, 0x90, 0x90);
    // Only these three roles get a disabled colour; the others look the same enabled or disabled.
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return p;
}

QString styleSheet(Scheme scheme)
{
    const Colors c = colors(scheme);
    // %1 is the ribbon, %2 its text, %3 the group, %4 the group caption, %5 the group colour
    // through darker(125) for borders, %6 the contextual tab and %7 the ribbon text moved 60% of
    // the way to the group colour, so disabled buttons fade towards their background.
    return QStringLiteral(
               "Ribbon { background-color: %1; }\n"
               "Ribbon QTabBar::tab { color: %2; padding: 3px 12px; border: none; }\n"
               "Ribbon QTabBar::tab:selected { background-color: %3; border-top-left-radius: 3px;"
               " border-top-right-radius: 3px; }\n"
               "RibbonTab { background-color: %3; }\n"
               "RibbonTab#ribbonContextualTab { background-color: %6; }\n"
               "RibbonGroup { background-color: %3; border: 1px solid %5; border-radius: 3px; }\n"
               "RibbonGroup QToolButton { color: %2; }\n"
               // A style sheet colour holds for every state unless told otherwise: a
               // disabled entry must look disabled in every scheme.
               "RibbonGroup QToolButton:disabled { color: %7; }\n"
               "QLabel#ribbonGroupCaption { color: %4; }\n"
               "RibbonStatusBar { background-color: %1; color: %2; }\n"
               "RibbonStatusBar QLabel { color: %2; }\n")
        .arg(c.ribbon.name(), c.ribbonText.name(), c.group.name(), c.groupCaption.name(),
             c.group.darker(125).name(), c.contextual.name(), blend(c.ribbonText, c.group, 0.6).name());
}

void apply(Scheme scheme)
{
    g_current = scheme;
    // The palette is set application-wide, the sheet only on registered widgets.
    QApplication::setPalette(palette(scheme));
    // Deleted widgets are dropped before the loop, so setSheet is never given null.
    g_styled.removeAll(nullptr);
    const QString sheet = styleSheet(scheme);
    // std::as_const keeps the loop from detaching the shared list.
    for (const QPointer<QWidget> &widget : std::as_const(g_styled))
        setSheet(widget, sheet);
}

Scheme apply(const QString &name)
{
    const Scheme scheme = fromName(name);
    apply(scheme);
    return scheme;
}

Scheme current()
{
    return g_current;
}

void style(QWidget *widget)
{
    g_styled.removeAll(nullptr);
    // A widget styled twice is listed once; its sheet is still set again, which setSheet skips
    // when the text has not changed.
    if (!g_styled.contains(widget))
        g_styled.append(widget);
    setSheet(widget, styleSheet(g_current));
}

} // namespace ColorScheme
