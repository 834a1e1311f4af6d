#include "u.DashboardTexts.h"

#include "u.DebtReduction.h"
#include "u.KTCalcs.h"
#include "u.PaymentPlan.h"

#include <algorithm>
#include <cmath>

namespace {

QString MonthYearText(const QDate& date) { return DateText(date, QStringLiteral("MMMM yyyy")); }

// One line per debt that a schedule leaves owing: which plan, which debt, and, when its payment
// does not even cover the interest, the payment that would.
void AddWarnings(QStringList& warnings, const QString& planName,
                 const std::vector<TUnpaidDebt>& debts, const QString& limitText) {
    for (const TUnpaidDebt& d : debts) {
        if (d.LastPayment <= d.LastInterest) {
            const double cover = std::floor(d.FirstInterest) + 1;
            warnings << QStringLiteral("%1: %2 is never paid off. A payment of at least %3 a month "
                                       "would cover its interest.")
                            .arg(planName, CreditorNameText(d.CreditorName), WholeNumberText(cover));
        } else {
            warnings << QStringLiteral("%1: %2 is still owed after %3.")
                            .arg(planName, CreditorNameText(d.CreditorName), limitText);
        }
    }
}

}  // namespace

TDashboardTexts MakeDashboardTexts(TSqlConnection& connection) {
    // One pass over each result table for its interest, months and last date.
    TDebtReduction dr(connection);
    return MakeDashboardTexts(connection, {dr.FiguresMinPmt(), dr.FiguresKelvo()});
}

TDashboardTexts MakeDashboardTexts(TSqlConnection& connection, const TSchedulesFigures& written) {
    TDebtReduction dr(connection);
    TDashboardFigures f;
    f.DebtCount = dr.DebtCount();
    f.TotalDebt = dr.TotalDebt();
    f.Schedules = written;
    // Only a schedule that reached its limit can have left a debt owing: the rows at the limit
    // are read only then.
    if (written.MinPmt.Months >= kMaxMinimumPayments) f.UnpaidMinPmt = dr.UnpaidDebtsMinPmt();
    if (written.Kelvo.Months >= kMaxKelvoMonths) f.UnpaidKelvo = dr.UnpaidDebtsKelvo();
    return MakeDashboardTexts(f);
}

TDashboardTexts MakeDashboardTexts(const TDashboardFigures& figures) {
    TDashboardTexts t;
    const int debtCount = figures.DebtCount;
    const double totalDebt = figures.TotalDebt;
    const TScheduleFigures& min = figures.Schedules.MinPmt;
    const TScheduleFigures& kelvo = figures.Schedules.Kelvo;
    const double interestMin = min.Interest;
    const double interestKelvo = kelvo.Interest;
    const int monthsMin = min.Months;
    const int monthsKelvo = kelvo.Months;
    const std::vector<TUnpaidDebt>& unpaidMin = figures.UnpaidMinPmt;
    const std::vector<TUnpaidDebt>& unpaidKelvo = figures.UnpaidKelvo;

    t.Debts = debtCount;
    t.TotalDebt = totalDebt;
    t.InterestMinPmt = interestMin;
    t.InterestKelvo = interestKelvo;
    t.MonthsMinPmt = monthsMin;
    t.MonthsKelvo = monthsKelvo;
    t.MinPmtDebts = t.KelvoDebts = QString::number(debtCount);
    t.MinPmtDebt = t.KelvoDebt = WholeNumberText(totalDebt);
    t.MinPmtInterest = WholeNumberText(interestMin);
    t.KelvoInterest = WholeNumberText(interestKelvo);
    t.InterestSaved = WholeNumberText(interestMin - interestKelvo);
    t.MinPmtMonths = QString::number(monthsMin);
    t.KelvoMonths = QString::number(monthsKelvo);
    t.MonthsSaved = WholeNumberText(monthsMin - monthsKelvo);
    // A schedule that stops at its limit still owes money: its last payment date is no
    // debt-free date. An empty schedule (a plan without debts) has no date at all.
    if (monthsMin > 0)
        t.MinPmtDebtFreeDate =
            unpaidMin.empty()
                ? MonthYearText(TDebtReduction::ParseISODate(min.LastDateText))
                : kNotPaidOffText;
    if (monthsKelvo > 0)
        t.KelvoDebtFreeDate =
            unpaidKelvo.empty()
                ? MonthYearText(TDebtReduction::ParseISODate(kelvo.LastDateText))
                : kNotPaidOffText;
    t.TimeSaved = YearsMonthsText(monthsMin - monthsKelvo);
    t.InterestSavedBadge = t.InterestSaved;
    t.TimeSavedBadge = YrMoText(monthsMin - monthsKelvo);

    // A ring cannot show a negative slice: a plan that costs more interest than the minimum
    // payments saves nothing there.
    t.DonutDebt = std::max(0.0, totalDebt);
    t.DonutSavings = std::max(0.0, interestMin - interestKelvo);
    t.DonutInterest = std::max(0.0, interestKelvo);
    t.BarInterestMinPmt = interestMin;
    t.BarInterestKelvo = interestKelvo;
    t.BarMonthsMinPmt = monthsMin;
    t.BarMonthsKelvo = monthsKelvo;

    AddWarnings(t.Warnings, QStringLiteral("Minimum Payments"), unpaidMin,
                QStringLiteral("%1 payments").arg(WholeNumberText(kMaxMinimumPayments)));
    AddWarnings(t.Warnings, QStringLiteral("Kelvo Payment Plan"), unpaidKelvo,
                QStringLiteral("%1 months").arg(WholeNumberText(kMaxKelvoMonths)));
    return t;
}
