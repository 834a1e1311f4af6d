// Speed of the payoff engine on the sample plan of the template database and on a large
// generated plan: the schedules in memory, the Goalpost search, and a full dashboard refresh
// (both schedules computed and written to a database file in one commit, then every figure the
// dashboard shows, taken as the dashboard takes them, turned into its text).
#include "BenchPlanFile.h"
#include "u.DashboardTexts.h"
#include "u.EngineOps.h"
#include "u.PlanIO.h"
#include "u.Schedules.h"
#include "u.StrategyCompare.h"

#include <benchmark/benchmark.h>

namespace {

using kelvobench::TPlanFile;

TPlanFile& SampleFile() {
    static TPlanFile file(false);
    return file;
}

TPlanFile& LargeFile() {
    static TPlanFile file(true);
    return file;
}

void KelvoSchedule(benchmark::State& state, TPlanFile& file) {
    TPaymentPlan plan = file.Loaded();
    for (auto _ : state) {
        InitializeWorkArrays(plan);
        DoKelvoCalculations(plan, 0, false, true);
        benchmark::DoNotOptimize(plan.KTPayments.Count());
    }
    state.counters["rows"] = plan.KTPayments.Count();
    state.counters["months"] = plan.NumMonths;
}

void MinimumSchedule(benchmark::State& state, TPlanFile& file) {
    const TPaymentPlan plan = file.Loaded();
    int rows = 0;
    for (auto _ : state) {
        const TMinPmtArray result = ComputeMinimumPayments(plan, 25);
        rows = result.Count();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

void Goalpost(benchmark::State& state, TPlanFile& file, int months) {
    TPaymentPlan plan = file.Loaded();
    TGoalpostResult result;
    for (auto _ : state) {
        result = GoalpostSearch(plan, months);
        benchmark::DoNotOptimize(
            result.MonthsReached);  // an int: the double form of this helper miscompiles here
    }
    state.counters["pledge"] = result.PledgeMoney;
    state.counters["trials"] = result.LoopCount;
}

// What the dashboard does on every refresh.
void DashboardRefresh(benchmark::State& state, TPlanFile& file) {
    TEngineOps ops(file.Con());
    for (auto _ : state) {
        const TSchedulesFigures figures = ops.BothSchedules(25);
        benchmark::DoNotOptimize(MakeDashboardTexts(file.Con(), figures).KelvoDebtFreeDate);
    }
}

// What Compare strategies computes before its dialog opens: the plan read from the file, then
// the minimum schedule and each strategy's Kelvo schedule in memory.
void Compare(benchmark::State& state, TPlanFile& file) {
    size_t rows = 0;
    for (auto _ : state) {
        TPaymentPlan plan;
        LoadPaymentPlan(file.Con(), plan, TOrderChoice::ocPriority);
        rows = CompareStrategies(plan, 25).Rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["strategies"] = double(rows);
}

void BM_KelvoSchedule_SamplePlan(benchmark::State& state) {
    KelvoSchedule(state, SampleFile());
}
void BM_MinimumSchedule_SamplePlan(benchmark::State& state) {
    MinimumSchedule(state, SampleFile());
}
void BM_Goalpost_SamplePlan_60Months(benchmark::State& state) {
    Goalpost(state, SampleFile(), 60);
}
void BM_DashboardRefresh_SamplePlan_FileDb(benchmark::State& state) {
    DashboardRefresh(state, SampleFile());
}
void BM_KelvoSchedule_50Debts(benchmark::State& state) {
    KelvoSchedule(state, LargeFile());
}
void BM_MinimumSchedule_50Debts(benchmark::State& state) {
    MinimumSchedule(state, LargeFile());
}
void BM_Goalpost_50Debts_60Months(benchmark::State& state) {
    Goalpost(state, LargeFile(), 60);
}
void BM_DashboardRefresh_50Debts_FileDb(benchmark::State& state) {
    DashboardRefresh(state, LargeFile());
}

void BM_CompareStrategies_SamplePlan(benchmark::State& state) {
    Compare(state, SampleFile());
}
void BM_CompareStrategies_50Debts(benchmark::State& state) {
    Compare(state, LargeFile());
}

}  // namespace

BENCHMARK(BM_KelvoSchedule_SamplePlan);
BENCHMARK(BM_MinimumSchedule_SamplePlan);
BENCHMARK(BM_Goalpost_SamplePlan_60Months)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DashboardRefresh_SamplePlan_FileDb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KelvoSchedule_50Debts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinimumSchedule_50Debts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Goalpost_50Debts_60Months)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardRefresh_50Debts_FileDb)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CompareStrategies_SamplePlan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompareStrategies_50Debts)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
