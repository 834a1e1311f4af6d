#include "u.Schedules.h"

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

    int rowCount = 0;
    int m = 0;
    double remaining = totalBalance;
    TMonthCursor date(plan.StartDate);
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

        // Pass 1: every debt pays its regular payment; what a debt does not need goes to the pool.
        double pool = 0;
        for (int i = 0; i < n; ++i) {
            const double P = kt[i].P, A = kt[i].A;
            const double old = bal[i].WorkBal;
            double paid, end;
            if (old > 0) {
                const double due = old + RoundCents(old * A / 1200);
                if (due > P) {
                    paid = P;
                    end = RoundCents(due - P);
                } else {
                    paid = due;
                    end = 0;
                    pool = RoundCents(pool + P - due);
                }
            } else {
                paid = 0;
                end = 0;
                pool = RoundCents(pool + P);
            }
            bal[i].PrevPmt = P;
            bal[i].WorkPmt = paid;
            bal[i].PrevBal = old;
            bal[i].WorkBal = end;
        }
        pool = pool + extra;

        // Pass 2: the pool goes to the first debt still owing, the rest on to the next.
        const QDate thisMonth = date.Date();
        for (int i = 0; i < n; ++i) {
            const double interest = RoundCents(bal[i].PrevBal * kt[i].A / 1200);
            const double due = bal[i].PrevBal + interest;
            if (due > 0) {
                double paid = RoundCents(pool + bal[i].WorkPmt);
                if (due > paid) {
                    pool = 0;
                    bal[i].WorkBal = RoundCents(due - paid);
                } else {
                    bal[i].WorkBal = 0;
                    pool = RoundCents(paid - due);
                    paid = due;
                }
                bal[i].WorkPmt = paid;
            }
            bal[i].PmtDate = thisMonth;
        }
        date.Advance();

        for (int i = 0; i < n; ++i)
            if (bal[i].WorkPmt > 0) bal[i].PaymentNumber = m;

        if (writeRecords) {
            for (int i = 0; i < n; ++i) {
                const TKTPmtBal& b = bal[i];
                if (!(b.WorkPmt > 0)) continue;
                ++rowCount;
                TKTPayment row{rowCount,
                               m,
                               b.PmtDate,
                               b.Priority,
                               b.CreditorName,
                               b.PrevBal,
                               b.WorkPmt,
                               RoundCents(b.WorkBal + b.WorkPmt - b.PrevBal),
                               RoundCents(b.PrevBal - b.WorkBal),
                               b.WorkBal};
                if (observer)
                    for (const QString& line : KTPaymentLogLines(row)) observer->AddMemoLine(line);
                plan.KTPayments.Append(std::move(row));
            }
        }

        remaining = 0;
        for (int i = 0; i < n; ++i) remaining = RoundCents(remaining + bal[i].WorkBal);
        if (m == kMaxKelvoMonths) break;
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
