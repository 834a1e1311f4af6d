#include "u.KTCalcs.h"

#include "u.PaymentPlan.h"

#include <QDate>
#include <QLocale>

#include <cmath>

double MonthlyRate(double APR) {
    return APR / 1200;
}

double MinPaymentPlus5(double APR, double Balance) {
    if (APR == 0) return 5;
    return RoundCents(Balance * MonthlyRate(APR) + 5);
}

double MinPaymentPlus1Percent(double APR, double Balance) {
    if (APR == 0) return RoundCents(Balance * 0.01);
    return RoundCents(Balance * MonthlyRate(APR) + Balance * 0.01);
}

QString YrMoText(int Months) {
    QString text;
    const int years = Months / 12, rest = Months % 12;
    if (years > 0) text = QStringLiteral("%1 Yr").arg(years);
    if (rest > 0) {
        if (!text.isEmpty()) text += ' ';
        text += QStringLiteral("%1 Mo").arg(rest);
    }
    return text;
}

QString YearsMonthsText(int Months) {
    QString text;
    const int years = Months / 12, rest = Months % 12;
    if (years > 0)
        text = years == 1 ? QStringLiteral("1 Year") : QStringLiteral("%1 Years").arg(years);
    if (rest > 0) {
        if (!text.isEmpty()) text += ' ';
        text += rest == 1 ? QStringLiteral("1 Month") : QStringLiteral("%1 Months").arg(rest);
    }
    return text;
}

QString PledgeMoneyText(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString WholeNumberText(double value) {
    const double whole = std::round(value);  // halves away from zero
    QString digits = QString::number(std::fabs(whole), 'f', 0);
    for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, ',');
    return (whole < 0 ? QStringLiteral("-") : QString()) + digits;
}

QString DateText(const QDate& date, const QString& format) { return QLocale::c().toString(date, format); }

QString CreditorNameText(const QString& name) {
    constexpr int kLimit = 50;
    // Counted in characters, so that a letter outside the basic plane is never split.
    qsizetype lastKept = 0;  // where character 50 starts: the ellipsis takes its place
    int characters = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].isLowSurrogate()) continue;
        if (++characters == kLimit) lastKept = i;
        if (characters > kLimit) return name.left(lastKept) + QChar(0x2026);
    }
    return name;
}

TScheduleEnd ScheduleEnd(bool minimumSchedule, int owing, int growing) {
    if (owing <= 0) return TScheduleEnd::PaidOff;
    // The Kelvo plan's months at its limit would make it look cheaper than it is: whatever it
    // still owes then, its cost is unknown.
    if (growing > 0 || !minimumSchedule) return TScheduleEnd::NeverPaidOff;
    return TScheduleEnd::Capped;
}
