// The title block of the payoff summary and monthly reports: the working plan's name, start
// month, strategy and pledge money.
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

class TReportTitle {
public:
    explicit TReportTitle(const TReportTitleData& AData)
        : FPlanName(AData.PlanName),
          FStartDate(AData.StartDate),
          FStrategy(AData.Strategy),
          FPledgeMoney(AData.PledgeMoney) {}

    QString PlanName() const { return FPlanName; }
    // "June 2025".
    QString StartMonth() const;
    QString Strategy() const { return FStrategy; }
    double PledgeMoney() const { return FPledgeMoney; }

private:
    QString FPlanName;
    QDate FStartDate;
    QString FStrategy;
    double FPledgeMoney;
};

// The first row of the working Plan table.
TReportTitleData ReadReportTitleData(TSqlConnection& connection);
