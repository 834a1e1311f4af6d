// The dashboard refresh as the person waits for it, on the offscreen platform: both schedules
// computed and written to a database file, every figure read back, every label, warning and
// chart updated, and the tab painted.
#include "BenchPlanFile.h"
#include "f.DebtReduction.h"
#include "u.AppInfo.h"
#include "u.DashboardTexts.h"
#include "u.EngineOps.h"
#include "u.PlanResults.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

using kelvobench::TPlanFile;

// The tab's size in the first window (1070 x 601), and in the smallest the window allows
// (926 x 520), where the page is taller than the tab and scrolls.
constexpr QSize kFirstWindowTab(830, 520);
constexpr QSize kSmallestWindowTab(686, 440);

// The dashboard on a plan file, shown at the size of its tab.
struct TShownDashboard {
    explicit TShownDashboard(bool largePlan, QSize size = kFirstWindowTab)
        : file(largePlan), engine(file.Con()), results(engine), dashboard(engine, results) {
        dashboard.resize(size);
        dashboard.show();
    }
    TPlanFile file;
    TEngineOps engine;
    TPlanResults results;
    TfDebtReduction dashboard;
};

void WholeRefresh(benchmark::State& state, bool largePlan) {
    TShownDashboard shown(largePlan);
    TfDebtReduction& dashboard = shown.dashboard;
    for (auto _ : state) {
        dashboard.UpdateDataLabels();
        QCoreApplication::processEvents();  // the charts lay out their new values
        dashboard.repaint();
    }
    state.counters["months"] = dashboard.Texts().BarMonthsKelvo;
}

// One step of a drag of the pledge slider: every figure recomputed in memory for the new pledge
// (and the three of the "What would more do?" line), every label, both charts and the warning
// strip updated, and the tab painted. The thumb travels to and fro over the whole scale.
void DragStep(benchmark::State& state, bool largePlan, QSize size = kFirstWindowTab) {
    TShownDashboard shown(largePlan, size);
    TfDebtReduction& dashboard = shown.dashboard;
    dashboard.UpdateDataLabels();  // the plan read once, as when the tab is shown
    TPledgeSlider& slider = *dashboard.sldPledge;
    slider.setSliderDown(true);
    int position = 0, step = 97;
    for (auto _ : state) {
        position += step;
        if (position <= 0 || position >= TPledgeSlider::kPositions) step = -step;
        slider.setValue(position);
        // The labels and charts take their new values and the whole tab is painted once, as the
        // window system's next frame would paint it.
        dashboard.update();
        QCoreApplication::processEvents();
    }
    slider.setSliderDown(false);
    state.counters["maxPledge"] = slider.MaximumPledge();
}

// Only the figures read back and turned into texts, the schedules already in their tables.
void Texts(benchmark::State& state, bool largePlan) {
    TPlanFile file(largePlan);
    TEngineOps engine(file.Con());
    engine.MinimumPayments(25);
    engine.KelvoPayments();
    for (auto _ : state) benchmark::DoNotOptimize(MakeDashboardTexts(file.Con()).KelvoDebtFreeDate);
}

void BM_DashboardTexts_SamplePlan(benchmark::State& state) {
    Texts(state, false);
}
void BM_DashboardTexts_50Debts(benchmark::State& state) {
    Texts(state, true);
}
void BM_DragStep_SamplePlan(benchmark::State& state) {
    DragStep(state, false);
}
void BM_DragStep_50Debts(benchmark::State& state) {
    DragStep(state, true);
}
void BM_DragStep_SamplePlan_SmallestWindow(benchmark::State& state) {
    DragStep(state, false, kSmallestWindowTab);
}
void BM_DashboardWholeRefresh_SamplePlan(benchmark::State& state) {
    WholeRefresh(state, false);
}
void BM_DashboardWholeRefresh_50Debts(benchmark::State& state) {
    WholeRefresh(state, true);
}

}  // namespace

BENCHMARK(BM_DashboardTexts_SamplePlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardTexts_50Debts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep_SamplePlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep_50Debts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep_SamplePlan_SmallestWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardWholeRefresh_SamplePlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardWholeRefresh_50Debts)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TAppinfo::MinPmtAllowed = 25;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
