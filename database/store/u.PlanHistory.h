// The undo history of the working plan: each edit of the plan is one step holding the working
// tables it changed, as they were before and after it. Undo and redo put one side back.
#pragma once

#include <QString>
#include <QVariant>

#include <vector>

// Rows of one working table: each row is its rowid followed by its stored columns, in rowid order.
using TTableRows = std::vector<std::vector<QVariant>>;

// The working tables, or those of them a step changed.
struct TWorkingTables {
    enum TTable { wtPlan = 0x1, wtDebts = 0x2, wtOneOffs = 0x4, wtAll = 0x7 };
    static constexpr int kCount = 3;
    TTableRows Rows[kCount];  // by table: Plan, Debts, OneOffPayments
};

class TPlanHistory {
public:
    struct TStep {
        QString Name;  // what a person did, as the Edit menu names it ("Delete Debt “Visa”")
        int Tables = 0;  // TWorkingTables::TTable flags: the tables the step changed
        TWorkingTables Before;
        TWorkingTables After;
    };

    // A fresh history whose start is the saved state.
    void Clear();
    // A step done: the steps undone before it are gone for good.
    void Push(TStep step);
    // The working plan is saved as it stands now.
    void MarkClean() { FClean = FDone; }
    // No state of the history is the saved one.
    void MarkUnclean() { FClean = -1; }
    // The working plan differs from the one last saved, opened or begun.
    bool Modified() const { return FClean != FDone; }

    bool CanUndo() const { return FDone > 0; }
    bool CanRedo() const { return FDone < int(FSteps.size()); }
    // The step an undo or a redo would put back; null when there is none.
    const TStep* UndoStep() const { return CanUndo() ? &FSteps[size_t(FDone - 1)] : nullptr; }
    const TStep* RedoStep() const { return CanRedo() ? &FSteps[size_t(FDone)] : nullptr; }
    // After the store has put a step's tables back.
    void Undone() { if (CanUndo()) --FDone; }
    void Redone() { if (CanRedo()) ++FDone; }
    int Steps() const { return int(FSteps.size()); }

private:
    std::vector<TStep> FSteps;
    int FDone = 0;   // steps done, counted from the start
    int FClean = 0;  // FDone when the plan was last saved; -1 once that state cannot come back
};
