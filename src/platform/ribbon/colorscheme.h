#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

// The three colour schemes of a ribbon program: a palette for the whole application,
// and a style sheet for the ribbon, its groups and the status bar. The sheet is set on
// those widgets alone: an application-wide sheet would slow the making of every other
// widget of the program, dialogs and grids included.
namespace ColorScheme {

enum class Scheme { Blue, Black, Silver };

// "Black" and "Silver" name those schemes; any other text is Blue.
Scheme fromName(const QString &name);
QString name(Scheme scheme);

struct Colors
{
    QColor window;      // dialogs and windows
    QColor windowText;
    QColor base;        // edits and grids
    QColor text;
    QColor button;
    QColor buttonText;
    QColor highlight;
    QColor ribbon;      // ribbon and status bar background
    QColor ribbonText;
    QColor group;       // a group of the ribbon
    QColor groupCaption;
    QColor contextual;  // the merged tab of the active child window
};
Colors colors(Scheme scheme);
QPalette palette(Scheme scheme);
QString styleSheet(Scheme scheme);

// Sets the application's palette and the style sheet of every styled widget.
void apply(Scheme scheme);
// The same by name; gives the scheme chosen.
Scheme apply(const QString &name);
// The scheme applied last (Blue before any).
Scheme current();
// The widget and its children follow the scheme's style sheet from now on.
void style(QWidget *widget);

} // namespace ColorScheme
