// Both payoff schedules of the open plan as one CSV file for a spreadsheet: the rows of the two
// result tables under one header, a first column telling which schedule a row belongs to.
#pragma once

#include <QByteArray>
#include <QString>

class TSqlConnection;

// The CSV text of the result tables as they stand (UTF-8 with a byte-order mark, so spreadsheets
// read names such as "Kohl’s" right): Schedule, Month (1 for the plan's first month, in both
// schedules), Date (YYYY-MM-DD), Creditor, Starting balance, Payment, Interest, Principal and
// Ending balance, amounts with two decimals.
QByteArray SchedulesCsv(TSqlConnection& connection);

// Writes SchedulesCsv to path in one piece: the old file stays as it was unless the whole new one
// was written. Throws EEngineError naming the file and the reason.
void WriteSchedulesCsv(TSqlConnection& connection, const QString& path);
