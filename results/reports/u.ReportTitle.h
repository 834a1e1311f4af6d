// What the reports print in their title block: the working plan's name, start date, strategy
// and pledge money.
#pragma once

#include <QDate>
#include <QString>

class TSqlConnection;

struct TReportTitleData {
    QString PlanName;
    QDate StartDate;
    QString Strategy;
    double PledgeMoney = 0;
};

// The first row of the working Plan table.
TReportTitleData ReadReportTitleData(TSqlConnection& connection);
