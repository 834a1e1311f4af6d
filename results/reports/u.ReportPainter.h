// One painter routine for the page model: the preview, the printer, PDF files and page images
// all draw pages through PaintPage, so what is printed is what was previewed.
#pragma once

#include "u.ReportModel.h"

#include <QImage>
#include <QRectF>
#include <QString>

class QPageLayout;
class QPainter;

namespace rpt {

// Draws one page. The painter's device is the paper: its origin is the paper's top-left corner
// and it has the device's own resolution; the routine scales report units to it.
void PaintPage(QPainter& painter, const TPage& page);

// Where the content of a page (the page inside the report's margins) lands on the paper of a
// printer, in report units from the paper's corner: scaled down, never up, to fit inside the
// paper's printable area and the report's own margin, and centred, so that its margins are even
// and nothing is cut whatever the paper's size or orientation. On the report's own paper it is
// where the layout put it.
QRectF PrintedContentRect(const QPageLayout& paper, double pageWidth, double pageHeight);

// Draws one page of the document on the paper as PrintedContentRect places it.
void PaintPrintedPage(QPainter& painter, const TDocument& document, int pageIndex, const QPageLayout& paper);

// Writes every page into a PDF file (US Letter, the layout's orientation). On failure answers
// false with the reason in `error` and leaves no partial file.
bool WritePdf(const TDocument& document, const QString& fileName, QString* error = nullptr);

// One page as a picture of `dpi` dots per inch on white.
QImage RenderPage(const TDocument& document, int pageIndex, double dpi);

}  // namespace rpt
