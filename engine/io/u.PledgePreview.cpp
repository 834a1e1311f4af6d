#include "u.PledgePreview.h"

#include "u.PlanIO.h"
#include "u.PledgeSearch.h"
#include "u.Schedules.h"
#include "u.Sql.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// SQLite's ROUND(x) to no digits: half away from zero through a 64-bit whole number.
double SqlRound(double r) {
    constexpr double kLimit = 9223372036854775806.0;  // LARGEST_INT64 - 1
    if (r >= 0 && r < kLimit) return double(std::int64_t(r + 0.5));
    if (r < 0 && -r < kLimit) return -double(std::int64_t(-r + 0.5));
    return r;
}

// SUM over REAL values: plain addition in row order before SQLite 3.43, from then on with the
// Kahan-Babuska-Neumaier error term.
double SqlSum(const std::vector<double>& values, bool inOrder) {
    if (inOrder) {
        double s = 0;
        for (double v : values) s += v;
        return s;
    }
    volatile double sum = 0, err = 0;
    for (double r : values) {
        const double s = sum;
        const double t = s + r;
        if (std::fabs(s) > std::fabs(r))
            err = err + ((s - t) + r);
        else
            err = err + ((r - t) + s);
        sum = t;
    }
    return sum + err;
}

}  // namespace

TScheduleFigures TPledgePreview::Figures(const std::vector<double>& interest, int months,
                                         const QDate& lastDate, bool sumInOrder) {
    TScheduleFigures f;
    if (interest.empty()) return f;
    f.Interest = SqlRound(SqlSum(interest, sumInOrder));
    f.Months = months;
    f.LastDateText = FormatISODate(lastDate);
    return f;
}

void TPledgePreview::Load(TSqlConnection& connection, double minPmtAllowed) {
    FLoaded = false;
    FPlan = TPaymentPlan();
    LoadPaymentPlan(connection, FPlan, TOrderChoice::ocPriority);
    FWork = FPlan;
    FMinPmtAllowed = minPmtAllowed;
    FSumInOrder = SqlSumAddsInOrder();
    {
        TDebtReduction dr(connection);
        FFigures = TDashboardFigures();
        FFigures.DebtCount = dr.DebtCount();
        FFigures.TotalDebt = dr.TotalDebt();
    }

    // The minimum-payment schedule does not depend on the pledge: computed once.
    const TMinPmtArray rows = ComputeMinimumPayments(FPlan, minPmtAllowed);
    FInterest.clear();
    int months = 0;
    QDate last;
    for (const TMinimumPayments& r : rows) {
        FInterest.push_back(r.Interest);
        months = std::max(months, r.PmtNumber);
        if (!last.isValid() || r.PmtDate > last) last = r.PmtDate;
    }
    FFigures.Schedules.MinPmt = Figures(FInterest, months, last, FSumInOrder);
    if (months >= kMaxMinimumPayments) {
        // The rows at the limit still owing; they come debt by debt, the order the table is read
        // in. Each with the interest of its debt's first month.
        for (const TMinimumPayments& r : rows) {
            if (r.PmtNumber != kMaxMinimumPayments || !(r.NewBalance > 0)) continue;
            TUnpaidDebt d{r.CreditorName, 0, r.Payment, r.Interest, r.NewBalance};
            for (const TMinimumPayments& first : rows)
                if (first.Debt == r.Debt && first.PmtNumber == 1) {
                    d.FirstInterest = first.Interest;
                    break;
                }
            FFigures.UnpaidMinPmt.push_back(std::move(d));
        }
    }
    FLoaded = true;
}

double TPledgePreview::OneMonthPayoffPledge() const {
    return std::max(std::trunc(GetPledgeForOneMonthPayoff(FPlan)) + 1, 1.0);
}

TDashboardTexts TPledgePreview::Texts(double pledge) {
    // The run of a plan whose stored pledge is this one, exactly as the refresh after storing it.
    FWork.PledgeMoney = pledge;
    InitializeWorkArrays(FWork);
    DoKelvoCalculations(FWork, 0, false, true);

    FInterest.clear();
    int months = 0;
    QDate last;
    for (const TKTPayment& r : FWork.KTPayments) {
        FInterest.push_back(r.Interest);
        months = std::max(months, r.PaymentNumber);
        if (!last.isValid() || r.PaymentDate > last) last = r.PaymentDate;
    }
    TDashboardFigures& f = FFigures;
    f.Schedules.Kelvo = Figures(FInterest, months, last, FSumInOrder);
    f.UnpaidKelvo.clear();
    if (months >= kMaxKelvoMonths) {
        // The rows at the limit still owing, in record order; each with the interest of the
        // first row of its debt.
        std::vector<const TKTPayment*> atLimit;
        for (const TKTPayment& r : FWork.KTPayments)
            if (r.PaymentNumber == kMaxKelvoMonths && r.NewBalance > 0) atLimit.push_back(&r);
        std::stable_sort(atLimit.begin(), atLimit.end(),
                         [](const TKTPayment* a, const TKTPayment* b) { return a->RecordNum < b->RecordNum; });
        for (const TKTPayment* r : atLimit) {
            TUnpaidDebt d{r->CreditorName, 0, r->PaymentAmount, r->Interest, r->NewBalance};
            const TKTPayment* first = nullptr;
            for (const TKTPayment& row : FWork.KTPayments)
                if (row.Priority == r->Priority && (!first || row.RecordNum < first->RecordNum))
                    first = &row;
            if (first) d.FirstInterest = first->Interest;
            f.UnpaidKelvo.push_back(std::move(d));
        }
    }
    return MakeDashboardTexts(f);
}
