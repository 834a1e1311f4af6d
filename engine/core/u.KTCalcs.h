// Small calculations shared by the debts editor, the dashboard and the reports: the monthly rate,
// the suggested minimum payments and the texts that spell months as years and months.
#pragma once

#include <QString>

class QDate;

// APR / 1200, not rounded.
double MonthlyRate(double APR);
// One month's interest plus 5 (5 for an interest-free debt), rounded to the cent.
double MinPaymentPlus5(double APR, double Balance);
// One month's interest plus 1 % of the balance, rounded to the cent.
double MinPaymentPlus1Percent(double APR, double Balance);
// "2 Yr 1 Mo"; empty for 0 or fewer months.
QString YrMoText(int Months);
// "2 Years 1 Month"; empty for 0 or fewer months.
QString YearsMonthsText(int Months);
// A pledge amount in its shortest form, as the plan settings panel shows it: 232, 232.5.
QString PledgeMoneyText(double value);
// "#,##0": rounded to a whole unit (halves away from zero), a comma between thousands, in every
// locale: the savings report reads these texts back after removing the commas.
QString WholeNumberText(double value);
// A date in the given format with English month and day names whatever the desktop's locale
// ("MMMM yyyy" gives "July 2041"): the program speaks one language until it is translated.
QString DateText(const QDate& date, const QString& format);

// A creditor name as a sentence quotes it: a name longer than the editor's limit of 50
// characters (stored by an older program) is cut to 50 with an ellipsis as its last one.
QString CreditorNameText(const QString& name);

// How a schedule ended, which decides which of its figures mean what their headings say. The one
// place that decides it: the dashboard, the slider's preview, the reports, the comparison and
// kelvo-cli all ask here.
enum class TScheduleEnd {
    PaidOff,  // every debt paid off (or no debts at all)
    // The minimum-payment schedule stopped at its payment limit with every debt still owed
    // shrinking: its interest and months count only the payments up to the limit, so what it is
    // compared with saves at least that much.
    Capped,
    // A debt grows (its payment does not cover its interest), or the Kelvo plan stops at its limit
    // owing: there is no total interest, no number of months and no debt-free date to show.
    NeverPaidOff,
};

// A debt still owed at a schedule's limit grows when its last payment does not cover that
// month's interest.
inline bool DebtGrows(double lastPayment, double lastInterest) { return lastPayment <= lastInterest; }

// `owing`: debts still owed when the schedule stopped; `growing`: how many of them grow.
TScheduleEnd ScheduleEnd(bool minimumSchedule, int owing, int growing);

// Whether the schedule's interest and months are figures (its debt-free date is one only when
// it is paid off).
inline bool HasFigures(TScheduleEnd end) { return end != TScheduleEnd::NeverPaidOff; }
