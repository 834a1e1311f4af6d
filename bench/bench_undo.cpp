// One edit of the 50-debt plan as a step of the history, and its undo: undo puts the rows the
// step changed back in one transaction and must cost no more than the step itself.
#include "BenchPlanFile.h"

#include <benchmark/benchmark.h>

namespace {

using kelvobench::TPlanFile;

int RowidOf(TSqlConnection& con, const QString& creditor) {
    TSqlQuery q(con);
    q.SetSQL("SELECT rowid FROM Debts WHERE CreditorName = :c;");
    q.Bind(":c", creditor);
    q.Open();
    return int(q.FieldAsInteger("rowid"));
}

// The edits measured: a debt changed (all debts renumbered) and the pledge (the plan row only).
void DoStep(TdmSQLite& store, int rowid, int i, bool debt) {
    if (debt)
        store.UpdateDebt(rowid, {"Credit Card", "Creditor 7", 9.9 + i % 7, 5000.0 + i % 13, 200}, "Avalanche DESC");
    else
        store.SetPledgeMoney(300 + i % 97 + 1);
}

// The step: the tables read before and after, the edit, the history entry. Its undo runs
// untimed so the history stays one step long.
void Step(benchmark::State& state, bool debt) {
    TPlanFile file(true);
    TdmSQLite& store = file.Store();
    const int rowid = RowidOf(file.Con(), "Creditor 7");
    int i = 0;
    for (auto _ : state) {
        DoStep(store, rowid, ++i, debt);
        state.PauseTiming();
        store.Undo();
        state.ResumeTiming();
    }
}

// The undo of that step; the redo that sets the next one up runs untimed.
void Undo(benchmark::State& state, bool debt) {
    TPlanFile file(true);
    TdmSQLite& store = file.Store();
    DoStep(store, RowidOf(file.Con(), "Creditor 7"), 1, debt);
    for (auto _ : state) {
        store.Undo();
        state.PauseTiming();
        store.Redo();
        state.ResumeTiming();
    }
}

void DebtStep(benchmark::State& state) { Step(state, true); }
void DebtUndo(benchmark::State& state) { Undo(state, true); }
void PledgeStep(benchmark::State& state) { Step(state, false); }
void PledgeUndo(benchmark::State& state) { Undo(state, false); }

}  // namespace

BENCHMARK(DebtStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(DebtUndo)->Unit(benchmark::kMicrosecond);
BENCHMARK(PledgeStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(PledgeUndo)->Unit(benchmark::kMicrosecond);
