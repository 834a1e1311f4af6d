#include "f.DebtReduction.h"

#include "dm.SQLite.h"
#include "u.AppInfo.h"
#include "u.EngineOps.h"

TfDebtReduction* fDebtReduction = nullptr;

TfDebtReduction::TfDebtReduction(QWidget* parent) : QWidget(parent) { setObjectName("fDebtReduction"); }

void TfDebtReduction::UpdateDataLabels() {
    // Both schedules, minimum payments first, rebuilt from the working tables.
    TEngineOps ops(dmSQLite->conSQLite);
    ops.MinimumPayments(TAppinfo::GetMinPmtAllowed());
    ops.KelvoPayments();
}

void TfDebtReduction::MakeThemeAdjustments() {}
