// Strategies side by side: the open plan's debts, pledge, plan type and one-offs paid off with
// minimum payments only, in Avalanche order, in Snowball order and in the plan's own order,
// all computed in memory. Nothing is written: the plan and the result tables stay as they are.
#pragma once

#include "u.KTCalcs.h"
#include "u.PaymentPlan.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// When one debt is paid off under one strategy; no date when the schedule stops owing money.
struct TDebtPayoff {
    QString CreditorName;
    std::optional<QDate> PayoffDate;
};

struct TStrategyResult {
    QString Strategy;      // "Minimum payments", "Avalanche", "Snowball" or "Custom"
    bool Minimum = false;  // the minimum-payment schedule rather than a Kelvo plan
    bool Current = false;  // the plan's own strategy
    int Months = 0;
    bool PaidOff = true;  // false when the schedule stops at its limit with money still owed
    // Whether its months and interest are figures (ScheduleEnd decides); a strategy that never
    // ends reads "Never paid off" and is never the better one.
    TScheduleEnd End = TScheduleEnd::PaidOff;
    bool SavedShown = true;  // InterestSaved is a figure: both it and minimum payments have figures
    std::optional<QDate> DebtFreeDate;
    double Interest = 0;       // whole units, as the dashboard shows it
    double InterestSaved = 0;  // against minimum payments only
    QStringList PayoffOrder;   // creditors in the order their debts are paid off
    std::vector<TDebtPayoff> Debts;  // every debt, in the plan's payoff order
};

struct TStrategyComparison {
    std::vector<TStrategyResult> Rows;  // minimum payments first, then each strategy
    QString Sentence;                   // what the difference means, in one plain sentence
    const TStrategyResult* Find(const QString& strategy) const;
};

// The debts of `plan` (loaded in payoff order, as the engine loads them) under each strategy;
// `floor` is the smallest minimum payment. The plan's own order is included when its strategy
// is Custom.
TStrategyComparison CompareStrategies(const TPaymentPlan& plan, double floor);

// What the comparison shows for a strategy that never pays its debts off.
inline const QString kNeverPaidOffText = QStringLiteral("Never paid off");

// The one sentence under the table, for example "Avalanche saves 312 more in interest than
// Snowball and is debt-free one month sooner."
QString ComparisonSentence(const TStrategyResult& avalanche, const TStrategyResult& snowball);
