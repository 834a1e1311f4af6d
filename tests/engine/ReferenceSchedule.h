// Both payoff schedules as their rules read, step by step and nothing more: every debt in every
// month, the money rounding by its division, each date from the one before by the calendar. The
// engine's schedules take shortcuts for speed (open debts only, cached pool chains, rounding
// without the division); the tests check them against these, value for value.
#pragma once

#include "u.PaymentPlan.h"

#include <vector>

namespace reference {

inline double Round(double x) {
    return RoundCentsByDivision(x);
}

// The minimum-payment schedule: each debt on its own with its own payment, debt after debt in
// payoff order.
inline std::vector<TMinimumPayments> MinimumSchedule(const TPaymentPlan& plan, double floor) {
    std::vector<TMinimumPayments> rows;
    for (int j = 0; j < int(plan.arrDebts.size()); ++j) {
        const TDebts& debt = plan.arrDebts[size_t(j)];
        const double rate = debt.APR / 1200;
        double balance = debt.Balance;
        QDate date = plan.StartDate;
        for (int number = 1;; ++number) {
            const double interest = Round(balance * rate);
            double pay = debt.Payment;  // the first payment is the debt's own
            if (number > 1) {
                if (debt.DebtType != QLatin1String("Loan")) pay = Round(balance * 0.01 + interest);
                if (floor > pay) pay = floor;
            }
            if (pay >= balance + interest) pay = balance + interest;
            const double principal = pay - interest;
            const double newBalance = Round(balance - principal);
            rows.push_back({debt.CreditorName, j, number, date, balance, pay, interest, principal,
                            newBalance});
            if (!(newBalance > 0) || number == kMaxMinimumPayments) break;
            balance = newBalance;
            date = date.addMonths(1);
        }
    }
    return rows;
}

struct TKelvoSchedule {
    std::vector<TKTPayment> Rows;
    std::vector<TKTPmtBal> State;  // each debt's work record after the last month
    int NumMonths = 0;
    double RemainingBalance = 0;  // still owed when the month limit ended it, else 0
};

// The accelerated schedule: all debts paid together; what a debt does not need of its regular
// payment, and the pledge and one-offs of the month, go to the first debt still owing, then on.
inline TKelvoSchedule KelvoSchedule(const TPaymentPlan& plan, double overridePledge,
                                    bool useOverride) {
    TKelvoSchedule out;
    const int n = int(plan.arrDebts.size());
    std::vector<TKTPmtBal>& work = out.State;
    double remaining = 0;
    for (int i = 0; i < n; ++i) {
        const TDebts& d = plan.arrDebts[size_t(i)];
        work.push_back({i + 1, 0, d.Priority, d.CreditorName, plan.StartDate, d.Payment, d.Payment,
                        d.Balance, d.Balance});
        remaining = Round(remaining + d.Balance);
    }

    QDate date = plan.StartDate;
    int m = 0;
    while (remaining > 0) {
        ++m;
        // The month's extra money: the pledge (none in the first month of a deferred plan unless
        // overridden), plus the one-offs dated in this calendar month.
        double extra = plan.PledgeMoney;
        if (useOverride)
            extra = overridePledge;
        else if (m == 1 && plan.PlanType == QLatin1String("Deferred"))
            extra = 0;
        double oneOffs = 0;
        for (const TOneOffs& o : plan.arrOneOffs)
            if (o.OneOffDate.isValid() && o.OneOffDate.year() == date.year() &&
                o.OneOffDate.month() == date.month())
                oneOffs += o.OneoffPayment;
        extra = extra + oneOffs;

        // Pass 1: every debt pays its regular payment; what it does not need goes to the pool,
        // a paid-off debt's whole payment included.
        double pool = 0;
        for (int i = 0; i < n; ++i) {
            TKTPmtBal& w = work[size_t(i)];
            const double P = plan.arrDebts[size_t(i)].Payment;
            const double A = plan.arrDebts[size_t(i)].APR;
            const double old = w.WorkBal;
            double paid = 0, end = 0;
            if (old > 0) {
                const double due = old + Round(old * A / 1200);
                if (due > P) {
                    paid = P;
                    end = Round(due - P);
                } else {
                    paid = due;
                    end = 0;
                    pool = Round(pool + P - due);
                }
            } else {
                pool = Round(pool + P);
            }
            w.PrevPmt = P;
            w.WorkPmt = paid;
            w.PrevBal = old;
            w.WorkBal = end;
        }
        pool = pool + extra;

        // Pass 2: the pool goes to the first debt still owing, what is left on to the next.
        for (int i = 0; i < n; ++i) {
            TKTPmtBal& w = work[size_t(i)];
            const double A = plan.arrDebts[size_t(i)].APR;
            const double due = w.PrevBal + Round(w.PrevBal * A / 1200);
            if (due > 0) {
                double paid = Round(pool + w.WorkPmt);
                if (due > paid) {
                    pool = 0;
                    w.WorkBal = Round(due - paid);
                } else {
                    w.WorkBal = 0;
                    pool = Round(paid - due);
                    paid = due;
                }
                w.WorkPmt = paid;
            }
            w.PmtDate = date;
        }

        // A row for every debt paid this month, in payoff order.
        for (int i = 0; i < n; ++i) {
            TKTPmtBal& w = work[size_t(i)];
            if (!(w.WorkPmt > 0)) continue;
            w.PaymentNumber = m;
            out.Rows.push_back({int(out.Rows.size()) + 1, m, date, w.Priority, w.CreditorName,
                                w.PrevBal, w.WorkPmt, Round(w.WorkBal + w.WorkPmt - w.PrevBal),
                                Round(w.PrevBal - w.WorkBal), w.WorkBal});
        }

        remaining = 0;
        for (const TKTPmtBal& w : work) remaining = Round(remaining + w.WorkBal);
        date = date.addMonths(1);
        if (m == kMaxKelvoMonths) break;
    }
    out.NumMonths = m;
    out.RemainingBalance = remaining > 0 ? remaining : 0;
    return out;
}

// What a trial run of the pledge searches answers: the months, or one more than the month limit
// when the limit ended the schedule with money still owed.
inline int TrialMonths(const TPaymentPlan& plan, double pledge) {
    const TKelvoSchedule s = KelvoSchedule(plan, pledge, true);
    return s.RemainingBalance > 0 ? kMaxKelvoMonths + 1 : s.NumMonths;
}

}  // namespace reference
