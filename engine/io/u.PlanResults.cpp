#include "u.PlanResults.h"

#include "u.EngineOps.h"

bool TPlanResults::IsCurrent(double minPmtAllowed) const {
    // Another operation of the engine (a Goalpost search, the developer panel) may have written
    // the tables since: then they no longer hold these results.
    return !FStale && minPmtAllowed == FMinPmtAllowed && FEngine.ResultWrites() == FResultWrites;
}

const TDashboardTexts& TPlanResults::Current(double minPmtAllowed) {
    return IsCurrent(minPmtAllowed) ? FTexts : Refresh(minPmtAllowed);
}

const TDashboardTexts& TPlanResults::Refresh(double minPmtAllowed) {
    FStale = true;  // until the computation below has landed
    FWritten = FEngine.BothSchedules(minPmtAllowed);
    FTexts = MakeDashboardTexts(FEngine.Connection(), FWritten);
    FMinPmtAllowed = minPmtAllowed;
    FResultWrites = FEngine.ResultWrites();
    FStale = false;
    return FTexts;
}
