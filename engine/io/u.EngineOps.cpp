/*
 * Runs each engine operation against the open plan. It reads the working tables into a fresh
 * TPaymentPlan, runs the schedule or search, writes the result table and logs timings to the
 * observer when one is set. Each operation that writes a result table bumps FResultWrites first,
 * which is how TPlanResults notices its tables were overwritten. A TEnded guard opens every
 * operation that logs, so OperationEnded fires even when loading or computing throws.
 * BothSchedules loads the plan once and reuses it for both schedules inside one commit.
 */
#include "u.EngineOps.h"

#include "u.PlanIO.h"
#include "u.Schedules.h"
#include "u.Sql.h"

#include <QElapsedTimer>

#include <cmath>

namespace {

// The rule of 49 hyphens that frames the Initialize Controls heading in the log.
const QString kHyphens(49, '-');

}  // namespace

void TEngineOps::MinimumPayments(double minPmtAllowed, TScheduleFigures* figures) {
    TPaymentPlan plan;
    // The loaded plan is only needed by BothSchedules; here it is dropped.
    MinimumPayments(minPmtAllowed, figures, plan);
}

void TEngineOps::MinimumPayments(double minPmtAllowed, TScheduleFigures* figures,
                                 TPaymentPlan& plan) {
    const TEnded ended(FObserver);
    if (FObserver) FObserver->ClearMemo();
    QElapsedTimer sw;
    sw.start();
    // Loaded without InitializeWorkArrays: the minimum-payment schedule is the one operation that
    // does not start from PreparePaymentPlan.
    LoadPaymentPlan(FConnection, plan, TOrderChoice::ocPriority);
    const TMinPmtArray rows = ComputeMinimumPayments(plan, minPmtAllowed, FObserver);
    Log(QStringLiteral("Calculations took %1 miliseconds").arg(sw.elapsed()));
    sw.restart();
    // Counted before the write, so a write that throws still makes a results service treat its
    // tables as changed.
    ++FResultWrites;
    WriteMinPaymentsTable(FConnection, rows, figures);
    Log(QStringLiteral("SQL INSERT using ArrayDML %1 miliseconds").arg(sw.elapsed()));
}

void TEngineOps::KelvoPayments(std::optional<double> overridePledge, TScheduleFigures* figures) {
    KelvoPayments(overridePledge, figures, nullptr);
}

void TEngineOps::KelvoPayments(std::optional<double> overridePledge, TScheduleFigures* figures,
                               const TPaymentPlan* loaded) {
    const TEnded ended(FObserver);
    TPaymentPlan plan;
    if (loaded) {
        // A copy, so the caller's plan is left as loaded. Its work arrays are set up here, as
        // PreparePaymentPlan would have done.
        plan = *loaded;
        InitializeWorkArrays(plan);
    } else {
        PreparePaymentPlan(FConnection, plan);
    }
    Log(QStringLiteral("Initialize PmtPlan.NumMonths: %1").arg(plan.NumMonths));
    QElapsedTimer sw;
    sw.start();
    // An override of 250 passes (250, true). No override passes (0, false), and the plan's own
    // pledge applies.
    DoKelvoCalculations(plan, overridePledge.value_or(0), overridePledge.has_value(), true,
                        FObserver);
    Log(QStringLiteral("Calculations took %1 ms").arg(sw.elapsed()));
    Log(QStringLiteral("After PmtPlan.NumMonths: %1").arg(plan.NumMonths));
    sw.restart();
    ++FResultWrites;
    WriteKTPaymentsTable(FConnection, plan, figures);
    Log(QStringLiteral("Database writes took %1 ms").arg(sw.elapsed()));
}

TSchedulesFigures TEngineOps::BothSchedules(double minPmtAllowed) {
    // One commit rather than one per table: each commit waits for the disk. The plan is read
    // once for both: writing a result table leaves the working tables as they are.
    TSqlTransaction transaction(FConnection);
    TSchedulesFigures figures;
    TPaymentPlan plan;
    MinimumPayments(minPmtAllowed, &figures.MinPmt, plan);
    // Reuses the plan read by MinimumPayments, so the Kelvo run reads no tables.
    KelvoPayments(std::nullopt, &figures.Kelvo, &plan);
    transaction.Commit();
    return figures;
}

double TEngineOps::NoPledgeMoney() {
    const TEnded ended(FObserver);
    TPaymentPlan plan;
    PreparePaymentPlan(FConnection, plan);
    QElapsedTimer sw;
    sw.start();
    // A pledge of 0 is forced, whatever the plan stores.
    DoKelvoCalculations(plan, 0, true, true, FObserver);
    Log(QStringLiteral("Calculations took %1 ms").arg(sw.elapsed()));
    sw.restart();
    ++FResultWrites;
    WriteKTPaymentsTable(FConnection, plan);
    // Rounds up to the next whole amount, always above the exact figure: 1234.56 gives 1235, and
    // 1234.0 also gives 1235.
    const double oneMonth = std::trunc(GetPledgeForOneMonthPayoff(plan)) + 1;
    Log(QStringLiteral("Database writes took %1 ms").arg(sw.elapsed()));
    Log(QString());
    Log(QStringLiteral("Pledge needed for 1 month payoff: %1").arg(qint64(oneMonth)));
    return oneMonth;
}

TGoalpostResult TEngineOps::Goalpost(int goalMonths) {
    const TEnded ended(FObserver);
    QElapsedTimer sw;
    sw.start();
    TPaymentPlan plan;
    PreparePaymentPlan(FConnection, plan);
    const TGoalpostResult result = GoalpostSearch(plan, goalMonths, FObserver);
    ++FResultWrites;
    WriteKTPaymentsTable(FConnection, plan);
    // The search's figures are logged only when it did not end in a one-month payoff.
    if (!result.OneMonthPayoff) {
        Log(QStringLiteral("LoopCount: %1").arg(result.LoopCount));
        Log(QStringLiteral("Pledge Money: ") + EngineFloatText(result.PledgeMoney));
        Log(QStringLiteral("Number of Months: %1").arg(result.MonthsReached));
    }
    Log(QStringLiteral("sw.ElapsedMilliseconds = %1").arg(sw.elapsed()));
    return result;
}

int TEngineOps::KelvoMonthsNoPledgeMoney() {
    TPaymentPlan plan;
    PreparePaymentPlan(FConnection, plan);
    // No observer and no write: only the month count is wanted, so FResultWrites stays as it is.
    DoKelvoCalculations(plan, 0, true, false);
    return plan.NumMonths;
}

QDate TEngineOps::KelvoStartDate() {
    TPaymentPlan plan;
    PreparePaymentPlan(FConnection, plan);
    return plan.StartDate;
}

bool TEngineOps::InitializeControls() {
    const TEnded ended(FObserver);
    if (FObserver) FObserver->ClearMemo();
    Log(kHyphens);
    Log(QStringLiteral("Initialize Controls"));
    Log(kHyphens);
    TPaymentPlan plan;
    PreparePaymentPlan(FConnection, plan);
    // Returns before any computation; the guard still reports the end.
    if (plan.NumDebts == 0) return false;
    QElapsedTimer sw;
    sw.start();
    InitializeWorkArrays(plan);
    // Run with the plan's stored pledge, not an override.
    DoKelvoCalculations(plan, 0, false, true, FObserver);
    Log(QStringLiteral("DoKelvoCalculations took %1 miliseconds").arg(sw.elapsed()));
    Log(QStringLiteral("Number Months with ") + EngineFloatText(plan.PledgeMoney) +
        QStringLiteral(" Pledge Money = %1").arg(plan.NumMonths));
    Log(kHyphens);
    return true;
}
