// Speed of the longest report: the Monthly Payment Report of the large plan (50 debts, one a
// 30-year mortgage), prepared into the page model, and that model written as a PDF.
#include "BenchPlanFile.h"
#include "u.EngineOps.h"
#include "u.ReportPainter.h"
#include "u.Reports.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

using kelvobench::TPlanFile;

const rpt::TContext kContext{QDate(2026, 1, 15), QStringLiteral("Copyright \u00A9 Kelvotech 2024-2026"),
                             QStringLiteral("https://www.kelvotech.example/")};

TSqlConnection& LargePlanWithSchedules() {
    static TPlanFile file(true);
    TSqlConnection& con = file.Con();
    TEngineOps ops(con);
    ops.MinimumPayments(25);
    ops.KelvoPayments();
    return con;
}

void BM_MonthlyPaymentReport_50Debts_PageModel(benchmark::State& state) {
    TSqlConnection& con = LargePlanWithSchedules();
    size_t pages = 0, items = 0;
    for (auto _ : state) {
        const rpt::TDocument doc = PrepareCrossTab(con, TReportKind::MonthlyPayment, kContext);
        pages = doc.Pages.size();
        items = 0;
        for (const rpt::TPage& p : doc.Pages) items += p.Items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["pages"] = double(pages);
    state.counters["items"] = double(items);
}

void BM_MonthlyPaymentReport_50Debts_Pdf(benchmark::State& state) {
    TSqlConnection& con = LargePlanWithSchedules();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("payment.pdf"));
    for (auto _ : state) {
        const rpt::TDocument doc = PrepareCrossTab(con, TReportKind::MonthlyPayment, kContext);
        if (!rpt::WritePdf(doc, file)) state.SkipWithError("PDF not written");
    }
    state.counters["bytes"] = double(QFile(file).size());
}

}  // namespace

BENCHMARK(BM_MonthlyPaymentReport_50Debts_PageModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthlyPaymentReport_50Debts_Pdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Fonts and painting need a GUI application; no window is shown.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
