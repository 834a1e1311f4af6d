// The modal print preview of a prepared report: zoom, page navigation, page set-up, printing and
// an export to PDF that opens the written file.
#pragma once

#include "u.ReportModel.h"

#include <functional>

class QWidget;

// Shows the document in a modal preview; returns when the preview is closed.
void ShowReportPreview(const rpt::TDocument& document, const QString& title, QWidget* parent);

// Writes the PDF and hands it to the desktop to open; a failure is reported in an error dialog.
// Answers whether the file was written.
bool ExportReportPdf(const rpt::TDocument& document, const QString& fileName);

// Tests replace the modal preview with a recorder. Returns the previous handler.
using TPreviewResponder = std::function<void(const rpt::TDocument& document, const QString& title)>;
TPreviewResponder SetPreviewResponder(TPreviewResponder responder);
