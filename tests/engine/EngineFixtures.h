// Plans for the engine tests, built in memory the way the loader builds them from the database.
#pragma once

#include "u.PaymentPlan.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace enginetest {

inline TDebts Debt(int priority, const QString& type, const QString& name, double apr,
                   double balance, double payment) {
    TDebts d;
    d.Priority = priority;
    d.DebtType = type;
    d.CreditorName = name;
    d.APR = apr;
    d.Balance = balance;
    d.Payment = payment;
    d.OMI = RoundCents(balance * apr / 1200);  // the database's one month of interest, to the cent
    return d;
}

inline TPaymentPlan Plan(const std::vector<TDebts>& debts, const QDate& start = QDate(2025, 6, 1),
                         double pledge = 0, const QString& type = QStringLiteral("Immediate"),
                         const std::vector<TOneOffs>& oneOffs = {}) {
    TPaymentPlan p;
    p.PlanId = 0;
    p.PlanName = QStringLiteral("Test");
    p.StartDate = start;
    p.Strategy = QStringLiteral("Custom");
    p.PledgeMoney = pledge;
    p.PlanType = type;
    p.arrDebts = debts;
    p.arrOneOffs = oneOffs;
    p.NumDebts = int(debts.size());
    p.NumOneOffs = int(oneOffs.size());
    InitializeWorkArrays(p);
    return p;
}

// "Sample 3" of the template database.
inline TPaymentPlan SamplePlan(bool withOneOffs = true,
                               const QString& type = QStringLiteral("Immediate")) {
    std::vector<TOneOffs> oneOffs;
    if (withOneOffs) oneOffs = {{QDate(2026, 3, 30), 500}, {QDate(2027, 3, 30), 500}};
    return Plan(
        {Debt(1, "Loan", "Mom & Dad", 0, 500, 50), Debt(2, "Credit Card", "Kohl's", 21, 3415, 95),
         Debt(3, "Credit Card", "MasterCard", 19.8, 1705, 49),
         Debt(4, "Credit Card", "Discover", 17.9, 3781, 95),
         Debt(5, "Credit Card", "Visa", 12.9, 2341, 70),
         Debt(6, "Loan", "My House", 2.4, 179000, 1800)},
        QDate(2025, 6, 1), 232, type, oneOffs);
}

inline double Uniform(QRandomGenerator& rng, double lowest, double highest) {
    return lowest + rng.bounded(highest - lowest);
}

// A random plan of 1 to 30 debts: cards and loans, both plan types, sometimes one-offs, and
// payments anywhere from just above a month's interest to a good share of the balance.
inline TPaymentPlan RandomPlan(QRandomGenerator& rng) {
    const int count = 1 + int(rng.bounded(30));
    std::vector<TDebts> debts;
    for (int i = 0; i < count; ++i) {
        const bool loan = rng.bounded(3) == 0;
        const double apr =
            rng.bounded(5) == 0 ? 0 : std::round(rng.bounded(3000.0)) / 100;  // 0 .. 30 %
        const double balance = std::round(Uniform(rng, 50.0, loan ? 60000.0 : 8000.0) * 100) / 100;
        const double interest = balance * apr / 1200;
        double payment;
        switch (rng.bounded(3)) {
            case 0:  // barely above the interest: a long schedule
                payment = std::ceil(interest + 1 + rng.bounded(5.0));
                break;
            case 1:
                payment = std::ceil(interest + balance * Uniform(rng, 0.005, 0.03));
                break;
            default:
                payment = std::ceil(interest + balance * Uniform(rng, 0.03, 0.3));
        }
        debts.push_back(Debt(i + 1, loan ? "Loan" : "Credit Card",
                             QStringLiteral("Creditor %1").arg(i + 1), apr, balance, payment));
    }
    QDate start(2025, 1 + int(rng.bounded(12)), 1);
    const int day =
        rng.bounded(4) == 0 ? 31 : 1 + int(rng.bounded(31));  // the 31st often, for the date rule
    start = start.addDays(std::min(day, start.daysInMonth()) - 1);
    std::vector<TOneOffs> oneOffs;
    if (rng.bounded(2) == 0) {
        const int n = 1 + int(rng.bounded(4));
        for (int i = 0; i < n; ++i)
            oneOffs.push_back({start.addMonths(int(rng.bounded(62)) - 2),
                               std::round(Uniform(rng, 10.0, 3000.0))});
        std::sort(oneOffs.begin(), oneOffs.end(),
                  [](const TOneOffs& a, const TOneOffs& b) { return a.OneOffDate < b.OneOffDate; });
    }
    const double pledge = rng.bounded(3) == 0 ? 0 : std::round(rng.bounded(500.0));
    return Plan(debts, start, pledge,
                rng.bounded(2) ? QStringLiteral("Deferred") : QStringLiteral("Immediate"), oneOffs);
}

// Collects what the engine shows on its developer panel.
class TRecordingObserver : public IEngineObserver {
public:
    QStringList Lines;
    QList<TPlanFields> Fields;
    void ClearMemo() override { Lines.clear(); }
    void AddMemoLine(const QString& line) override { Lines << line; }
    void ShowPlanFields(const TPlanFields& fields) override { Fields << fields; }
};

inline qint64 Cents(double amount) {
    return std::llround(amount * 100);
}

}  // namespace enginetest
