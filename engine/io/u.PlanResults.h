// The results of the open plan, for everyone who shows, prints or exports them: both schedules in
// the result tables and the dashboard's figures of them. They are marked stale whenever the plan
// changes and recomputed only when someone asks while they are stale, so nothing shown, printed
// or exported can be older than the plan, and nothing is computed twice for one change.
#pragma once

#include "u.DashboardTexts.h"
#include "u.DebtReduction.h"

class TEngineOps;

class TPlanResults {
public:
    explicit TPlanResults(TEngineOps& engine) : FEngine(engine) {}
    TPlanResults(const TPlanResults&) = delete;
    TPlanResults& operator=(const TPlanResults&) = delete;

    // The plan changed: the next question recomputes.
    void MarkStale() { FStale = true; }
    // Whether the result tables and figures are those of the plan as it is, for this minimum
    // payment floor (another floor gives another minimum-payment schedule).
    bool IsCurrent(double minPmtAllowed) const;

    // The figures of the plan as it is, both schedules recomputed and written first when stale.
    const TDashboardTexts& Current(double minPmtAllowed);
    // Recomputes and writes both schedules whatever the state.
    const TDashboardTexts& Refresh(double minPmtAllowed);

    // What the tables were last written with (valid once Current or Refresh ran).
    const TSchedulesFigures& Written() const { return FWritten; }

private:
    TEngineOps& FEngine;
    bool FStale = true;
    double FMinPmtAllowed = 0;
    quint64 FResultWrites = 0;  // the engine's count after the last computation
    TSchedulesFigures FWritten;
    TDashboardTexts FTexts;
};
