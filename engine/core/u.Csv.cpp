/*
 * Spells one CSV text cell: a formula-like start gets an apostrophe, then a comma, quote or line
 * break makes the cell quoted, with inner quotes doubled.
 */
#include "u.Csv.h"

QString CsvText(QString text) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front())) text.prepend('\'');
    if (text.contains(',') || text.contains('"') || text.contains('\n') || text.contains('\r')) {
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        text = '"' + text + '"';
    }
    return text;
}
