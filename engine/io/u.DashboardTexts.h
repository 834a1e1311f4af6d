// The figures of the debt reduction dashboard as the person reads them: every label text, the
// chart values and the warnings of a plan that never ends. Computed here once, without widgets,
// so the dashboard, the savings report and kelvo-cli show the same texts.
#pragma once

#include "u.KTCalcs.h"

#include <QString>
#include <QStringList>

class TSqlConnection;
struct TSchedulesFigures;

struct TDashboardTexts {
    // label texts exactly as the dashboard shows them
    QString lblR2C2, lblR2C3, lblR2C4, lblR2C5, lblR2C6;
    QString lblR3C2, lblR3C3, lblR3C4, lblR3C5, lblR3C6;
    QString lblR4C4, lblR4C5, lblR4C6;
    QString lblSavingsInterest, lblSavingsMonths;
    double DonutDebt = 0, DonutSavings = 0, DonutInterest = 0;  // the donut's three slices
    double BarInterestMinPmt = 0, BarInterestKelvo = 0;        // interest bars
    double BarMonthsMinPmt = 0, BarMonthsKelvo = 0;            // months bars
    QStringList Warnings;                                      // empty when the plan ends
    QString Text(const QString& labelName) const;              // by label name, "" if unknown

    // The label names above, in table order (lblR2C2 ... lblR4C6, then the two badges).
    static const QStringList& LabelNames();
};

// Reads every figure afresh from the result tables; the caller computes both schedules first.
// Month names are English and numbers whole units with a comma between thousands, in every
// locale.
TDashboardTexts MakeDashboardTexts(TSqlConnection& connection);
// The same texts, with the figures of the two schedules as they were just written
// (TEngineOps::BothSchedules) rather than read back; the rest is read from the tables.
TDashboardTexts MakeDashboardTexts(TSqlConnection& connection, const TSchedulesFigures& written);


// What the debt-free date cell shows for a plan that stops with money still owed.
inline const QString kNotPaidOffText = QStringLiteral("Not paid off");
