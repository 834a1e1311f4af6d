// The dashboard refresh as the person waits for it, on the offscreen platform: both schedules
// computed and written to a database file, every figure read back, every label, warning and
// chart updated, and the tab painted.
#include "dm.SQLite.h"
#include "f.DebtReduction.h"
#include "u.DashboardTexts.h"
#include "u.AppInfo.h"
#include "u.EngineOps.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// The template database in a temporary folder with "Sample 3" open, or a plan of 50 debts.
class TPlanFile {
public:
    explicit TPlanFile(bool largePlan) {
        const QString path = FDir.filePath("KelvoStd.db");
        QFile::copy(":/STARTUP_DB", path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        FStore = std::make_unique<TdmSQLite>(path);
        FStore->CopyPlanFromHist(3);
        if (largePlan) FillLargePlan();
    }
    TSqlConnection& Con() { return FStore->conSQLite; }

private:
    // 49 cards of every size plus a 30-year mortgage, with one-offs (as the engine benchmarks).
    void FillLargePlan() {
        TSqlTransaction transaction(Con());
        TSqlQuery q(Con());
        q.SetSQL(
            "DELETE FROM Debts; DELETE FROM OneOffPayments; UPDATE Plan SET PledgeMoney = 300;");
        q.ExecSQL();
        std::vector<std::vector<QVariant>> rows;
        for (int i = 1; i <= 49; ++i) {
            const double balance = 400 + (i * 7919) % 9600;
            const double apr = 8.9 + (i * 37) % 21;
            const double payment =
                std::ceil(balance * apr / 1200 + balance * (0.01 + (i % 4) * 0.005));
            rows.push_back(
                {i, QString("Credit Card"), QString("Creditor %1").arg(i), apr, balance, payment});
        }
        rows.push_back({50, QString("Loan"), QString("Mortgage"), 6.0, 250000.0, 1498.88});
        q.ExecArray(
            "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) "
            "VALUES (:p, :t, :c, :a, :b, :m);",
            rows);
        q.SetSQL(
            "INSERT INTO OneOffPayments (OneOffDate, OneOffPayment) VALUES ('2026-03-15', 1500), "
            "('2027-03-15', 1500), ('2028-03-15', 1500);");
        q.ExecSQL();
        transaction.Commit();
    }

    QTemporaryDir FDir;
    std::unique_ptr<TdmSQLite> FStore;
};

void WholeRefresh(benchmark::State& state, bool largePlan) {
    TPlanFile file(largePlan);
    TEngineOps engine(file.Con());
    TfDebtReduction dashboard(engine);
    dashboard.resize(974 - 240, 547 - 60);
    dashboard.show();
    for (auto _ : state) {
        dashboard.UpdateDataLabels();
        QCoreApplication::processEvents();  // the charts lay out their new values
        dashboard.repaint();
    }
    state.counters["months"] = dashboard.Texts().BarMonthsKelvo;
}

// Only the figures read back and turned into texts, the schedules already in their tables.
void Texts(benchmark::State& state, bool largePlan) {
    TPlanFile file(largePlan);
    TEngineOps engine(file.Con());
    engine.MinimumPayments(25);
    engine.KelvoPayments();
    for (auto _ : state) benchmark::DoNotOptimize(MakeDashboardTexts(file.Con()).lblR3C6);
}

void BM_DashboardTexts_SamplePlan(benchmark::State& state) {
    Texts(state, false);
}
void BM_DashboardTexts_50Debts(benchmark::State& state) {
    Texts(state, true);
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
