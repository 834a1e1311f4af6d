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

void DoKelvoCalculations(TPaymentPlan& plan, double overridePledge, bool useOverride,
                         bool writeRecords, IEngineObserver* observer) {
    const int n = int(plan.TempKTPmtBal.size());
    double totalBalance = 0, totalPayment = 0;
    GetPlanTotals(plan, totalBalance, totalPayment);
    if (observer)
        observer->ShowPlanFields({plan.NumDebts, plan.PledgeMoney, plan.PlanType, plan.StartDate,
                                  totalBalance, totalPayment, plan.Strategy});

    // The one-offs by calendar month, in their own order so that their sum adds up as written.
    struct TMonthAmount {
        int key;
        double amount;
    };
    std::vector<TMonthAmount> oneOffs;
    oneOffs.reserve(plan.arrOneOffs.size());
    for (const TOneOffs& o : plan.arrOneOffs)
        if (o.OneOffDate.isValid())
            oneOffs.push_back({o.OneOffDate.year() * 12 + o.OneOffDate.month(), o.OneoffPayment});

    const bool deferred = plan.PlanType == QLatin1String("Deferred");
    TKTPmtBal* bal = plan.TempKTPmtBal.data();
    const TKTDebts* kt = plan.TempKTDebts.data();

    // A debt whose balance is exactly 0 at the start of a month does nothing that month but hand
    // its regular payment to the pool of pass 1 (its interest is 0, so pass 2 passes it by). The
    // passes therefore walk only the open debts, in payoff order; the settled ones' share of the
    // pool is the same chain of roundings every month, kept per debt and worked out again from
    // the first debt that changed. Their work fields are brought up to date once, at the end.
    enum THandOver : char { hoNothing, hoSurplus, hoPayment };
    struct TDebtMonth {
        double due = 0;  // balance plus interest of the month: pass 1 works it out, pass 2 uses it
        double chain = 0;     // the pool of pass 1 after this debt, counting settled debts only
        double roundedP = 0;  // RoundCents of the regular payment
        THandOver handOver = hoNothing;  // what an open debt gives to the pool of pass 1
        bool open = false;
        int settledIn = 0;  // the month at whose end the debt was settled
    };
    std::vector<TDebtMonth> work(static_cast<size_t>(n));
    std::vector<int> open;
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
        double extra = useOverride ? overridePledge : (m == 1 && deferred ? 0.0 : plan.PledgeMoney);
        if (!oneOffs.empty()) {
            double sum = 0;
            const int key = date.MonthKey();
            for (const TMonthAmount& o : oneOffs)
                if (o.key == key) sum += o.amount;
            extra = extra + sum;
        }
        if (chainFrom < n) {
            double chain = chainFrom == 0 ? 0.0 : work[size_t(chainFrom - 1)].chain;
            for (int i = chainFrom; i < n; ++i) {
                if (!work[size_t(i)].open) chain = RoundCents(chain + kt[i].P);
                work[size_t(i)].chain = chain;
            }
            chainFrom = n;
        }

        // Pass 1: every debt pays its regular payment; what a debt does not need goes to the pool.
        int firstHandOver = n;  // the first open debt that gives to the pool
        for (const int i : open) {
            TDebtMonth& w = work[size_t(i)];
            const double P = kt[i].P, A = kt[i].A;
            const double old = bal[i].WorkBal;
            const double due = old + RoundCents(old * A / 1200);
            double paid, end;
            w.due = due;
            if (old > 0) {
                if (due > P) {
                    paid = P;
                    end = RoundCents(due - P);
                    w.handOver = hoNothing;
                } else {
                    paid = due;
                    end = 0;
                    w.handOver = hoSurplus;
                    firstHandOver = std::min(firstHandOver, i);
                }
            } else {  // below 0 (or not a number) at the start
                paid = 0;
                end = 0;
                w.handOver = hoPayment;
                firstHandOver = std::min(firstHandOver, i);
            }
            bal[i].PrevPmt = P;
            bal[i].WorkPmt = paid;
            bal[i].PrevBal = old;
            bal[i].WorkBal = end;
        }
        double pool = n > 0 ? work[size_t(n - 1)].chain : 0.0;
        if (firstHandOver < n) {
            // The pool is rounded after each debt's share, in payoff order; up to the first open
            // debt that gives to it, that is the settled debts' chain.
            pool = firstHandOver == 0 ? 0.0 : work[size_t(firstHandOver - 1)].chain;
            for (int i = firstHandOver; i < n; ++i) {
                const TDebtMonth& w = work[size_t(i)];
                if (!w.open || w.handOver == hoPayment)
                    pool = RoundCents(pool + kt[i].P);
                else if (w.handOver == hoSurplus)
                    pool = RoundCents(pool + kt[i].P - w.due);
            }
        }
        pool = pool + extra;

        // Pass 2: the pool goes to the first debt still owing, the rest on to the next. Each
        // debt is final once passed, so its row and its part of the remaining balance follow
        // at once, in payoff order as before.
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
                // Nothing in the pool for a debt that pays its regular payment: the amount paid
                // is RoundCents(0 + P), and the balance RoundCents(due - P), which pass 1 left.
                workPmt = w.roundedP;
            } else if (due > 0) {
                double paid = RoundCents(pool + workPmt);
                if (due > paid) {
                    pool = 0;
                    workBal = RoundCents(due - paid);
                } else {
                    workBal = 0;
                    pool = RoundCents(paid - due);
                    paid = due;
                }
                b.WorkBal = workBal;
                workPmt = paid;
            }
            b.WorkPmt = workPmt;
            b.PmtDate = thisMonth;
            if (workPmt > 0) {
                b.PaymentNumber = m;
                if (writeRecords) {
                    const double prevBal = b.PrevBal;
                    TKTPayment& row = plan.KTPayments.Next();
                    row.RecordNum = ++rowCount;
                    row.PaymentNumber = m;
                    row.PaymentDate = thisMonth;
                    row.Priority = b.Priority;
                    // A row written over in a run again on this plan mostly has its name already.
                    if (!row.CreditorName.isSharedWith(b.CreditorName))
                        row.CreditorName = b.CreditorName;
                    row.StartBalance = prevBal;
                    row.PaymentAmount = workPmt;
                    row.Interest = RoundCents(workBal + workPmt - prevBal);
                    row.Principal = RoundCents(prevBal - workBal);
                    row.NewBalance = workBal;
                    if (observer)
                        for (const QString& line : KTPaymentLogLines(row))
                            observer->AddMemoLine(line);
                }
            }
            // Balances are never below 0 after a month. A settled debt adds 0, and rounding a
            // sum of cents below 1e10 again gives it back unchanged, so those terms are left
            // out; the sum only grows, so if it ends below 1e10 every step was.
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

        if (settledNow) {
            std::erase_if(open, [&](int i) {
                if (bal[i].WorkBal != 0) return false;
                work[size_t(i)].open = false;
                work[size_t(i)].settledIn = m;
                chainFrom = std::min(chainFrom, i);
                return true;
            });
        }
        if (m == kMaxKelvoMonths) break;
    }
    // Debts settled before the last month: the state that month's passes would have left.
    for (int i = 0; i < n && m > 0; ++i) {
        const TDebtMonth& w = work[size_t(i)];
        if (w.open || w.settledIn == m) continue;
        bal[i].PrevPmt = kt[i].P;
        bal[i].WorkPmt = 0;
        bal[i].PrevBal = m == 1 ? bal[i].WorkBal : 0.0;  // 0 from the second month on
        bal[i].WorkBal = 0;
        bal[i].PmtDate = lastMonth;
    }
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
