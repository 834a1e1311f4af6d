// The engine's database side: reading the open plan from the working tables and replacing the
// contents of the two result tables.
#pragma once

#include "u.PaymentPlan.h"

class TSqlConnection;
struct TScheduleFigures;

// The fixed debt orders LoadPaymentPlan can read in; every engine operation uses ocPriority.
enum class TOrderChoice { ocAvalanche, ocSnowball, ocPriority };

// Fills a fresh plan from Plan, OneOffPayments and Debts (debts in the chosen order).
void LoadPaymentPlan(TSqlConnection& connection, TPaymentPlan& plan, TOrderChoice orderChoice);

// LoadPaymentPlan in payoff order, then InitializeWorkArrays: how every operation but the
// minimum-payment schedule starts.
void PreparePaymentPlan(TSqlConnection& connection, TPaymentPlan& plan);

// Replace the rows of tblMinPaymentsFromArray / tblKTPaymentsFromArray. The delete and one
// prepared INSERT over all rows run in one transaction: a failure leaves the old rows in place.
// Given `figures`, they receive what the dashboard reads of the new rows, the same values as
// TDebtReduction's FiguresMinPmt / FiguresKelvo, mostly without reading the table back.
void WriteMinPaymentsTable(TSqlConnection& connection, const TMinPmtArray& rows,
                           TScheduleFigures* figures = nullptr);
void WriteKTPaymentsTable(TSqlConnection& connection, const TPaymentPlan& plan,
                          TScheduleFigures* figures = nullptr);
