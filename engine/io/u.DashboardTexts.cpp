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

// Each label's name with the text it shows, in table order.
struct TLabelText {
    const char* Name;
    QString TDashboardTexts::*Text;
};

constexpr TLabelText kLabelTexts[] = {
    {"lblR2C2", &TDashboardTexts::lblR2C2}, {"lblR2C3", &TDashboardTexts::lblR2C3},
    {"lblR2C4", &TDashboardTexts::lblR2C4}, {"lblR2C5", &TDashboardTexts::lblR2C5},
    {"lblR2C6", &TDashboardTexts::lblR2C6}, {"lblR3C2", &TDashboardTexts::lblR3C2},
    {"lblR3C3", &TDashboardTexts::lblR3C3}, {"lblR3C4", &TDashboardTexts::lblR3C4},
    {"lblR3C5", &TDashboardTexts::lblR3C5}, {"lblR3C6", &TDashboardTexts::lblR3C6},
    {"lblR4C4", &TDashboardTexts::lblR4C4}, {"lblR4C5", &TDashboardTexts::lblR4C5},
    {"lblR4C6", &TDashboardTexts::lblR4C6}, {"lblSavingsInterest", &TDashboardTexts::lblSavingsInterest},
    {"lblSavingsMonths", &TDashboardTexts::lblSavingsMonths}};

}  // namespace

const QStringList& TDashboardTexts::LabelNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const TLabelText& label : kLabelTexts) list << QLatin1String(label.Name);
        return list;
    }();
    return names;
}

QString TDashboardTexts::Text(const QString& labelName) const {
    for (const TLabelText& label : kLabelTexts)
        if (labelName == QLatin1String(label.Name)) return this->*label.Text;
    return {};
}

TDashboardTexts MakeDashboardTexts(TSqlConnection& connection) {
    // One pass over each result table for its interest, months and last date.
    TDebtReduction dr(connection);
    return MakeDashboardTexts(connection, {dr.FiguresMinPmt(), dr.FiguresKelvo()});
}

TDashboardTexts MakeDashboardTexts(TSqlConnection& connection, const TSchedulesFigures& written) {
    TDebtReduction dr(connection);
    TDashboardTexts t;

    // Only a schedule that reached its limit can have left a debt owing: the rows at the limit
    // are read only then.
    const int debtCount = dr.DebtCount();
    const double totalDebt = dr.TotalDebt();
    const TScheduleFigures& min = written.MinPmt;
    const TScheduleFigures& kelvo = written.Kelvo;
    const double interestMin = min.Interest;
    const double interestKelvo = kelvo.Interest;
    const int monthsMin = min.Months;
    const int monthsKelvo = kelvo.Months;
    const std::vector<TUnpaidDebt> unpaidMin =
        monthsMin >= kMaxMinimumPayments ? dr.UnpaidDebtsMinPmt() : std::vector<TUnpaidDebt>();
    const std::vector<TUnpaidDebt> unpaidKelvo =
        monthsKelvo >= kMaxKelvoMonths ? dr.UnpaidDebtsKelvo() : std::vector<TUnpaidDebt>();

    t.lblR2C2 = t.lblR3C2 = QString::number(debtCount);
    t.lblR2C3 = t.lblR3C3 = WholeNumberText(totalDebt);
    t.lblR2C4 = WholeNumberText(interestMin);
    t.lblR3C4 = WholeNumberText(interestKelvo);
    t.lblR4C4 = WholeNumberText(interestMin - interestKelvo);
    t.lblR2C5 = QString::number(monthsMin);
    t.lblR3C5 = QString::number(monthsKelvo);
    t.lblR4C5 = WholeNumberText(monthsMin - monthsKelvo);
    // A schedule that stops at its limit still owes money: its last payment date is no
    // debt-free date. An empty schedule (a plan without debts) has no date at all.
    if (monthsMin > 0)
        t.lblR2C6 =
            unpaidMin.empty()
                ? MonthYearText(TDebtReduction::ParseISODate(min.LastDateText))
                : kNotPaidOffText;
    if (monthsKelvo > 0)
        t.lblR3C6 =
            unpaidKelvo.empty()
                ? MonthYearText(TDebtReduction::ParseISODate(kelvo.LastDateText))
                : kNotPaidOffText;
    t.lblR4C6 = YearsMonthsText(monthsMin - monthsKelvo);
    t.lblSavingsInterest = t.lblR4C4;
    t.lblSavingsMonths = YrMoText(monthsMin - monthsKelvo);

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
