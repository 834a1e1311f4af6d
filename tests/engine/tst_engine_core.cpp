// The calculation core: money rounding, payment dates, both schedules, the pledge searches and
// the small calculations, checked against worked figures and over generated plans.
#include "EngineFixtures.h"
#include "ReferenceSchedule.h"
#include "u.KTCalcs.h"
#include "u.PledgeSearch.h"
#include "u.Schedules.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace enginetest;

namespace {

// Adds each row's unrounded Interest in row order; callers round the total before comparing, so
// the drift that comes from summing doubles cannot decide a test.
double InterestSum(const TMinPmtArray& rows) {
    double sum = 0;
    for (const auto& r : rows) sum += r.Interest;
    return sum;
}

// The same sum over accelerated-schedule rows, used for the sample plan's total interest.
double InterestSum(const TKTPayments& rows) {
    double sum = 0;
    for (const auto& r : rows) sum += r.Interest;
    return sum;
}

// Each debt's rows are numbered from 1, so the highest PmtNumber is the length of the longest
// debt's schedule; an empty array gives 0.
int MaxPmtNumber(const TMinPmtArray& rows) {
    int m = 0;
    for (const auto& r : rows) m = std::max(m, r.PmtNumber);
    return m;
}

// Starts from an invalid QDate so that the first row always sets it; an empty array gives back an
// invalid date.
QDate MaxPmtDate(const TMinPmtArray& rows) {
    QDate d;
    for (const auto& r : rows)
        if (!d.isValid() || r.PmtDate > d) d = r.PmtDate;
    return d;
}

// Debt is a zero-based index into the plan's debts, as minimumLoanAtZero shows for a plan of one
// debt.
std::vector<TMinimumPayments> RowsOfDebt(const TMinPmtArray& rows, int debt) {
    std::vector<TMinimumPayments> out;
    for (const auto& r : rows)
        if (r.Debt == debt) out.push_back(r);
    return out;
}

// The rows of one month of the accelerated schedule.
std::vector<TKTPayment> Month(const TKTPayments& rows, int month) {
    // Keeps schedule order, so front() is the first row written for that month.
    std::vector<TKTPayment> out;
    for (const auto& r : rows)
        if (r.PaymentNumber == month) out.push_back(r);
    return out;
}

// Returns a pointer into rows, valid only while that vector lives; a temporary Month result lasts
// to the end of the expression that uses it. Null when the creditor has no row that month, which
// kelvoSamplePlan uses to show a debt already paid off.
const TKTPayment* RowOf(const std::vector<TKTPayment>& rows, const QString& creditor) {
    for (const auto& r : rows)
        if (r.CreditorName == creditor) return &r;
    return nullptr;
}

// The plan is taken by value, its work arrays are reset so that leftovers of an earlier run cannot
// leak in, and it is run with rows written (the last argument). The caller gets the filled copy
// back and its own plan is left untouched.
TPaymentPlan RunKelvo(TPaymentPlan plan, double pledge = 0, bool useOverride = false) {
    InitializeWorkArrays(plan);
    DoKelvoCalculations(plan, pledge, useOverride, true);
    return plan;
}

// Schedule rows that make sense whatever the plan: balances never negative, each row adds up.
void CheckKelvoRows(const TPaymentPlan& plan) {
    // RecordNum must count up from 1 with no gap, so a skipped row or one left over from an
    // earlier run shows here. After the rows, every debt's final work balance must also be at or
    // above 0.
    int expectedRecord = 0;
    for (const auto& r : plan.KTPayments) {
        QCOMPARE(r.RecordNum, ++expectedRecord);
        QVERIFY2(r.NewBalance >= 0,
                 qPrintable(QString("negative balance in row %1").arg(r.RecordNum)));
        QVERIFY(r.PaymentAmount > 0);
        QVERIFY(r.PaymentNumber >= 1 && r.PaymentNumber <= kMaxKelvoMonths);
    }
    for (const auto& b : plan.TempKTPmtBal) QVERIFY(b.WorkBal >= 0);
}

// Bitwise, so 0 against -0 fails, as does any difference in the last bit. Any two NaNs pass
// whatever their bits, which memcmp alone would not grant to NaNs of different payloads.
bool Same(double engine, double reference) {
    return std::memcmp(&engine, &reference, sizeof(double)) == 0 ||
           (std::isnan(engine) && std::isnan(reference));
}
// Ints, strings and dates have no sign of zero or NaN, so their own operator== decides.
template <typename T>
bool Same(const T& engine, const T& reference) {
    return engine == reference;
}
// Seventeen significant digits tell any two doubles apart. Zero's sign is spelled out so that a
// failure of 0 against -0 reads as two different values.
QString Shown(double v) {
    return v == 0 && std::signbit(v) ? QStringLiteral("-0") : QString::number(v, 'g', 17);
}
QString Shown(int v) {
    return QString::number(v);
}
QString Shown(const QString& v) {
    return v;
}
QString Shown(const QDate& v) {
    return v.toString(Qt::ISODate);
}

// An engine result held against the reference's, field by field, to the bit (-0 is not 0). Keeps
// the first difference, named, for the failure message.
class TComparison {
public:
    // Once a difference is kept, every later check returns at once, so the message always names
    // the earliest field in check order. An index below 0 leaves the label without a number, as
    // for schedule totals.
    template <typename T>
    void Check(const char* part, int index, const char* field, const T& engine,
               const T& reference) {
        if (!FFirst.isEmpty() || Same(engine, reference)) return;
        FFirst = QString::fromLatin1(part) + (index >= 0 ? QString(" %1").arg(index) : QString()) +
                 ' ' + QString::fromLatin1(field) + ": engine " + Shown(engine) + ", reference " +
                 Shown(reference);
    }
    // True until the first difference; the comparison loops test it to stop early.
    bool Equal() const { return FFirst.isEmpty(); }
    QString First() const { return FFirst; }

private:
    // Empty means that no difference has been found yet.
    QString FFirst;
};

// The row count is compared first; when it differs, Equal turns false and the loop never runs, so
// reference is never indexed past its end.
QString MinimumDifference(const TMinPmtArray& engine,
                          const std::vector<TMinimumPayments>& reference) {
    TComparison c;
    c.Check("schedule", -1, "rows", engine.Count(), int(reference.size()));
    for (int i = 0; c.Equal() && i < engine.Count(); ++i) {
        const TMinimumPayments &a = engine[i], &b = reference[size_t(i)];
        c.Check("row", i, "CreditorName", a.CreditorName, b.CreditorName);
        c.Check("row", i, "Debt", a.Debt, b.Debt);
        c.Check("row", i, "PmtNumber", a.PmtNumber, b.PmtNumber);
        c.Check("row", i, "PmtDate", a.PmtDate, b.PmtDate);
        c.Check("row", i, "Balance", a.Balance, b.Balance);
        c.Check("row", i, "Payment", a.Payment, b.Payment);
        c.Check("row", i, "Interest", a.Interest, b.Interest);
        c.Check("row", i, "Principal", a.Principal, b.Principal);
        c.Check("row", i, "NewBalance", a.NewBalance, b.NewBalance);
    }
    return c.First();
}

// The schedule's totals, each debt's final work record, and the rows when the run wrote them
// (when it did not, it must have left none).
QString KelvoDifference(const TPaymentPlan& engine, const reference::TKelvoSchedule& reference,
                        bool withRows) {
    TComparison c;
    c.Check("schedule", -1, "NumMonths", engine.NumMonths, reference.NumMonths);
    c.Check("schedule", -1, "RemainingBalance", engine.RemainingBalance,
            reference.RemainingBalance);
    // When rows were not asked for, the count expected is 0, so a run without rows must leave the
    // array empty rather than holding rows from before.
    c.Check("schedule", -1, "rows", engine.KTPayments.Count(),
            withRows ? int(reference.Rows.size()) : 0);
    for (int i = 0; c.Equal() && withRows && i < engine.KTPayments.Count(); ++i) {
        const TKTPayment &a = engine.KTPayments[i], &b = reference.Rows[size_t(i)];
        c.Check("row", i, "RecordNum", a.RecordNum, b.RecordNum);
        c.Check("row", i, "PaymentNumber", a.PaymentNumber, b.PaymentNumber);
        c.Check("row", i, "PaymentDate", a.PaymentDate, b.PaymentDate);
        c.Check("row", i, "Priority", a.Priority, b.Priority);
        c.Check("row", i, "CreditorName", a.CreditorName, b.CreditorName);
        c.Check("row", i, "StartBalance", a.StartBalance, b.StartBalance);
        c.Check("row", i, "PaymentAmount", a.PaymentAmount, b.PaymentAmount);
        c.Check("row", i, "Interest", a.Interest, b.Interest);
        c.Check("row", i, "Principal", a.Principal, b.Principal);
        c.Check("row", i, "NewBalance", a.NewBalance, b.NewBalance);
    }
    // The count is checked before the loop below indexes engine.TempKTPmtBal by the reference's
    // size, so a shorter engine array ends the comparison instead of being read past its end.
    c.Check("work records", -1, "count", int(engine.TempKTPmtBal.size()),
            int(reference.State.size()));
    for (int i = 0; c.Equal() && i < int(reference.State.size()); ++i) {
        const TKTPmtBal &a = engine.TempKTPmtBal[size_t(i)], &b = reference.State[size_t(i)];
        c.Check("debt", i, "RecordNum", a.RecordNum, b.RecordNum);
        c.Check("debt", i, "PaymentNumber", a.PaymentNumber, b.PaymentNumber);
        c.Check("debt", i, "Priority", a.Priority, b.Priority);
        c.Check("debt", i, "CreditorName", a.CreditorName, b.CreditorName);
        c.Check("debt", i, "PmtDate", a.PmtDate, b.PmtDate);
        c.Check("debt", i, "PrevPmt", a.PrevPmt, b.PrevPmt);
        c.Check("debt", i, "WorkPmt", a.WorkPmt, b.WorkPmt);
        c.Check("debt", i, "PrevBal", a.PrevBal, b.PrevBal);
        c.Check("debt", i, "WorkBal", a.WorkBal, b.WorkBal);
    }
    return c.First();
}

}  // namespace

// Qt Test runs each private slot in declaration order; a slot named x_data supplies named rows,
// and x runs once for each of them.
class TestEngineCore : public QObject {
    Q_OBJECT

private slots:
    // Makes the C locale the default so that any locale-dependent text compared here reads the
    // same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void roundCents_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<qint64>("cents");
        // Neither decimal rounding nor banker's rounding nor x * 100: the division by 0.01 decides.
        QTest::newRow("1.005 stored below the half") << 1.005 << qint64(100);
        QTest::newRow("91.095 lands on the half") << 91.095 << qint64(9110);
        QTest::newRow("-2.675 away from zero") << -2.675 << qint64(-268);
        QTest::newRow("0.125 not to even") << 0.125 << qint64(13);
        QTest::newRow("0.295 divided, not multiplied") << 0.295 << qint64(29);
        QTest::newRow("1.045 divided, not multiplied") << 1.045 << qint64(104);
        QTest::newRow("interest 59.7625") << 59.7625 << qint64(5976);
        QTest::newRow("zero") << 0.0 << qint64(0);
        QTest::newRow("tiny negative") << -0.004 << qint64(0);
        // 179000.004999 sits below the half cent, so it gives exactly 17900000 cents and nothing
        // is lost at this magnitude.
        QTest::newRow("large") << 179000.004999 << qint64(17900000);
    }
    void roundCents() {
        QFETCH(double, x);
        QFETCH(qint64, cents);
        // Cents turns the double into a whole count of cents, so the first comparison checks which
        // cent was chosen and the second checks the double returned.
        const double r = RoundCents(x);
        QCOMPARE(Cents(r), cents);
        // The expected double is built from the integer cent count times the double nearest 0.01,
        // with no division; for example, 9110 cents must come back as 9110 * 0.01.
        QCOMPARE(
            r, std::trunc(double(cents)) * (1.0 / (10.0 * 10.0)));  // the exact double of the rule
    }

    // The rounding takes a shortcut without the division; it must give the very same double as
    // the rule everywhere: next to half cents, for interest-like products, at the edges of its
    // range and for values that are no money at all.
    void roundCentsShortcutIsTheRule() {
        // Fixed cases: both zeros, values just around the half cent, the smallest subnormal,
        // magnitudes where single cents no longer fit a double's precision, both infinities and
        // NaN.
        std::vector<double> xs{0.0, -0.0, 0.005, -0.005, 1e-300, -1e-300, 5e-324, 1e10, 1e12,
                               1e15, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
        // Half cents and their neighbours a few units in the last place away, over all scales.
        for (double base = 0; base <= 1e14; base = base == 0 ? 1 : base * 10)
            for (int k = 0; k < 2000; ++k) {
                // base runs through 0, 1, 10 and so on up to 1e14, sixteen scales; at each one, k
                // walks 2000 half-cent points above it.
                double x = base + (k + 0.5) / 100;
                // Steps four units in the last place toward zero; the loop below then pushes nine
                // values, from four units below the half-cent point to four above it, each one
                // also negated.
                for (int step = 0; step < 4; ++step) x = std::nextafter(x, 0.0);
                for (int step = 0; step < 9; ++step) {
                    xs.push_back(x);
                    xs.push_back(-x);
                    x = std::nextafter(x, 1e300);
                }
            }
        // A fixed seed, so every run checks the same values and a failure repeats.
        QRandomGenerator rng(7);
        for (int k = 0; k < 200000; ++k) {
            // Balances up to 999999.99 in whole cents and rates up to 29.99 %, so the first
            // product looks like a month's interest. The second value is a balance after interest,
            // less a payment of up to 499.99.
            const double balance = double(rng.bounded(100000000)) / 100;  // whole cents
            const double apr = double(rng.bounded(3000)) / 100;
            xs.push_back(balance * apr / 1200);                            // interest
            xs.push_back(balance + balance * apr / 1200 - double(rng.bounded(50000)) / 100);
            // Arbitrary values within ±1e10, then a sweep in thousandths from -100 to 99.999 that
            // crosses zero.
            xs.push_back(rng.generateDouble() * 2e10 - 1e10);
            xs.push_back(double(k) / 1000 - 100);
        }
        for (const double x : xs) {
            // Compared bitwise, so the shortcut must keep the sign of zero and give the last bit
            // that the division gives.
            const double fast = RoundCents(x), rule = RoundCentsByDivision(x);
            if (std::memcmp(&fast, &rule, sizeof(double)) != 0)
                QFAIL(qPrintable(QString("RoundCents(%1) gives %2, the rule %3")
                                     .arg(x, 0, 'g', 17)
                                     .arg(fast, 0, 'g', 17)
                                     .arg(rule, 0, 'g', 17)));
        }
    }

    // Each row gives a start date and the dates, one per month, on which both schedules must pay.
    void paymentDates_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QList<QDate>>("dates");
        // From the 31st the day falls to the 28th in February and stays there afterwards; March
        // does not get its 31st back.
        QTest::newRow("31st drops and stays")
            << QDate(2025, 1, 31)
            << QList<QDate>{QDate(2025, 1, 31), QDate(2025, 2, 28), QDate(2025, 3, 28),
                            QDate(2025, 4, 28)};
        QTest::newRow("leap February")
            << QDate(2024, 1, 31)
            << QList<QDate>{QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 29)};
        // The 30th lasts through December and January; only February's 28 days cut it.
        QTest::newRow("30th survives until February")
            << QDate(2025, 11, 30)
            << QList<QDate>{QDate(2025, 11, 30), QDate(2025, 12, 30), QDate(2026, 1, 30),
                            QDate(2026, 2, 28), QDate(2026, 3, 28)};
        QTest::newRow("first of the month over a year end")
            << QDate(2025, 12, 1)
            << QList<QDate>{QDate(2025, 12, 1), QDate(2026, 1, 1), QDate(2026, 2, 1)};
    }
    void paymentDates() {
        QFETCH(QDate, start);
        QFETCH(QList<QDate>, dates);
        // Both schedules walk the same dates: a loan paying 1 a month, one row per month.
        const int n = int(dates.size());
        // A balance of n at 0 % paying 1 needs exactly n payments, so each schedule has one row
        // per expected date; here and below, APR, balance and monthly payment are the last three
        // Debt arguments.
        TPaymentPlan plan = Plan({Debt(1, "Loan", "L", 0, n, 1)}, start);
        const TMinPmtArray min = ComputeMinimumPayments(plan, 1);
        plan = RunKelvo(plan);
        QCOMPARE(min.Count(), n);
        QCOMPARE(plan.KTPayments.Count(), n);
        for (int i = 0; i < n; ++i) {
            QCOMPARE(min[i].PmtDate, dates[i]);
            QCOMPARE(plan.KTPayments[i].PaymentDate, dates[i]);
        }
        // The stepping helper agrees with the calendar over many years.
        TMonthCursor cursor(start);
        // After each Advance, the cursor must show the date that NextPaymentDate gives from the
        // one before. Over 1200 steps, a hundred years of months, this covers leap years and the
        // non-leap year 2100.
        QDate expected = start;
        for (int i = 0; i < 1200; ++i) {
            cursor.Advance();
            expected = NextPaymentDate(expected);
            QCOMPARE(cursor.Date(), expected);
        }
    }

    // The debts owe 500 + 3415 + 1705.25 = 5620.25 and pay 50 + 95 + 49.1 = 194.10 a month, the
    // two totals checked below.
    void planTotalsAndOneOffs() {
        TPaymentPlan plan =
            Plan({Debt(1, "Loan", "A", 0, 500, 50), Debt(2, "Credit Card", "B", 21, 3415, 95),
                  Debt(3, "Credit Card", "C", 19.8, 1705.25, 49.1)},
                 QDate(2025, 6, 1), 0, "Immediate",
                 {{QDate(2025, 2, 1), 7},
                  {QDate(2026, 3, 1), 100},
                  {QDate(2026, 3, 30), 20.5},
                  {QDate(2027, 3, 15), 1000}});
        // Both start at -1, so a call that left them untouched would fail.
        double balance = -1, payment = -1;
        GetPlanTotals(plan, balance, payment);
        QCOMPARE(Cents(balance), qint64(562025));
        QCOMPARE(Cents(payment), qint64(19410));
        // March 2026 holds 100 and 20.5, so any date in that month gives 120.5; the 2027 one-off
        // is matched by month and year, not by month alone.
        QCOMPARE(GetOneOffsForMonth(plan, QDate(2026, 3, 1)), 120.5);
        QCOMPARE(GetOneOffsForMonth(plan, QDate(2026, 3, 31)), 120.5);
        QCOMPARE(GetOneOffsForMonth(plan, QDate(2026, 4, 30)), 0.0);
        QCOMPARE(GetOneOffsForMonth(plan, QDate(2027, 3, 1)), 1000.0);  // same month, other year
        // The 7 falls in February 2025, so March of that year has none.
        QCOMPARE(GetOneOffsForMonth(plan, QDate(2025, 3, 1)), 0.0);

        // A one-off dated before the start is never paid; one in the start month is.
        TPaymentPlan early =
            RunKelvo(Plan({Debt(1, "Loan", "L", 0, 1000, 100)}, QDate(2025, 6, 1), 0, "Immediate",
                          {{QDate(2025, 5, 31), 900}, {QDate(2025, 6, 20), 300}}));
        // The payment of 100 plus the 300 of 20 June; the 900 of 31 May falls before the start and
        // is never added.
        QCOMPARE(early.KTPayments[0].PaymentAmount, 400.0);
        QCOMPARE(early.NumMonths, 7);  // 600 left after month 1, at 100 a month
    }

    // Resetting after a run must empty the rows back to a room of 250, set each work balance back
    // to its debt's balance and its month to 0, and number the debts from 1. A second run must
    // then give as many rows as the first.
    void workArraysRestoreTheStart() {
        TPaymentPlan plan = SamplePlan();
        InitializeWorkArrays(plan);
        DoKelvoCalculations(plan, 0, false, true);
        const int rows = plan.KTPayments.Count();
        InitializeWorkArrays(plan);
        QCOMPARE(plan.KTPayments.Count(), 0);
        QCOMPARE(plan.KTPayments.Room(), 250);
        for (size_t i = 0; i < plan.arrDebts.size(); ++i) {
            QCOMPARE(plan.TempKTPmtBal[i].WorkBal, plan.arrDebts[i].Balance);
            QCOMPARE(plan.TempKTPmtBal[i].PaymentNumber, 0);
            QCOMPARE(plan.TempKTDebts[i].RecordNum, int(i) + 1);
        }
        DoKelvoCalculations(plan, 0, false, true);
        QCOMPARE(plan.KTPayments.Count(), rows);

        // A run again on the same plan writes over the rows of the one before: in another order
        // every row has another name, a shorter run ends at its own last row, and a run without
        // rows leaves none. Each must give the rows of a run on a fresh copy of the plan.
        std::reverse(plan.arrDebts.begin(), plan.arrDebts.end());
        // Pledge 0 first; then 5000, a shorter run written over longer leftover rows; then 0
        // again, a longer run over the shorter one.
        for (const double pledge : {0.0, 5000.0, 0.0}) {
            InitializeWorkArrays(plan);
            // The override flag is set so that the 5000 is actually paid.
            DoKelvoCalculations(plan, pledge, true, true);
            TPaymentPlan fresh = SamplePlan();
            std::reverse(fresh.arrDebts.begin(), fresh.arrDebts.end());
            fresh = RunKelvo(fresh, pledge, true);
            QCOMPARE(plan.KTPayments.Count(), fresh.KTPayments.Count());
            // Counting by iterators checks that begin to end spans exactly Count rows, not any
            // stale rows stored beyond it.
            QCOMPARE(int(std::distance(plan.KTPayments.begin(), plan.KTPayments.end())),
                     fresh.KTPayments.Count());
            for (int i = 0; i < fresh.KTPayments.Count(); ++i) {
                const TKTPayment &a = plan.KTPayments[i], &b = fresh.KTPayments[i];
                QCOMPARE(a.CreditorName, b.CreditorName);
                QCOMPARE(a.RecordNum, b.RecordNum);
                QCOMPARE(a.PaymentDate, b.PaymentDate);
                QCOMPARE(a.Priority, b.Priority);
                QCOMPARE(a.StartBalance, b.StartBalance);
                QCOMPARE(a.PaymentAmount, b.PaymentAmount);
                QCOMPARE(a.NewBalance, b.NewBalance);
            }
            // The last row's RecordNum must equal the count, so no row of the run before sits at
            // the end.
            QCOMPARE(plan.KTPayments.Last().RecordNum, fresh.KTPayments.Count());
        }
        // A run without rows after runs with rows must leave the array empty, both by Empty and by
        // its iterators.
        InitializeWorkArrays(plan);
        DoKelvoCalculations(plan, 0, false, false);
        QVERIFY(plan.KTPayments.Empty());
        QVERIFY(plan.KTPayments.begin() == plan.KTPayments.end());
    }

    // ---- minimum-payment schedule ----

    void minimumLoanAtZero() {
        // 500 at 0 % paying 50 gives ten payments with no interest. The floor of 25 never applies
        // because 50 is above it, and the dates run from June 2025 to March 2026.
        const TMinPmtArray rows =
            ComputeMinimumPayments(Plan({Debt(1, "Loan", "Mom & Dad", 0, 500, 50)}), 25);
        QCOMPARE(rows.Count(), 10);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(rows[i].PmtNumber, i + 1);
            QCOMPARE(rows[i].Payment, 50.0);
            QCOMPARE(rows[i].Interest, 0.0);
            QCOMPARE(rows[i].Balance, 500.0 - 50 * i);
            // A plan of one debt puts every row under debt index 0.
            QCOMPARE(rows[i].Debt, 0);
        }
        QCOMPARE(rows[9].NewBalance, 0.0);
        QCOMPARE(rows[0].PmtDate, QDate(2025, 6, 1));
        QCOMPARE(rows[9].PmtDate, QDate(2026, 3, 1));
    }

    void minimumCreditCard() {
        const TMinPmtArray rows =
            ComputeMinimumPayments(Plan({Debt(1, "Credit Card", "Kohl's", 21, 3415, 95)}), 25);
        // 3415 x 21 / 1200 = 59.7625 rounds to 59.76 of interest. The first payment is the debt's
        // own 95, leaving 35.24 of principal and a balance of 3379.76.
        QCOMPARE(Cents(rows[0].Interest), qint64(5976));
        QCOMPARE(rows[0].Payment, 95.0);
        QCOMPARE(Cents(rows[0].Principal), qint64(3524));
        QCOMPARE(Cents(rows[0].NewBalance), qint64(337976));
        QCOMPARE(Cents(rows[1].Interest), qint64(5915));
        QCOMPARE(Cents(rows[1].Payment), qint64(9295));  // RoundCents(33.7976 + 59.15)
        // 3379.76 less 92.95 - 59.15 = 33.80 of principal leaves 3345.96.
        QCOMPARE(Cents(rows[1].NewBalance), qint64(334596));
        // Once interest + 1 % falls below the floor, the floor is paid, until the last row.
        bool sawFloor = false;
        // Skips the first row, which pays the debt's own payment, and the last row, which pays
        // whatever is left.
        for (int i = 1; i + 1 < rows.Count(); ++i) {
            const auto& r = rows[i];
            const double formula = RoundCents(r.Balance * 0.01 + r.Interest);
            QCOMPARE(r.Payment, std::max(formula, 25.0));
            QCOMPARE(r.Principal, r.Payment - r.Interest);
            QCOMPARE(rows[i + 1].Balance, r.NewBalance);
            // Records whether the floor of 25 ever decided a row, so the test cannot pass without
            // reaching that case.
            sawFloor = sawFloor || formula < 25;
        }
        QVERIFY(sawFloor);
        const auto& last = rows.Last();
        // The last row pays the whole balance plus its interest and leaves exactly 0.
        QCOMPARE(last.Payment, last.Balance + last.Interest);
        QCOMPARE(last.NewBalance, 0.0);
    }

    void minimumLoanFloorAndLast() {
        // A loan paying less than the floor pays the floor from its second payment on.
        const TMinPmtArray small =
            ComputeMinimumPayments(Plan({Debt(1, "Loan", "L", 0, 100, 10)}), 25);
        // The first payment is 10, the debt's own; then 25 each, because 10 is below the floor.
        // 100 - 10 - 75 leaves 15 for the last row.
        QList<double> pays;
        for (const auto& r : small) pays << r.Payment;
        QCOMPARE(pays, (QList<double>{10, 25, 25, 25, 15}));

        const TMinPmtArray house =
            ComputeMinimumPayments(Plan({Debt(1, "Loan", "My House", 2.4, 179000, 1800)}), 25);
        // 179000 x 2.4 / 1200 = 358 exactly.
        QCOMPARE(house[0].Interest, 358.0);
        const auto& last = house.Last();
        // The last row owes 1776.06 plus 3.55 of interest and pays 1779.61.
        QCOMPARE(Cents(last.Balance), qint64(177606));
        QCOMPARE(Cents(last.Interest), qint64(355));
        QCOMPARE(Cents(last.Payment), qint64(177961));
        QCOMPARE(last.NewBalance, 0.0);
    }

    void minimumSpecialDebts() {
        // Paid in full by the first payment: one row.
        const TMinPmtArray one =
            ComputeMinimumPayments(Plan({Debt(1, "Credit Card", "C", 12, 40, 100)}), 25);
        // 40 at 12 % costs 0.40 of interest; the payment of 100 covers the 40.40, so the first row
        // already pays everything.
        QCOMPARE(one.Count(), 1);
        QCOMPARE(Cents(one[0].Payment), qint64(4040));
        QCOMPARE(one[0].NewBalance, 0.0);
        // A payment below the interest never pays off: 500 rows of a growing balance.
        const TMinPmtArray growing =
            ComputeMinimumPayments(Plan({Debt(1, "Loan", "L", 24, 10000, 100)}), 25);
        // 10000 at 24 % costs 200 a month against a payment of 100, so the schedule stops at 500
        // payments with the balance still rising.
        QCOMPARE(growing.Count(), 500);
        QCOMPARE(growing.Last().PmtNumber, 500);
        QVERIFY(growing.Last().NewBalance > growing[0].Balance);
        // No debts, no rows.
        QCOMPARE(ComputeMinimumPayments(Plan({}), 25).Count(), 0);
    }

    void minimumBufferGrowthIsLogged() {
        // Two debts of 500 rows each: created with room for 500, grown before rows 451 and 899.
        TRecordingObserver log;
        const TMinPmtArray rows = ComputeMinimumPayments(
            Plan({Debt(1, "Loan", "A", 24, 10000, 100), Debt(2, "Loan", "B", 24, 10000, 100)}), 25,
            &log);
        // Each of the two debts stops at its 500 payments.
        QCOMPARE(rows.Count(), 1000);
        // At the end the room equals the row count, even though the log shows capacity beyond it
        // along the way.
        QCOMPARE(rows.Room(), 1000);
        QStringList high;
        int pmtLinesBefore997 = -1, pmtLinesBefore1993 = -1, pmtLines = 0;
        // "High = " lines report the array's capacity changes and "PmtDate = " lines one written
        // row each, so counting rows before each High line shows when it grew.
        for (const QString& line : log.Lines) {
            if (line.startsWith("High = ")) {
                high << line;
                if (line == "High = 997") pmtLinesBefore997 = pmtLines;
                if (line == "High = 1993") pmtLinesBefore1993 = pmtLines;
            } else {
                QVERIFY(line.startsWith("PmtDate = "));
                ++pmtLines;
            }
        }
        QCOMPARE(high, (QStringList{"High = 499", "High = 997", "High = 1993"}));
        QCOMPARE(pmtLines, 1000);
        // 450 rows were written before the first growth and 898 before the second.
        QCOMPARE(pmtLinesBefore997, 450);
        QCOMPARE(pmtLinesBefore1993, 898);
        QCOMPARE(log.Lines[1], "PmtDate = " + EngineDateText(QDate(2025, 6, 1)));
    }

    void minimumSamplePlan() {
        // The sample plan's figures: its longest debt needs 194 minimum payments, the last of them
        // in July 2041.
        const TMinPmtArray rows = ComputeMinimumPayments(SamplePlan(), 25);
        QCOMPARE(MaxPmtNumber(rows), 194);
        QCOMPARE(std::round(InterestSum(rows)), 33888.0);
        QCOMPARE(MaxPmtDate(rows), QDate(2041, 7, 1));
        // All six debts have rows of their own.
        for (int j = 0; j < 6; ++j) QVERIFY(!RowsOfDebt(rows, j).empty());
        // Rows come debt after debt, each numbered from 1.
        for (int i = 1; i < rows.Count(); ++i) {
            // Within a debt the numbers rise by one; a new debt starts again at 1 with the next
            // index, so no debt is skipped and no two are interleaved.
            if (rows[i].Debt == rows[i - 1].Debt)
                QCOMPARE(rows[i].PmtNumber, rows[i - 1].PmtNumber + 1);
            else
                QVERIFY(rows[i].Debt == rows[i - 1].Debt + 1 && rows[i].PmtNumber == 1);
        }
        // The interest of the minimum schedule is RoundCents(balance * (APR / 1200)).
        const auto kohls = RowsOfDebt(rows, 1);
        // Debt index 1, the 21 % card: the minimum schedule multiplies by the monthly rate 21/1200
        // first, unlike the accelerated schedule (see kelvoInterestIsRoundedAsWritten).
        for (const auto& r : kohls) QCOMPARE(r.Interest, RoundCents(r.Balance * (21.0 / 1200)));
    }

    // ---- accelerated schedule ----

    void kelvoSamplePlan() {
        // The sample plan run with its own pledge and with rows written.
        const TPaymentPlan plan = RunKelvo(SamplePlan());
        const TKTPayments& rows = plan.KTPayments;
        QCOMPARE(rows.Count(), 158);
        QCOMPARE(plan.NumMonths, 88);
        QCOMPARE(rows.Last().PaymentNumber, 88);
        QCOMPARE(rows.Last().PaymentDate, QDate(2032, 9, 1));
        QCOMPARE(rows.Last().CreditorName, QString("My House"));
        QCOMPARE(rows.Last().NewBalance, 0.0);
        QCOMPARE(plan.RemainingBalance, 0.0);
        QCOMPARE(std::round(InterestSum(rows)), 19206.0);
        CheckKelvoRows(plan);

        const auto m1 = Month(rows, 1);
        // All six debts pay in month 1.
        QCOMPARE(int(m1.size()), 6);
        // The 500 loan pays its own 50 plus the plan's pledge of 232, so 218 of its 500 remain.
        QCOMPARE(RowOf(m1, "Mom & Dad")->PaymentAmount, 282.0);
        QCOMPARE(RowOf(m1, "Mom & Dad")->NewBalance, 218.0);
        const TKTPayment* kohls = RowOf(m1, "Kohl's");
        // The 3415 card gets no extra money in month 1, so its interest and balance match the
        // minimum schedule's first row.
        QCOMPARE(kohls->PaymentAmount, 95.0);
        QCOMPARE(Cents(kohls->Interest), qint64(5976));
        QCOMPARE(Cents(kohls->NewBalance), qint64(337976));
        QCOMPARE(RowOf(m1, "MasterCard")->PaymentAmount, 49.0);
        QCOMPARE(RowOf(m1, "Discover")->PaymentAmount, 95.0);
        QCOMPARE(RowOf(m1, "Visa")->PaymentAmount, 70.0);
        QCOMPARE(RowOf(m1, "My House")->PaymentAmount, 1800.0);
        QCOMPARE(RowOf(m1, "My House")->Interest, 358.0);

        const auto m2 = Month(rows, 2);
        // The 500 loan pays its last 218; the 64 of its 282 that it no longer needs goes to the
        // 3415 card.
        QCOMPARE(RowOf(m2, "Mom & Dad")->PaymentAmount, 218.0);
        QCOMPARE(RowOf(m2, "Mom & Dad")->NewBalance, 0.0);
        QCOMPARE(RowOf(m2, "Kohl's")->PaymentAmount, 159.0);  // 95 + 64 rolled over
        const auto m3 = Month(rows, 3);
        // Once paid off, the 500 loan has no row in month 3.
        QVERIFY(!RowOf(m3, "Mom & Dad"));
        QCOMPARE(RowOf(m3, "Kohl's")->PaymentAmount, 377.0);  // 95 + 50 + 232
        const auto m10 = Month(rows, 10);
        // Month 10 falls on 1 March 2026, the month of the sample plan's one-off.
        QCOMPARE(m10.front().PaymentDate, QDate(2026, 3, 1));
        QCOMPARE(RowOf(m10, "Kohl's")->PaymentAmount, 877.0);  // with the one-off of 500
    }

    void kelvoDeferredAndOverride() {
        // A deferred plan keeps the pledge out of month 1: three more rows than the immediate
        // plan, but still 88 months.
        const TPaymentPlan deferred = RunKelvo(SamplePlan(true, "Deferred"));
        QCOMPARE(deferred.KTPayments.Count(), 161);
        QCOMPARE(deferred.NumMonths, 88);
        QCOMPARE(RowOf(Month(deferred.KTPayments, 1), "Mom & Dad")->PaymentAmount, 50.0);
        QCOMPARE(RowOf(Month(deferred.KTPayments, 2), "Mom & Dad")->PaymentAmount, 282.0);
        // An override is paid from month 1, also in a deferred plan.
        const TPaymentPlan overridden = RunKelvo(SamplePlan(true, "Deferred"), 232, true);
        // An override of 232, paid from month 1, gives back the immediate plan's 158 rows.
        QCOMPARE(overridden.KTPayments.Count(), 158);
        // An override of 0 pays no pledge at all, which takes 99 months, or 100 for the plan built
        // with false; KelvoMonthsNoPledgeMoney must give the same two counts.
        QCOMPARE(RunKelvo(SamplePlan(), 0, true).NumMonths, 99);
        QCOMPARE(RunKelvo(SamplePlan(false), 0, true).NumMonths, 100);
        TPaymentPlan plan = SamplePlan();
        QCOMPARE(KelvoMonthsNoPledgeMoney(plan), 99);
        plan = SamplePlan(false);
        QCOMPARE(KelvoMonthsNoPledgeMoney(plan), 100);
    }

    // With rows turned off, the run still sets NumMonths and the work records; the last debt's
    // record keeps month 88, the month it was paid off.
    void kelvoWithoutRecords() {
        TPaymentPlan plan = SamplePlan();
        DoKelvoCalculations(plan, 0, false, false);
        QCOMPARE(plan.NumMonths, 88);
        QCOMPARE(plan.KTPayments.Count(), 0);
        QCOMPARE(plan.TempKTPmtBal.back().PaymentNumber, 88);
    }

    void kelvoEdgeCases() {
        // Nothing owed: no month runs.
        for (const TPaymentPlan& p :
             {Plan({}), Plan({Debt(1, "Loan", "A", 5, 0, 50), Debt(2, "Loan", "B", 0, 0, 10)})}) {
            // Even an override of 100 runs no month when nothing is owed.
            const TPaymentPlan r = RunKelvo(p, 100, true);
            QCOMPARE(r.NumMonths, 0);
            QCOMPARE(r.KTPayments.Count(), 0);
        }
        // Paid off in pass 1: balance + interest, principal = start balance.
        const TPaymentPlan small = RunKelvo(Plan({Debt(1, "Credit Card", "Small", 12, 40, 100)}));
        QCOMPARE(small.KTPayments.Count(), 1);
        QCOMPARE(Cents(small.KTPayments[0].PaymentAmount), qint64(4040));
        QCOMPARE(small.KTPayments[0].Principal, 40.0);
        QCOMPARE(small.KTPayments[0].Interest, 0.4);
        QCOMPARE(small.KTPayments[0].NewBalance, 0.0);
        // More extra money than everything owed: all paid in month 1, the surplus dropped.
        const TPaymentPlan all = RunKelvo(SamplePlan(), 500000, true);
        QCOMPARE(all.NumMonths, 1);
        QCOMPARE(all.KTPayments.Count(), 6);
        double paid = 0;
        for (const auto& r : all.KTPayments) paid += r.PaymentAmount;
        // The 190742 owed plus 527.46 charged in the month; the rest of the 500000 is dropped, not
        // paid.
        QCOMPARE(Cents(paid), qint64(19074200 + 52746));
        // A debt whose payment never covers its interest stops at the month limit.
        const TPaymentPlan endless = RunKelvo(Plan({Debt(1, "Loan", "L", 24, 10000, 100)}));
        QCOMPARE(endless.NumMonths, 1000);
        QCOMPARE(endless.KTPayments.Count(), 1000);
        QVERIFY(endless.RemainingBalance > 10000);
        TPaymentPlan capped = Plan({Debt(1, "Loan", "L", 24, 10000, 100)});
        // For a schedule that hits the cap, TrialMonths reports one month more than
        // kMaxKelvoMonths, so any count above the cap means the debt is never paid off.
        QCOMPARE(TrialMonths(capped, 0), kMaxKelvoMonths + 1);
    }

    void kelvoInterestIsRoundedAsWritten() {
        // 1126 at 21 %: (1126 x 21) / 1200 = 19.705 gives 19.70 here; 1126 x (21 / 1200)
        // gives 19.71.
        const TPaymentPlan plan = Plan({Debt(1, "Credit Card", "C", 21, 1126, 100)});
        const TPaymentPlan kelvo = RunKelvo(plan);
        // 1126 + 19.70 - 100 leaves 1045.70.
        QCOMPARE(Cents(kelvo.KTPayments[0].Interest), qint64(1970));
        QCOMPARE(Cents(kelvo.KTPayments[0].NewBalance), qint64(104570));
        const TMinPmtArray min = ComputeMinimumPayments(plan, 25);
        QCOMPARE(Cents(min[0].Interest), qint64(1971));
        // A debt paid off in the first month hands what it did not need, 2000 - 1145.70, to the
        // next.
        const TPaymentPlan two = RunKelvo(Plan(
            {Debt(1, "Credit Card", "C", 21, 1126, 2000), Debt(2, "Loan", "L", 0, 5000, 100)}));
        // 1126 + 19.70 = 1145.70, the whole balance with its interest.
        QCOMPARE(Cents(two.KTPayments[0].PaymentAmount), qint64(114570));
        // The loan's own 100 plus the 854.30 handed on.
        QCOMPARE(Cents(two.KTPayments[1].PaymentAmount), qint64(95430));
    }

    void kelvoPoolRollsInPayoffOrder() {
        // The first debt is paid off in pass 1; its surplus and the pledge reach the second, what
        // the second does not need flows to the third.
        const TPaymentPlan plan =
            RunKelvo(Plan({Debt(1, "Loan", "A", 0, 30, 100), Debt(2, "Loan", "B", 0, 100, 10),
                           Debt(3, "Loan", "C", 0, 1000, 10)},
                          QDate(2025, 6, 1), 50));
        const auto m1 = Month(plan.KTPayments, 1);
        // A owes only 30, so it pays 30 of its 100 and passes 70 on.
        QCOMPARE(RowOf(m1, "A")->PaymentAmount, 30.0);
        QCOMPARE(RowOf(m1, "B")->PaymentAmount,
                 100.0);  // 10 + 70 + 50 would be 130: capped at what it owes
        QCOMPARE(RowOf(m1, "C")->PaymentAmount, 40.0);  // 10 + the 30 left over
        const auto m2 = Month(plan.KTPayments, 2);
        QCOMPARE(int(m2.size()), 1);
        QCOMPARE(RowOf(m2, "C")->PaymentAmount, 170.0);  // 10 + 100 + 10 + 50
        // A's work record keeps month 1, the month in which it was paid off.
        QCOMPARE(plan.TempKTPmtBal[0].PaymentNumber, 1);

        // Pass 1 rounds the pool at every step: with payments of tenths of a cent (the database
        // keeps four decimals) 50.125 + 50.125 becomes 50.13 + 50.125 = 100.26, not 100.25.
        const TPaymentPlan fine = RunKelvo(
            Plan({Debt(1, "Loan", "A", 0, 50, 100.125), Debt(2, "Loan", "B", 0, 50, 100.125),
                  Debt(3, "Loan", "C", 0, 1000, 10)}));
        // C's own 10 plus the pool of 100.26.
        QCOMPARE(Cents(RowOf(Month(fine.KTPayments, 1), "C")->PaymentAmount), qint64(11026));
    }

    void observerSeesFieldsAndRows() {
        TRecordingObserver log;
        TPaymentPlan plan = SamplePlan();
        // The strategy is changed so that the observer's copy of it can be told apart from a
        // default.
        plan.Strategy = "Custom";
        DoKelvoCalculations(plan, 0, false, true, &log);
        // The plan fields are reported once per run.
        QCOMPARE(log.Fields.size(), 1);
        const TPlanFields& f = log.Fields.front();
        QCOMPARE(f.NumDebts, 6);
        QCOMPARE(f.PledgeMoney, 232.0);
        QCOMPARE(f.PlanType, QString("Immediate"));
        QCOMPARE(f.StartDate, QDate(2025, 6, 1));
        QCOMPARE(f.TotalBalance, 190742.0);
        QCOMPARE(f.TotalPayment, 2159.0);
        QCOMPARE(f.Strategy, QString("Custom"));
        // Each of the 158 rows gives eleven lines: ten fields and a blank separator.
        QCOMPARE(log.Lines.size(), 158 * 11);
        const QStringList first = log.Lines.mid(11, 11);  // month 1, "Kohl's"
        QCOMPARE(first,
                 (QStringList{"RecordNum: 2", "PaymentNumber: 1",
                              "PaymentDate: " + EngineDateText(QDate(2025, 6, 1)), "Priority: 2",
                              "CreditorName: Kohl's", "StartBalance: 3415", "PaymentAmount: 95",
                              "Interest: 59.76", "Principal: 35.24", "NewBalance: 3379.76", " "}));
        // The searches' trial runs log nothing.
        log.Lines.clear();
        // A trial run: an override pledge of 100 and no rows.
        InitializeWorkArrays(plan);
        DoKelvoCalculations(plan, 100, true, false, &log);
        QVERIFY(log.Lines.isEmpty());
    }

    // ---- small calculations ----

    void monthTexts_data() {
        // Each row gives a month count with its short and long texts.
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("yrMo");
        QTest::addColumn<QString>("yearsMonths");
        QTest::newRow("1") << 1 << "1 Mo"
                           << "1 Month";
        QTest::newRow("5") << 5 << "5 Mo"
                           << "5 Months";
        QTest::newRow("12") << 12 << "1 Yr"
                            << "1 Year";
        QTest::newRow("13") << 13 << "1 Yr 1 Mo"
                            << "1 Year 1 Month";
        QTest::newRow("14") << 14 << "1 Yr 2 Mo"
                            << "1 Year 2 Months";
        QTest::newRow("24") << 24 << "2 Yr"
                            << "2 Years";
        QTest::newRow("25") << 25 << "2 Yr 1 Mo"
                            << "2 Years 1 Month";
        QTest::newRow("26") << 26 << "2 Yr 2 Mo"
                            << "2 Years 2 Months";
        QTest::newRow("106") << 106 << "8 Yr 10 Mo"
                             << "8 Years 10 Months";
        // A count of 0 or below gives two empty texts.
        QTest::newRow("0") << 0 << ""
                           << "";
        QTest::newRow("-5") << -5 << ""
                            << "";
        QTest::newRow("-13") << -13 << ""
                             << "";
    }
    void monthTexts() {
        QFETCH(int, months);
        QFETCH(QString, yrMo);
        QFETCH(QString, yearsMonths);
        QCOMPARE(YrMoText(months), yrMo);
        QCOMPARE(YearsMonthsText(months), yearsMonths);
    }

    void minimumPaymentFormulas_data() {
        QTest::addColumn<double>("apr");
        QTest::addColumn<double>("balance");
        QTest::addColumn<qint64>("plus5");
        QTest::addColumn<qint64>("plus1Percent");
        QTest::newRow("interest-free") << 0.0 << 500.0 << qint64(500) << qint64(500);
        // 358 + 5 = 363, and 358 plus 1 % of 179000 = 358 + 1790 = 2148.
        QTest::newRow("house") << 2.4 << 179000.0 << qint64(36300) << qint64(214800);
        QTest::newRow("card") << 21.0 << 3415.0 << qint64(6476)
                              << qint64(9391);  // 59.7625 + 5, + 34.15
        QTest::newRow("interest not rounded first")
            << 12.9 << 2341.0 << qint64(3017) << qint64(4858);
    }
    void minimumPaymentFormulas() {
        QFETCH(double, apr);
        QFETCH(double, balance);
        QFETCH(qint64, plus5);
        QFETCH(qint64, plus1Percent);
        // The monthly rate must be the same double as apr / 1200.
        QCOMPARE(MonthlyRate(apr), apr / 1200);
        QCOMPARE(Cents(MinPaymentPlus5(apr, balance)), plus5);
        QCOMPARE(Cents(MinPaymentPlus1Percent(apr, balance)), plus1Percent);
    }

    // ---- pledge searches ----

    void goalpostSamplePlan_data() {
        QTest::addColumn<int>("goal");
        QTest::addColumn<double>("pledge");
        QTest::addColumn<int>("loopCount");  // -1: only the 20 to 26 trials of the sample plan
        QTest::addColumn<int>("months");
        // Goal 60 takes 25 trials and needs a pledge of 1212.
        QTest::newRow("60 months") << 60 << 1212.0 << 25 << 60;
        QTest::newRow("18 months") << 18 << 8623.0 << -1 << 18;
        QTest::newRow("12 months") << 12 << 13915.0 << -1 << 12;
        QTest::newRow("98 months") << 98 << 11.0 << -1 << 98;
        // A goal of one month is answered by the formula with no trial, and OneMonthPayoff is set.
        QTest::newRow("1 month, by the formula") << 1 << 189111.0 << 0 << 1;
        // A goal at or beyond the 99 months without pledge needs pledge 0 and one trial; a goal of
        // 240 still reports the 99 months actually reached.
        QTest::newRow("the months without pledge") << 99 << 0.0 << 1 << 99;
        QTest::newRow("longer than without pledge") << 240 << 0.0 << 1 << 99;
    }
    void goalpostSamplePlan() {
        QFETCH(int, goal);
        QFETCH(double, pledge);
        QFETCH(int, loopCount);
        QFETCH(int, months);
        TPaymentPlan plan = SamplePlan();
        // The search runs on plan itself and leaves its final schedule there.
        const TGoalpostResult r = GoalpostSearch(plan, goal);
        QCOMPARE(r.PledgeMoney, pledge);
        QCOMPARE(r.MonthsReached, months);
        QCOMPARE(r.MonthsNoPledge, 99);
        if (loopCount >= 0)
            QCOMPARE(r.LoopCount, loopCount);
        else
            QVERIFY2(r.LoopCount >= 20 && r.LoopCount <= 26,
                     qPrintable(QString::number(r.LoopCount)));
        QCOMPARE(r.OneMonthPayoff, goal == 1);
        // The final schedule is left in the plan for the table writer.
        QCOMPARE(plan.NumMonths, months);
        QCOMPARE(plan.KTPayments.Last().PaymentNumber, months);
        // One less than the answer must miss the goal, so the answer is the smallest whole pledge.
        if (pledge > 0) QVERIFY(TrialMonths(plan, pledge - 1) > goal);
    }

    void goalpostOnDeferredPlan() {
        TPaymentPlan plan = SamplePlan(true, "Deferred");
        const TGoalpostResult r = GoalpostSearch(plan, 60);
        QCOMPARE(r.PledgeMoney, 1212.0);  // the search pays the pledge from month 1
        plan.PledgeMoney = r.PledgeMoney;
        QCOMPARE(RunKelvo(plan).NumMonths, 61);  // the plan's own schedule skips month 1
        // 1211 with the pledge paid from month 1 also takes 61 months, which is why 1212 is the
        // answer for 60.
        QCOMPARE(TrialMonths(plan, 1211), 61);
    }

    void goalpostRefusesGoalsBelowOneMonth() {
        // A goal of 0 or below must throw EEngineError with a message containing "at least 1".
        for (int goal : {0, -3}) {
            TPaymentPlan plan = SamplePlan();
            try {
                GoalpostSearch(plan, goal);
                QFAIL("a goal below one month was accepted");
            } catch (const EEngineError& e) {
                QVERIFY(e.Message().contains("at least 1"));
            }
        }
    }

    void goalpostWhereExactCountsDoNotExist_data() {
        QTest::addColumn<double>("balance");
        QTest::addColumn<int>("goal");
        QTest::addColumn<double>("pledge");
        QTest::addColumn<int>("months");
        // 1000 at 0 % paying 1: the schedule takes ceil(1000 / (1 + pledge)) months, which jumps
        // from 42 (pledge 23) to 40 (pledge 24): no pledge takes 41.
        QTest::newRow("jump past the goal") << 1000.0 << 40 << 24.0 << 40;
        // 41 cannot be reached exactly either; 24 is the smallest pledge within 41 and gives 40.
        QTest::newRow("jump over the goal + 1") << 1000.0 << 41 << 24.0 << 40;
        // 500 paying 1 takes 500 months, so pledge 0 already meets the goal.
        QTest::newRow("goal equal to the months without pledge") << 500.0 << 500 << 0.0 << 500;
        // 1 + 999 pays all 1000 in month 1.
        QTest::newRow("one month") << 1000.0 << 1 << 999.0 << 1;
        // A balance of 1 paying 1 is paid in month 1 without any pledge.
        QTest::newRow("already within a month") << 1.0 << 1 << 0.0 << 1;
    }
    void goalpostWhereExactCountsDoNotExist() {
        QFETCH(double, balance);
        QFETCH(int, goal);
        QFETCH(double, pledge);
        QFETCH(int, months);
        TPaymentPlan plan = Plan({Debt(1, "Loan", "L", 0, balance, 1)});
        const TGoalpostResult r = GoalpostSearch(plan, goal);
        QCOMPARE(r.PledgeMoney, pledge);
        QCOMPARE(r.MonthsReached, months);
    }

    // Plans the loader refuses, handed to the search directly: it still ends, with a message.
    void goalpostEndsOnAbsurdPlans_data() {
        // Each row gives the balance and APR of a huge first debt.
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("apr");
        QTest::newRow("1e308") << 1e308 << 0.0;
        QTest::newRow("1e308 with interest") << 1e308 << 21.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 12.0;
    }
    void goalpostEndsOnAbsurdPlans() {
        QFETCH(double, balance);
        QFETCH(double, apr);
        // The huge debt sits next to an ordinary loan, so the other debt still has a normal
        // schedule.
        TPaymentPlan plan = Plan({Debt(1, "Credit Card", "Huge", apr, balance, 100),
                                  Debt(2, "Loan", "Car", 3, 9000, 250)});
        // A goal of one month, a middle goal and a long one.
        for (int goal : {1, 18, 999}) {
            try {
                const TGoalpostResult r = GoalpostSearch(plan, goal);
                // An answer is only acceptable when its schedule really ends within the goal.
                QVERIFY(r.MonthsReached <= goal);
                // Such an answer must also leave nothing owed in the schedule it wrote into plan.
                QCOMPARE(plan.RemainingBalance, 0.0);
            } catch (const EEngineError& e) {
                // The only other outcome allowed is an EEngineError whose message names the
                // Goalpost search.
                QVERIFY2(e.Message().contains("Goalpost"), qPrintable(e.Message()));
            }
        }
    }

    void goalpostOneMonthSeesFirstMonthOneOffs() {
        // The formula ignores a one-off in the first month; the answer still is the smallest
        // pledge.
        TPaymentPlan plan = Plan({Debt(1, "Loan", "L", 0, 1000, 100)}, QDate(2025, 6, 1), 0,
                                 "Immediate", {{QDate(2025, 6, 15), 400}});
        // 1000 less the payment of 100 and the one-off of 400 leaves 500 for the pledge in month
        // 1.
        const TGoalpostResult r = GoalpostSearch(plan, 1);
        QCOMPARE(r.PledgeMoney, 500.0);
        QCOMPARE(r.MonthsReached, 1);
    }

    // ---- properties over generated plans ----

    void propertiesOverGeneratedPlans() {
        // A fixed seed, so each run generates the same 300 plans.
        QRandomGenerator rng(20250601);
        int searches = 0, jumps = 0;
        for (int n = 0; n < 300; ++n) {
            TPaymentPlan plan = RandomPlan(rng);
            const QByteArray where = QByteArray("plan #") + QByteArray::number(n);

            // Both schedules: no negative balance, the caps hold.
            const TMinPmtArray min = ComputeMinimumPayments(plan, 25);
            for (const auto& r : min) {
                // No debt's numbering may pass kMaxMinimumPayments.
                QVERIFY2(r.PmtNumber <= kMaxMinimumPayments, where);
                QVERIFY2(r.NewBalance >= 0, where);
            }
            TPaymentPlan run = RunKelvo(plan);
            QVERIFY2(run.NumMonths <= kMaxKelvoMonths, where);
            CheckKelvoRows(run);

            // The month count never rises as the pledge grows.
            const int M = TrialMonths(plan, 0);
            int previous = M;
            for (double p :
                 {1.0, 2.0, 5.0, 10.0, 25.0, 50.0, 100.0, 250.0, 1000.0, 5000.0, 50000.0}) {
                const int months = TrialMonths(plan, p);
                // Each count is compared with the one for the pledge before, so a larger pledge
                // must never lengthen the schedule.
                QVERIFY2(months <= previous, where + " pledge " + QByteArray::number(p));
                previous = months;
            }

            // Every search ends on the smallest whole pledge within the goal.
            const int cap = std::min(M, kMaxKelvoMonths);
            // Goals of 1, 2, the cap, three past it and a random one from 1 to cap; the bound
            // stays at least 1 when cap is 0. With cap - 1 added, each plan gets at least five
            // searches, so 300 plans give the 1500 checked at the end.
            QList<int> goals{1, 2, cap, cap + 3, 1 + int(rng.bounded(std::max(cap, 1)))};
            if (cap > 2) goals << cap - 1;
            for (int goal : goals) {
                // Searched on a copy, so that plan stays as generated for the TrialMonths checks.
                TPaymentPlan search = plan;
                const TGoalpostResult r = GoalpostSearch(search, goal);
                ++searches;
                const QByteArray what = where + " goal " + QByteArray::number(goal);
                const int within = std::min(goal, kMaxKelvoMonths);  // no schedule runs longer
                QCOMPARE(r.PledgeMoney, std::trunc(r.PledgeMoney));
                QVERIFY2(r.PledgeMoney >= 0, what);
                const int reached = TrialMonths(plan, r.PledgeMoney);
                QVERIFY2(reached <= within, what + " reached " + QByteArray::number(reached));
                // The schedule left in the copy is the one for the answer.
                QCOMPARE(search.NumMonths, reached);
                if (r.PledgeMoney > 0) {
                    const int below = TrialMonths(plan, r.PledgeMoney - 1);
                    QVERIFY2(below > within,
                             what + " pledge - 1 reaches " + QByteArray::number(below));
                    // Counts the cases where pledge - 1 misses by two months or more, so no pledge
                    // gives exactly the goal.
                    if (below > within + 1) ++jumps;
                } else {
                    // A pledge of 0 is only right when the plan without pledge already meets the
                    // goal.
                    QVERIFY2(M <= within, what);
                }
                CheckKelvoRows(search);
            }
        }
        QVERIFY(searches >= 1500);
        qInfo("%d searches, %d of them across a jump of two months or more", searches, jumps);
    }

    // Both schedules against the plain reference, every value to the bit, over generated plans
    // and a few unusual ones: balances at or below 0 (as a damaged row might hold), a balance in
    // the billions, a debt that outgrows its payment, amounts no person owes. The accelerated
    // schedule is run as the dashboard runs it (the plan's own pledge, with rows), as the
    // searches' trials run it (an override, without rows), and as a Goalpost search leaves it.
    void schedulesMatchThePlainReference() {
        // A fixed seed, so the same plans are checked on every run.
        QRandomGenerator rng(19);
        const std::vector<TPaymentPlan> odd{
            Plan({Debt(1, "Loan", "Zero", 5, 0, 40), Debt(2, "Credit Card", "C", 19.9, 2500, 60),
                  Debt(3, "Loan", "Minus zero", 3, -0.0, 25), Debt(4, "Loan", "L", 4, 900, 30)},
                 QDate(2025, 1, 31), 10),
            Plan({Debt(1, "Credit Card", "Negative", -12, -300, 20),
                  Debt(2, "Credit Card", "C", 21, 1200.37, 45)},
                 QDate(2024, 2, 29), 0, "Deferred"),
            Plan({Debt(1, "Loan", "Billions", 3, 2.5e10, 2e8), Debt(2, "Loan", "L", 1, 5000, 90)},
                 QDate(2025, 6, 1), 1e6),
            Plan({Debt(1, "Loan", "Outgrown", 24, 10000, 100), Debt(2, "Loan", "L", 6, 800, 400)}),
            Plan({Debt(1, "Loan", "Minus zero", 3, -0.0, 25), Debt(2, "Loan", "L", 0, 100, 150)}),
        };
        // No search is asked of these: it may rightly give up on them with a message.
        const std::vector<TPaymentPlan> absurd{
            Plan({Debt(1, "Loan", "L", 3, 9000, 250),
                  Debt(2, "Credit Card", "Infinite", 0, std::numeric_limits<double>::infinity(),
                       100)}),
            Plan({Debt(1, "Credit Card", "No rate", std::numeric_limits<double>::quiet_NaN(), 1000,
                       50),
                  Debt(2, "Loan", "L", 3, 9000, 250)},
                 QDate(2025, 6, 1), 20),
            Plan({Debt(1, "Loan", "Huge", 21, 1e308, 100), Debt(2, "Loan", "L", 3, 9000, 250)}),
        };
        // Generated payments are whole amounts; the database keeps four decimals, and only
        // payments below the cent make the roundings of the pool show.
        QRandomGenerator fractions(23);
        // Turns each payment p into a value from p - 1 to p - 0.0001 with four decimals, then
        // initializes the work arrays from the changed debts.
        auto fine = [&](TPaymentPlan plan) {
            for (TDebts& d : plan.arrDebts)
                d.Payment = d.Payment - 1 + double(fractions.bounded(10000)) / 10000;
            InitializeWorkArrays(plan);
            return plan;
        };
        // Indexes 0 to 149 are whole generated plans, 150 to 209 generated plans with fine
        // payments, then the odd plans, then the absurd ones; only indexes below searched get a
        // search.
        const int whole = 150, generated = whole + 60, searched = generated + int(odd.size());
        for (int n = 0; n < searched + int(absurd.size()); ++n) {
            const TPaymentPlan plan = n < whole       ? RandomPlan(rng)
                                      : n < generated ? fine(RandomPlan(fractions))
                                      : n < searched  ? odd[size_t(n - generated)]
                                                      : absurd[size_t(n - searched)];
            const QString where = QString("plan #%1").arg(n);

            // The minimum-payment floor cycles through 15, 20, 25, 30 and 35.
            const double floor = 15 + 5 * (n % 5);
            const QString min = MinimumDifference(ComputeMinimumPayments(plan, floor),
                                                  reference::MinimumSchedule(plan, floor));
            QVERIFY2(min.isEmpty(), qPrintable(where + ", minimum payments: " + min));

            const QString own =
                KelvoDifference(RunKelvo(plan), reference::KelvoSchedule(plan, 0, false), true);
            QVERIFY2(own.isEmpty(), qPrintable(where + ", own pledge: " + own));

            // Each trial runs on a copy; TrialMonths leaves its schedule, without rows, in that
            // copy, which is compared with the reference's override run.
            for (const double p : {0.0, 7.0, 123.0, 2500.0}) {
                TPaymentPlan trial = plan;
                const int months = TrialMonths(trial, p);
                const QString diff =
                    KelvoDifference(trial, reference::KelvoSchedule(plan, p, true), false);
                const QString what = where + QString(", trial pledge %1: ").arg(p);
                QVERIFY2(diff.isEmpty(), qPrintable(what + diff));
                QCOMPARE(months, reference::TrialMonths(plan, p));
            }

            // The absurd plans stop here, with no search asked of them.
            if (n >= searched) continue;
            // The search's answer is the reference's smallest whole pledge within the goal, and
            // the schedule it leaves is the reference's schedule for that pledge.
            const int goal = 1 + n % 40;
            TPaymentPlan search = plan;
            const TGoalpostResult g = GoalpostSearch(search, goal);
            const QString what =
                where + QString(", goal %1, pledge %2").arg(goal).arg(g.PledgeMoney);
            // Checked against the reference's month counts, not the engine's own.
            QVERIFY2(reference::TrialMonths(plan, g.PledgeMoney) <= goal, qPrintable(what));
            if (g.PledgeMoney > 0)
                QVERIFY2(reference::TrialMonths(plan, g.PledgeMoney - 1) > goal, qPrintable(what));
            const reference::TKelvoSchedule found =
                reference::KelvoSchedule(plan, g.PledgeMoney, true);
            QCOMPARE(g.MonthsReached, found.NumMonths);
            const QString diff = KelvoDifference(search, found, true);
            QVERIFY2(diff.isEmpty(), qPrintable(what + ": " + diff));
        }
    }
};

// Supplies a main that runs these slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestEngineCore)
#include "tst_engine_core.moc"
