#include "u.PledgeSearch.h"

#include "u.Schedules.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

double GetPledgeForOneMonthPayoff(const TPaymentPlan& plan) {
    double balances = 0, interest = 0, payments = 0;
    for (const TDebts& d : plan.arrDebts) {
        balances += d.Balance;
        interest += d.OMI;
        payments += d.Payment;
    }
    return balances + interest - payments;
}

int KelvoMonthsNoPledgeMoney(TPaymentPlan& plan) {
    InitializeWorkArrays(plan);
    DoKelvoCalculations(plan, 0, true, false);
    return plan.NumMonths;
}

int TrialMonths(TPaymentPlan& plan, double pledge, IEngineObserver* observer) {
    InitializeWorkArrays(plan);
    DoKelvoCalculations(plan, pledge, true, false, observer);
    return plan.RemainingBalance > 0 ? kMaxKelvoMonths + 1 : plan.NumMonths;
}

TGoalpostResult GoalpostSearch(TPaymentPlan& plan, int goalMonths, IEngineObserver* observer) {
    if (goalMonths < 1)
        throw EEngineError(
            QStringLiteral(
                "The number of months to be debt-free in must be at least 1 (asked for %1).")
                .arg(goalMonths));
    TGoalpostResult result;
    std::map<double, int> tried;  // every trial so far: pledge -> months
    int trials = 0;
    auto trial = [&](double pledge) {
        // Whatever the plan holds, the search ends: a plan that needs more trials than this has
        // figures no person owes, and gets a message instead of a frozen window.
        if (++trials > kMaxGoalpostTrials)
            throw EEngineError(
                QStringLiteral("The Goalpost search found no pledge for %1 months within %2 "
                               "trials. Check the plan's balances and payments, or choose "
                               "another number of months.")
                    .arg(goalMonths)
                    .arg(kMaxGoalpostTrials));
        const int months = TrialMonths(plan, pledge, observer);
        tried[pledge] = months;
        return months;
    };
    auto counted = [&](double pledge) {
        ++result.LoopCount;
        return trial(pledge);
    };

    const int M = trial(0);
    result.MonthsNoPledge = M;
    const int N = std::min({goalMonths, M, kMaxKelvoMonths});
    result.Goal = N;
    const double oneMonth = std::max(std::trunc(GetPledgeForOneMonthPayoff(plan)) + 1, 1.0);

    // Where the phases below cannot reach their exact month counts (the count jumps past them
    // between neighbouring pledges), halve between the largest pledge known to miss the goal and
    // the smallest larger one known to reach it: that ends on a pledge p that reaches N months
    // while p - 1 does not.
    auto settle = [&]() -> double {
        double lo = 0;
        for (const auto& [pledge, months] : tried)
            if (months > N) lo = std::max(lo, pledge);
        std::optional<double> hi;
        for (const auto& [pledge, months] : tried)
            if (months <= N && pledge > lo && (!hi || pledge < *hi)) hi = pledge;
        if (!hi) {
            double h = std::max(oneMonth, lo + 1);
            while (counted(h) > N) {
                lo = h;
                h *= 2;
                if (h > 1e15)
                    throw EEngineError(
                        QStringLiteral("No pledge pays the plan off within %1 months.").arg(N));
            }
            hi = h;
        }
        while (*hi - lo > 1) {
            const double mid = std::trunc((lo + *hi) / 2);
            if (counted(mid) <= N)
                hi = mid;
            else
                lo = mid;
        }
        return *hi;
    };

    double p = 0;
    if (M == 0 || N >= M) {
        // Already debt-free within the goal without pledge money.
        p = 0;
    } else if (N == 1) {
        // The one-month formula answers without a search; two checks (not counted) catch what it
        // does not see, such as one-off payments in the first month.
        result.OneMonthPayoff = true;
        p = oneMonth;
        if (trial(p) > 1 || trial(p - 1) <= 1) {
            result.OneMonthPayoff = false;
            p = settle();
        }
    } else {
        const int T = N + 1;
        const double cap = 2 * oneMonth + 100;
        double lower = 0, upper = oneMonth;
        bool stuck = false;
        p = 0;
        int c = counted(p);

        // Phase 1: halve until a pledge takes exactly one month more than the goal.
        while (c != T) {
            if (c < T)
                upper = p;
            else
                lower = p;
            const double next = std::trunc((upper + lower) / 2);
            if (next == lower || next == upper) {
                stuck = true;  // neighbours straddle T: no whole pledge takes exactly T months
                break;
            }
            p = next;
            c = counted(p);
        }
        // Phase 2: narrow the bounds to a band of at most 9.
        while (!stuck && upper - lower > 9) {
            p = std::trunc((upper + lower) / 2);
            c = counted(p);
            if (c < T)
                upper = p;
            else
                lower = p;
        }
        // Phase 3: unit steps from the upper bound to a pledge that takes exactly T months.
        if (!stuck) {
            p = std::max(lower, upper);
            c = counted(p);
            int direction = 0;
            while (c != T) {
                const int step = c < T ? -1 : 1;
                if ((direction != 0 && step != direction) || p + step < 0 || p + step > cap) {
                    stuck = true;
                    break;
                }
                direction = step;
                p += step;
                c = counted(p);
            }
        }
        // Phase 4: unit steps up to the first pledge that takes N months.
        if (!stuck) {
            while (c != N) {
                if (c < N) break;  // jumped past N: this is the first pledge within the goal
                if (p + 1 > cap) {
                    stuck = true;
                    break;
                }
                p += 1;
                c = counted(p);
            }
        }
        if (stuck) p = settle();
    }

    InitializeWorkArrays(plan);
    DoKelvoCalculations(plan, p, true, true, observer);
    if (!result.OneMonthPayoff) ++result.LoopCount;
    result.PledgeMoney = p;
    result.MonthsReached = plan.NumMonths;
    return result;
}
