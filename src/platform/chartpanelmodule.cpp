// The chart panel's module: the only code of the program that uses the chart library.
#include "platform/chartpanel.h"

#include <QDateTime>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

namespace {
class QtChartPanel final : public QChartView, public ChartPanel
{
public:
    QtChartPanel(QWidget *parent, const Options &options) : QChartView(new QChart, parent), m_options(options)
    {
        setRubberBand(QChartView::RectangleRubberBand);
        if (options.antialiased)
            setRenderHint(QPainter::Antialiasing);
        if (options.legendBelow)
            chart()->legend()->setAlignment(Qt::AlignBottom);
        chart()->setAnimationOptions(QChart::NoAnimation);
    }

    QWidget *widget() override { return this; }

    void setAxes(Axis x, const QString &xTitle, const QString &yTitle, const QString &dateFormat) override
    {
        // A removed axis goes back to its caller; the chart no longer frees it.
        for (QAbstractAxis *axis : chart()->axes()) {
            chart()->removeAxis(axis);
            delete axis;
        }
        QAbstractAxis *xAxis = nullptr;
        if (x == Axis::DateTime) {
            auto *axis = new QDateTimeAxis;
            if (!dateFormat.isEmpty())
                axis->setFormat(dateFormat);
            xAxis = axis;
        } else {
            xAxis = new QValueAxis;
        }
        xAxis->setTitleText(xTitle);
        auto *yAxis = new QValueAxis;
        yAxis->setTitleText(yTitle);
        chart()->addAxis(xAxis, Qt::AlignBottom);
        chart()->addAxis(yAxis, Qt::AlignLeft);
        for (QAbstractSeries *series : chart()->series()) {
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
        }
    }

    void setSeries(const QList<Series> &list) override
    {
        chart()->removeAllSeries();
        for (const Series &each : list) {
            QXYSeries *series = nullptr;
            if (each.look == Look::Points) {
                series = new QScatterSeries;
            } else {
                series = new QLineSeries;
                if (each.markerSize > 0) {
                    series->setPointsVisible(true);
                    series->setMarkerSize(each.markerSize);
                }
            }
            series->setName(each.name);
            series->replace(each.points);
            chart()->addSeries(series);
            for (QAbstractAxis *axis : chart()->axes())
                series->attachAxis(axis);
        }
        if (!m_options.legendToggles)
            return;
        for (QLegendMarker *marker : chart()->legend()->markers()) {
            QObject::connect(marker, &QLegendMarker::clicked, marker, [marker] {
                marker->series()->setVisible(!marker->series()->isVisible());
                marker->setVisible(true);
                QFont font = marker->font();
                font.setStrikeOut(!marker->series()->isVisible());
                marker->setFont(font);
            });
        }
    }

    void setXRange(double min, double max) override
    {
        for (QAbstractAxis *axis : chart()->axes(Qt::Horizontal)) {
            if (auto *dates = qobject_cast<QDateTimeAxis *>(axis))
                dates->setRange(QDateTime::fromMSecsSinceEpoch(qint64(min)), QDateTime::fromMSecsSinceEpoch(qint64(max)));
            else
                axis->setRange(min, max);
        }
    }
    void setYRange(double min, double max) override
    {
        for (QAbstractAxis *axis : chart()->axes(Qt::Vertical))
            axis->setRange(min, max);
    }

    void zoom(qreal factor) override { chart()->zoom(factor); }
    void zoomIn() override { chart()->zoomIn(); }
    void zoomOut() override { chart()->zoomOut(); }
    void zoomReset() override { chart()->zoomReset(); }

private:
    Options m_options;
};
} // namespace

extern "C" __attribute__((visibility("default"))) ChartPanel *TarvaloCreateChartPanel(QWidget *parent,
                                                                                      const ChartPanel::Options &options)
{
    return new QtChartPanel(parent, options);
}
