#include "f.Reports.h"

TfReports::TfReports(QWidget* parent) : QWidget(parent) { setObjectName("fReports"); }

void TfReports::btnDataEntryWorksheetClick() {}
void TfReports::UpdateInstructionTextAppearance() {}
