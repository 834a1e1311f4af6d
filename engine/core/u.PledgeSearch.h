// The pledge searches: how long the Kelvo plan takes without pledge money, and the Goalpost
// search for the smallest whole monthly pledge that makes the plan debt-free within N months.
#pragma once

#include "u.PaymentPlan.h"

// Balances plus first-month interest minus regular payments: the extra money that pays every
// debt off in month 1 (plain sums, no rounding).
double GetPledgeForOneMonthPayoff(const TPaymentPlan& plan);

// Months of the accelerated schedule with a pledge of 0 (one-offs and roll-over still count).
// Runs on a loaded plan; leaves its work arrays in the final state of that run.
int KelvoMonthsNoPledgeMoney(TPaymentPlan& plan);

// Months a trial run with this pledge takes; a run that the month limit ended with money still
// owed counts as kMaxKelvoMonths + 1, so it never looks like reaching a goal.
int TrialMonths(TPaymentPlan& plan, double pledge, IEngineObserver* observer = nullptr);

// The most trial runs one Goalpost search makes before it gives up with an error. The sample
// plan needs about 25; a plan within the editors' limits needs well under 200.
constexpr int kMaxGoalpostTrials = 1000;

struct TGoalpostResult {
    double PledgeMoney = 0;  // the pledge found, a whole number
    int LoopCount = 0;       // trial runs of the search, the final run included
    int Goal = 0;  // the month goal searched for (the request, capped at the months without pledge)
    int MonthsReached = 0;        // months of the final schedule
    int MonthsNoPledge = 0;       // months without pledge money
    bool OneMonthPayoff = false;  // answered by the one-month formula without counted trials
};

// The Goalpost search on a loaded plan for a goal of goalMonths months. Answers the smallest
// whole pledge whose schedule takes goalMonths months or fewer (0 when none is needed) and
// leaves plan.KTPayments holding that schedule. A goal below 1 month is refused.
// The observer, when given, sees the panel fields of every trial and the rows of the final run.
TGoalpostResult GoalpostSearch(TPaymentPlan& plan, int goalMonths,
                               IEngineObserver* observer = nullptr);
