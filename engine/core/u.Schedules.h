// The two payoff schedules: every debt on its own with its minimum payment, and the Kelvo plan
// that pays all debts together and rolls freed money onto the first debt still owing.
#pragma once

#include "u.PaymentPlan.h"

#include <QStringList>

// The minimum-payment schedule of a loaded plan (no work arrays needed): debt after debt in
// payoff order, payment after payment, at most 500 payments per debt. floor is the smallest
// payment from the second payment on. With an observer every row logs "PmtDate = " and every
// growth of the buffer "High = ".
TMinPmtArray ComputeMinimumPayments(const TPaymentPlan& plan, double floor,
                                    IEngineObserver* observer = nullptr);

// The accelerated schedule on a plan fresh from InitializeWorkArrays. With useOverride the
// monthly pledge is overridePledge from month 1 on, also for a deferred plan. With writeRecords
// the rows are collected in plan.KTPayments (and logged to the observer); without it
// KTPayments ends empty. Sets plan.NumMonths and plan.RemainingBalance.
void DoKelvoCalculations(TPaymentPlan& plan, double overridePledge, bool useOverride,
                         bool writeRecords, IEngineObserver* observer = nullptr);

// The eleven log lines of one accelerated-schedule row.
QStringList KTPaymentLogLines(const TKTPayment& row);
