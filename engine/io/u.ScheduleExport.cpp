#include "u.ScheduleExport.h"

#include "u.Csv.h"
#include "u.PaymentPlan.h"
#include "u.Sql.h"

#include <QDir>
#include <QSaveFile>

namespace {

QString Amount(double value) {
    return QString::number(value == 0 ? 0.0 : value, 'f', 2);  // no "-0.00"
}

// One schedule's rows; the columns are the Kelvo table's, the minimum table mapped onto them.
void AppendRows(TSqlConnection& connection, const QString& schedule, const QString& sql,
                QString& out) {
    TSqlQuery q(connection);
    q.SetSQL(sql);
    const QString scheduleCell = CsvText(schedule);
    int record = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        out += scheduleCell + ',' + QString::number(++record) + ',' +
               QString::number(q.FieldAsInteger("Number")) + ',' + q.FieldAsString("Date") + ',' +
               QString::number(q.FieldAsInteger("Priority")) + ',' +
               CsvText(q.FieldAsString("CreditorName")) + ',' +
               Amount(q.FieldAsFloat("StartBalance")) + ',' + Amount(q.FieldAsFloat("Payment")) +
               ',' + Amount(q.FieldAsFloat("Interest")) + ',' +
               Amount(q.FieldAsFloat("Principal")) + ',' + Amount(q.FieldAsFloat("NewBalance")) +
               QStringLiteral("\r\n");
    }
}

}  // namespace

QByteArray SchedulesCsv(TSqlConnection& connection) {
    QString out = QStringLiteral(
        "Schedule,RecordNum,PaymentNumber,PaymentDate,Priority,CreditorName,StartBalance,"
        "PaymentAmount,Interest,Principal,NewBalance\r\n");
    AppendRows(connection, QStringLiteral("Minimum payments"),
               QStringLiteral("SELECT PmtNumber AS Number, PmtDate AS Date, Debt AS Priority, "
                              "CreditorName, Balance AS StartBalance, Payment, Interest, "
                              "Principal, NewBalance FROM tblMinPaymentsFromArray ORDER BY rowid;"),
               out);
    AppendRows(connection, QStringLiteral("Kelvo plan"),
               QStringLiteral("SELECT PaymentNumber AS Number, PaymentDate AS Date, Priority, "
                              "CreditorName, StartBalance, PaymentAmount AS Payment, Interest, "
                              "Principal, NewBalance FROM tblKTPaymentsFromArray "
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
