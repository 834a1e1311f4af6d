// The dashboard's figures for a pledge that is being tried rather than stored, as a slider moves:
// the plan is read once, then each pledge's figures are computed in memory. They are the texts
// the dashboard shows once that pledge is stored and both schedules written and read back.
#pragma once

#include "u.DashboardTexts.h"
#include "u.PaymentPlan.h"

class TSqlConnection;

class TPledgePreview {
public:
    // Reads the plan and what does not depend on its pledge (the debts' count and sum, the
    // minimum-payment schedule); the only database work. Raises EEngineError as the schedules do.
    void Load(TSqlConnection& connection, double minPmtAllowed);
    bool IsLoaded() const { return FLoaded; }
    void Clear() { FLoaded = false; }
    double MinPmtAllowed() const { return FMinPmtAllowed; }

    // The pledge stored with the plan when it was read.
    double StoredPledge() const { return FPlan.PledgeMoney; }
    // The whole pledge that pays everything off in the first month: a larger one changes nothing.
    double OneMonthPayoffPledge() const;

    // The texts with this monthly pledge in place of the stored one; memory only.
    TDashboardTexts Texts(double pledge);

    // What the dashboard reads of result rows written in this order: the interest summed as the
    // database sums it and rounded by its ROUND, the last payment number, the latest date.
    static TScheduleFigures Figures(const std::vector<double>& interest, int months,
                                    const QDate& lastDate, bool sumInOrder);

private:
    TPaymentPlan FPlan;  // as read, before any run
    TPaymentPlan FWork;  // the Kelvo runs, its rows reused from run to run
    TDashboardFigures FFigures;
    std::vector<double> FInterest;
    double FMinPmtAllowed = 0;
    bool FSumInOrder = true;
    bool FLoaded = false;
};
