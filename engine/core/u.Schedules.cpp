#include "u.Schedules.h"

#include <algorithm>

namespace {

void AppendMinPayment(TMinPmtArray& rows, TMinimumPayments&& row, IEngineObserver* observer) {
    const QDate date = row.PmtDate;
    if (rows.Append(std::move(row)) && observer)
        observer->AddMemoLine(QStringLiteral("High = %1").arg(rows.Room() - 1));
    if (observer) observer->AddMemoLine(QStringLiteral("PmtDate = ") + EngineDateText(date));
}

}  // namespace

TMinPmtArray ComputeMinimumPayments(const TPaymentPlan& plan, double floor,
                                    IEngineObserver* observer) {
    TMinPmtArray rows;
    rows.Reset(kMinPmtInitialRoom);
    // At most kMaxMinimumPayments rows a debt: space for all of them at once costs only the
    // pages the rows fill, where growing step by step copies them again and again. A plan of
    // thousands of debts grows beyond the first quarter million rows as before.
    rows.Reserve(std::min(plan.arrDebts.size() * size_t(kMaxMinimumPayments), size_t(1) << 18));
    if (observer) observer->AddMemoLine(QStringLiteral("High = %1").arg(rows.Room() - 1));

    const int debtCount = int(plan.arrDebts.size());
    for (int j = 0; j < debtCount; ++j) {
        const TDebts& debt = plan.arrDebts[size_t(j)];
        const double rate = debt.APR / 1200;
        const bool isLoan = debt.DebtType == QLatin1String("Loan");

        // The first payment is the debt's own payment: neither the floor nor the card formula.
        double bal = debt.Balance;
        double interest = RoundCents(bal * rate);
        double pay = debt.Payment;
        if (pay >= bal + interest) pay = bal + interest;
        double principal = pay - interest;
        double newBalance = RoundCents(bal - principal);
        int number = 1;
        TMonthCursor date(plan.StartDate);
        AppendMinPayment(
            rows,
            {debt.CreditorName, j, number, date.Date(), bal, pay, interest, principal, newBalance},
            observer);

        while (newBalance > 0 && number < kMaxMinimumPayments) {
            bal = newBalance;
            interest = RoundCents(bal * rate);
            pay = isLoan ? debt.Payment : RoundCents(bal * 0.01 + interest);
            if (floor > pay) pay = floor;
            if (pay >= bal + interest) pay = bal + interest;
            principal = pay - interest;
            newBalance = RoundCents(bal - principal);
            ++number;
            date.Advance();
            AppendMinPayment(rows,
                             {debt.CreditorName, j, number, date.Date(), bal, pay, interest,
                              principal, newBalance},
                             observer);
        }
    }
    rows.Trim();
    return rows;
}

namespace {

// ---- The accelerated schedule ----
//
// The payoff rule, month by month: pass 1 lets every debt pay its regular payment and collects
// in a pool what a debt does not need (all of it for a debt already paid off), rounding the pool
// after each debt; the pool plus the month's extra money then goes, in pass 2, to the first debt
// still owing, and what that one does not need on to the next.
//
// The speed-ups around it: a debt whose balance is exactly 0 at the start of a month does
// nothing that month but hand its regular payment to the pool of pass 1 (its interest is 0, so
// pass 2 passes it by). The passes therefore walk only the open debts, in payoff order; the
// settled debts' share of the pool is the same chain of roundings every month, kept per debt and
// worked out again from the first debt that changed. Their work fields are brought up to date
// once, at the end.

// What a debt hands to the pool of pass 1.
enum THandOver : char {
    hoNothing,  // it needed all of its regular payment
    hoSurplus,  // it was paid off: the rest of its regular payment
    hoPayment   // it owed nothing: its whole regular payment
};

// The rule's steps for one debt and one month.

// The debt's balance plus the month's interest, as both passes charge it.
inline double DueThisMonth(double balance, double apr) {
    return balance + RoundCents(balance * apr / 1200);
}

// Pass 1: the regular payment P on what is due; answers what the debt hands to the pool.
inline THandOver PayRegular(double old, double due, double P, double& paid, double& end) {
    if (old > 0) {
        if (due > P) {
            paid = P;
            end = RoundCents(due - P);
            return hoNothing;
        }
        paid = due;
        end = 0;
        return hoSurplus;
    }
    paid = 0;  // below 0 (or not a number) at the start
    end = 0;
    return hoPayment;
}

// Pass 1: the pool after a debt's share, rounded.
inline double AddToPool(double pool, THandOver handOver, double P, double due) {
    if (handOver == hoPayment) return RoundCents(pool + P);
    if (handOver == hoSurplus) return RoundCents(pool + P - due);
    return pool;
}

// Pass 2: the pool on top of what the debt paid in pass 1, up to what is due; the rest of the
// pool stays for the next debt.
inline void PayFromPool(double due, double& pool, double& paid, double& balance) {
    double total = RoundCents(pool + paid);
    if (due > total) {
        pool = 0;
        balance = RoundCents(due - total);
    } else {
        balance = 0;
        pool = RoundCents(total - due);
        total = due;
    }
    paid = total;
}

// The row of a debt paid this month.
inline void FillRow(TKTPayment& row, int recordNum, int month, const QDate& date,
                    const TKTPmtBal& debt, double prevBal, double paid, double balance) {
    row.RecordNum = recordNum;
    row.PaymentNumber = month;
    row.PaymentDate = date;
    row.Priority = debt.Priority;
    // A row written over in a run again on this plan mostly has its name already.
    if (!row.CreditorName.isSharedWith(debt.CreditorName)) row.CreditorName = debt.CreditorName;
    row.StartBalance = prevBal;
    row.PaymentAmount = paid;
    row.Interest = RoundCents(balance + paid - prevBal);
    row.Principal = RoundCents(prevBal - balance);
    row.NewBalance = balance;
}

// Speed: the one-offs keyed by calendar month once, in their own order so that their sum adds up
// as written.
struct TMonthAmount {
    int key;
    double amount;
};

// The month's extra money: the pledge plus the one-offs dated in this calendar month.
inline double MonthExtra(double pledge, const std::vector<TMonthAmount>& oneOffs, int monthKey) {
    double extra = pledge;
    if (!oneOffs.empty()) {
        double sum = 0;
        for (const TMonthAmount& o : oneOffs)
            if (o.key == monthKey) sum += o.amount;
        extra = extra + sum;
    }
    return extra;
}

// The speed-ups' bookkeeping.

struct TDebtMonth {
    double due = 0;       // balance plus interest of the month: pass 1 works it out, pass 2 uses it
    double chain = 0;     // the pool of pass 1 after this debt, counting settled debts only
    double roundedP = 0;  // RoundCents of the regular payment
    THandOver handOver = hoNothing;  // what the debt gave to the pool of pass 1 this month
    bool open = false;
    int settledIn = 0;  // the month at whose end the debt was settled
};

// The chain of the settled debts before debt i: the pool of pass 1 up to it when no open debt
// gives to it.
inline double ChainBefore(const std::vector<TDebtMonth>& work, int i) {
    return i == 0 ? 0.0 : work[size_t(i - 1)].chain;
}

// Works the chain out again from the first debt whose chain is out of date (n: none).
inline void RefreshChain(std::vector<TDebtMonth>& work, const TKTDebts* kt, int n, int& chainFrom) {
    if (chainFrom >= n) return;
    double chain = ChainBefore(work, chainFrom);
    for (int i = chainFrom; i < n; ++i) {
        if (!work[size_t(i)].open) chain = RoundCents(chain + kt[i].P);
        work[size_t(i)].chain = chain;
    }
    chainFrom = n;
}

// The pool of pass 1, in payoff order: up to the first open debt that gives to it, that is the
// settled debts' chain; from there on, every debt's share.
inline double PoolOfPassOne(const std::vector<TDebtMonth>& work, const TKTDebts* kt, int n,
                            int firstHandOver) {
    if (firstHandOver >= n) return n > 0 ? work[size_t(n - 1)].chain : 0.0;
    double pool = ChainBefore(work, firstHandOver);
    for (int i = firstHandOver; i < n; ++i) {
        const TDebtMonth& w = work[size_t(i)];
        pool = AddToPool(pool, w.open ? w.handOver : hoPayment, kt[i].P, w.due);
    }
    return pool;
}

// Takes the debts settled this month out of the passes; the chain from the first of them on is
// out of date.
inline void DropSettled(std::vector<int>& open, std::vector<TDebtMonth>& work, const TKTPmtBal* bal,
                        int month, int& chainFrom) {
    std::erase_if(open, [&](int i) {
        if (bal[i].WorkBal != 0) return false;
        work[size_t(i)].open = false;
        work[size_t(i)].settledIn = month;
        chainFrom = std::min(chainFrom, i);
        return true;
    });
}

// Debts settled before the last month: the state that month's passes would have left.
inline void CatchUpSettled(const std::vector<TDebtMonth>& work, TKTPmtBal* bal, const TKTDebts* kt,
                           int n, int lastMonthNumber, const QDate& lastMonth) {
    for (int i = 0; i < n && lastMonthNumber > 0; ++i) {
        const TDebtMonth& w = work[size_t(i)];
        if (w.open || w.settledIn == lastMonthNumber) continue;
        bal[i].PrevPmt = kt[i].P;
        bal[i].WorkPmt = 0;
        bal[i].PrevBal = lastMonthNumber == 1 ? bal[i].WorkBal : 0.0;  // 0 from month 2 on
        bal[i].WorkBal = 0;
        bal[i].PmtDate = lastMonth;
    }
}

}  // namespace

void DoKelvoCalculations(TPaymentPlan& plan, double overridePledge, bool useOverride,
                         bool writeRecords, IEngineObserver* observer) {
    const int n = int(plan.TempKTPmtBal.size());
    double totalBalance = 0, totalPayment = 0;
    GetPlanTotals(plan, totalBalance, totalPayment);
    if (observer)
        observer->ShowPlanFields({plan.NumDebts, plan.PledgeMoney, plan.PlanType, plan.StartDate,
                                  totalBalance, totalPayment, plan.Strategy});

    std::vector<TMonthAmount> oneOffs;
    oneOffs.reserve(plan.arrOneOffs.size());
    for (const TOneOffs& o : plan.arrOneOffs)
        if (o.OneOffDate.isValid())
            oneOffs.push_back({o.OneOffDate.year() * 12 + o.OneOffDate.month(), o.OneoffPayment});

    const bool deferred = plan.PlanType == QLatin1String("Deferred");
    TKTPmtBal* bal = plan.TempKTPmtBal.data();
    const TKTDebts* kt = plan.TempKTDebts.data();

    std::vector<TDebtMonth> work(static_cast<size_t>(n));
    std::vector<int> open;  // the debts the passes walk, in payoff order
    open.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        work[size_t(i)].roundedP = RoundCents(kt[i].P);
        if (!(bal[i].WorkBal == 0)) {
            open.push_back(i);
            work[size_t(i)].open = true;
        }
    }
    int chainFrom = 0;  // the first debt whose chain is out of date (n: none)

    int rowCount = 0;
    int m = 0;
    double remaining = totalBalance;
    TMonthCursor date(plan.StartDate);
    QDate lastMonth;
    while (remaining > 0) {
        ++m;
        // No pledge in the first month of a deferred plan, unless it is overridden.
        const double pledge =
            useOverride ? overridePledge : (m == 1 && deferred ? 0.0 : plan.PledgeMoney);
        const double extra = MonthExtra(pledge, oneOffs, date.MonthKey());
        RefreshChain(work, kt, n, chainFrom);

        // Pass 1: every debt pays its regular payment; what a debt does not need goes to the pool.
        int firstHandOver = n;  // the first open debt that gives to the pool
        for (const int i : open) {
            TDebtMonth& w = work[size_t(i)];
            const double P = kt[i].P;
            const double old = bal[i].WorkBal;
            const double due = DueThisMonth(old, kt[i].A);
            double paid, end;
            w.due = due;
            w.handOver = PayRegular(old, due, P, paid, end);
            if (w.handOver != hoNothing) firstHandOver = std::min(firstHandOver, i);
            bal[i].PrevPmt = P;
            bal[i].WorkPmt = paid;
            bal[i].PrevBal = old;
            bal[i].WorkBal = end;
        }
        double pool = PoolOfPassOne(work, kt, n, firstHandOver) + extra;

        // Pass 2: the pool goes to the first debt still owing, the rest on to the next. Each
        // debt is final once passed, so its row and its part of the remaining balance follow
        // at once, in payoff order as the rule writes them.
        const QDate thisMonth = date.Date();
        remaining = 0;
        bool settledNow = false;
        for (const int i : open) {
            TKTPmtBal& b = bal[i];
            const TDebtMonth& w = work[size_t(i)];
            const double due = w.due;
            // The month's figures stay in locals: reading back two fields that were just stored
            // one by one (as a pair, which the compiler likes to do) stalls the processor.
            double workPmt = b.WorkPmt, workBal = b.WorkBal;
            if (due > 0 && pool == 0 && w.handOver == hoNothing && w.roundedP == kt[i].P) {
                // Speed: nothing in the pool for a debt that pays its regular payment. The rule
                // gives RoundCents(0 + P) paid and the balance RoundCents(due - P) that pass 1
                // left.
                workPmt = w.roundedP;
            } else if (due > 0) {
                PayFromPool(due, pool, workPmt, workBal);
                b.WorkBal = workBal;
            }
            b.WorkPmt = workPmt;
            b.PmtDate = thisMonth;
            if (workPmt > 0) {
                b.PaymentNumber = m;
                if (writeRecords) {
                    TKTPayment& row = plan.KTPayments.Next();
                    FillRow(row, ++rowCount, m, thisMonth, b, b.PrevBal, workPmt, workBal);
                    if (observer)
                        for (const QString& line : KTPaymentLogLines(row))
                            observer->AddMemoLine(line);
                }
            }
            // The remaining balance, rounded at each step. Speed: balances are never below 0
            // after a month, a settled debt adds 0, and rounding a sum of cents below 1e10 again
            // gives it back unchanged, so those terms are left out; the sum only grows, so if it
            // ends below 1e10 every step was.
            if (workBal != 0)
                remaining = RoundCents(remaining + workBal);
            else
                settledNow = true;
        }
        if (remaining >= 1e10) {
            remaining = 0;
            for (int i = 0; i < n; ++i) remaining = RoundCents(remaining + bal[i].WorkBal);
        }
        lastMonth = thisMonth;
        date.Advance();

        if (settledNow) DropSettled(open, work, bal, m, chainFrom);
        if (m == kMaxKelvoMonths) break;
    }
    CatchUpSettled(work, bal, kt, n, m, lastMonth);
    plan.KTPayments.Trim();
    plan.NumMonths = m;
    plan.RemainingBalance = remaining > 0 ? remaining : 0;
}

QStringList KTPaymentLogLines(const TKTPayment& row) {
    return {QStringLiteral("RecordNum: %1").arg(row.RecordNum),
            QStringLiteral("PaymentNumber: %1").arg(row.PaymentNumber),
            QStringLiteral("PaymentDate: ") + EngineDateText(row.PaymentDate),
            QStringLiteral("Priority: %1").arg(row.Priority),
            QStringLiteral("CreditorName: ") + row.CreditorName,
            QStringLiteral("StartBalance: ") + EngineFloatText(row.StartBalance),
            QStringLiteral("PaymentAmount: ") + EngineFloatText(row.PaymentAmount),
            QStringLiteral("Interest: ") + EngineFloatText(row.Interest),
            QStringLiteral("Principal: ") + EngineFloatText(row.Principal),
            QStringLiteral("NewBalance: ") + EngineFloatText(row.NewBalance),
            QStringLiteral(" ")};
}
