#include "u.DashboardTexts.h"

#include "u.DebtReduction.h"
#include "u.KTCalcs.h"
#include "u.PaymentPlan.h"

#include <algorithm>
#include <cmath>

namespace {

QString MonthYearText(const QDate& date) { return DateText(date, QStringLiteral("MMMM yyyy")); }

// "Card 1, Card 2, Card 3 and 57 more": a long list of debts named in a few words.
QString SomeNames(const std::vector<const TUnpaidDebt*>& debts) {
    QStringList names;
    for (size_t i = 0; i < debts.size() && i < 3; ++i) names << CreditorNameText(debts[i]->CreditorName);
    QString text = names.join(QStringLiteral(", "));
    if (debts.size() > 3) text += QStringLiteral(" and %1 more").arg(WholeNumberText(double(debts.size() - 3)));
    return text;
}

// One line per debt that a schedule leaves owing: which plan, which debt, and, when its payment
// does not even cover the interest, the payment that would. Past three debts of a kind, one
// line for them all, so the strip stays readable whatever the plan holds.
void AddWarnings(QStringList& warnings, const QString& planName,
                 const std::vector<TUnpaidDebt>& debts, const QString& limitText) {
    std::vector<const TUnpaidDebt*> growing, owed;
    for (const TUnpaidDebt& d : debts) (d.LastPayment <= d.LastInterest ? growing : owed).push_back(&d);
    if (growing.size() > 3) {
        warnings << QStringLiteral("%1: %2 debts are never paid off (%3): their payments do not cover "
                                   "their interest.")
                        .arg(planName, WholeNumberText(double(growing.size())), SomeNames(growing));
    } else {
        for (const TUnpaidDebt* d : growing) {
            const double cover = std::floor(d->FirstInterest) + 1;
            warnings << QStringLiteral("%1: %2 is never paid off. A payment of at least %3 a month "
                                       "would cover its interest.")
                            .arg(planName, CreditorNameText(d->CreditorName), WholeNumberText(cover));
        }
    }
    if (owed.size() > 3) {
        warnings << QStringLiteral("%1: %2 debts are still owed after %3 (%4).")
                        .arg(planName, WholeNumberText(double(owed.size())), limitText, SomeNames(owed));
    } else {
        for (const TUnpaidDebt* d : owed)
            warnings << QStringLiteral("%1: %2 is still owed after %3.")
                            .arg(planName, CreditorNameText(d->CreditorName), limitText);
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

TScheduleEnd EndOf(bool minimumSchedule, const std::vector<TUnpaidDebt>& unpaid) {
    int growing = 0;
    for (const TUnpaidDebt& d : unpaid)
        if (DebtGrows(d.LastPayment, d.LastInterest)) ++growing;
    return ScheduleEnd(minimumSchedule, int(unpaid.size()), growing);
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
    t.EndMinPmt = EndOf(true, unpaidMin);
    t.EndKelvo = EndOf(false, unpaidKelvo);
    const bool figuresMin = HasFigures(t.EndMinPmt), figuresKelvo = HasFigures(t.EndKelvo);
    t.SavingsShown = figuresMin && figuresKelvo;

    t.Debts = debtCount;
    t.TotalDebt = totalDebt;
    t.InterestMinPmt = interestMin;
    t.InterestKelvo = interestKelvo;
    t.MonthsMinPmt = monthsMin;
    t.MonthsKelvo = monthsKelvo;
    t.MinPmtDebts = t.KelvoDebts = QString::number(debtCount);
    t.MinPmtDebt = t.KelvoDebt = WholeNumberText(totalDebt);
    // A schedule whose debt grows has counted interest and months only up to where it was
    // stopped: neither is what it costs, so neither is shown, nor anything saved against it.
    t.MinPmtInterest = figuresMin ? WholeNumberText(interestMin) : kNoFigureText;
    t.KelvoInterest = figuresKelvo ? WholeNumberText(interestKelvo) : kNoFigureText;
    t.MinPmtMonths = figuresMin ? QString::number(monthsMin) : kNoFigureText;
    t.KelvoMonths = figuresKelvo ? QString::number(monthsKelvo) : kNoFigureText;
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
    if (t.SavingsShown) {
        t.InterestSaved = WholeNumberText(interestMin - interestKelvo);
        t.MonthsSaved = WholeNumberText(monthsMin - monthsKelvo);
        t.TimeSaved = YearsMonthsText(monthsMin - monthsKelvo);
        t.InterestSavedBadge = t.InterestSaved;
        t.TimeSavedBadge = YrMoText(monthsMin - monthsKelvo);
    } else {
        t.InterestSaved = t.MonthsSaved = t.TimeSaved = kNoFigureText;
        t.InterestSavedBadge = t.TimeSavedBadge = kNoFigureText;
    }

    // A ring cannot show a negative slice: a plan that costs more interest than the minimum
    // payments saves nothing there. What cannot be counted is not drawn at all.
    t.DonutDebt = std::max(0.0, totalDebt);
    t.DonutSavings = t.SavingsShown ? std::max(0.0, interestMin - interestKelvo) : kNotDrawn;
    t.DonutInterest = figuresKelvo ? std::max(0.0, interestKelvo) : kNotDrawn;
    t.BarInterestMinPmt = figuresMin ? interestMin : kNotDrawn;
    t.BarInterestKelvo = figuresKelvo ? interestKelvo : kNotDrawn;
    t.BarMonthsMinPmt = figuresMin ? monthsMin : kNotDrawn;
    t.BarMonthsKelvo = figuresKelvo ? monthsKelvo : kNotDrawn;

    const QString minName = QStringLiteral("Minimum Payments"), kelvoName = QStringLiteral("Kelvo Payment Plan");
    AddWarnings(t.Warnings, minName, unpaidMin,
                QStringLiteral("%1 payments").arg(WholeNumberText(kMaxMinimumPayments)));
    AddWarnings(t.Warnings, kelvoName, unpaidKelvo,
                QStringLiteral("%1 months").arg(WholeNumberText(kMaxKelvoMonths)));
    QStringList never;
    if (!figuresMin) never << minName;
    if (!figuresKelvo) never << kelvoName;
    if (!never.isEmpty()) {
        const QString which = never.join(QStringLiteral(" and "));
        const bool both = never.size() > 1;
        t.ChartsNote = QStringLiteral("Not drawn: %1 never %2 these debts off, so %3 interest and "
                                      "months cannot be counted.")
                           .arg(which, both ? QStringLiteral("pay") : QStringLiteral("pays"),
                                both ? QStringLiteral("their") : QStringLiteral("its"));
        t.Warnings << QStringLiteral("%1 never %2 these debts off: no total interest, time or "
                                     "debt-free date can be shown for %3, and no savings.")
                          .arg(which, both ? QStringLiteral("pay") : QStringLiteral("pays"),
                               both ? QStringLiteral("them") : QStringLiteral("it"));
    } else if (t.EndMinPmt == TScheduleEnd::Capped) {
        t.Warnings << QStringLiteral("The Minimum Payments figures count only its first %1 payments: "
                                     "the savings are at least what is shown.")
                          .arg(WholeNumberText(kMaxMinimumPayments));
    }
    return t;
}
