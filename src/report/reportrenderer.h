#pragma once

#include "report/preparedreport.h"

#include <QImage>

class QPainter;

// Draws prepared pages through QPainter (preview, printer, PDF, PNG). Text pages are
// drawn as their character grid in a fixed-pitch font.
namespace ReportRenderer {

// Space between a memo's edge and its text, in mm.
constexpr double TextPaddingXMm = 0.5;
constexpr double TextPaddingYMm = 0.2;

// Paints the page (white paper first) with the paper's top-left corner at the
// painter's origin, at pixelsPerMm device pixels per millimetre.
void renderPage(QPainter &painter, const PreparedPage &page, double pixelsPerMm);

// The page as an image at dpi dots per inch.
QImage pageImage(const PreparedPage &page, double dpi);

// Height in mm that a memo of the given width needs for its text (padding included).
double textHeightMm(const QFont &font, const QString &text, double widthMm, bool wordWrap);

} // namespace ReportRenderer
