// Strategies side by side: each strategy's figures agree with what the planner shows after
// switching the plan to that strategy, and the comparison itself writes nothing.
#include "EngineFixtures.h"
#include "KelvoSqlTestUtil.h"
#include "KelvoTestUtil.h"
#include "dm.SQLite.h"
#include "u.DebtReduction.h"
#include "u.EngineOps.h"
#include "u.PlanIO.h"
#include "u.ScheduleExport.h"
#include "u.StrategyCompare.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace enginetest;

namespace {

// Reads every row of the plan, debt, one-off and both result tables in rowid order into one text,
// each value followed by '|' and each row by a newline; two equal snapshots mean no row was added,
// dropped, reordered or changed in its text form.
QString Snapshot(TSqlConnection& con) {
    QString text;
    for (const char* table : {"Plan", "Debts", "OneOffPayments", "tblMinPaymentsFromArray",
                              "tblKTPaymentsFromArray"})
        for (const QVariantList& row :
             kelvotest::Rows(con, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table))) {
            for (const QVariant& v : row) text += v.toString() + '|';
            text += '\n';
        }
    return text;
}

// Builds a bare result for the sentence tests, counted from a June 2025 start; only a paid-off
// result gets a debt-free date.
TStrategyResult Result(const QString& strategy, int months, double interest, bool paidOff = true) {
    TStrategyResult r;
    r.Strategy = strategy;
    r.Months = months;
    r.Interest = interest;
    r.PaidOff = paidOff;
    // Month 1 is the start month itself, hence months - 1: 24 months gives June 2025 plus 23
    // months, May 2027, the date sentenceWhenOnlyOneEnds expects.
    if (paidOff) r.DebtFreeDate = QDate(2025, 6, 1).addMonths(months - 1);
    return r;
}

}  // namespace

// Each test gets a fresh copy of the template database with history plan 3 copied in as the open
// plan, so one test's UPDATEs never reach the next.
class TestCompare : public QObject {
    Q_OBJECT

    QTemporaryDir FHome;
    // Declared before FStore, so on destruction the store closes before its directory is removed.
    QTemporaryDir FDir;
    std::unique_ptr<TdmSQLite> FStore;
    TSqlConnection& Con() { return FStore->conSQLite; }

    // Uses the same minimum-payment floor of 25 that the tests pass to MinimumPayments, so the
    // minimum row can be held against the dashboard's figures.
    TStrategyComparison CompareOpenPlan() {
        TPaymentPlan plan;
        LoadPaymentPlan(Con(), plan, TOrderChoice::ocPriority);
        return CompareStrategies(plan, 25);
    }

private slots:
    // The German locale stays set for every test in this class, so each expected text here also
    // shows that it does not follow the desktop's locale.
    void initTestCase() {
        kelvotest::IsolateHome(FHome);
        // A German desktop: the texts keep English month names and US numbers.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void init() {
        FStore = std::make_unique<TdmSQLite>(kelvotest::CopyTemplateDb(FDir));
        FStore->CopyPlanFromHist(3);
    }
    void cleanup() { FStore.reset(); }

    // Each row equals the dashboard's figures after choosing that strategy the ordinary way:
    // the debts renumbered in the strategy's order, both schedules written and read back.
    void eachStrategyMatchesTheDashboard_data() {
        QTest::addColumn<QString>("strategy");
        QTest::newRow("Custom") << "Custom";
        QTest::newRow("Avalanche") << "Avalanche";
        QTest::newRow("Snowball") << "Snowball";
    }
    // The comparison is taken before the plan is switched, from the plan as stored; only then are
    // the strategy, the priorities and both schedules rewritten, and the figures read back from
    // the tables must match it.
    void eachStrategyMatchesTheDashboard() {
        QFETCH(QString, strategy);
        const TStrategyComparison comparison = CompareOpenPlan();
        const TStrategyResult* row = comparison.Find(strategy);
        QVERIFY(row);
        // The stored sample plan is a Custom plan, so Custom is the only row marked current.
        QCOMPARE(row->Current, strategy == "Custom");

        kelvotest::Exec(Con(), QStringLiteral("UPDATE Plan SET Strategy = '%1'").arg(strategy));
        // Renumbering puts the debts in the strategy's order; without it the written Kelvo
        // schedule would follow the old priorities and the Avalanche and Snowball rows would not
        // match.
        TdmSQLite::RenumberPriorities(Con(), OrderByForStrategy(strategy));
        TEngineOps ops(Con());
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        TDebtReduction dr(Con());
        QCOMPARE(row->Months, dr.MonthsKelvo());
        QCOMPARE(row->Interest, dr.InterestKelvo());
        QCOMPARE(row->InterestSaved, dr.InterestSaved());
        QCOMPARE(*row->DebtFreeDate, dr.DebtFreeDateKelvo());
        // The minimum row is the same for every strategy and is compared on each run.
        const TStrategyResult& minimum = comparison.Rows.front();
        QVERIFY(minimum.Minimum);
        QCOMPARE(minimum.Months, dr.MonthsMinPmt());
        QCOMPARE(minimum.Interest, dr.InterestMinPmt());
        QCOMPARE(*minimum.DebtFreeDate, dr.DebtFreeDateMinPmt());

        // Each debt's payoff month is the last month the schedule pays it.
        for (const TDebtPayoff& debt : row->Debts) {
            // Single quotes in the name are doubled so that "Kohl's" does not end the SQL string
            // early.
            const QVariant last = kelvotest::Value(
                Con(), QStringLiteral("SELECT MAX(PaymentDate) FROM tblKTPaymentsFromArray "
                                      "WHERE CreditorName = '%1'")
                           .arg(QString(debt.CreditorName).replace("'", "''")));
            // The ISO text is compared with the stored date's text, so the payoff date must match
            // the table's last PaymentDate exactly.
            QCOMPARE(debt.PayoffDate->toString(Qt::ISODate), last.toString());
        }
        // All six sample debts are paid off, so all six appear in the payoff order.
        QCOMPARE(row->PayoffOrder.size(), 6);
    }

    void samplePlanFigures() {
        const TStrategyComparison c = CompareOpenPlan();
        // A Custom plan gets four rows: minimum payments, Custom, Avalanche and Snowball.
        QCOMPARE(int(c.Rows.size()), 4);
        const TStrategyResult* custom = c.Find("Custom");
        QCOMPARE(custom->Months, 88);
        QCOMPARE(custom->Interest, 19206.0);
        QCOMPARE(custom->PayoffOrder.front(), QString("Mom & Dad"));
        QCOMPARE(custom->PayoffOrder.back(), QString("My House"));
        // The minimum row's 194 months and 33,888 interest are the same figures the dashboard
        // texts test shows for this plan.
        QCOMPARE(c.Rows.front().Months, 194);
        QCOMPARE(c.Rows.front().Interest, 33888.0);
        QVERIFY(!c.Sentence.isEmpty());
    }

    // Only Custom plans get a row of their own; Avalanche is then the marked one.
    void noCustomRowForAStrategyPlan() {
        kelvotest::Exec(Con(), "UPDATE Plan SET Strategy = 'Avalanche'");
        const TStrategyComparison c = CompareOpenPlan();
        QCOMPARE(int(c.Rows.size()), 3);
        QVERIFY(!c.Find("Custom"));
        QVERIFY(c.Find("Avalanche")->Current);
        QVERIFY(!c.Find("Snowball")->Current);
    }

    void leavesPlanAndResultTablesUntouched() {
        TEngineOps ops(Con());
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        // The snapshot is taken after both schedules are written, so the result tables are full
        // and any write by the comparison would show.
        const QString before = Snapshot(Con());
        CompareOpenPlan();
        QCOMPARE(Snapshot(Con()), before);
    }

    // A loan whose payment never covers its interest is never paid off: no invented dates.
    void neverEndingPlan() {
        // Forever owes 20000 at 30 %, which is 500 of interest a month against a payment of 100;
        // Small's 2.50 a month is easily covered.
        TPaymentPlan plan = Plan({Debt(1, "Loan", "Forever", 30, 20000, 100),
                                  Debt(2, "Credit Card", "Small", 10, 300, 50)});
        plan.Strategy = "Avalanche";
        const TStrategyComparison c = CompareStrategies(plan, 25);
        for (const TStrategyResult& r : c.Rows) {
            QVERIFY2(!r.PaidOff, qPrintable(r.Strategy));
            QVERIFY(!r.DebtFreeDate);
        }
        const TStrategyResult* avalanche = c.Find("Avalanche");
        // The Debts order is not fixed here, so whichever entry is not Small is Forever, and it
        // must have no payoff date.
        QVERIFY(!avalanche->Debts[size_t(avalanche->Debts[0].CreditorName == "Small" ? 1 : 0)]
                     .PayoffDate);
        // Only the debts that are paid off appear in the payoff order.
        QCOMPARE(avalanche->PayoffOrder, QStringList{"Small"});
        // Never the better one: no months, interest or saving to weigh, and the sentence says why.
        for (const TStrategyResult& r : c.Rows) {
            QCOMPARE(r.End, TScheduleEnd::NeverPaidOff);
            QVERIFY(!r.SavedShown);
        }
        QCOMPARE(c.Sentence,
                 QString("Neither order pays these debts off: Forever grows faster than it is paid, so it "
                         "is never cleared. Raise the monthly payments or the pledge."));
    }

    // A card still shrinking when the minimum payments stop at 500: the minimum row keeps its
    // months and interest, so each strategy's saving (at least that much) is shown.
    void cappedMinimumKeepsItsFigures() {
        // The month's interest is 200000 × 19.9 / 1200 = 3316.67, so the first payment of 5316.67
        // cuts the balance by 2000, and the test expects it still owed at the 500-payment limit.
        TPaymentPlan plan = Plan({Debt(1, "Credit Card", "Big Card", 19.9, 200000, 5316.67)});
        plan.Strategy = "Avalanche";
        const TStrategyComparison c = CompareStrategies(plan, 25);
        const TStrategyResult& minimum = c.Rows.front();
        QCOMPARE(minimum.End, TScheduleEnd::Capped);
        QCOMPARE(minimum.Months, 500);
        QVERIFY(!minimum.DebtFreeDate);
        const TStrategyResult* avalanche = c.Find("Avalanche");
        QCOMPARE(avalanche->End, TScheduleEnd::PaidOff);
        QVERIFY(avalanche->SavedShown);
        // The saving is the plain difference; because the capped minimum interest counts only 500
        // payments, the true saving is at least this.
        QCOMPARE(avalanche->InterestSaved, minimum.Interest - avalanche->Interest);
    }

    // The CSV holds every row of both result tables and reads back to the same numbers; a
    // creditor name that a spreadsheet would run as a formula stays plain text.
    void schedulesCsv() {
        // Visa's name becomes text that a spreadsheet would run as a formula.
        kelvotest::Exec(Con(), "UPDATE Debts SET CreditorName = '=HYPERLINK(\"x\")' "
                               "WHERE CreditorName = 'Visa'");
        TEngineOps ops(Con());
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        const QByteArray csv = SchedulesCsv(Con());
        // The file opens with the UTF-8 byte order mark, and lines end in CRLF, so the split
        // leaves one empty item after the last line.
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        QStringList lines = QString::fromUtf8(csv.mid(3)).split("\r\n");
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.takeFirst(), QString("Schedule,Month,Date,Creditor,Starting balance,Payment,"
                                            "Interest,Principal,Ending balance"));
        // The sample plan writes 758 minimum-payment rows and 158 Kelvo rows over its 88 months.
        QCOMPARE(lines.filter(QRegularExpression("^Minimum payments,")).size(), 758);
        QCOMPARE(lines.filter(QRegularExpression("^Kelvo plan,")).size(), 158);
        // Mom & Dad at 0 %: no interest, so 50 of the 500 goes to principal, leaving 450.
        QVERIFY(lines.contains(
            "Minimum payments,1,2025-06-01,Mom & Dad,500.00,50.00,0.00,50.00,450.00"));

        // Column sums agree with the tables to the cent.
        qint64 minInterest = 0, kelvoPaid = 0;
        // Exactly nine fields on every line also shows that no field carries an unquoted comma;
        // the sums are kept in whole cents so that adding hundreds of doubles drifts by no
        // fraction of a cent.
        for (const QString& line : lines) {
            const QStringList f = line.split(',');
            QCOMPARE(f.size(), 9);
            if (f[0] == "Minimum payments") minInterest += Cents(f[6].toDouble());
            else kelvoPaid += Cents(f[5].toDouble());
            QVERIFY(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(f[2]).hasMatch());
        }
        QCOMPARE(minInterest, Cents(kelvotest::Value(Con(), "SELECT SUM(Interest) FROM "
                                                            "tblMinPaymentsFromArray").toDouble()));
        QCOMPARE(kelvoPaid, Cents(kelvotest::Value(Con(), "SELECT SUM(PaymentAmount) FROM "
                                                          "tblKTPaymentsFromArray").toDouble()));
        // The formula name is written as a quoted field with a leading apostrophe and its inner
        // quotes doubled, and no field starts with the bare formula.
        QVERIFY(lines.filter("\"'=HYPERLINK(\"\"x\"\")\"").size() > 0);
        QVERIFY(lines.filter(",=HYPERLINK").isEmpty());
    }

    // The month column means the same in both schedules: 1 for the plan's first month, counted
    // from the plan's start to the row's date, up to the schedule's last month; each debt is
    // paid at most once a month. A plan starting later moves both.
    void schedulesCsvMonths_data() {
        QTest::addColumn<QString>("schedule");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("start");
        for (const char* start : {"2025-06-01", "2026-11-01"}) {
            QTest::addRow("minimum from %s", start) << "Minimum payments" << "tblMinPaymentsFromArray" << start;
            QTest::addRow("kelvo from %s", start) << "Kelvo plan" << "tblKTPaymentsFromArray" << start;
        }
    }
    // Each row's date must be the start plus its month less one, and a month|creditor pair seen
    // twice would mean a debt paid twice in one month.
    void schedulesCsvMonths() {
        QFETCH(QString, schedule);
        QFETCH(QString, table);
        QFETCH(QString, start);
        kelvotest::Exec(Con(), QString("UPDATE Plan SET StartDate = '%1'").arg(start));
        TEngineOps ops(Con());
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        const QDate first = QDate::fromString(start, Qt::ISODate);
        // mid(3) drops the byte order mark before the text is split.
        QStringList lines = QString::fromUtf8(SchedulesCsv(Con()).mid(3)).split("\r\n");
        lines = lines.filter(QRegularExpression("^" + schedule + ","));
        QCOMPARE(lines.size(), kelvotest::Value(Con(), "SELECT COUNT(*) FROM " + table).toInt());
        int last = 0;
        QSet<QString> paid;
        for (const QString& line : lines) {
            const QStringList f = line.split(',');
            const int month = f[1].toInt();
            QCOMPARE(QDate::fromString(f[2], Qt::ISODate), first.addMonths(month - 1));
            QVERIFY2(!paid.contains(f[1] + '|' + f[3]), qPrintable(line));
            paid << f[1] + '|' + f[3];
            last = std::max(last, month);
        }
        // The last month is the schedule's length, as the dashboard counts it.
        const QString months = table == "tblKTPaymentsFromArray" ? "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray"
                                                                 : "SELECT MAX(PmtNumber) FROM tblMinPaymentsFromArray";
        QCOMPARE(last, kelvotest::Value(Con(), months).toInt());
        // Only the June 2025 start has known lengths, the sample's 88 and 194 months; the later
        // start checks only that the columns agree with the tables.
        if (start == "2025-06-01") QCOMPARE(last, table == "tblKTPaymentsFromArray" ? 88 : 194);
    }

    void sentence_data() {
        QTest::addColumn<int>("aMonths");
        QTest::addColumn<double>("aInterest");
        QTest::addColumn<int>("sMonths");
        QTest::addColumn<double>("sInterest");
        QTest::addColumn<QString>("expected");
        // Savings are the interest difference: 19206 − 18894 = 312, and 88 − 87 months is one
        // month sooner.
        QTest::newRow("cheaper and sooner")
            << 87 << 18894.0 << 88 << 19206.0
            << "Avalanche saves 312 more in interest than Snowball and is debt-free one month "
               "sooner.";
        QTest::newRow("cheaper, same month")
            << 88 << 18000.0 << 88 << 19500.0
            << "Avalanche saves 1,500 more in interest than Snowball; both are debt-free in the "
               "same month.";
        QTest::newRow("cheaper but later")
            << 90 << 18000.0 << 87 << 18100.0
            << "Avalanche saves 100 more in interest than Snowball, but Snowball is debt-free 3 "
               "months sooner.";
        QTest::newRow("snowball cheaper")
            << 88 << 18100.0 << 86 << 18000.0
            << "Snowball saves 100 more in interest than Avalanche and is debt-free 2 months "
               "sooner.";
        QTest::newRow("same interest") << 88 << 18000.0 << 89 << 18000.0
                                       << "Both cost the same interest, but Avalanche is debt-free "
                                          "one month sooner.";
        QTest::newRow("identical") << 88 << 18000.0 << 88 << 18000.0
                                   << "Avalanche and Snowball come out the same for these debts: "
                                      "same interest, same debt-free month.";
    }
    // Both results start in June 2025, so only months and interest decide the sentence.
    void sentence() {
        QFETCH(int, aMonths);
        QFETCH(double, aInterest);
        QFETCH(int, sMonths);
        QFETCH(double, sInterest);
        QFETCH(QString, expected);
        QCOMPARE(ComparisonSentence(Result("Avalanche", aMonths, aInterest),
                                    Result("Snowball", sMonths, sInterest)),
                 expected);
    }

    // Snowball's 24 months from June 2025 end in May 2027; Avalanche, not paid off, has no date.
    void sentenceWhenOnlyOneEnds() {
        QCOMPARE(ComparisonSentence(Result("Avalanche", 1000, 5000, false),
                                    Result("Snowball", 24, 900)),
                 QString("Avalanche never pays these debts off; Snowball makes you debt-free in "
                         "May 2027."));
    }
};

// The tests need no window, so the test runs without the GUI module.
QTEST_GUILESS_MAIN(TestCompare)
#include "tst_compare.moc"
