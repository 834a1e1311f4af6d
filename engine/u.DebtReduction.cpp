/*
 * Each summary figure comes from one scalar query on a single owned query object. FirstValue runs
 * the SQL and returns the first column of the first row, or its fallback when no row comes back.
 * Its guard closes the query on every exit, including a throw, so the next figure can reuse the
 * query. The "saved" figures and the years-and-months texts each call two base figures and
 * subtract them, so each one costs two queries. Dates are read as text and checked by
 * ParseISODate.
 */
#include "u.DebtReduction.h"

#include "u.KTCalcs.h"
#include "u.PaymentPlan.h"
#include "u.Sql.h"

#include <cmath>

namespace {

// Closes the query however the read ends.
struct TCloseGuard {
    TSqlQuery& query;
    ~TCloseGuard() { query.Close(); }
};

}  // namespace

TDebtReduction::TDebtReduction(TSqlConnection& connection)
    : FQuery(std::make_unique<TSqlQuery>(connection)) {}

TDebtReduction::~TDebtReduction() = default;

QVariant TDebtReduction::FirstValue(const QString& sql, const QVariant& noRow) {
    // Declared before the query is opened, so the query is closed on return and on a throw alike.
    TCloseGuard guard{*FQuery};
    FQuery->SetSQL(sql);
    FQuery->Open();
    // Aggregate queries give one row even on an empty table, with NULL in it, so this fallback
    // rarely applies; the COALESCE calls cover that case.
    if (FQuery->Eof()) return noRow;
    return FQuery->FieldValue(0);
}

int TDebtReduction::DebtCount() {
    return FirstValue(QStringLiteral("SELECT MAX( rowid ) FROM Debts"), 0).toInt();
}

double TDebtReduction::TotalDebt() {
    // The sum of the balances as a whole number, the fraction dropped.
    const QVariant sum = FirstValue(QStringLiteral("SELECT SUM( Balance ) FROM Debts"), 0);
    // SUM gives an integer when every balance is whole and a real number otherwise; a real sum is
    // truncated, so 1234.56 becomes 1234.
    return sum.typeId() == QMetaType::Double ? std::trunc(sum.toDouble())
                                             : double(sum.toLongLong());
}

double TDebtReduction::InterestMinPmt() {
    return FirstValue(
               QStringLiteral(
                   "SELECT ROUND( COALESCE( SUM( Interest ),0) ) FROM tblMinPaymentsFromArray"),
               0)
        .toDouble();
}

double TDebtReduction::InterestKelvo() {
    return FirstValue(
               QStringLiteral(
                   "SELECT COALESCE(ROUND( SUM( Interest ) ),0) FROM tblKTPaymentsFromArray"),
               0)
        .toDouble();
}

double TDebtReduction::InterestSaved() {
    return InterestMinPmt() - InterestKelvo();
}

int TDebtReduction::MonthsMinPmt() {
    return FirstValue(
               QStringLiteral("SELECT COALESCE(MAX(PmtNumber),0) FROM tblMinPaymentsFromArray"), 0)
        .toInt();
}

int TDebtReduction::MonthsKelvo() {
    return FirstValue(
               QStringLiteral("SELECT COALESCE(MAX(PaymentNumber),0) FROM tblKTPaymentsFromArray"),
               0)
        .toInt();
}

int TDebtReduction::MonthsSaved() {
    return MonthsMinPmt() - MonthsKelvo();
}

QDate TDebtReduction::DebtFreeDateMinPmt() {
    return ParseISODate(
        FirstValue(
            QStringLiteral("SELECT CAST( MAX( PmtDate ) as TEXT) FROM tblMinPaymentsFromArray"),
            "1900-01-01")
            .toString());
}

QDate TDebtReduction::DebtFreeDateKelvo() {
    return ParseISODate(
        FirstValue(QStringLiteral("SELECT MAX( PaymentDate ) FROM tblKTPaymentsFromArray;"),
                   "1900-01-01")
            .toString());
}

QString TDebtReduction::YearsMonths() {
    // Computes the same difference as MonthsSaved, then formats it.
    return YearsMonthsText(MonthsMinPmt() - MonthsKelvo());
}

QString TDebtReduction::YrMo() {
    return YrMoText(MonthsMinPmt() - MonthsKelvo());
}

QDate TDebtReduction::ParseISODate(const QString& text) {
    const QDate date = ::ParseISODate(text);
    if (!date.isValid()) throw EEngineError(QStringLiteral("Invalid date format: %1").arg(text));
    return date;
}
