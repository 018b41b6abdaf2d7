#pragma once

#include <QList>
#include <QPointF>
#include <QString>

class QWidget;

// A chart of lines and points over a value or a time axis. Its code lives in a module of
// its own, loaded with the first chart, so that a station's start does without the chart
// library. The panel is its widget: it goes with the widget's parent.
class ChartPanel
{
public:
    enum class Axis { Value, DateTime };
    enum class Look { Line, Points };

    struct Options
    {
        bool legendBelow = false;
        bool antialiased = false;
        // The legend shows a check box per series: ticked, the series is drawn.
        bool legendToggles = false;
    };

    struct Series
    {
        QString name;
        Look look = Look::Line;
        // Lines only: the points drawn on the line, at this size (0: none).
        qreal markerSize = 0;
        // On a time axis x is milliseconds since the epoch.
        QList<QPointF> points;
        // Drawn from the start; a hidden series is shown from the legend's check box.
        bool visible = true;
    };

    virtual ~ChartPanel() = default;

    virtual QWidget *widget() = 0;
    // New axes in place of the old ones (an empty format keeps the time axis's own).
    virtual void setAxes(Axis x, const QString &xTitle, const QString &yTitle, const QString &dateFormat = QString()) = 0;
    // The series in place of the old ones, on the current axes.
    virtual void setSeries(const QList<Series> &series) = 0;
    // New points for the series at index; the series stays, shown or hidden as it was.
    virtual void setPoints(int index, const QList<QPointF> &points) = 0;
    virtual void setXRange(double min, double max) = 0;
    virtual void setYRange(double min, double max) = 0;
    virtual void zoom(qreal factor) = 0;
    virtual void zoomReset() = 0;

    // The value axis a fit shows for values from low to high: from zero (or the lowest value
    // below it) to a tenth above the highest, so that a single value, or several equal ones,
    // stand inside the plot on an axis that reads in whole numbers. Without values: 0 to 1.
    static QPointF fitValueRange(bool any, double low, double high)
    {
        return QPointF(any && low < 0 ? low : 0.0, any && high > 0 ? high * 1.1 : 1.0);
    }

    // A new panel under parent, or null with the reason in error (the module is missing or broken).
    static ChartPanel *create(QWidget *parent, const Options &options, QString *error);
};

extern "C" {
typedef ChartPanel *(*TarvaloCreateChartPanelFunction)(QWidget *parent, const ChartPanel::Options &options);
}
