/*
 * Reads the title block's plan name, strategy, start date and pledge money from the first row of
 * the Plan table, with one query each call.
 */
#include "u.ReportTitle.h"

#include "u.Sql.h"

TReportTitleData ReadReportTitleData(TSqlConnection& connection) {
    TSqlQuery tablePlan(connection);
    tablePlan.SetSQL(QStringLiteral("SELECT PlanName, StartDate, Strategy, PledgeMoney FROM Plan LIMIT 1"));
    tablePlan.Open();
    TReportTitleData data;
    // An empty Plan table leaves every field at its default: empty texts, a null date and zero
    // pledge money.
    if (!tablePlan.Eof()) {
        data.PlanName = tablePlan.FieldAsString(QStringLiteral("PlanName"));
        data.Strategy = tablePlan.FieldAsString(QStringLiteral("Strategy"));
        data.StartDate = tablePlan.FieldAsDate(QStringLiteral("StartDate"));
        data.PledgeMoney = tablePlan.FieldAsFloat(QStringLiteral("PledgeMoney"));
    }
    return data;
}
