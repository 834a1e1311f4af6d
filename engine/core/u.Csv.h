// CSV cells as every CSV the program writes spells them.
#pragma once

#include <QString>

// A text cell: quoted only when it must be, and a text that a spreadsheet would run as a formula
// (=HYPERLINK(...), @SUM(...), a leading +, -, tab or CR) made harmless with a leading
// apostrophe, which shows it as the text it is. Numbers are written by their callers and stay
// numbers.
QString CsvText(QString text);
