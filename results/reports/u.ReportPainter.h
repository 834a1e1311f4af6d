// One painter routine for the page model: the preview, the printer, PDF files and page images
// all draw pages through PaintPage, so what is printed is what was previewed.
#pragma once

#include "u.ReportModel.h"

#include <QImage>
#include <QString>

class QPainter;

namespace rpt {

// Draws one page. The painter's device is the paper: its origin is the paper's top-left corner
// and it has the device's own resolution; the routine scales report units to it.
void PaintPage(QPainter& painter, const TPage& page);

// Writes every page into a PDF file (US Letter, the layout's orientation). On failure answers
// false with the reason in `error` and leaves no partial file.
bool WritePdf(const TDocument& document, const QString& fileName, QString* error = nullptr);

// One page as a picture of `dpi` dots per inch on white.
QImage RenderPage(const TDocument& document, int pageIndex, double dpi);

}  // namespace rpt
