// The plan summary: the figures of the dashboard and the reports, each read afresh from the
// working and result tables by its own query.
#pragma once

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

class TSqlConnection;
class TSqlQuery;

// A debt that a schedule stops on with money still owed: it reached the schedule's limit (500
// payments of its own, or 1000 months of the Kelvo plan) without being paid off.
struct TUnpaidDebt {
    QString CreditorName;
    double FirstInterest = 0;  // interest of its first month
    double LastPayment = 0;    // what it paid in the last month of the schedule
    double LastInterest = 0;   // interest charged in that month
    double NewBalance = 0;     // still owed when the schedule stopped
};

// What the dashboard reads of one schedule, in one pass over its table: the same values as the
// interest, months and debt-free date figures of that schedule read one by one.
struct TScheduleFigures {
    double Interest = 0;
    int Months = 0;
    QString LastDateText;  // the latest payment date as stored; empty for an empty table
};

struct TSchedulesFigures {
    TScheduleFigures MinPmt, Kelvo;
};

class TDebtReduction {
public:
    explicit TDebtReduction(TSqlConnection& connection);
    ~TDebtReduction();
    TDebtReduction(const TDebtReduction&) = delete;
    TDebtReduction& operator=(const TDebtReduction&) = delete;

    int DebtCount();
    double TotalDebt();
    double InterestMinPmt();
    double InterestKelvo();
    double InterestSaved();
    int MonthsMinPmt();
    int MonthsKelvo();
    int MonthsSaved();
    QDate DebtFreeDateMinPmt();
    QDate DebtFreeDateKelvo();
    QString YearsMonths();
    QString YrMo();

    TScheduleFigures FiguresMinPmt();
    TScheduleFigures FiguresKelvo();

    // The debts each schedule stops on unpaid, in payoff order; empty for a plan that ends.
    std::vector<TUnpaidDebt> UnpaidDebtsMinPmt();
    std::vector<TUnpaidDebt> UnpaidDebtsKelvo();

    // "YYYY-MM-DD" to a date; anything else raises "Invalid date format: " with the text.
    static QDate ParseISODate(const QString& text);

private:
    QVariant FirstValue(const QString& sql, const QVariant& noRow);
    TScheduleFigures Figures(const QString& sql);
    std::vector<TUnpaidDebt> UnpaidDebts(const QString& lastRowsSql, const QString& firstRowSql);

    std::unique_ptr<TSqlQuery> FQuery;
};
