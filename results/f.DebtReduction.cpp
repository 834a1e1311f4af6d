#include "f.DebtReduction.h"

#include "f.PaymentRec.h"

TfDebtReduction* fDebtReduction = nullptr;

TfDebtReduction::TfDebtReduction(QWidget* parent) : QWidget(parent) { setObjectName("fDebtReduction"); }

void TfDebtReduction::UpdateDataLabels() {
    // Both schedules, minimum payments first, rebuilt from the working tables by the engine
    // panel, so its log shows the dashboard's runs too.
    fPaymentRec->btnMinimumPaymentsClick();
    fPaymentRec->btnKelvoPaymentsClick();
}

void TfDebtReduction::MakeThemeAdjustments() {}
