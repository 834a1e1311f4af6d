// The six reports of the planner: each prepared from the working plan, its result tables and
// views, into the page model. Widget-free, so the reports screen and kelvo-cli print the same
// pages.
#pragma once

#include "u.ReportModel.h"

#include <optional>

class TSqlConnection;
struct TDashboardTexts;

enum class TReportKind { Savings, PayoffSummary, MonthlyPayment, MonthlyBalance, MonthlyInterest, Worksheet };

// "Payoff Summary Report" and so on: the button caption of the report.
QString ReportCaption(TReportKind kind);
// kelvo-cli's names: savings, summary, payment, balance, interest, worksheet.
std::optional<TReportKind> ReportKindFromName(const QString& name);
// "  Monthly Payment Report: ", the title's lead before the plan name.
QString ReportNameLead(const QString& caption);

// The plan settings as the plan settings panel shows them (the savings report prints these).
struct TPlanTexts {
    QString PlanName;
    QString StartMonth;  // "June 2025"
    QString Strategy;
    QString PledgeMoney;  // "232"
};
TPlanTexts ReadPlanTexts(TSqlConnection& connection);

// The payoff summary and monthly reports read the working plan and the result views, which
// must hold the current schedules.
rpt::TDocument PreparePayoffSummary(TSqlConnection& connection, const rpt::TContext& context);
rpt::TDocument PrepareCrossTab(TSqlConnection& connection, TReportKind kind, const rpt::TContext& context);
// The blank worksheet needs no plan.
rpt::TDocument PrepareWorksheet(const rpt::TContext& context);
// The savings report prints the dashboard's texts and the plan panel's texts as they are shown.
// A months text that is not a whole number stops it with std::runtime_error.
rpt::TDocument PrepareSavings(const TDashboardTexts& dashboard, const TPlanTexts& plan, const rpt::TContext& context);

// Any of the six from the working plan, whose schedules are current. The savings report's dates
// follow the default locale, as the dashboard's do.
rpt::TDocument PrepareReport(TReportKind kind, TSqlConnection& connection, const rpt::TContext& context);
