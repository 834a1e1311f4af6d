/*
 * Reads the dashboard's figures from the Debts table and from the two result tables,
 * tblMinPaymentsFromArray and tblKTPaymentsFromArray, through one TSqlQuery owned by the object.
 * Every method sets new SQL on that same query. TCloseGuard closes the query when the read ends,
 * also when it ends by an exception, so the next method starts on a closed query. Single values
 * come through FirstValue. The Figures methods read a schedule's interest, months and last date in
 * one query. The UnpaidDebts methods collect the debts still owed at a schedule's limit, then read
 * each one's first interest.
 */
#include "u.DebtReduction.h"

#include "u.KTCalcs.h"
#include "u.PaymentPlan.h"
#include "u.Sql.h"

#include <cmath>

namespace {

// Closes the query however the read ends.
struct TCloseGuard {
    // Holds a reference only, so the query must outlive the guard; each guard here is a local
    // inside a method of the object that owns the query.
    TSqlQuery& query;
    ~TCloseGuard() { query.Close(); }
};

}  // namespace

TDebtReduction::TDebtReduction(TSqlConnection& connection)
    : FQuery(std::make_unique<TSqlQuery>(connection)) {}

TDebtReduction::~TDebtReduction() = default;

// Returns column 0 of the first row, or noRow when the query returns no row at all.
QVariant TDebtReduction::FirstValue(const QString& sql, const QVariant& noRow) {
    TCloseGuard guard{*FQuery};
    FQuery->SetSQL(sql);
    FQuery->Open();
    if (FQuery->Eof()) return noRow;
    return FQuery->FieldValue(0);
}

int TDebtReduction::DebtCount() {
    // The highest rowid in Debts is taken as the number of debts.
    return FirstValue(QStringLiteral("SELECT MAX( rowid ) FROM Debts"), 0).toInt();
}

double TDebtReduction::TotalDebt() {
    // The sum of the balances as a whole number, the fraction dropped.
    const QVariant sum = FirstValue(QStringLiteral("SELECT SUM( Balance ) FROM Debts"), 0);
    // A fractional sum is truncated toward zero, so 1234.99 becomes 1234; an integer sum is read
    // as a 64-bit value.
    return sum.typeId() == QMetaType::Double ? std::trunc(sum.toDouble())
                                             : double(sum.toLongLong());
}

double TDebtReduction::InterestMinPmt() {
    // An empty table gives 0, and the sum is rounded to whole units; InterestKelvo places COALESCE
    // and ROUND the other way round, which yields the same value.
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
    // Runs two separate queries, for example 5400 - 3100 = 2300; the result is negative when the
    // Kelvo schedule costs more interest.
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
    // The 1900-01-01 fallback applies only when the query returns no row.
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
    // Months saved, for example 60 - 42 = 18, passed to YearsMonthsText; YrMo below passes the
    // same difference to YrMoText.
    return YearsMonthsText(MonthsMinPmt() - MonthsKelvo());
}

QString TDebtReduction::YrMo() {
    return YrMoText(MonthsMinPmt() - MonthsKelvo());
}

// Columns are read by position as interest, months and last date; with no row, every figure keeps
// the default of TScheduleFigures.
TScheduleFigures TDebtReduction::Figures(const QString& sql) {
    TCloseGuard guard{*FQuery};
    FQuery->SetSQL(sql);
    FQuery->Open();
    TScheduleFigures f;
    if (FQuery->Eof()) return f;
    f.Interest = FQuery->FieldValue(0).toDouble();
    f.Months = FQuery->FieldValue(1).toInt();
    f.LastDateText = FQuery->FieldValue(2).toString();
    return f;
}

// The expressions of InterestMinPmt, MonthsMinPmt and DebtFreeDateMinPmt, in one scan.
TScheduleFigures TDebtReduction::FiguresMinPmt() {
    return Figures(QStringLiteral(
        "SELECT ROUND( COALESCE( SUM( Interest ),0) ), COALESCE(MAX(PmtNumber),0), "
        "CAST( MAX( PmtDate ) as TEXT) FROM tblMinPaymentsFromArray"));
}

// The expressions of InterestKelvo, MonthsKelvo and DebtFreeDateKelvo, in one scan.
TScheduleFigures TDebtReduction::FiguresKelvo() {
    return Figures(QStringLiteral(
        "SELECT COALESCE(ROUND( SUM( Interest ) ),0), COALESCE(MAX(PaymentNumber),0), "
        "MAX( PaymentDate ) FROM tblKTPaymentsFromArray"));
}

std::vector<TUnpaidDebt> TDebtReduction::UnpaidDebts(const QString& lastRowsSql,
                                                     const QString& firstRowSql) {
    std::vector<TUnpaidDebt> debts;
    // The keys are kept beside the debts so the second pass can bind each debt's own key.
    std::vector<QVariant> keys;
    {
        // The first result is read to the end and closed by this guard at the end of the block,
        // before the loop below reuses the same query for each debt.
        TCloseGuard guard{*FQuery};
        FQuery->SetSQL(lastRowsSql);
        for (FQuery->Open(); !FQuery->Eof(); FQuery->Next()) {
            TUnpaidDebt d;
            d.CreditorName = FQuery->FieldAsString(QStringLiteral("CreditorName"));
            d.LastPayment = FQuery->FieldAsFloat(QStringLiteral("Payment"));
            d.LastInterest = FQuery->FieldAsFloat(QStringLiteral("Interest"));
            d.NewBalance = FQuery->FieldAsFloat(QStringLiteral("NewBalance"));
            keys.push_back(FQuery->FieldValue(QStringLiteral("DebtKey")));
            debts.push_back(std::move(d));
        }
    }
    // One query per unpaid debt; a debt whose first row is not found keeps the default
    // FirstInterest.
    for (size_t i = 0; i < debts.size(); ++i) {
        TCloseGuard guard{*FQuery};
        FQuery->SetSQL(firstRowSql);
        FQuery->Bind(QStringLiteral(":dk"), keys[i]);
        FQuery->Open();
        if (!FQuery->Eof()) debts[i].FirstInterest = FQuery->FieldAsFloat(QStringLiteral("Interest"));
    }
    return debts;
}

// A debt can only be left owing at the schedule's limit, so only the rows at the limit are read:
// a plan that ends costs one scan that finds nothing.
std::vector<TUnpaidDebt> TDebtReduction::UnpaidDebtsMinPmt() {
    // Minimum-payment rows are matched through the Debt column, and a debt's first interest comes
    // from its row with PmtNumber 1.
    return UnpaidDebts(
        QStringLiteral("SELECT Debt AS DebtKey, CreditorName, Payment, Interest, NewBalance "
                       "FROM tblMinPaymentsFromArray WHERE PmtNumber = %1 AND NewBalance > 0 "
                       "ORDER BY Debt;")
            .arg(kMaxMinimumPayments),
        QStringLiteral("SELECT Interest FROM tblMinPaymentsFromArray WHERE Debt = :dk AND "
                       "PmtNumber = 1;"));
}

std::vector<TUnpaidDebt> TDebtReduction::UnpaidDebtsKelvo() {
    // Kelvo rows are matched through Priority; the first interest comes from the row with the
    // lowest RecordNum, and the debts are listed in RecordNum order.
    return UnpaidDebts(
        QStringLiteral("SELECT Priority AS DebtKey, CreditorName, PaymentAmount AS Payment, "
                       "Interest, NewBalance FROM tblKTPaymentsFromArray WHERE PaymentNumber = %1 "
                       "AND NewBalance > 0 ORDER BY RecordNum;")
            .arg(kMaxKelvoMonths),
        QStringLiteral("SELECT Interest FROM tblKTPaymentsFromArray WHERE Priority = :dk "
                       "ORDER BY RecordNum LIMIT 1;"));
}

QDate TDebtReduction::ParseISODate(const QString& text) {
    const QDate date = ::ParseISODate(text);
    // A text that does not parse as a date stops the read with an EEngineError that quotes the
    // text.
    if (!date.isValid()) throw EEngineError(QStringLiteral("Invalid date format: %1").arg(text));
    return date;
}
