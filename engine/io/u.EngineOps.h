// The engine's operations on the open plan, without any widget: each reads the working tables
// into a fresh plan, computes, writes its result table and logs to the observer when one is
// given. The main window owns one for the program's connection, with the developer panel as its
// observer, and hands it to the screens that recompute; kelvo-cli and the benchmarks make their
// own.
#pragma once

#include "u.DebtReduction.h"
#include "u.PledgeSearch.h"

#include <optional>

class TSqlConnection;

class TEngineOps {
public:
    explicit TEngineOps(TSqlConnection& connection, IEngineObserver* observer = nullptr)
        : FConnection(connection), FObserver(observer) {}

    IEngineObserver* Observer() const { return FObserver; }
    void SetObserver(IEngineObserver* observer) { FObserver = observer; }

    // The minimum-payment schedule into tblMinPaymentsFromArray; clears the log first. Given
    // `figures`, they receive what the dashboard reads of the new rows.
    void MinimumPayments(double minPmtAllowed, TScheduleFigures* figures = nullptr);
    // The Kelvo schedule with the plan's own pledge into tblKTPaymentsFromArray; with a pledge
    // given, that pledge is paid from month 1 instead (as the searches do).
    void KelvoPayments(std::optional<double> overridePledge = std::nullopt,
                       TScheduleFigures* figures = nullptr);
    // Both schedules as the dashboard shows them, minimum payments first, the two tables
    // replaced in one commit: a failure in either leaves both as they were. Answers what the
    // dashboard reads of them.
    TSchedulesFigures BothSchedules(double minPmtAllowed);
    // The Kelvo schedule without pledge money into tblKTPaymentsFromArray; answers the pledge
    // that pays everything off in one month.
    double NoPledgeMoney();
    // The Goalpost search for goalMonths; its schedule goes into tblKTPaymentsFromArray.
    TGoalpostResult Goalpost(int goalMonths);
    int KelvoMonthsNoPledgeMoney();
    QDate KelvoStartDate();
    TSqlConnection& Connection() const { return FConnection; }
    // Counts the writes of result tables by any of the operations above: a results service
    // knows from it whether the tables still hold what it computed.
    quint64 ResultWrites() const { return FResultWrites; }

    // The developer panel's start: false when the plan has no debts (nothing computed).
    bool InitializeControls();

private:
    // Tells the observer that an operation ended, however it ended.
    class TEnded {
    public:
        explicit TEnded(IEngineObserver* observer) : FObserver(observer) {}
        ~TEnded() {
            if (FObserver) FObserver->OperationEnded();
        }

    private:
        IEngineObserver* FObserver;
    };

    // The minimum-payment schedule of the plan read into `plan`; the Kelvo schedule of a copy of
    // `loaded` when given, else of the plan read afresh.
    void MinimumPayments(double minPmtAllowed, TScheduleFigures* figures, TPaymentPlan& plan);
    void KelvoPayments(std::optional<double> overridePledge, TScheduleFigures* figures,
                       const TPaymentPlan* loaded);

    void Log(const QString& line) {
        if (FObserver) FObserver->AddMemoLine(line);
    }

    TSqlConnection& FConnection;
    IEngineObserver* FObserver;
    quint64 FResultWrites = 0;
};
