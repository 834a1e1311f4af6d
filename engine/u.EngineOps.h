// The engine's operations on the open plan, without any widget: each reads the working tables
// into a fresh plan, computes, writes its result table and logs to the observer when one is
// given. The developer panel, the dashboard, kelvo-cli and the benchmarks all run these.
#pragma once

#include "u.PledgeSearch.h"

#include <optional>

class TSqlConnection;

class TEngineOps {
public:
    explicit TEngineOps(TSqlConnection& connection, IEngineObserver* observer = nullptr)
        : FConnection(connection), FObserver(observer) {}

    // The minimum-payment schedule into tblMinPaymentsFromArray; clears the log first.
    void MinimumPayments(double minPmtAllowed);
    // The Kelvo schedule with the plan's own pledge into tblKTPaymentsFromArray; with a pledge
    // given, that pledge is paid from month 1 instead (as the searches do).
    void KelvoPayments(std::optional<double> overridePledge = std::nullopt);
    // The Kelvo schedule without pledge money into tblKTPaymentsFromArray; answers the pledge
    // that pays everything off in one month.
    double NoPledgeMoney();
    // The Goalpost search for goalMonths; its schedule goes into tblKTPaymentsFromArray.
    TGoalpostResult Goalpost(int goalMonths);
    int KelvoMonthsNoPledgeMoney();
    QDate KelvoStartDate();
    // The developer panel's start: false when the plan has no debts (nothing computed).
    bool InitializeControls();

private:
    void Log(const QString& line) {
        if (FObserver) FObserver->AddMemoLine(line);
    }

    TSqlConnection& FConnection;
    IEngineObserver* FObserver;
};
