#include "f.DebtReduction.h"

TfDebtReduction* fDebtReduction = nullptr;

TfDebtReduction::TfDebtReduction(QWidget* parent) : QWidget(parent) { setObjectName("fDebtReduction"); }

void TfDebtReduction::UpdateDataLabels() {}
void TfDebtReduction::MakeThemeAdjustments() {}
