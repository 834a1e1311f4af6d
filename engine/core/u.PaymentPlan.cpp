/*
 * Prepares a loaded plan for a schedule run and supplies the date stepping, the start-date limit
 * and the texts the engine logs. InitializeWorkArrays copies each debt into both work arrays and
 * empties the payment rows. TMonthCursor keeps the year, month and day as integers and moves its
 * QDate by Julian day numbers.
 */
#include "u.PaymentPlan.h"

#include "u.KTCalcs.h"

#include <QLocale>

#include <cmath>

namespace {

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Expects m from 1 to 12. 2000 is a leap year and 1900 is not, so February gets 29 days only in
// the first.
int DaysInMonth(int y, int m) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

}  // namespace

// An invalid date counts as fitting, and only year and month are compared, so any day of the
// latest month fits.
bool StartDateFits(const QDate& start) {
    const QDate latest = LatestStartMonth();
    return !start.isValid() || start.year() < latest.year() ||
           (start.year() == latest.year() && start.month() <= latest.month());
}

QString StartDateTooLateText(const QDate& start) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString format = QStringLiteral("MMMM yyyy");
    // The month count is written in US form, so 1000 reads "1,000".
    return QStringLiteral("Sorry, a plan cannot start in %1: its payments could run for %2 months and "
                          "would then be dated after the year 9999. Please choose %3 or an earlier month.")
        .arg(us.toString(start, format), us.toString(kMaxKelvoMonths), us.toString(LatestStartMonth(), format));
}

QDate NextPaymentDate(const QDate& date) {
    // An invalid date gives an invalid date.
    if (!date.isValid()) return {};
    return date.addMonths(1);
}

// With an invalid start the fields stay 0 and Advance changes nothing.
TMonthCursor::TMonthCursor(const QDate& start) : FDate(start) {
    if (start.isValid()) start.getDate(&FYear, &FMonth, &FDay);
}

// FDay keeps its clamped value: Jan 31 in a leap year steps to Feb 29 (Julian day + 31 - 31 + 29),
// then to Mar 29.
void TMonthCursor::Advance() {
    if (!FDate.isValid()) return;
    const int daysThisMonth = DaysInMonth(FYear, FMonth);
    const int dayThisMonth = FDay;
    if (++FMonth > 12) {
        FMonth = 1;
        ++FYear;
    }
    const int last = DaysInMonth(FYear, FMonth);
    if (FDay > last) FDay = last;
    if (FYear > 0) {
        // The rest of this month plus the day number in the next one: no calendar conversion.
        FDate = QDate::fromJulianDay(FDate.toJulianDay() + daysThisMonth - dayThisMonth + FDay);
    } else {
        // Years of 0 or less are built by the QDate constructor instead of the Julian step.
        FDate = QDate(FYear, FMonth, FDay);
    }
}

// Any other name, the empty one included, orders by Priority.
QString OrderByForStrategy(const QString& strategy) {
    if (strategy == QLatin1String("Avalanche")) return QStringLiteral("Avalanche DESC");
    if (strategy == QLatin1String("Snowball")) return QStringLiteral("Snowball DESC");
    return QStringLiteral("Priority");
}

void InitializeWorkArrays(TPaymentPlan& plan) {
    const size_t n = plan.arrDebts.size();
    plan.TempKTDebts.resize(n);
    plan.TempKTPmtBal.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const TDebts& d = plan.arrDebts[i];
        TKTDebts& k = plan.TempKTDebts[i];
        // Record numbers are 1-based in both arrays; the running columns C and R and PaymentNumber
        // start at 0.
        k.RecordNum = int(i) + 1;
        k.Priority = d.Priority;
        // The searches reset the arrays before every trial: keep a name that is already shared.
        if (!k.CreditorName.isSharedWith(d.CreditorName)) k.CreditorName = d.CreditorName;
        k.PmtDate = plan.StartDate;
        k.A = d.APR;
        k.B = d.Balance;
        k.P = d.Payment;
        k.C = 0;
        k.R = 0;
        TKTPmtBal& b = plan.TempKTPmtBal[i];
        b.RecordNum = int(i) + 1;
        b.PaymentNumber = 0;
        b.Priority = d.Priority;
        if (!b.CreditorName.isSharedWith(d.CreditorName)) b.CreditorName = d.CreditorName;
        b.PmtDate = plan.StartDate;
        b.PrevPmt = d.Payment;
        b.WorkPmt = d.Payment;
        b.PrevBal = d.Balance;
        b.WorkBal = d.Balance;
    }
    // Only the count goes back to 0; rows of an earlier run stay to be written over.
    plan.KTPayments.Reset(kKTPaymentsInitialRoom);
    plan.NumMonths = 0;
    plan.RemainingBalance = 0;
}

void GetPlanTotals(const TPaymentPlan& plan, double& totalBalance, double& totalPayment) {
    totalBalance = 0;
    totalPayment = 0;
    for (const TDebts& d : plan.arrDebts) {
        totalBalance = RoundCents(totalBalance + d.Balance);
        totalPayment = RoundCents(totalPayment + d.Payment);
    }
}

// Matches year and month only, ignores one-offs with invalid dates and sums without rounding.
double GetOneOffsForMonth(const TPaymentPlan& plan, const QDate& date) {
    double sum = 0;
    if (!date.isValid()) return sum;
    const int year = date.year(), month = date.month();
    for (const TOneOffs& o : plan.arrOneOffs)
        if (o.OneOffDate.isValid() && o.OneOffDate.year() == year && o.OneOffDate.month() == month)
            sum += o.OneoffPayment;
    return sum;
}

// The developer panel and the log read the same on every desktop: a point before the decimals,
// and US dates.
QString EngineFloatText(double value) {
    // 'g' with 15 significant digits and no group separator: 1234567.5 gives "1234567.5".
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

// Month and day without leading zeros, the year in four digits.
QString EngineDateText(const QDate& date) { return DateText(date, QStringLiteral("M/d/yyyy")); }
