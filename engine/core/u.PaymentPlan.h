// The payoff engine's in-memory plan: the records every schedule works on, the money rounding,
// the month stepping, and the small routines that prepare a loaded plan for a schedule run.
// Nothing here touches widgets or the database.
#pragma once

#include <QDate>
#include <QString>

#include <cmath>
#include <stdexcept>
#include <vector>

// An error of the engine that the user can act on (an impossible goal, a damaged plan row).
class EEngineError : public std::runtime_error {
public:
    explicit EEngineError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// Limits of the schedules.
constexpr int kMaxMinimumPayments = 500;  // payments per debt in the minimum-payment schedule
constexpr int kMaxKelvoMonths = 1000;     // months of the accelerated schedule

// The latest first day of a start month: a schedule runs at most kMaxKelvoMonths months (the
// minimum-payment one fewer), and every date it writes must stay within the year 9999, the last
// that a stored YYYY-MM-DD date (and its order as text) can hold. One month to spare.
inline QDate LatestStartMonth() { return QDate(9999, 12, 1).addMonths(-kMaxKelvoMonths); }
// Whether a start date leaves room for the longest schedule; the message says why when it does not.
bool StartDateFits(const QDate& start);
QString StartDateTooLateText(const QDate& start);

// The largest amounts the editors accept, and so the largest a plan may hold: beyond them the
// schedules lose their cents and the searches their end.
constexpr double kMaxAPR = 60;
constexpr double kMaxBalance = 1000000000;
constexpr double kMaxPayment = 1000000000;
constexpr double kMaxOneOff = 1000000;
constexpr double kMaxPledge = 999999999999999;  // the pledge field's 15 digits

// The money rounding as the rule states it: to the cent, halves away from zero, in double
// precision: trunc(x / 0.01 ± 0.5) * 0.01. The division and the multiplication are part of the
// rule, so 1.005 gives 1.00 (1.005 is stored a hair below) while 91.095 gives 91.10.
inline double RoundCentsByDivision(double x) {
    const double f = 1.0 / (10.0 * 10.0);
    if (x >= 0) return std::trunc(x / f + 0.5) * f;
    return std::trunc(x / f - 0.5) * f;
}

// RoundCentsByDivision, double for double, without the division where that provably changes
// nothing. Let f be the double nearest 0.01 (2.1e-17 relatively above it), w = x / f and y = x * 100
// as the machine gives them. Both are correctly rounded values of numbers 2.1e-17 apart
// relatively, so |y - w| < (2.1e-17 + 2 * 2^-53) |w| < 2.5e-4 while |w| < 1e12. Adding and taking
// away 1.5 * 2^52 rounds y to its nearest whole number t (below 2^51 the sum's last place is 1).
// When y lies within 0.499 of t, w lies within 0.49925 of it, so trunc(w + 0.5) is t, and the rule
// gives t * f, the same double (for x < 0 the rule is the mirror image, -0.0 included). Otherwise
// x is next to a half cent (or huge, or not a number) and the division decides. Money amounts are
// sums of cents almost everywhere, where y sits on a whole number, so the division is left to a
// few interest amounts in a thousand.
inline double RoundCents(double x) {
    const double y = x * 100.0;
    if (std::fabs(y) < 1e12) {
        constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52
        const double t = (y + kShift) - kShift;
        if (std::fabs(y - t) < 0.5 - 1e-3) {  // y - t is exact
            const double r = t * (1.0 / (10.0 * 10.0));
            return x >= 0 ? r : -std::fabs(r);  // -0.0 for a tiny negative x, as the rule gives
        }
    }
    return RoundCentsByDivision(x);
}

// Steps a payment date one month on: the same day number in the next month, clamped to that
// month's last day. Applied to the previous date, so a 31st that dropped to the 28th stays there.
QDate NextPaymentDate(const QDate& date);

// A date walked month by month without the cost of a calendar conversion at every step.
class TMonthCursor {
public:
    explicit TMonthCursor(const QDate& start);
    void Advance();
    QDate Date() const { return FDate; }
    int Year() const { return FYear; }
    int Month() const { return FMonth; }
    int MonthKey() const { return FYear * 12 + FMonth; }

private:
    int FYear = 0, FMonth = 0, FDay = 0;
    QDate FDate;
};

struct TOneOffs {
    QDate OneOffDate;
    double OneoffPayment = 0;
};

struct TDebts {
    int Priority = 0;
    QString DebtType;
    QString CreditorName;
    double APR = 0;
    double Balance = 0;
    double Payment = 0;
    double OMI = 0;
    double Snowball = 0;
    double Avalanche = 0;
};

struct TKTDebts {
    int RecordNum = 0;
    int Priority = 0;
    QString CreditorName;
    QDate PmtDate;
    double A = 0;  // APR in percent
    double B = 0;  // starting balance
    double P = 0;  // regular payment
    double C = 0;
    double R = 0;
};

struct TKTPmtBal {
    int RecordNum = 0;
    int PaymentNumber = 0;
    int Priority = 0;
    QString CreditorName;
    QDate PmtDate;
    double PrevPmt = 0;
    double WorkPmt = 0;
    double PrevBal = 0;
    double WorkBal = 0;
};

struct TMinimumPayments {
    QString CreditorName;
    int Debt = 0;  // 0-based place in payoff order
    int PmtNumber = 0;
    QDate PmtDate;
    double Balance = 0;
    double Payment = 0;
    double Interest = 0;
    double Principal = 0;
    double NewBalance = 0;
};

struct TKTPayment {
    int RecordNum = 0;
    int PaymentNumber = 0;
    QDate PaymentDate;
    int Priority = 0;
    QString CreditorName;
    double StartBalance = 0;
    double PaymentAmount = 0;
    double Interest = 0;
    double Principal = 0;
    double NewBalance = 0;
};

// A row buffer with the engine's growth rule: once the next index passes 90 % of the room, the
// room doubles (2 x (room - 1)); an empty buffer grows to its default room. Trim() ends it at
// exactly the rows written. Rows of an earlier run stay made until Trim(), and a new row takes
// the place of an old one where there is one: a schedule run again on the same plan then
// overwrites rows whose names are already the right ones, instead of freeing and making them.
template <typename T>
class TRowBuffer {
public:
    explicit TRowBuffer(int emptyRoom) : FEmptyRoom(emptyRoom) {}

    // Empties the buffer and gives it room for `room` rows.
    void Reset(int room) {
        FCount = 0;
        SetRoom(room);
    }
    // Appends a row; answers true when the room had to grow first (then Room() is the new room).
    bool Append(T&& row) {
        const bool grown = MakeRoom();
        if (FCount < FRows.size())
            FRows[FCount] = std::move(row);
        else
            FRows.push_back(std::move(row));
        ++FCount;
        return grown;
    }
    // Appends a row to be filled in place: a blank one, or one of an earlier run whose every
    // field the caller sets.
    T& Next() {
        MakeRoom();
        if (FCount == FRows.size()) FRows.emplace_back();
        return FRows[FCount++];
    }
    // Makes space for `rows` rows at once, where a run can tell how many it may write: the
    // room the growth rule reports stays as it is, only the copying as it grows is saved.
    void Reserve(size_t rows) { FRows.reserve(rows); }
    void Trim() {
        FRows.erase(FRows.begin() + std::ptrdiff_t(FCount), FRows.end());
        FRoom = int(FCount);
        FLastBeforeGrowth = FRoom <= 0 ? -1 : int((FRoom - 1) * 0.9);
    }

    int Room() const { return FRoom; }
    int Count() const { return int(FCount); }
    bool Empty() const { return FCount == 0; }
    const T& operator[](int i) const { return FRows[size_t(i)]; }
    const T& Last() const { return FRows[FCount - 1]; }
    typename std::vector<T>::const_iterator begin() const { return FRows.begin(); }
    typename std::vector<T>::const_iterator end() const {
        return FRows.begin() + std::ptrdiff_t(FCount);
    }

private:
    bool MakeRoom() {
        const int next = int(FCount);
        if (next <= FLastBeforeGrowth) return false;
        if (FRoom <= 0)
            FRoom = FEmptyRoom;
        else
            FRoom = 2 * (FRoom - 1);
        SetRoom(FRoom);
        return true;
    }
    void SetRoom(int room) {
        FRoom = room;
        FLastBeforeGrowth = room <= 0 ? -1 : int((room - 1) * 0.9);
        FRows.reserve(size_t(room > 0 ? room : 0));
    }

    std::vector<T> FRows;  // the rows, then those of an earlier run not yet written over
    size_t FCount = 0;     // the rows of this run
    int FRoom = 0;
    int FLastBeforeGrowth = -1;  // the last index that fits before the room grows
    int FEmptyRoom;
};

constexpr int kMinPmtInitialRoom = 500;
constexpr int kKTPaymentsInitialRoom = 250;

class TMinPmtArray : public TRowBuffer<TMinimumPayments> {
public:
    TMinPmtArray() : TRowBuffer(500) {}
};

class TKTPayments : public TRowBuffer<TKTPayment> {
public:
    TKTPayments() : TRowBuffer(100) {}
};

struct TPaymentPlan {
    int PlanId = 0;
    QString PlanName;
    QDate StartDate;
    QString Strategy;
    double PledgeMoney = 0;
    QString PlanType;
    int NumOneOffs = 0;
    int NumDebts = 0;
    int NumMonths = 0;
    // What is still owed when the accelerated schedule stops: 0 unless the month limit ended it.
    double RemainingBalance = 0;
    std::vector<TOneOffs> arrOneOffs;
    std::vector<TDebts> arrDebts;
    std::vector<TKTDebts> TempKTDebts;
    std::vector<TKTPmtBal> TempKTPmtBal;
    TKTPayments KTPayments;
};

// The figures DoKelvoCalculations shows on the developer panel.
struct TPlanFields {
    int NumDebts = 0;
    double PledgeMoney = 0;
    QString PlanType;
    QDate StartDate;
    double TotalBalance = 0;
    double TotalPayment = 0;
    QString Strategy;
};

// The developer panel as the engine sees it. The engine calls it only when one is given; the
// searches' trial runs and the benchmarks run without one.
class IEngineObserver {
public:
    virtual ~IEngineObserver() = default;
    virtual void ClearMemo() = 0;
    virtual void AddMemoLine(const QString& line) = 0;
    virtual void ShowPlanFields(const TPlanFields& fields) = 0;
    // After each logged operation, also one that ended by an error.
    virtual void OperationEnded() {}
};

// The ORDER BY text of a payoff strategy: "Avalanche DESC", "Snowball DESC", else "Priority".
QString OrderByForStrategy(const QString& strategy);

// Builds the work arrays from arrDebts and empties KTPayments with room for 250 rows. Running
// it again on a loaded plan restores the start state exactly.
void InitializeWorkArrays(TPaymentPlan& plan);

// Sums of the starting balances and the regular payments, rounded to the cent at every step.
void GetPlanTotals(const TPaymentPlan& plan, double& totalBalance, double& totalPayment);

// Plain sum of the one-off payments dated in the same month and year as date.
double GetOneOffsForMonth(const TPaymentPlan& plan, const QDate& date);

// Texts of the engine log and the developer panel: numbers in the general floating-point form
// of the user's locale, dates in its short format.
QString EngineFloatText(double value);
QString EngineDateText(const QDate& date);
