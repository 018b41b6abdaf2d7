// The chart panel's module: the only code of the program that uses the chart library.
#include "platform/chartpanel.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPixmap>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

namespace {
class QtChartPanel final : public QChartView, public ChartPanel
{
public:
    // A rubber band lets the user zoom into a dragged rectangle. Animation is off, so replaced
    // series and ranges show at once.
    QtChartPanel(QWidget *parent, const Options &options) : QChartView(new QChart, parent), m_options(options)
    {
        setRubberBand(QChartView::RectangleRubberBand);
        if (options.antialiased)
            setRenderHint(QPainter::Antialiasing);
        if (options.legendBelow)
            chart()->legend()->setAlignment(Qt::AlignBottom);
        chart()->setAnimationOptions(QChart::NoAnimation);
        // Rows are checked only here: m_legend stays null without legendToggles, and every later
        // legend step tests it.
        if (options.legendToggles) {
            // The chart's own legend has no check boxes: a row of them takes its place,
            // beside the drawing area.
            chart()->legend()->hide();
            m_legend = new QWidget(this);
            m_legend->setObjectName(QStringLiteral("chartLegend"));
            m_legendLayout = new QHBoxLayout(m_legend);
            m_legendLayout->setContentsMargins(4, 2, 4, 2);
            // Two stretches with the check boxes later inserted between them keep the row of boxes
            // centred, whatever their number.
            m_legendLayout->addStretch(1);
            m_legendLayout->addStretch(1);
            placeLegend();
        }
    }

    QWidget *widget() override { return this; }

    // Any number of earlier axes is replaced, so calling this twice leaves exactly one x and one y
    // axis.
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
        // A value is never shown cut short ("3…"): where the label area is narrow the
        // labels take the room they need.
        xAxis->setTruncateLabels(false);
        yAxis->setTruncateLabels(false);
        chart()->addAxis(xAxis, Qt::AlignBottom);
        chart()->addAxis(yAxis, Qt::AlignLeft);
        // Series added before the axes would otherwise have no axes; each existing series is tied
        // to both new ones.
        for (QAbstractSeries *series : chart()->series()) {
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
        }
    }

    // The whole set is rebuilt: the old legend boxes go first, then the old series, and each new
    // series gets a legend box in list order.
    void setSeries(const QList<Series> &list) override
    {
        if (m_legend)
            qDeleteAll(m_legend->findChildren<QCheckBox *>(Qt::FindDirectChildrenOnly));
        // The chart removes and deletes its series here, so a QXYSeries pointer held from an
        // earlier call is no longer valid.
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
            series->setVisible(each.visible);
            // Added to the chart before its legend box is made, so the series already has the
            // colour the chart gave it when the box copies it.
            chart()->addSeries(series);
            // Tied to whatever axes exist. With no axes yet, setAxes attaches the series later.
            for (QAbstractAxis *axis : chart()->axes())
                series->attachAxis(axis);
            if (m_legend)
                addLegendBox(series);
        }
        // The legend's height may change with its new boxes, so the margins and the row's place
        // are worked out again.
        placeLegend();
    }

    void setPoints(int index, const QList<QPointF> &points) override
    {
        // An index outside the list gives a null series and nothing happens. The series'
        // visibility is untouched because only its points are replaced.
        if (auto *series = qobject_cast<QXYSeries *>(chart()->series().value(index)))
            series->replace(points);
    }

    void setXRange(double min, double max) override
    {
        for (QAbstractAxis *axis : chart()->axes(Qt::Horizontal)) {
            // A time axis takes dates, so the x values are read as milliseconds since the epoch,
            // the same unit the series' points use on a time axis.
            if (auto *dates = qobject_cast<QDateTimeAxis *>(axis))
                dates->setRange(QDateTime::fromMSecsSinceEpoch(qint64(min)), QDateTime::fromMSecsSinceEpoch(qint64(max)));
            else
                axis->setRange(min, max);
        }
    }
    void setYRange(double min, double max) override
    {
        // Both the value and the time axis are horizontal; only value axes are vertical here, so
        // the plain range applies.
        for (QAbstractAxis *axis : chart()->axes(Qt::Vertical))
            axis->setRange(min, max);
    }

    void zoom(qreal factor) override { chart()->zoom(factor); }
    void zoomReset() override { chart()->zoomReset(); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QChartView::resizeEvent(event);
        // The drawing area's size has changed, so the legend row is laid out again to stay at its
        // edge.
        placeLegend();
    }

private:
    // One check box per series, showing a 12 by 12 swatch of the series' colour. Toggling it shows
    // or hides only that series; the lambda is bound to the series, so the link goes when the
    // series is deleted.
    void addLegendBox(QXYSeries *series)
    {
        auto *box = new QCheckBox(series->name(), m_legend);
        QPixmap colour(12, 12);
        colour.fill(series->color());
        box->setIcon(QIcon(colour));
        box->setChecked(series->isVisible());
        QObject::connect(box, &QCheckBox::toggled, series, [series](bool on) { series->setVisible(on); });
        // Inserted just before the trailing stretch, so boxes keep the order of the series and
        // stay between the two stretches.
        m_legendLayout->insertWidget(m_legendLayout->count() - 1, box);
        box->show();
    }

    // The legend's row above or below the drawing area, which gives it the room.
    void placeLegend()
    {
        if (!m_legend)
            return;
        // The viewport margins reserve the legend's height on one side, above or below. Example:
        // with a height of 24 and the legend below, the bottom margin is 24 and the row's top is
        // at area.bottom() + 1 - 24.
        const int height = m_legend->sizeHint().height();
        setViewportMargins(0, m_options.legendBelow ? 0 : height, 0, m_options.legendBelow ? height : 0);
        const QRect area = contentsRect();
        m_legend->setGeometry(area.left(), m_options.legendBelow ? area.bottom() + 1 - height : area.top(),
                              area.width(), height);
    }

    Options m_options;
    QWidget *m_legend = nullptr;
    QHBoxLayout *m_legendLayout = nullptr;
};
} // namespace

// Exported by its plain C name with default visibility, so the loader in chartpanel.cpp can find
// it by that name in the shared library.
extern "C" __attribute__((visibility("default"))) ChartPanel *TarvaloCreateChartPanel(QWidget *parent,
                                                                                      const ChartPanel::Options &options)
{
    return new QtChartPanel(parent, options);
}
