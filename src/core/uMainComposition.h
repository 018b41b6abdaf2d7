#pragma once

#include "platform/language.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class TFormMainTarvalo;

// What the program puts into the main window's ribbon. The main window lives in the core
// and knows no higher subsystem: it builds its tabs, groups and buttons from these rows,
// which the program's composition step fills in, together with what each entry opens.

// A caption in the four interface languages (UTF-8), shown through Lang::text.
struct TMainText
{
    const char *pl = "";
    const char *en = "";
    const char *de = "";
    const char *es = "";

    QString Text() const { return Lang::text(pl, en, de, es); }
};

// A ribbon tab, in the order of the rows.
struct TMainTab
{
    const char *name = ""; // e.g. "rtSettings"
    TMainText caption{};
};

// What the main window builds into a group besides its entries, from the data of the
// station: one button per active scale, per element type, per menu report template.
enum class TMainGroupRole { Entries, Scales, ElementTypes, ReportTemplates };

// A group (bar) of a tab, in the order of the rows.
struct TMainGroup
{
    const char *name = ""; // e.g. "bmbManaging"
    const char *tab = "";  // the tab it lies on
    TMainText caption{};
    TMainGroupRole role = TMainGroupRole::Entries;
    // Every item is disabled while there is no database connection.
    bool needsDatabase = false;
};

// Where an entry shows.
enum class TMainPlace {
    LargeButton,     // a large button of its group
    SmallButton,     // a small button of its group
    MenuButton,      // a large button of its group that only opens the menu of its items
    MenuItem,        // an item of the menu of the entry named in `menu`
    TemplateMenu,    // an item of the drop-down menu of every report template button
    ApplicationMenu, // an item of the ribbon's application menu
};

// No right is checked.
constexpr int NoRight = 0;

// One entry of the ribbon: an action with its place, picture, caption, right and work.
struct TMainEntry
{
    const char *action = ""; // object name of the action, e.g. "actManagingUsers"
    const char *group = "";  // the group its button lies in (buttons only)
    TMainPlace place = TMainPlace::LargeButton;
    const char *menu = ""; // MenuItem: the menu button it belongs to
    const char *icon = ""; // picture name under the ribbon's images; empty for none
    TMainText caption{};
    // The right whose level is checked when it runs (a level below view warns and does
    // nothing else) and which enables it after the login; NoRight checks none.
    int right = NoRight;
    // The right counts only while connected: without a database the entry stays usable.
    bool rightWhileConnected = false;
    // The right is checked when it runs only; applying the rights leaves it alone.
    bool rightOnRunOnly = false;
    // False: never offered, hidden and disabled for the whole run.
    bool offered = true;
    // Checkable items of one menu exclude each other.
    bool checkable = false;
    // The action's data (the colour scheme a gallery item chooses).
    const char *value = "";
    QKeySequence shortcut{};
    // Without work the entry stays disabled.
    std::function<void(TFormMainTarvalo *)> run{};
};

struct TMainScaleButton
{
    int id = 0;
    QString name;
    QString description;
    bool autoStart = false;
};

struct TMainElementTypeButton
{
    int id = 0;
    QString name;
};

struct TMainComposition
{
    // The ribbon: tabs, groups and entries, each in its order.
    QList<TMainTab> tabs;
    QList<TMainGroup> groups;
    QList<TMainEntry> entries;
    // The scales that get a ribbon button, and what a button opens (without it the
    // buttons show their scales but stay disabled).
    std::function<QList<TMainScaleButton>()> activeScales;
    std::function<void(TFormMainTarvalo *, int scaleId)> openScale;
    // The element types that get a button on the element bar, and what a button opens
    // (the element list of its type; without it there are no such buttons).
    std::function<QList<TMainElementTypeButton>()> elementTypes;
    std::function<void(TFormMainTarvalo *, int elementTypeId)> openElementList;
    // The report templates that get a button on the template bar (id, name), and what
    // running one does (print or export); without them the bar stays empty.
    std::function<QList<TMainElementTypeButton>()> customReports;
    std::function<void(TFormMainTarvalo *, int templateId, bool print)> runCustomReport;
    // Process-wide singletons, released in this order when the main window goes.
    QList<std::function<void()>> release;
};
