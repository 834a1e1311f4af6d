#include "u.ScheduleExport.h"

#include "u.Csv.h"
#include "u.PaymentPlan.h"
#include "u.Sql.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>

namespace {

QString Amount(double value) {
    return QString::number(value == 0 ? 0.0 : value, 'f', 2);  // no "-0.00"
}

// The plan's first month; the month column counts from it.
QDate PlanStart(TSqlConnection& connection) {
    TSqlQuery q(connection);
    q.SetSQL(QStringLiteral("SELECT StartDate FROM Plan LIMIT 1;"));
    q.Open();
    return q.Eof() ? QDate() : q.FieldAsDate(QStringLiteral("StartDate"));
}

// One schedule's rows. The minimum table numbers each debt's payments on its own and the Kelvo
// table numbers months, so the month is taken from the date for both: the same month has the
// same number in both schedules.
void AppendRows(TSqlConnection& connection, const QString& schedule, const QDate& start, const QString& sql,
                QString& out) {
    TSqlQuery q(connection);
    q.SetSQL(sql);
    const QString scheduleCell = CsvText(schedule);
    for (q.Open(); !q.Eof(); q.Next()) {
        const QDate date = q.FieldAsDate(QStringLiteral("Date"));
        const int month = start.isValid() && date.isValid()
                              ? (date.year() - start.year()) * 12 + date.month() - start.month() + 1
                              : q.FieldAsInteger("Number");
        out += scheduleCell + ',' + QString::number(month) + ',' + date.toString(Qt::ISODate) + ',' +
               CsvText(q.FieldAsString("CreditorName")) + ',' + Amount(q.FieldAsFloat("StartBalance")) + ',' +
               Amount(q.FieldAsFloat("Payment")) + ',' + Amount(q.FieldAsFloat("Interest")) + ',' +
               Amount(q.FieldAsFloat("Principal")) + ',' + Amount(q.FieldAsFloat("NewBalance")) +
               QStringLiteral("\r\n");
    }
}

}  // namespace

QByteArray SchedulesCsv(TSqlConnection& connection) {
    // Heads a person reads; kelvo-cli's schedule keeps the tables' own column names for scripts.
    QString out = QStringLiteral(
        "Schedule,Month,Date,Creditor,Starting balance,Payment,Interest,Principal,Ending balance\r\n");
    const QDate start = PlanStart(connection);
    AppendRows(connection, QStringLiteral("Minimum payments"), start,
               QStringLiteral("SELECT PmtNumber AS Number, PmtDate AS Date, CreditorName, Balance AS StartBalance, "
                              "Payment, Interest, Principal, NewBalance FROM tblMinPaymentsFromArray ORDER BY rowid;"),
               out);
    AppendRows(connection, QStringLiteral("Kelvo plan"), start,
               QStringLiteral("SELECT PaymentNumber AS Number, PaymentDate AS Date, CreditorName, StartBalance, "
                              "PaymentAmount AS Payment, Interest, Principal, NewBalance FROM tblKTPaymentsFromArray "
                              "ORDER BY RecordNum;"),
               out);
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

void WriteSchedulesCsv(TSqlConnection& connection, const QString& path) {
    const QByteArray bytes = SchedulesCsv(connection);
    QSaveFile file(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EEngineError(
            QStringLiteral("The schedules could not be saved as %1: %2").arg(shown, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EEngineError(QStringLiteral("The schedules could not be saved as %1: %2")
                               .arg(shown, file.errorString()));
}
