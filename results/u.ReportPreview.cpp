#include "u.ReportPreview.h"

#include "u.Messages.h"
#include "u.OpenURL.h"
#include "u.ReportPainter.h"

#include <QAction>
#include <QFileDialog>
#include <QPainter>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>

namespace {

TPreviewResponder& Responder() {
    static TPreviewResponder responder;
    return responder;
}

void PrintPages(const rpt::TDocument& document, QPrinter* printer) {
    QPainter painter;
    if (!painter.begin(printer)) return;
    for (size_t i = 0; i < document.Pages.size(); ++i) {
        if (i > 0) printer->newPage();
        rpt::PaintPage(painter, document.Pages[i]);
    }
    painter.end();
}

}  // namespace

TPreviewResponder SetPreviewResponder(TPreviewResponder responder) {
    TPreviewResponder previous = std::move(Responder());
    Responder() = std::move(responder);
    return previous;
}

bool ExportReportPdf(const rpt::TDocument& document, const QString& fileName) {
    QString error;
    if (!rpt::WritePdf(document, fileName, &error)) {
        KtMsgDialog(QStringLiteral("Sorry, the PDF file could not be written: %1\r\nPlease choose another "
                                   "file name or folder and try again.")
                        .arg(error),
                    1);
        return false;
    }
    OpenURL(QUrl::fromLocalFile(fileName).toString());
    return true;
}

void ShowReportPreview(const rpt::TDocument& document, const QString& title, QWidget* parent) {
    if (Responder()) {
        Responder()(document, title);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter),
                                      document.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    printer.setDocName(title);
    QPrintPreviewDialog preview(&printer, parent,
                                Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    preview.setObjectName(QStringLiteral("frxPreview"));
    preview.setWindowTitle(title);
    preview.resize(1000, 760);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&document](QPrinter* p) { PrintPages(document, p); });
    if (QToolBar* toolbar = preview.findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* exportPdf = toolbar->addAction(QStringLiteral("Export to PDF..."));
        exportPdf->setObjectName(QStringLiteral("actExportPdf"));
        exportPdf->setToolTip(QStringLiteral("Save the report as a PDF file and open it"));
        QObject::connect(exportPdf, &QAction::triggered, &preview, [&document, &preview, title] {
            const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            // The file dialog asks before an existing file is replaced.
            const QString file = QFileDialog::getSaveFileName(&preview, QStringLiteral("Export to PDF"),
                                                              folder + '/' + title.trimmed() + QStringLiteral(".pdf"),
                                                              QStringLiteral("PDF files (*.pdf)"));
            if (!file.isEmpty()) ExportReportPdf(document, file);
        });
    }
    preview.exec();
}
