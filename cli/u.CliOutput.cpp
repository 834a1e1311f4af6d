/*
 * Turns numbers, texts and QVariant values into JSON and CSV text for the command output.
 * NumberText gives one spelling of a double, which JsonValue and CsvField both use, so a figure
 * reads the same in either format. TJsonObject collects key and value pairs in order and prints
 * them on one line or indented. JsonRows and CsvRows write a table of rows, given as QVariant
 * cells under named columns.
 */
#include "u.CliOutput.h"

#include "u.Csv.h"

#include <charconv>
#include <cmath>

QString NumberText(double value) {
    // JSON has no NaN or infinity, so such values become null; in CSV that is the field text
    // "null".
    if (!std::isfinite(value)) return QStringLiteral("null");
    if (value == 0) return QStringLiteral("0");  // also for -0
    // The shortest form alone would write 100000 as "1e+05": whole numbers, and the fractions a
    // person reads (cents, rates), are written out in full; only the tiniest keep an exponent.
    const double magnitude = std::fabs(value);
    const bool whole = std::trunc(value) == value;
    // With no precision given, to_chars writes the shortest form that reads back exactly: 100000
    // gives "100000" and 0.25 gives "0.25". A non-whole value below 1e-6, such as 1e-7, takes the
    // general form, "1e-07".
    const auto format = whole || magnitude >= 1e-6 ? std::chars_format::fixed : std::chars_format::general;
    char buffer[400];  // the longest fixed form of a double: 309 digits and a sign
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString JsonString(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '"':
                out += QLatin1String("\\\"");
                break;
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            default:
                if (c.unicode() < 0x20)
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    out += '"';
    return out;
}

QString JsonArray(const QStringList& items) { return '[' + items.join(QStringLiteral(", ")) + ']'; }

QString JsonStrings(const QStringList& texts) {
    QStringList items;
    items.reserve(texts.size());
    for (const QString& text : texts) items << JsonString(text);
    return JsonArray(items);
}

QString JsonValue(const QVariant& value) {
    if (value.isNull()) return QStringLiteral("null");
    switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return QString::number(value.toLongLong());
        case QMetaType::Double:
            return NumberText(value.toDouble());
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        // Any other type, including unsigned and other numeric types, is written as the quoted
        // text of toString().
        default:
            return JsonString(value.toString());
    }
}

QString CsvField(const QVariant& value) {
    // A null value is an empty field, not the "null" the JSON writers give.
    if (value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return QString::number(value.toLongLong());
        case QMetaType::Double:
            return NumberText(value.toDouble());
        // Bools and everything else go through CsvText as text.
        default:
            break;
    }
    return CsvText(value.toString());  // the one spelling of every CSV the program writes
}

TJsonObject& TJsonObject::Add(const QString& key, const QVariant& value) {
    return AddRaw(key, JsonValue(value));
}

// `json` is inserted exactly as given, so the caller must supply valid JSON text.
TJsonObject& TJsonObject::AddRaw(const QString& key, const QString& json) {
    // Pairs keep their order, and a repeated key is stored again rather than replaced.
    FItems.emplace_back(key, json);
    return *this;
}

QString TJsonObject::Text(const QString& indent) const {
    if (FItems.empty()) return QStringLiteral("{}");
    QStringList parts;
    for (const auto& [key, json] : FItems) parts << JsonString(key) + QStringLiteral(": ") + json;
    // With no indent the object is printed on one line. With an indent each pair is on its own
    // line after `indent`, but raw nested values are not indented again.
    if (indent.isEmpty()) return '{' + parts.join(QStringLiteral(", ")) + '}';
    return QStringLiteral("{\n") + indent + parts.join(",\n" + indent) + QStringLiteral("\n}");
}

QString JsonRows(const QStringList& columns, const std::vector<std::vector<QVariant>>& rows) {
    if (rows.empty()) return QStringLiteral("[]");
    QString out = QStringLiteral("[\n");
    for (size_t r = 0; r < rows.size(); ++r) {
        TJsonObject object;
        // Each row must have at least as many cells as there are columns; cells past the last
        // column are ignored.
        for (int c = 0; c < columns.size(); ++c) object.Add(columns[c], rows[r][size_t(c)]);
        // Each row is one compact object on its own line, and only the last has no trailing comma.
        out += QStringLiteral("  ") + object.Text() +
               (r + 1 < rows.size() ? QStringLiteral(",\n") : QStringLiteral("\n"));
    }
    return out + ']';
}

QString CsvRows(const QStringList& columns, const std::vector<std::vector<QVariant>>& rows) {
    QStringList header;
    // Column names go through CsvField too, so the header is quoted the same way as the data.
    for (const QString& c : columns) header << CsvField(c);
    QString out = header.join(',') + '\n';
    for (const auto& row : rows) {
        QStringList fields;
        // Every cell of a row is written whatever the column count; with no rows only the header
        // line is output.
        for (const QVariant& v : row) fields << CsvField(v);
        out += fields.join(',') + '\n';
    }
    return out;
}
