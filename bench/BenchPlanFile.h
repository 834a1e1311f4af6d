// The plans the benchmarks run on: the template database in a temporary folder with "Sample 3"
// open in its working tables, or that plan replaced by 50 debts.
#pragma once

#include "dm.SQLite.h"
#include "u.PlanIO.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

namespace kelvobench {

// A plan database file in a temporary folder, with one plan open in its working tables.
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
    TdmSQLite& Store() { return *FStore; }

    TPaymentPlan Loaded() {
        TPaymentPlan plan;
        PreparePaymentPlan(Con(), plan);
        return plan;
    }

private:
    // 49 cards and store accounts of every size plus a 30-year mortgage, with one-offs.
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

}  // namespace kelvobench
