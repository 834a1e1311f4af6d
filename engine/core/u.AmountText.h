// Reading an amount typed into an entry field, the same way in every locale: a point before the
// decimals, and a comma only where it separates a group of three digits ("1,234.56"). A text
// that could mean something else ("1234,56", "12,50"), that holds any other character ("1e308",
// "12a") or that lies outside the field's limits is refused with a message saying what the
// field takes; nothing is cut, rounded or dropped to make it fit.
#pragma once

#include <QString>

#include <optional>

struct TAmountField {
    QString Name;        // as the messages name it, e.g. "balance"
    double Minimum = 0;
    double Maximum = 0;  // at most 15 digits before the point
    int Decimals = 0;    // digits allowed after the point; 0 for whole currency units
};

enum class TAmountProblem { None, Blank, NotANumber, Comma, Decimals, TooLarge, TooSmall };

struct TTypedAmount {
    std::optional<double> Value;  // set when the text is accepted
    TAmountProblem Problem = TAmountProblem::None;
    QString Message;              // the "Sorry, ..." refusal when it is not
};

TTypedAmount ReadTypedAmount(const QString& typed, const TAmountField& field);

// "1,234,567.00": an amount in the form the entry fields show and read, whatever the locale.
QString AmountFieldText(double value, int decimals);
