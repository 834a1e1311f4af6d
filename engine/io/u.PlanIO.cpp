#include "u.PlanIO.h"

#include "u.DebtReduction.h"
#include "u.Sql.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString OrderText(TOrderChoice choice) {
    switch (choice) {
        case TOrderChoice::ocAvalanche:
            return QStringLiteral("Avalanche DESC");
        case TOrderChoice::ocSnowball:
            return QStringLiteral("Snowball DESC");
        case TOrderChoice::ocPriority:
            break;
    }
    return QStringLiteral("Priority");
}

// The stored value as a person reads it in a message.
QString StoredValueText(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("empty");
    if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::LongLong)
        return '"' + v.toString() + '"';
    const double d = v.toDouble();
    if (std::isnan(d)) return QStringLiteral("not a number");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("infinite") : QStringLiteral("minus infinite");
    return QLocale::c().toString(d, std::fabs(d) < 1e15 ? 'f' : 'g', QLocale::FloatingPointShortest);
}

// An amount read from the plan file, refused unless it is a finite number within 0..maximum:
// one bad figure would otherwise run a schedule to its month limit, or a search without end,
// or (below 0) make the plan look paid off.
double CheckedAmount(const TSqlQuery& query, const QString& field, double maximum,
                     const QString& what, const QString& where) {
    const QVariant v = query.FieldValue(field);
    const bool numeric = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
    const double d = numeric ? v.toDouble() : 0;
    if (numeric && std::isfinite(d) && d >= 0 && d <= maximum) return d;
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    throw EEngineError(
        QStringLiteral("The plan cannot be calculated: %1 (%2) must be a number from 0 to %3. "
                       "Correct it in %4.")
            .arg(what, StoredValueText(v), us.toString(maximum, 'f', 0), where));
}

}  // namespace

void LoadPaymentPlan(TSqlConnection& connection, TPaymentPlan& plan, TOrderChoice orderChoice) {
    TSqlQuery qryP(connection);
    qryP.SetSQL(QStringLiteral(
        "SELECT PlanID, PlanName, StartDate, Strategy, PledgeMoney, PlanType FROM Plan"));
    qryP.Open();
    if (qryP.Eof())
        throw EEngineError(QStringLiteral(
            "The open plan has no settings row: start a new plan or open a saved one."));
    plan.PlanId = int(qryP.FieldAsInteger("PlanID"));
    plan.PlanName = qryP.FieldAsString("PlanName");
    const QString startText = qryP.FieldAsString("StartDate");
    plan.StartDate = qryP.FieldAsDate("StartDate");
    plan.Strategy = qryP.FieldAsString("Strategy");
    plan.PledgeMoney = CheckedAmount(qryP, QStringLiteral("PledgeMoney"), kMaxPledge,
                                     QStringLiteral("the pledge money"),
                                     QStringLiteral("the plan settings"));
    plan.PlanType = qryP.FieldAsString("PlanType");
    // Every payment date is stepped from the start date; without one there is no schedule.
    if (!plan.StartDate.isValid())
        throw EEngineError(
            QStringLiteral("The plan's start date \"%1\" is not a date of the form YYYY-MM-DD.")
                .arg(startText));
    if (!StartDateFits(plan.StartDate)) throw EEngineError(StartDateTooLateText(plan.StartDate));

    qryP.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM OneOffPayments"));
    qryP.Open();
    plan.NumOneOffs = int(qryP.FieldAsInteger("n"));
    qryP.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM Debts"));
    qryP.Open();
    plan.NumDebts = int(qryP.FieldAsInteger("n"));

    plan.arrOneOffs.clear();
    if (plan.NumOneOffs > 0) {
        plan.arrOneOffs.reserve(size_t(plan.NumOneOffs));
        qryP.SetSQL(QStringLiteral(
            "SELECT OneOffDate, OneOffPayment FROM OneOffPayments ORDER BY OneOffDate"));
        for (qryP.Open(); !qryP.Eof(); qryP.Next()) {
            const QDate date = qryP.FieldAsDate("OneOffDate");
            // A payment on no day of the calendar would fall in no month and vanish unseen.
            if (!date.isValid())
                throw EEngineError(
                    QStringLiteral("The plan cannot be calculated: the date of a one-off payment (%1) is not a "
                                   "day of the calendar. Correct it in the one-off payments.")
                        .arg(StoredValueText(qryP.FieldValue(QStringLiteral("OneOffDate")))));
            const QString name =
                QStringLiteral("the one-off payment of %1").arg(date.toString(QStringLiteral("MM/dd/yyyy")));
            plan.arrOneOffs.push_back(
                {date, CheckedAmount(qryP, QStringLiteral("OneOffPayment"), kMaxOneOff, name,
                                     QStringLiteral("the one-off payments"))});
        }
        plan.NumOneOffs = int(plan.arrOneOffs.size());
    }

    plan.arrDebts.clear();
    if (plan.NumDebts <= 0) return;
    plan.arrDebts.reserve(size_t(plan.NumDebts));
    qryP.SetSQL(QStringLiteral("SELECT Priority, DebtType, CreditorName, APR, Balance, Payment, "
                               "OMI, Snowball, Avalanche "
                               "FROM Debts ORDER BY ") +
                OrderText(orderChoice) + ';');
    for (qryP.Open(); !qryP.Eof(); qryP.Next()) {
        TDebts d;
        d.Priority = int(qryP.FieldAsFloat("Priority"));  // one decimal in the table; whole here
        d.DebtType = qryP.FieldAsString("DebtType");
        d.CreditorName = qryP.FieldAsString("CreditorName");
        const QString debt = QStringLiteral("of the debt \"%1\"").arg(d.CreditorName);
        const QString editor = QStringLiteral("the debts editor");
        d.APR = CheckedAmount(qryP, QStringLiteral("APR"), kMaxAPR, "the APR " + debt, editor);
        d.Balance = CheckedAmount(qryP, QStringLiteral("Balance"), kMaxBalance,
                                  "the balance " + debt, editor);
        d.Payment = CheckedAmount(qryP, QStringLiteral("Payment"), kMaxPayment,
                                  "the payment " + debt, editor);
        d.OMI = qryP.FieldAsFloat("OMI");
        d.Snowball = qryP.FieldAsFloat("Snowball");
        d.Avalanche = qryP.FieldAsFloat("Avalanche");
        plan.arrDebts.push_back(std::move(d));
    }
    plan.NumDebts = int(plan.arrDebts.size());
}

void PreparePaymentPlan(TSqlConnection& connection, TPaymentPlan& plan) {
    LoadPaymentPlan(connection, plan, TOrderChoice::ocPriority);
    InitializeWorkArrays(plan);
}

namespace {

// The UTF-8 form of the creditor names, converted once per name rather than once per row: the
// rows of one debt share their name, and follow each other in the minimum-payment schedule.
class TNameBytes {
public:
    const QByteArray& Of(const QString& name) {
        if (FLast < FNames.size() && Same(name, FNames[FLast].first)) return FNames[FLast].second;
        for (FLast = 0; FLast < FNames.size(); ++FLast)
            if (Same(name, FNames[FLast].first)) return FNames[FLast].second;
        if (FNames.size() >= 64) {  // more names than debts: no cache worth keeping
            FOther = name.toUtf8();
            return FOther;
        }
        FNames.emplace_back(name, name.toUtf8());
        return FNames.back().second;
    }

private:
    // The same text shared by copies of one name; another copy of the text merely misses.
    static bool Same(const QString& a, const QString& b) {
        return a.constData() == b.constData() && a.size() == b.size();
    }
    std::vector<std::pair<QString, QByteArray>> FNames;
    size_t FLast = 0;
    QByteArray FOther;
};

// What the dashboard reads of a result table, taken from the rows as they are written: the
// interest summed in table order and rounded by the database's own ROUND, the largest payment
// number, the latest date. Where the database could read back anything else (a SQLite that sums
// with error compensation, a whole sum beyond exact doubles, a date whose text does not sort like
// the date), the figures are read back from the table instead.
class TWrittenFigures {
public:
    void Add(double interest, int number, const QDate& date) {
        FSum += interest;
        FExact = FExact && std::fabs(FSum) < 9007199254740992.0;  // 2^53
        FMonths = std::max(FMonths, number);
        const qint64 day = date.toJulianDay();  // an invalid date's is out of any range
        FSortsAsText = FSortsAsText && day >= FirstISODay() && day <= LastISODay();
        FLastDay = std::max(FLastDay, day);
        ++FRows;
    }
    TScheduleFigures Figures(TSqlConnection& connection,
                             TScheduleFigures (TDebtReduction::*readBack)()) const {
        if (!SqlSumAddsInOrder() || !FExact || !FSortsAsText)
            return (TDebtReduction(connection).*readBack)();
        TScheduleFigures f;
        if (FRows == 0) return f;
        TSqlQuery round(connection);
        round.SetSQL(QStringLiteral("SELECT ROUND( :s )"));
        round.Bind(QStringLiteral(":s"), FSum);
        round.Open();
        f.Interest = round.FieldValue(0).toDouble();
        f.Months = FMonths;
        f.LastDateText = FormatISODate(QDate::fromJulianDay(FLastDay));
        return f;
    }

private:
    // Dates written as four-digit years, whose texts sort as the dates do.
    static qint64 FirstISODay() {
        static const qint64 day = QDate(1, 1, 1).toJulianDay();
        return day;
    }
    static qint64 LastISODay() {
        static const qint64 day = QDate(9999, 12, 31).toJulianDay();
        return day;
    }
    double FSum = 0;
    bool FExact = true;
    bool FSortsAsText = true;
    int FMonths = 0;
    qint64 FLastDay = std::numeric_limits<qint64>::min();
    qsizetype FRows = 0;
};

}  // namespace

void WriteMinPaymentsTable(TSqlConnection& connection, const TMinPmtArray& rows,
                           TScheduleFigures* figures) {
    TSqlTransaction transaction(connection);
    connection.ExecSQL(QStringLiteral("DELETE FROM tblMinPaymentsFromArray;"));
    TSqlInsert insert(
        connection,
        QStringLiteral(
            "INSERT INTO tblMinPaymentsFromArray ( CreditorName, Debt, PmtNumber, PmtDate, "
            "Balance, Payment, Interest, Principal, NewBalance ) VALUES ( :cn, :dt, :pn, :pd, "
            ":bal, :pmt, :int, :pri, :nbal );"));
    TNameBytes names;
    TWrittenFigures written;
    for (const TMinimumPayments& r : rows) {
        if (figures) written.Add(r.Interest, r.PmtNumber, r.PmtDate);
        const QByteArray& name = names.Of(r.CreditorName);
        insert.BindText(1, name);
        insert.BindInteger(2, r.Debt + 1);
        insert.BindInteger(3, r.PmtNumber);
        insert.BindDate(4, r.PmtDate);
        insert.BindFloat(5, r.Balance);
        insert.BindFloat(6, r.Payment);
        insert.BindFloat(7, r.Interest);
        insert.BindFloat(8, r.Principal);
        insert.BindFloat(9, r.NewBalance);
        insert.AddRow();
    }
    insert.Finish();
    transaction.Commit();
    if (figures) *figures = written.Figures(connection, &TDebtReduction::FiguresMinPmt);
}

void WriteKTPaymentsTable(TSqlConnection& connection, const TPaymentPlan& plan,
                          TScheduleFigures* figures) {
    TSqlTransaction transaction(connection);
    connection.ExecSQL(QStringLiteral("DELETE FROM tblKTPaymentsFromArray;"));
    TSqlInsert insert(
        connection,
        QStringLiteral(
            "INSERT INTO tblKTPaymentsFromArray ( RecordNum, PaymentNumber, PaymentDate, Priority, "
            "CreditorName, StartBalance, PaymentAmount, Interest, Principal, NewBalance ) VALUES ( "
            ":rn, :pn, :pd, :pri, :cn, :sb, :pa, :in, :pr, :nb );"));
    TNameBytes names;
    TWrittenFigures written;
    for (const TKTPayment& r : plan.KTPayments) {
        if (figures) written.Add(r.Interest, r.PaymentNumber, r.PaymentDate);
        const QByteArray& name = names.Of(r.CreditorName);
        insert.BindInteger(1, r.RecordNum);
        insert.BindInteger(2, r.PaymentNumber);
        insert.BindDate(3, r.PaymentDate);
        insert.BindInteger(4, r.Priority);
        insert.BindText(5, name);
        insert.BindFloat(6, r.StartBalance);
        insert.BindFloat(7, r.PaymentAmount);
        insert.BindFloat(8, r.Interest);
        insert.BindFloat(9, r.Principal);
        insert.BindFloat(10, r.NewBalance);
        insert.AddRow();
    }
    insert.Finish();
    transaction.Commit();
    if (figures) *figures = written.Figures(connection, &TDebtReduction::FiguresKelvo);
}
