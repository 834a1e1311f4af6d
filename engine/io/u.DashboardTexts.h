// The figures of the debt reduction dashboard as the person reads them: every label text, the
// chart values and the warnings of a plan that never ends. Computed here once, without widgets,
// so the dashboard, the savings report and kelvo-cli show the same texts.
#pragma once

#include "u.DebtReduction.h"
#include "u.KTCalcs.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <vector>

// A chart value that cannot be drawn honestly (the schedule behind it never ends): its bar or
// slice is left out.
inline constexpr double kNotDrawn = std::numeric_limits<double>::quiet_NaN();
inline bool IsDrawn(double value) { return !std::isnan(value); }

class TSqlConnection;

struct TDashboardTexts {
    // The texts exactly as the dashboard shows them: the row of each schedule (number of debts,
    // debt, interest, months, debt-free date), the savings row, and the two badges.
    QString MinPmtDebts, MinPmtDebt, MinPmtInterest, MinPmtMonths, MinPmtDebtFreeDate;
    QString KelvoDebts, KelvoDebt, KelvoInterest, KelvoMonths, KelvoDebtFreeDate;
    QString InterestSaved, MonthsSaved, TimeSaved;
    QString InterestSavedBadge, TimeSavedBadge;
    // How each schedule ended; a schedule that never ends has no interest, months or date, and
    // nothing saved against it.
    TScheduleEnd EndMinPmt = TScheduleEnd::PaidOff, EndKelvo = TScheduleEnd::PaidOff;
    bool SavingsShown = true;
    // Why chart values are left out (kNotDrawn), for the charts' accessible descriptions; empty
    // when every value is drawn.
    QString ChartsNote;
    // The same figures as numbers, for whoever computes or draws with them.
    int Debts = 0;
    double TotalDebt = 0;
    double InterestMinPmt = 0, InterestKelvo = 0;
    int MonthsMinPmt = 0, MonthsKelvo = 0;
    double DonutDebt = 0, DonutSavings = 0, DonutInterest = 0;  // the donut's three slices
    double BarInterestMinPmt = 0, BarInterestKelvo = 0;        // interest bars
    double BarMonthsMinPmt = 0, BarMonthsKelvo = 0;            // months bars
    QStringList Warnings;                                      // empty when the plan ends
};

// What the texts are made from, wherever it was taken: the result tables, or schedules computed
// in memory (u.PledgePreview.h).
struct TDashboardFigures {
    int DebtCount = 0;
    double TotalDebt = 0;  // a whole number, as the table sums it
    TSchedulesFigures Schedules;
    // The debts each schedule stops on unpaid; read only for a schedule at its limit.
    std::vector<TUnpaidDebt> UnpaidMinPmt, UnpaidKelvo;
};

// How a schedule ended, from the debts it left owing at its limit.
TScheduleEnd EndOf(bool minimumSchedule, const std::vector<TUnpaidDebt>& unpaid);

// The texts of these figures; no database.
TDashboardTexts MakeDashboardTexts(const TDashboardFigures& figures);

// Reads every figure afresh from the result tables; the caller computes both schedules first.
// Month names are English and numbers whole units with a comma between thousands, in every
// locale.
TDashboardTexts MakeDashboardTexts(TSqlConnection& connection);
// The same texts, with the figures of the two schedules as they were just written
// (TEngineOps::BothSchedules) rather than read back; the rest is read from the tables.
TDashboardTexts MakeDashboardTexts(TSqlConnection& connection, const TSchedulesFigures& written);


// What the debt-free date cell shows for a plan that stops with money still owed.
inline const QString kNotPaidOffText = QStringLiteral("Not paid off");
// What a cell shows where a plan that never ends has no figure (its interest, months, savings).
inline const QString kNoFigureText = QStringLiteral("\u2014");
