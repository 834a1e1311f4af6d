// Text output of kelvo-cli: JSON and CSV values written the same way everywhere. Numbers take
// the shortest decimal form that reads back as the same double; whole numbers print without a
// fraction.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

QString NumberText(double value);
QString JsonString(const QString& text);
// Values already written as JSON, as a JSON array on one line.
QString JsonArray(const QStringList& items);
// Texts as a JSON array of strings on one line.
QString JsonStrings(const QStringList& texts);
// A database value as JSON: integer, number, string or null.
QString JsonValue(const QVariant& value);
// A database value as a CSV field: quoted only when it must be, and a text that a spreadsheet
// would run as a formula made harmless. Every CSV the program writes goes through it.
QString CsvField(const QVariant& value);

// A JSON object whose keys keep the order they were added in.
class TJsonObject {
public:
    TJsonObject& Add(const QString& key, const QVariant& value);
    TJsonObject& AddRaw(const QString& key, const QString& json);
    QString Text(const QString& indent = QString()) const;  // one line when indent is empty

private:
    std::vector<std::pair<QString, QString>> FItems;
};

// Rows of named columns, as a JSON array of objects or as CSV with a header line.
QString JsonRows(const QStringList& columns, const std::vector<std::vector<QVariant>>& rows);
QString CsvRows(const QStringList& columns, const std::vector<std::vector<QVariant>>& rows);
