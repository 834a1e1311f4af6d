/*
 * Shows a prepared report either through a test responder or through the print preview module. The
 * module is loaded on first use and its entry point kept in a static. The request given to the
 * module captures the document by reference. This holds because the entry point returns only once
 * the modal preview is closed. The PDF export writes the file and opens it, and reports any
 * failure in a message dialog.
 */
#include "u.ReportPreview.h"

#include "u.Messages.h"
#include "u.Modules.h"
#include "u.OpenURL.h"
#include "u.PrintPreview.h"
#include "u.ReportPainter.h"

#include <QFileDialog>
#include <QStandardPaths>
#include <QUrl>

namespace {

TPreviewResponder& Responder() {
    static TPreviewResponder responder;
    return responder;
}

}  // namespace

TPreviewResponder SetPreviewResponder(TPreviewResponder responder) {
    // Moving the old handler out first lets it be returned to the caller.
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
    // While a responder is set, the module is never loaded.
    if (Responder()) {
        Responder()(document, title);
        return;
    }
    // If ModuleFunction throws, the static stays uninitialized, so the next preview tries loading
    // again.
    static const auto show = reinterpret_cast<TShowPrintPreview>(
        ModuleFunction(QStringLiteral("kelvo_print"), KELVO_SHOW_PRINT_PREVIEW, QStringLiteral("the print preview")));
    TPrintPreviewRequest request;
    request.Title = title;
    request.Landscape = document.Landscape;
    request.PageCount = int(document.Pages.size());
    request.PaintPage = [&document](QPainter& painter, int index, const QPageLayout& paper) {
        rpt::PaintPrintedPage(painter, document, index, paper);
    };
    request.ExportPdf = [&document, title](QWidget* preview) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The file dialog asks before an existing file is replaced.
        const QString file = QFileDialog::getSaveFileName(preview, QStringLiteral("Export to PDF"),
                                                          folder + '/' + title.trimmed() + QStringLiteral(".pdf"),
                                                          QStringLiteral("PDF files (*.pdf)"));
        // An empty name means the person cancelled the dialog, so nothing is written.
        if (!file.isEmpty()) ExportReportPdf(document, file);
    };
    show(request, parent);
}
