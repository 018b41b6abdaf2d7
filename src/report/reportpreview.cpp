/*
 * Shows a prepared report one page at a time in a dialog with paging, zoom, printing and PDF or
 * PNG export. ReportPreviewPage paints the current page on a grey desk at a given zoom, and the
 * dialog keeps the current page index, the zoom factor and the zoom mode. Every change ends in
 * updateView, which syncs the page spin box, page count label, paging actions, zoom combo and page
 * widget with that state. The fitted modes, whole page and page width, recompute the factor in
 * applyZoomMode whenever the page changes or the scroll area is resized, through the event filter.
 * Printing and export call the Report's own methods and show a message box when they fail.
 */
#include "report/reportpreview.h"

#include "platform/savefiledialog.h"
#include "platform/ribbon/barflowlayout.h"
#include "platform/screenfit.h"
#include "report/report.h"
#include "report/reportrenderer.h"
#include "report/reporttexts.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pixels of desk around the paper on every side; used both for the page widget's size and to
// shrink the view in the fit calculation.
constexpr int PageGap = 12;
// Must stay in ascending order: zoomIn and zoomOut walk it in order, setZoom clamps to its first
// and last entries, and the combo lists it.
const double ZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

} // namespace

// Paints one prepared page on a grey desk.
class ReportPreviewPage : public QWidget
{
public:
    explicit ReportPreviewPage(QWidget *parent) : QWidget(parent) {}

    // The fixed size is the paper in pixels plus the gap on both sides, so the scroll area knows
    // the full extent; A4 at 96 dpi and zoom 1 gives 794 + 24 by 1123 + 24 pixels. Without a page
    // an A4 size is still used.
    void setPage(const PreparedPage *page, double zoom)
    {
        m_page = page;
        m_zoom = zoom;
        const QSizeF mm = page ? page->paperSizeMm : QSizeF(210, 297);
        const double k = pixelsPerMm();
        setFixedSize(qRound(mm.width() * k) + 2 * PageGap, qRound(mm.height() * k) + 2 * PageGap);
        update();
    }

    // At 96 dpi and zoom 1 this is about 3.78 pixels per millimetre.
    double pixelsPerMm() const { return logicalDpiX() / 25.4 * m_zoom; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        if (!m_page)
            return;
        const double k = pixelsPerMm();
        const QRectF paper(PageGap, PageGap, m_page->paperSizeMm.width() * k, m_page->paperSizeMm.height() * k);
        // The shadow is drawn before the page, offset 3 pixels down and to the right.
        painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
        // Moving the origin to the paper's corner lets the renderer draw in millimetres scaled by
        // k alone.
        painter.translate(PageGap, PageGap);
        ReportRenderer::renderPage(painter, *m_page, k);
    }

private:
    // Not owned; points into the report's prepared pages, and updateView passes it again on each
    // change.
    const PreparedPage *m_page = nullptr;
    double m_zoom = 1.0;
};

// Defined with the window it opens, so that the report needs no part of it.
bool Report::showPreview(QWidget *parent)
{
    // False only when preparing fails; once the dialog has run the result is true, whatever the
    // user did in it.
    if (!ensurePrepared())
        return false;
    ReportPreviewDialog dialog(*this, parent);
    dialog.exec();
    return true;
}

ReportPreviewDialog::ReportPreviewDialog(Report &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    setWindowTitle(report.layout().title().isEmpty()
                       ? ReportTexts::text("previewCaption")
                       : ReportTexts::text("previewCaption") + QStringLiteral(" - ") + report.layout().title());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 1000);
    buildUi();
    // The widgets must exist before updateView touches them. The fitted zoom is computed when the
    // scroll area first gets its size, through eventFilter.
    updateView();
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Bars by what their commands do, in as many rows as the window's width asks for:
    // every command in sight in every language, none in an overflow menu.
    auto *rows = new BarRows(this);
    rows->setObjectName(QStringLiteral("previewToolBars"));
    layout->addWidget(rows);
    QToolBar *bar = nullptr;
    // Each call starts a new bar in the rows; the lambdas below add to whichever bar was started
    // last, since bar is captured by reference.
    auto startBar = [&](const char *name) {
        bar = rows->addBar(QLatin1String(name));
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    };
    startBar("previewToolBar");

    auto addAction = [&](const char *textKey, const char *name, QStyle::StandardPixmap icon, auto slot) {
        QAction *action = bar->addAction(style()->standardIcon(icon), ReportTexts::text(textKey));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Paging and zoom buttons show their icon only, their caption as tool tip.
    auto iconOnly = [&](QAction *action) {
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return action;
    };

    QAction *print = addAction("previewPrint", "actPrint", QStyle::SP_DialogOkButton, &ReportPreviewDialog::askPrint);
    print->setShortcut(QKeySequence::Print);
    addAction("previewExportPdf", "actExportPdf", QStyle::SP_DialogSaveButton, &ReportPreviewDialog::askExportPdf);
    addAction("previewExportPng", "actExportPng", QStyle::SP_DialogSaveButton, &ReportPreviewDialog::askExportPng);
    startBar("previewPagesBar");
    m_actFirst = iconOnly(addAction("previewFirstPage", "actFirstPage", QStyle::SP_MediaSkipBackward,
                           &ReportPreviewDialog::firstPage));
    m_actPrior = iconOnly(addAction("previewPriorPage", "actPriorPage", QStyle::SP_MediaSeekBackward,
                           &ReportPreviewDialog::priorPage));
    // Its maximum is set in updateView from the page count.
    m_pageSpin = new QSpinBox(bar);
    m_pageSpin->setObjectName(QStringLiteral("pageSpin"));
    m_pageSpin->setMinimum(1);
    bar->addWidget(m_pageSpin);
    m_pageCountLabel = new QLabel(bar);
    m_pageCountLabel->setObjectName(QStringLiteral("pageCountLabel"));
    m_pageCountLabel->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(m_pageCountLabel);
    // The spin box counts from 1, the page index from 0.
    connect(m_pageSpin, &QSpinBox::valueChanged, this, [this](int value) { setCurrentPage(value - 1); });
    m_actNext = iconOnly(addAction("previewNextPage", "actNextPage", QStyle::SP_MediaSeekForward,
                          &ReportPreviewDialog::nextPage));
    m_actLast = iconOnly(addAction("previewLastPage", "actLastPage", QStyle::SP_MediaSkipForward,
                          &ReportPreviewDialog::lastPage));
    startBar("previewZoomBar");
    iconOnly(addAction("previewZoomOut", "actZoomOut", QStyle::SP_ArrowDown, &ReportPreviewDialog::zoomOut));
    m_zoomCombo = new QComboBox(bar);
    m_zoomCombo->setObjectName(QStringLiteral("zoomCombo"));
    // The data -1 and -2 mark the fitted modes for zoomChosen; each fixed step carries its factor.
    m_zoomCombo->addItem(ReportTexts::text("previewWholePage"), -1.0);
    m_zoomCombo->addItem(ReportTexts::text("previewPageWidth"), -2.0);
    for (double step : ZoomSteps)
        m_zoomCombo->addItem(QStringLiteral("%1%").arg(qRound(step * 100)), step);
    bar->addWidget(m_zoomCombo);
    // activated fires only on the user's choice, so updateView setting the index does not come
    // back here.
    connect(m_zoomCombo, &QComboBox::activated, this, &ReportPreviewDialog::zoomChosen);
    iconOnly(addAction("previewZoomIn", "actZoomIn", QStyle::SP_ArrowUp, &ReportPreviewDialog::zoomIn));
    startBar("previewCloseBar");
    addAction("previewClose", "actClose", QStyle::SP_DialogCloseButton, &QDialog::reject);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageWidget = new ReportPreviewPage(m_scroll);
    m_scroll->setWidget(m_pageWidget);
    // Lets the dialog refit a fitted zoom whenever the scroll area changes size.
    m_scroll->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
}

int ReportPreviewDialog::pageCount() const
{
    return m_report.pageCount();
}

void ReportPreviewDialog::setCurrentPage(int index)
{
    // With no pages the index is 0. The spin box check makes a call with the same page still
    // refresh a spin box that shows another number.
    const int clamped = qBound(0, index, qMax(0, pageCount() - 1));
    if (clamped == m_page && m_pageSpin->value() == clamped + 1)
        return;
    m_page = clamped;
    // The new page may have another paper size, so a fitted zoom is recomputed before the view is
    // drawn.
    applyZoomMode();
    updateView();
}

void ReportPreviewDialog::firstPage()
{
    setCurrentPage(0);
}

void ReportPreviewDialog::priorPage()
{
    setCurrentPage(m_page - 1);
}

void ReportPreviewDialog::nextPage()
{
    setCurrentPage(m_page + 1);
}

void ReportPreviewDialog::lastPage()
{
    setCurrentPage(pageCount() - 1);
}

void ReportPreviewDialog::setZoom(double factor)
{
    m_zoomMode = FixedZoom;
    // Any explicit factor leaves the fitted modes and is kept between 0.25 and 4.0.
    m_zoom = qBound(ZoomSteps[0], factor, ZoomSteps[std::size(ZoomSteps) - 1]);
    updateView();
}

void ReportPreviewDialog::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    applyZoomMode();
    updateView();
}

void ReportPreviewDialog::zoomIn()
{
    // Takes the first step above the current factor; from a fitted 1.1 this is 1.25. The tolerance
    // keeps a factor equal to a step from counting as below it. At 4.0 the factor stays but the
    // mode still becomes fixed.
    for (double step : ZoomSteps) {
        if (step > m_zoom + 1e-6) {
            setZoom(step);
            return;
        }
    }
    setZoom(m_zoom);
}

void ReportPreviewDialog::zoomOut()
{
    // Mirrors zoomIn from the top: from a fitted 1.1 this goes to 1.0.
    for (int i = int(std::size(ZoomSteps)) - 1; i >= 0; --i) {
        if (ZoomSteps[i] < m_zoom - 1e-6) {
            setZoom(ZoomSteps[i]);
            return;
        }
    }
    setZoom(m_zoom);
}

void ReportPreviewDialog::zoomChosen(int index)
{
    const double value = m_zoomCombo->itemData(index).toDouble();
    if (value == -1.0)
        setZoomMode(WholePage);
    else if (value == -2.0)
        setZoomMode(PageWidth);
    else
        setZoom(value);
}

void ReportPreviewDialog::applyZoomMode()
{
    if (m_zoomMode == FixedZoom || pageCount() == 0)
        return;
    // The current page's paper, since pages may differ in size and orientation.
    const QSizeF mm = m_report.preparedReport().pages.at(m_page).paperSizeMm;
    const double natural = logicalDpiX() / 25.4;
    // The view without scroll bars: a fitted page needs none.
    const QSize view = m_scroll->maximumViewportSize() - QSize(2 * PageGap + 2, 2 * PageGap + 2);
    const double byWidth = view.width() / (mm.width() * natural);
    const double byHeight = view.height() / (mm.height() * natural);
    // With a view of 800 by 900 pixels and A4 at 96 dpi, byWidth is 800 / 793.7 = 1.008 and
    // byHeight 900 / 1122.5 = 0.802; whole page takes 0.802, page width 1.008.
    const double fit = m_zoomMode == PageWidth ? byWidth : qMin(byWidth, byHeight);
    // Fitted factors may go beyond the fixed steps, down to 0.05 and up to 8.
    m_zoom = qBound(0.05, fit, 8.0);
}

void ReportPreviewDialog::updateView()
{
    const int count = pageCount();
    // Blocks the spin box's signal so setting its value does not call setCurrentPage again.
    const QSignalBlocker blocker(m_pageSpin);
    m_pageSpin->setMaximum(qMax(1, count));
    m_pageSpin->setValue(m_page + 1);
    m_pageCountLabel->setText(ReportTexts::text("previewPageOf").arg(count));
    m_actFirst->setEnabled(m_page > 0);
    m_actPrior->setEnabled(m_page > 0);
    // With no pages, 0 < -1 is false, so next and last are disabled as well.
    m_actNext->setEnabled(m_page < count - 1);
    m_actLast->setEnabled(m_page < count - 1);
    const QSignalBlocker comboBlocker(m_zoomCombo);
    if (m_zoomMode == WholePage)
        m_zoomCombo->setCurrentIndex(0);
    else if (m_zoomMode == PageWidth)
        m_zoomCombo->setCurrentIndex(1);
    else {
        const int index = m_zoomCombo->findData(m_zoom);
        if (index >= 0)
            m_zoomCombo->setCurrentIndex(index);
        else
            m_zoomCombo->setEditText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
    }
    m_pageWidget->setPage(count > 0 ? &m_report.preparedReport().pages.at(m_page) : nullptr, m_zoom);
}

bool ReportPreviewDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only the fitted modes depend on the view's size; the event is always passed on.
    if (watched == m_scroll && event->type() == QEvent::Resize && m_zoomMode != FixedZoom) {
        applyZoomMode();
        updateView();
    }
    return QDialog::eventFilter(watched, event);
}

// Made a page tall: on a smaller screen it is kept whole on the screen.
void ReportPreviewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base class has shown the dialog, so its geometry is known.
    ScreenFit::keepOnScreen(this);
}

void ReportPreviewDialog::keyPressEvent(QKeyEvent *event)
{
    // Page Up and Page Down page, Ctrl with Home or End jumps to the ends, plus and minus zoom;
    // other keys, such as Escape, go to QDialog.
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_PageUp:
        priorPage();
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            firstPage();
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            lastPage();
            return;
        }
        break;
    case Qt::Key_Plus:
        zoomIn();
        return;
    case Qt::Key_Minus:
        zoomOut();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

bool ReportPreviewDialog::showError()
{
    // Returns false so callers can write "result || showError()" and still return failure.
    QMessageBox::warning(this, ReportTexts::text("previewError"), m_report.errorString());
    return false;
}

QString ReportPreviewDialog::suggestedFileName(const QString &suffix) const
{
    QString base = m_report.layout().title();
    if (base.isEmpty())
        base = QStringLiteral("report");
    // Characters not allowed in Windows file names become underscores: "Sales 1/2" gives "Sales
    // 1_2".
    base.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    // A folder that exists, or the dialog cannot show it and the name lands elsewhere.
    return QDir(SaveFileDialog::defaultFolder()).filePath(base + QLatin1Char('.') + suffix);
}

bool ReportPreviewDialog::exportPdf(const QString &fileName)
{
    return m_report.exportToPdf(fileName) || showError();
}

bool ReportPreviewDialog::exportPng(const QString &fileName)
{
    return m_report.exportToPng(fileName) || showError();
}

bool ReportPreviewDialog::printTo(const QString &printerName, int copies)
{
    return m_report.print(printerName, copies) || showError();
}

void ReportPreviewDialog::askPrint()
{
    // The dialog only picks the printer and copy count; only those two are passed on to the
    // report's print.
    QPrinter printer;
    printer.setCopyCount(1);
    QPrintDialog dialog(&printer, this);
    // The whole report is always printed, so no page range is offered.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer.printerName(), printer.copyCount());
}

QString ReportPreviewDialog::askExportFileName(const char *title, const char *filter, const QString &suffix)
{
    SaveFileDialog::Request request;
    request.parent = this;
    request.title = ReportTexts::text(title);
    request.filters = ReportTexts::text(filter);
    request.fileName = suggestedFileName(suffix);
    // A language file's filter text may name no extension.
    request.defaultSuffix = suffix;
    return SaveFileDialog::ask(request);
}

void ReportPreviewDialog::askExportPdf()
{
    const QString file = askExportFileName("previewExportPdf", "filterPdf", QStringLiteral("pdf"));
    // An empty name means the dialog was cancelled.
    if (!file.isEmpty())
        exportPdf(file);
}

void ReportPreviewDialog::askExportPng()
{
    const QString file = askExportFileName("previewExportPng", "filterPng", QStringLiteral("png"));
    if (!file.isEmpty())
        exportPng(file);
}
