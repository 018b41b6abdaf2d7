#pragma once

#include <QDialog>

class Report;
class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class ReportPreviewPage;

// The preview window of a prepared report: one page at a time, paging, zoom (whole
// page, page width, fixed steps), printing through the print dialog and export to PDF
// or PNG. Captions come from the engine's language texts.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    enum ZoomMode { FixedZoom, WholePage, PageWidth };

    // The report must be prepared and outlive the dialog.
    explicit ReportPreviewDialog(Report &report, QWidget *parent = nullptr);
    ~ReportPreviewDialog() override;

    int pageCount() const;
    // 0-based.
    int currentPage() const { return m_page; }
    // 1.0 shows the page at its real size.
    double zoom() const { return m_zoom; }
    ZoomMode zoomMode() const { return m_zoomMode; }

public slots:
    void setCurrentPage(int index);
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void setZoom(double factor);
    void setZoomMode(ZoomMode mode);
    void zoomIn();
    void zoomOut();
    // The export and print steps after their dialogs; false with a message box on failure.
    bool exportPdf(const QString &fileName);
    bool exportPng(const QString &fileName);
    bool printTo(const QString &printerName, int copies);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void askPrint();
    void askExportPdf();
    void askExportPng();
    void zoomChosen(int index);

private:
    void buildUi();
    void updateView();
    void applyZoomMode();
    bool showError();
    QString suggestedFileName(const QString &suffix) const;
    // The export file chosen in the save dialog; empty when cancelled.
    QString askExportFileName(const char *title, const char *filter, const QString &suffix);

    Report &m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    ZoomMode m_zoomMode = WholePage;

    QScrollArea *m_scroll = nullptr;
    ReportPreviewPage *m_pageWidget = nullptr;
    QSpinBox *m_pageSpin = nullptr;
    QLabel *m_pageCountLabel = nullptr;
    QComboBox *m_zoomCombo = nullptr;
    QAction *m_actFirst = nullptr;
    QAction *m_actPrior = nullptr;
    QAction *m_actNext = nullptr;
    QAction *m_actLast = nullptr;
};
