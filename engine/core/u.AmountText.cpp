/*
 * Turns a typed amount into a number by one fixed form whatever the locale, and turns a number
 * back into that form. ReadTypedAmount trims the text, then checks its shape, its comma groups,
 * its decimals and its count of whole digits, converts it and checks the field's limits. The first
 * check that fails sets a problem and a message through the refuse or outside lambdas, and returns
 * with Value unset. AmountFieldText writes the limits in those messages, so a message shows them
 * in the same form the field reads.
 */
#include "u.AmountText.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// Beyond 15 digits a double no longer holds every whole number, and no field goes that far.
constexpr int kMaxWholeDigits = 15;

// For 2 decimals the example reads "1,234.56"; for 0 or fewer it asks for whole digits only.
QString FormText(int decimals) {
    if (decimals <= 0)
        return QStringLiteral("whole digits, with a comma only between thousands, for example 1,234");
    return QStringLiteral("digits, with a comma only between thousands and a point before at most %1 "
                          "decimals, for example 1,234.%2")
        .arg(decimals)
        .arg(QStringLiteral("56789").left(decimals));
}

}  // namespace

QString AmountFieldText(double value, int decimals) {
    // US English with 'f' puts commas between thousands and a point before the decimals: 1234567
    // with 2 decimals gives "1,234,567.00".
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us.toString(value, 'f', decimals);
}

TTypedAmount ReadTypedAmount(const QString& typed, const TAmountField& field) {
    TTypedAmount result;
    const QString text = typed.trimmed();
    // The limits are shown as whole numbers: a Maximum of 1000000000 reads "1,000,000,000".
    const QString minText = AmountFieldText(field.Minimum, 0), maxText = AmountFieldText(field.Maximum, 0);
    const QString range = QStringLiteral("from %1 to %2").arg(minText, maxText);
    // Keeps the given first line and adds a second that names the form and the range the field
    // takes.
    auto refuse = [&](TAmountProblem problem, const QString& first) {
        result.Problem = problem;
        result.Message = first + QStringLiteral("\r\nPlease enter %1, %2.").arg(FormText(field.Decimals), range);
        return result;
    };
    // Names the limit that was crossed: the Maximum when tooLarge, else the Minimum.
    auto outside = [&](bool tooLarge) {
        result.Problem = tooLarge ? TAmountProblem::TooLarge : TAmountProblem::TooSmall;
        result.Message = QStringLiteral("Sorry, the %1 can't be %2 than %3.\r\nPlease enter a value %4.")
                             .arg(field.Name, tooLarge ? QStringLiteral("more") : QStringLiteral("less"),
                                  tooLarge ? maxText : minText, range);
        return result;
    };

    if (text.isEmpty()) {
        result.Problem = TAmountProblem::Blank;
        result.Message = QStringLiteral("Sorry, we can't accept a blank value.\r\nPlease enter a value and try again.");
        return result;
    }
    const QString notANumber = QStringLiteral("Sorry, \"%1\" is not a number we can accept for the %2.").arg(text, field.Name);

    // The shape first, with nothing but ASCII digits, commas, one point and a leading minus.
    static const QRegularExpression shape(QStringLiteral("^(-?)([0-9,]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch()) return refuse(TAmountProblem::NotANumber, notANumber);
    // "-1,234.5" gives "-", "1,234" and "5"; "1." matches with an empty fraction and is read as 1.
    const bool negative = !m.captured(1).isEmpty();
    QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (whole.contains(',')) {
        // A comma anywhere else may be someone's decimal comma: "1234,56" and "12,50" are refused,
        // never read as 123456 and 1250.
        static const QRegularExpression grouped(QStringLiteral("^[0-9]{1,3}(?:,[0-9]{3})+$"));
        // Groups of exactly three after a first group of one to three: "1,234,567" passes, while
        // "12,50" and ",123" fail.
        if (!grouped.match(whole).hasMatch())
            return refuse(TAmountProblem::Comma,
                          QStringLiteral("Sorry, \"%1\" is not a number we can accept for the %2: a comma may "
                                         "only separate thousands.")
                              .arg(text, field.Name));
        whole.remove(',');
    }
    // ".", "-" and "-." match the shape but hold no digit.
    if (whole.isEmpty() && fraction.isEmpty()) return refuse(TAmountProblem::NotANumber, notANumber);
    // Trailing zeros count: "12.500" is refused when the field takes 2 decimals.
    if (fraction.size() > field.Decimals)
        return refuse(TAmountProblem::Decimals,
                      field.Decimals <= 0
                          ? QStringLiteral("Sorry, the %1 is a whole amount: we can't accept \"%2\".").arg(field.Name, text)
                          : QStringLiteral("Sorry, the %1 takes at most %2 decimals: we can't accept \"%3\".")
                                .arg(field.Name)
                                .arg(field.Decimals)
                                .arg(text));

    // Leading zeros are skipped but the last digit is kept, so "000123" counts 3 digits and "0"
    // counts 1.
    int first = 0;
    while (first < whole.size() - 1 && whole[first] == '0') ++first;
    // Too many digits is judged without converting: a positive text is too large, a negative one
    // too small.
    if (whole.size() - first > kMaxWholeDigits) return outside(!negative);

    bool ok = false;
    QString number = whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!fraction.isEmpty()) number += '.' + fraction;
    double value = number.toDouble(&ok);  // never the locale's format
    // A value that fails to convert, or that converts to infinity or not-a-number, is refused as
    // not a number.
    if (!ok || !std::isfinite(value)) return refuse(TAmountProblem::NotANumber, notANumber);
    if (negative) value = -value;
    if (value == 0) value = 0;  // no "-0"
    if (value > field.Maximum) return outside(true);
    // The sign is applied first, so with a Minimum of 0 the text "-5" is refused as too small.
    if (value < field.Minimum) return outside(false);
    result.Value = value;
    return result;
}
