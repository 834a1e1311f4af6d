// The modal print preview of a report, built as the module the planner loads the first time a
// report is previewed (see u.PrintPreview.h).
#include "u.PrintPreview.h"

#include <QAction>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

extern "C" Q_DECL_EXPORT void KelvoShowPrintPreview(const TPrintPreviewRequest& request, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter),
                                      request.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    printer.setDocName(request.Title);
    QPrintPreviewDialog preview(&printer, parent,
                                Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    preview.setObjectName(QStringLiteral("frxPreview"));
    preview.setWindowTitle(request.Title);
    preview.resize(1000, 760);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&request](QPrinter* p) {
        QPainter painter;
        if (!painter.begin(p)) return;
        for (int i = 0; i < request.PageCount; ++i) {
            if (i > 0) p->newPage();
            request.PaintPage(painter, i);
        }
        painter.end();
    });
    if (QToolBar* toolbar = preview.findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* exportPdf = toolbar->addAction(QStringLiteral("Export to PDF..."));
        exportPdf->setObjectName(QStringLiteral("actExportPdf"));
        exportPdf->setToolTip(QStringLiteral("Save the report as a PDF file and open it"));
        QObject::connect(exportPdf, &QAction::triggered, &preview, [&request, &preview] { request.ExportPdf(&preview); });
    }
    preview.exec();
}
