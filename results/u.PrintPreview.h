// What the reports screen asks of the print preview. The preview is a module of its own
// (kelvo_print, built from u.PrintPreviewDialog.cpp) that the planner loads the first time a
// report is previewed: the printing library would otherwise cost every start about 1 ms.
#pragma once

#include <QString>

#include <functional>

class QPageLayout;
class QPainter;
class QWidget;

struct TPrintPreviewRequest {
    QString Title;
    bool Landscape = false;
    int PageCount = 0;
    // Draws page `index` (from 0) with a painter set up on the printer's paper, whose size,
    // orientation and printable area `paper` gives (the person may change them in the preview).
    std::function<void(QPainter& painter, int index, const QPageLayout& paper)> PaintPage;
    // The preview's "Export to PDF..." command; the preview is the parent of any dialog it shows.
    std::function<void(QWidget* preview)> ExportPdf;
};

// The module's entry point: shows the modal preview and returns when it is closed.
using TShowPrintPreview = void (*)(const TPrintPreviewRequest& request, QWidget* parent);
#define KELVO_SHOW_PRINT_PREVIEW "KelvoShowPrintPreview"
