/*
 * Compares payoff strategies side by side: a minimum-payment schedule, and the Kelvo accelerated
 * schedule under Avalanche, Snowball and, when the plan already uses it, Custom order.
 * CompareStrategies builds the minimum row first. It then runs one reordered copy of the plan per
 * strategy and measures each row's interest saved against that minimum row. ComparisonSentence
 * turns the Avalanche and Snowball rows into one of several phrasings. The caller's plan is only
 * read: reordering and the schedule runs work on copies.
 */
#include "u.StrategyCompare.h"

#include "u.KTCalcs.h"
#include "u.Schedules.h"


#include <algorithm>
#include <cmath>

namespace {

// Whole units as the dashboard rounds a sum of interest: to the nearest unit, halves away from 0.
double WholeUnits(double sum) { return std::round(sum); }

// The payoff order as the debts editor renumbers it for a strategy: by the strategy's key,
// descending, ties keeping their current place.
TPaymentPlan Reordered(const TPaymentPlan& plan, const QString& strategy) {
    // A copy, so that sorting and renumbering leave the caller's plan as it was.
    TPaymentPlan copy = plan;
    copy.Strategy = strategy;
    // Any other strategy, Custom included, keeps the current order; only the priorities are
    // renumbered below.
    if (strategy == QLatin1String("Avalanche"))
        std::stable_sort(copy.arrDebts.begin(), copy.arrDebts.end(),
                         [](const TDebts& a, const TDebts& b) { return a.Avalanche > b.Avalanche; });
    else if (strategy == QLatin1String("Snowball"))
        std::stable_sort(copy.arrDebts.begin(), copy.arrDebts.end(),
                         [](const TDebts& a, const TDebts& b) { return a.Snowball > b.Snowball; });
    // Priorities become 1..n in the new order, which KelvoResult relies on to index its debts.
    for (size_t i = 0; i < copy.arrDebts.size(); ++i) copy.arrDebts[i].Priority = int(i) + 1;
    return copy;
}

// Creditors sorted by payoff date (never-paid debts left out), ties in payoff order.
QStringList PayoffOrder(const std::vector<TDebtPayoff>& debts) {
    // Pointers are sorted so that stable_sort keeps debts with the same payoff date in their
    // original payoff order.
    std::vector<const TDebtPayoff*> paid;
    for (const TDebtPayoff& d : debts)
        if (d.PayoffDate) paid.push_back(&d);
    std::stable_sort(paid.begin(), paid.end(), [](const TDebtPayoff* a, const TDebtPayoff* b) {
        return *a->PayoffDate < *b->PayoffDate;
    });
    QStringList order;
    for (const TDebtPayoff* d : paid) order << d->CreditorName;
    return order;
}

TStrategyResult MinimumResult(const TPaymentPlan& plan, double floor) {
    TStrategyResult r;
    r.Strategy = QStringLiteral("Minimum payments");
    r.Minimum = true;
    const TMinPmtArray rows = ComputeMinimumPayments(plan, floor);
    r.Debts.resize(plan.arrDebts.size());
    for (size_t j = 0; j < plan.arrDebts.size(); ++j)
        r.Debts[j].CreditorName = plan.arrDebts[j].CreditorName;
    double interest = 0;
    // Rows come debt after debt, payment after payment, so the last row seen for a debt is its
    // final payment.
    std::vector<const TMinimumPayments*> last(plan.arrDebts.size(), nullptr);
    for (const TMinimumPayments& row : rows) {
        interest += row.Interest;
        // The schedule lasts as long as its longest debt, counted in payments.
        r.Months = std::max(r.Months, row.PmtNumber);
        last[size_t(row.Debt)] = &row;
    }
    r.Interest = WholeUnits(interest);
    QDate end;
    int owing = 0, growing = 0;
    for (size_t j = 0; j < last.size(); ++j) {
        if (!last[j]) continue;
        // A final balance above 0 means the payment cap stopped this debt; it gets no payoff date
        // and counts toward owing, and toward growing when DebtGrows says so.
        if (last[j]->NewBalance > 0) {
            r.PaidOff = false;  // the 500-payment cap ended this debt
            ++owing;
            if (DebtGrows(last[j]->Payment, last[j]->Interest)) ++growing;
            continue;
        }
        r.Debts[j].PayoffDate = last[j]->PmtDate;
        if (!end.isValid() || last[j]->PmtDate > end) end = last[j]->PmtDate;
    }
    // A debt-free date is given only when every debt cleared; otherwise it stays unset.
    if (r.PaidOff && end.isValid()) r.DebtFreeDate = end;
    r.End = ScheduleEnd(true, owing, growing);
    r.PayoffOrder = PayoffOrder(r.Debts);
    return r;
}

TStrategyResult KelvoResult(const TPaymentPlan& ordered) {
    TStrategyResult r;
    r.Strategy = ordered.Strategy;
    // Works on its own copy, because InitializeWorkArrays and the run overwrite the work arrays
    // and KTPayments.
    TPaymentPlan plan = ordered;
    InitializeWorkArrays(plan);
    // No override, so the plan's own pledge applies, with no pledge in month 1 for a deferred
    // plan; rows are written because the loop below reads them.
    DoKelvoCalculations(plan, 0, false, true);
    r.Debts.resize(plan.arrDebts.size());
    for (size_t i = 0; i < plan.arrDebts.size(); ++i)
        r.Debts[i].CreditorName = plan.arrDebts[i].CreditorName;
    double interest = 0;
    for (const TKTPayment& row : plan.KTPayments) {
        interest += row.Interest;
        r.Months = std::max(r.Months, row.PaymentNumber);
        // Priorities are 1..n in payoff order here, so they index the debts.
        TDebtPayoff& debt = r.Debts[size_t(row.Priority - 1)];
        // The first row that clears the debt sets its payoff date; later rows do not move it.
        if (row.NewBalance <= 0 && !debt.PayoffDate) debt.PayoffDate = row.PaymentDate;
    }
    r.Interest = WholeUnits(interest);
    r.PaidOff = !(plan.RemainingBalance > 0);
    int owing = 0;
    for (const TDebtPayoff& d : r.Debts)
        if (!d.PayoffDate) ++owing;
    // An unpaid plan reports at least one debt owing, even when every debt has a payoff date.
    r.End = ScheduleEnd(false, r.PaidOff ? 0 : std::max(owing, 1), 0);
    if (r.PaidOff && !plan.KTPayments.Empty()) r.DebtFreeDate = plan.KTPayments.Last().PaymentDate;
    r.PayoffOrder = PayoffOrder(r.Debts);
    return r;
}

// For example, 1 gives "one month" and 3 gives "3 months".
QString MonthsText(int months) {
    return months == 1 ? QStringLiteral("one month") : QStringLiteral("%1 months").arg(months);
}

}  // namespace

const TStrategyResult* TStrategyComparison::Find(const QString& strategy) const {
    for (const TStrategyResult& r : Rows)
        if (r.Strategy == strategy) return &r;
    return nullptr;
}

TStrategyComparison CompareStrategies(const TPaymentPlan& plan, double floor) {
    TStrategyComparison c;
    c.Rows.push_back(MinimumResult(plan, floor));
    QStringList strategies{QStringLiteral("Avalanche"), QStringLiteral("Snowball")};
    if (plan.Strategy == QLatin1String("Custom")) strategies << QStringLiteral("Custom");
    for (const QString& s : strategies) {
        TStrategyResult r = KelvoResult(Reordered(plan, s));
        r.Current = s == plan.Strategy;
        c.Rows.push_back(std::move(r));
    }
    const TStrategyResult& minimum = c.Rows.front();
    for (TStrategyResult& r : c.Rows) {
        // For example, minimum interest 5000 and Avalanche interest 3200 give 1800 saved; the
        // minimum row itself gets 0.
        r.InterestSaved = minimum.Interest - r.Interest;
        r.SavedShown = !r.Minimum && HasFigures(minimum.End) && HasFigures(r.End);
        // The minimum row is never marked current, since Current only compares strategy names.
        if (r.Minimum) r.Current = false;
    }
    // Avalanche and Snowball rows are always pushed above, so both lookups find a row.
    c.Sentence = ComparisonSentence(*c.Find(QStringLiteral("Avalanche")),
                                    *c.Find(QStringLiteral("Snowball")));
    return c;
}

QString ComparisonSentence(const TStrategyResult& avalanche, const TStrategyResult& snowball) {
    // When neither order pays off, the debts Avalanche never clears are named.
    if (!avalanche.PaidOff && !snowball.PaidOff) {
        // Name the debts that grow, so the person knows where to start.
        QStringList never;
        for (const TDebtPayoff& d : avalanche.Debts)
            if (!d.PayoffDate) never << CreditorNameText(d.CreditorName);
        if (never.isEmpty())
            return QStringLiteral(
                "Neither order pays these debts off: raise the monthly payments or the pledge.");
        return QStringLiteral("Neither order pays these debts off: %1 %2 faster than %3 paid, so "
                              "%4 never cleared. Raise the monthly payments or the pledge.")
            .arg(never.join(QStringLiteral(", ")),
                 never.size() > 1 ? QStringLiteral("grow") : QStringLiteral("grows"),
                 never.size() > 1 ? QStringLiteral("they are") : QStringLiteral("it is"),
                 never.size() > 1 ? QStringLiteral("they are") : QStringLiteral("it is"));
    }
    if (!avalanche.PaidOff || !snowball.PaidOff) {
        // Exactly one order pays off here; that order supplies the debt-free month.
        const TStrategyResult& ends = avalanche.PaidOff ? avalanche : snowball;
        const TStrategyResult& never = avalanche.PaidOff ? snowball : avalanche;
        return QStringLiteral("%1 never pays these debts off; %2 makes you debt-free in %3.")
            .arg(never.Strategy, ends.Strategy,
                 DateText(*ends.DebtFreeDate, QStringLiteral("MMMM yyyy")));
    }
    // A positive gap means Avalanche costs less interest.
    const double interestGap = snowball.Interest - avalanche.Interest;
    const int monthGap = snowball.Months - avalanche.Months;
    if (interestGap == 0 && monthGap == 0)
        return QStringLiteral(
            "Avalanche and Snowball come out the same for these debts: same interest, same "
            "debt-free month.");
    if (interestGap == 0) {
        const TStrategyResult& sooner = monthGap > 0 ? avalanche : snowball;
        return QStringLiteral("Both cost the same interest, but %1 is debt-free %2 sooner.")
            .arg(sooner.Strategy, MonthsText(std::abs(monthGap)));
    }
    const bool avalancheCheaper = interestGap > 0;
    const TStrategyResult& cheaper = avalancheCheaper ? avalanche : snowball;
    const TStrategyResult& dearer = avalancheCheaper ? snowball : avalanche;
    QString sentence = QStringLiteral("%1 saves %2 more in interest than %3")
                           .arg(cheaper.Strategy, WholeNumberText(std::abs(interestGap)),
                                dearer.Strategy);
    // For example, cheaper at 40 months and dearer at 43 gives "and is debt-free 3 months sooner."
    const int cheaperSooner = dearer.Months - cheaper.Months;
    if (cheaperSooner > 0)
        sentence += QStringLiteral(" and is debt-free %1 sooner.").arg(MonthsText(cheaperSooner));
    else if (cheaperSooner == 0)
        sentence += QStringLiteral("; both are debt-free in the same month.");
    else
        sentence += QStringLiteral(", but %1 is debt-free %2 sooner.")
                        .arg(dearer.Strategy, MonthsText(-cheaperSooner));
    return sentence;
}
