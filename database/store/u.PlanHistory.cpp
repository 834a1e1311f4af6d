#include "u.PlanHistory.h"

void TPlanHistory::Clear() {
    FSteps.clear();
    FDone = 0;
    FClean = 0;
}

void TPlanHistory::Push(TStep step) {
    FSteps.resize(size_t(FDone));
    // The saved state was among the steps undone: no undo or redo leads back to it now.
    if (FClean > FDone) FClean = -1;
    FSteps.push_back(std::move(step));
    ++FDone;
}
