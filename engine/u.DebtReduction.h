// The plan summary: the figures of the dashboard and the reports, each read afresh from the
// working and result tables by its own query.
#pragma once

#include <QDate>
#include <QString>

#include <memory>

class TSqlConnection;
class TSqlQuery;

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

    // "YYYY-MM-DD" to a date; anything else raises "Invalid date format: " with the text.
    static QDate ParseISODate(const QString& text);

private:
    QVariant FirstValue(const QString& sql, const QVariant& noRow);

    std::unique_ptr<TSqlQuery> FQuery;
};
