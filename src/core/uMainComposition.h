#pragma once

#include <QList>
#include <QString>
#include <functional>

class TFormMainTarvalo;

// What the program puts behind the main window's ribbon. The main window lives in the core
// and knows no higher subsystem; the program's composition step fills this in.
struct TMainEntry
{
    QString action;  // object name of a ribbon action, e.g. "actManagingUsers"
    int right = 0;   // the right checked before it runs; 0 checks none
    std::function<void(TFormMainTarvalo *)> run;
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
