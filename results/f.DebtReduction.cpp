#include "f.DebtReduction.h"

#include "u.AppInfo.h"
#include "u.EngineOps.h"

TfDebtReduction* fDebtReduction = nullptr;

TfDebtReduction::TfDebtReduction(TEngineOps& engine, QWidget* parent) : QWidget(parent), FEngine(engine) {
    setObjectName("fDebtReduction");
}

void TfDebtReduction::UpdateDataLabels() {
    // Both schedules, minimum payments first, rebuilt from the working tables by the engine
    // service, whose developer panel logs the dashboard's runs too.
    FEngine.MinimumPayments(TAppinfo::GetMinPmtAllowed());
    FEngine.KelvoPayments();
}

void TfDebtReduction::MakeThemeAdjustments() {}
