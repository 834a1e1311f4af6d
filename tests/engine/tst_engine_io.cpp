// The engine on a plan database: loading the open plan, replacing the result tables, the plan
// summary read back from them, and the engine operations with their log.
#include "EngineFixtures.h"
#include "KelvoSqlTestUtil.h"
#include "KelvoTestUtil.h"
#include "dm.SQLite.h"
#include "u.DebtReduction.h"
#include "u.EngineOps.h"
#include "u.PlanIO.h"
#include "u.Schedules.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>

using namespace enginetest;

namespace {

using kelvotest::Exec;
using kelvotest::Value;

}  // namespace

// Each slot runs against its own copy of the template database with plan 3 copied out of history.
// The tests drive the loaders (LoadPaymentPlan, PreparePaymentPlan), the writers in TEngineOps and
// the read-back in TDebtReduction, then check the result tables with plain SQL.
class TestEngineIO : public QObject {
    Q_OBJECT

    QTemporaryDir FHome;
    QTemporaryDir FDir;
    // Members are destroyed in reverse order, so the store goes before FDir and the database is
    // closed before its temporary directory is removed.
    std::unique_ptr<TdmSQLite> FStore;
    // Valid only while FStore is set, that is between init and cleanup.
    TSqlConnection& Con() { return FStore->conSQLite; }

private slots:
    // Runs once before all slots. The C locale keeps any text formatted through the default
    // QLocale from following the machine's settings.
    void initTestCase() {
        kelvotest::IsolateHome(FHome);
        QLocale::setDefault(QLocale::c());
    }

    // Every test starts from the template with "Sample 3" open.
    void init() {
        // The old store is released before the template is copied into the same FDir again, so no
        // open connection is left on a file about to be replaced.
        FStore.reset();
        FStore = std::make_unique<TdmSQLite>(kelvotest::CopyTemplateDb(FDir));
        FStore->CopyPlanFromHist(3);
    }
    // Dropping the store after each slot leaves no connection open when the next init copies the
    // template.
    void cleanup() { FStore.reset(); }

    void loadSamplePlan() {
        TPaymentPlan plan;
        // The priority order keeps the creditors in their Priority column order, as the names list
        // below shows.
        LoadPaymentPlan(Con(), plan, TOrderChoice::ocPriority);
        QCOMPARE(plan.PlanId, 3);
        QCOMPARE(plan.PlanName, QString("Sample 3"));
        QCOMPARE(plan.StartDate, QDate(2025, 6, 1));
        QCOMPARE(plan.Strategy, QString("Custom"));
        QCOMPARE(plan.PledgeMoney, 232.0);
        QCOMPARE(plan.PlanType, QString("Immediate"));
        QCOMPARE(plan.NumMonths, 0);
        QCOMPARE(plan.NumOneOffs, 2);
        QCOMPARE(plan.arrOneOffs[0].OneOffDate, QDate(2026, 3, 30));
        QCOMPARE(plan.arrOneOffs[1].OneoffPayment, 500.0);
        QCOMPARE(plan.NumDebts, 6);
        QStringList names;
        for (const TDebts& d : plan.arrDebts) names << d.CreditorName;
        QCOMPARE(names, (QStringList{"Mom & Dad", "Kohl's", "MasterCard", "Discover", "Visa",
                                     "My House"}));
        const TDebts& kohls = plan.arrDebts[1];
        QCOMPARE(kohls.Priority, 2);
        QCOMPARE(kohls.DebtType, QString("Credit Card"));
        QCOMPARE(kohls.APR, 21.0);
        QCOMPARE(kohls.Balance, 3415.0);
        QCOMPARE(kohls.Payment, 95.0);
        QCOMPARE(kohls.OMI, 59.76);
        // Cents turns the amount into whole cents so the comparison is exact: 190742 + 527.46 -
        // 2159 = 189110.46, that is 18911046 cents.
        QCOMPARE(Cents(GetPledgeForOneMonthPayoff(plan)),
                 qint64(18911046));  // 190742 + 527.46 - 2159

        // The other two fixed orders read the same debts in their strategy's order.
        TPaymentPlan avalanche;
        // Only the two ends of the avalanche order and the first debt of the snowball order are
        // checked; the middle of each order is left open.
        LoadPaymentPlan(Con(), avalanche, TOrderChoice::ocAvalanche);
        QCOMPARE(avalanche.arrDebts.front().CreditorName, QString("Kohl's"));
        QCOMPARE(avalanche.arrDebts.back().CreditorName, QString("Mom & Dad"));
        TPaymentPlan snowball;
        LoadPaymentPlan(Con(), snowball, TOrderChoice::ocSnowball);
        QCOMPARE(snowball.arrDebts.front().CreditorName, QString("Mom & Dad"));
    }

    // PreparePaymentPlan takes no order choice; the debts come back ordered by their stored
    // Priority.
    void loadOrdersByPriorityOnly() {
        // A custom order 3, 1, 2 loads as 1, 2, 3; a priority of 2.5 reads as 2 but sorts before 3.
        Exec(Con(),
             "DELETE FROM Debts; INSERT INTO Debts (Priority, DebtType, CreditorName, APR, "
             "Balance, Payment) VALUES "
             "(3, 'Loan', 'C', 0, 300, 30), (1, 'Loan', 'A', 0, 100, 10), (2.5, 'Loan', 'B', 0, "
             "200, 20), "
             "(2, 'Loan', 'Z', 0, 50, 5);");
        TPaymentPlan plan;
        PreparePaymentPlan(Con(), plan);
        QStringList names;
        QList<int> priorities;
        for (const TDebts& d : plan.arrDebts) {
            names << d.CreditorName;
            priorities << d.Priority;
        }
        // Z was inserted last with priority 2 and still comes before B's 2.5. The sort therefore
        // uses the stored number, and the whole number 2 is taken only after sorting.
        QCOMPARE(names, (QStringList{"A", "Z", "B", "C"}));
        QCOMPARE(priorities, (QList<int>{1, 2, 2, 3}));
        // TempKTPmtBal gets one entry per debt, in the same order as arrDebts, so B is third in
        // both.
        QCOMPARE(int(plan.TempKTPmtBal.size()), 4);
        QCOMPARE(plan.TempKTPmtBal[2].CreditorName, QString("B"));
    }

    // An unreadable start date and a missing Plan row each make PreparePaymentPlan throw
    // EEngineError, and the first message quotes the stored text.
    void loadRefusesAPlanItCannotSchedule() {
        Exec(Con(), "UPDATE Plan SET StartDate = 'June 2025';");
        TPaymentPlan plan;
        try {
            PreparePaymentPlan(Con(), plan);
            QFAIL("an unreadable start date was accepted");
        } catch (const EEngineError& e) {
            QVERIFY(e.Message().contains("June 2025"));
        }
        Exec(Con(), "DELETE FROM Plan;");
        QVERIFY_THROWS_EXCEPTION(EEngineError, PreparePaymentPlan(Con(), plan));

        // No debts: an empty plan, and empty schedules.
        FStore->InitializeNewPlan();
        // A plan with no debts is not an error: it prepares with zero debts and both schedules
        // write zero rows.
        TPaymentPlan empty;
        PreparePaymentPlan(Con(), empty);
        QCOMPARE(empty.NumDebts, 0);
        QVERIFY(empty.arrDebts.empty());
        TEngineOps ops(Con());
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        QCOMPARE(Value(Con(), "SELECT COUNT(*) FROM tblMinPaymentsFromArray").toInt(), 0);
        QCOMPARE(Value(Con(), "SELECT COUNT(*) FROM tblKTPaymentsFromArray").toInt(), 0);
    }

    // Figures no editor accepts, written into the file by hand or by another program: loading
    // refuses the plan with one message that names the figure, before any schedule runs.
    void loadRefusesAbsurdAmounts_data() {
        // Each row holds the SQL that corrupts one figure and the text the error message must
        // contain.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("named");
        // 1e308 is a finite double, so the message prints it in C notation as 1e+308.
        QTest::newRow("balance 1e308")
            << "UPDATE Debts SET Balance = 1e308 WHERE CreditorName = 'Visa';"
            << "the balance of the debt \"Visa\" (1e+308)";
        // SQLite reads the literal 9e999 as infinity, and the message words it as "infinite"
        // instead of a number.
        QTest::newRow("balance infinite")
            << "UPDATE Debts SET Balance = 9e999 WHERE CreditorName = 'Visa';"
            << "the balance of the debt \"Visa\" (infinite)";
        // SQLite keeps a NaN as NULL; a text that is no number stays text.
        QTest::newRow("balance NaN") << "UPDATE Debts SET Balance = NULL WHERE CreditorName = 'Visa';"
                                     << "the balance of the debt \"Visa\" (empty)";
        // The text 'NaN' is not a number, so it stays text in the column and the message quotes
        // it.
        QTest::newRow("balance text")
            << "UPDATE Debts SET Balance = 'NaN' WHERE CreditorName = 'Visa';"
            << "the balance of the debt \"Visa\" (\"NaN\")";
        // The doubled quote in 'Kohl''s' is SQL escaping; the message shows the name with one
        // quote.
        QTest::newRow("negative balance")
            << "UPDATE Debts SET Balance = -5000 WHERE CreditorName = 'Kohl''s';"
            << "the balance of the debt \"Kohl's\" (-5000)";
        QTest::newRow("APR over the limit")
            << "UPDATE Debts SET APR = 1000 WHERE CreditorName = 'Visa';"
            << "the APR of the debt \"Visa\" (1000) must be a number from 0 to 60";
        QTest::newRow("payment infinite")
            << "UPDATE Debts SET Payment = -9e999 WHERE CreditorName = 'My House';"
            << "the payment of the debt \"My House\" (minus infinite)";
        QTest::newRow("negative pledge")
            << "UPDATE Plan SET PledgeMoney = -1000000;"
            << "the pledge money (-1000000) must be a number from 0 to 999,999,999,999,999";
        QTest::newRow("pledge infinite") << "UPDATE Plan SET PledgeMoney = 9e999;"
                                         << "the pledge money (infinite)";
        // The message writes the one-off date as month/day/year, while the table stores it as ISO
        // text.
        QTest::newRow("one-off over the limit")
            << "UPDATE OneOffPayments SET OneOffPayment = 99999999 WHERE OneOffDate = '2027-03-30';"
            << "the one-off payment of 03/30/2027 (99999999) must be a number from 0 to 1,000,000";
        QTest::newRow("one-off on a day that does not exist")
            << "UPDATE OneOffPayments SET OneOffDate = '2026-02-30' WHERE OneOffDate = '2027-03-30';"
            << "the date of a one-off payment (\"2026-02-30\") is not a day of the calendar";
        QTest::newRow("one-off date that is no date")
            << "UPDATE OneOffPayments SET OneOffDate = 'soon' WHERE OneOffDate = '2027-03-30';"
            << "the date of a one-off payment (\"soon\")";
        // The latest start month is August 9916. From there, schedules that reach their limit end
        // in November 9999, as the slot below shows.
        QTest::newRow("start month too late for the longest schedule")
            << "UPDATE Plan SET StartDate = '9999-01-01';"
            << "a plan cannot start in January 9999";
        // One month past the latest start is refused, and the message names the latest month
        // allowed.
        QTest::newRow("start month one too late") << "UPDATE Plan SET StartDate = '9916-09-01';"
                                                  << "Please choose August 9916 or an earlier month";
    }
    // Each of the three operations gets a fresh TEngineOps and must refuse the same corrupted plan
    // with a single-line message naming the figure.
    void loadRefusesAbsurdAmounts() {
        QFETCH(QString, sql);
        QFETCH(QString, named);
        Exec(Con(), sql);
        for (const auto& operation :
             std::vector<std::function<void(TEngineOps&)>>{[](TEngineOps& o) { o.MinimumPayments(25); },
                                                           [](TEngineOps& o) { o.KelvoPayments(); },
                                                           [](TEngineOps& o) { o.Goalpost(60); }}) {
            // A new TEngineOps per operation keeps one refusal from affecting the next.
            TEngineOps ops(Con());
            try {
                operation(ops);
                QFAIL("the plan was calculated");
            } catch (const EEngineError& e) {
                QVERIFY2(e.Message().contains(named), qPrintable(e.Message()));
                // A newline would mean more than one message was joined together; the refusal must
                // be a single line.
                QVERIFY(!e.Message().contains('\n'));
            }
        }
        // Nothing was written: the result tables stay empty.
        QCOMPARE(Value(Con(), "SELECT COUNT(*) FROM tblKTPaymentsFromArray").toInt(), 0);
    }

    // From the latest start month, schedules that run to their limits date every payment
    // within the year 9999, where stored dates still sort as dates.
    void latestStartMonthKeepsEveryDateWithinTheYear9999() {
        // With no pledge, 60% APR and a payment of 1, no debt can be paid off, so both schedules
        // run to their month limits.
        Exec(Con(), "UPDATE Plan SET StartDate = '9916-08-31', PledgeMoney = 0; UPDATE Debts SET APR = 60, Payment = 1;");
        TEngineOps ops(Con());
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        // One distinct payment date per month: August 9916 through November 9999 is 83 × 12 + 3 +
        // 1 = 1000 months.
        QCOMPARE(Value(Con(), "SELECT COUNT(DISTINCT PaymentDate) FROM tblKTPaymentsFromArray").toInt(), kMaxKelvoMonths);
        for (const auto& [table, column] : {std::pair{"tblMinPaymentsFromArray", "PmtDate"},
                                            std::pair{"tblKTPaymentsFromArray", "PaymentDate"}}) {
            // The GLOB check accepts only four-digit-year ISO dates. Any other format, or a date
            // past 9999-12-31, would no longer sort as a date in text order.
            const QString sql = QString("SELECT COUNT(*) FROM %1 WHERE %2 NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
                                        "OR %2 > '9999-12-31'").arg(table, column);
            QCOMPARE(Value(Con(), sql).toInt(), 0);
        }
        // Only the year and month are compared, so the day carried over from a 31st start does not
        // matter.
        QCOMPARE(Value(Con(), "SELECT MAX(PaymentDate) FROM tblKTPaymentsFromArray").toString().left(7), QString("9999-11"));
    }

    // Values exactly at each limit load unchanged: APR 60, one-off 1,000,000 and pledge
    // 999,999,999,999,999.
    void loadTakesTheLimitsThemselves() {
        Exec(Con(),
             "UPDATE Debts SET APR = 60, Balance = 1000000000, Payment = 1000000000 WHERE "
             "CreditorName = 'Visa'; UPDATE OneOffPayments SET OneOffPayment = 1000000; "
             "UPDATE Plan SET PledgeMoney = 999999999999999;");
        TPaymentPlan plan;
        PreparePaymentPlan(Con(), plan);
        QCOMPARE(plan.PledgeMoney, 999999999999999.0);
        QCOMPARE(plan.arrOneOffs[0].OneoffPayment, 1000000.0);
    }

    // Runs both writers twice, so each table is checked after the first write and again after a
    // write that replaces it.
    void writersReplaceTheTables() {
        TEngineOps ops(Con());
        for (int round = 0; round < 2; ++round) {  // a second run replaces, never appends
            ops.MinimumPayments(25);
            ops.KelvoPayments();
            // The sample plan gives 158 Kelvo rows over 88 months.
            QCOMPARE(Value(Con(), "SELECT COUNT(*) FROM tblKTPaymentsFromArray").toInt(), 158);
            QCOMPARE(
                Value(Con(),
                      "SELECT MIN(RecordNum) || '-' || MAX(RecordNum) FROM tblKTPaymentsFromArray")
                    .toString(),
                QString("1-158"));
            QCOMPARE(Value(Con(), "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray").toInt(),
                     88);
            QCOMPARE(Value(Con(), "SELECT group_concat(DISTINCT Debt) FROM tblMinPaymentsFromArray")
                         .toString(),
                     QString("1,2,3,4,5,6"));
        }
        // Dates are stored as ISO text, amounts as numbers, the first row field for field.
        TSqlQuery q(Con());
        // RecordNum 2 is Kohl's in month 1; typeof shows the date column holds text, not a number.
        q.SetSQL(
            "SELECT typeof(PaymentDate) AS t, * FROM tblKTPaymentsFromArray WHERE RecordNum = 2");
        q.Open();
        QCOMPARE(q.FieldAsString("t"), QString("text"));
        QCOMPARE(q.FieldAsString("PaymentDate"), QString("2025-06-01"));
        QCOMPARE(q.FieldAsInteger("PaymentNumber"), 1);
        QCOMPARE(q.FieldAsInteger("Priority"), 2);
        QCOMPARE(q.FieldAsString("CreditorName"), QString("Kohl's"));
        QCOMPARE(q.FieldAsFloat("Interest"), 59.76);
        // Starting from Kohl's balance of 3415, with 59.76 interest and a 95 payment: 3415 + 59.76
        // - 95 = 3379.76.
        QCOMPARE(q.FieldAsFloat("NewBalance"), 3379.76);
        // In the minimum schedule Kohl's has the same 3379.76 balance going into month 2 that the
        // Kelvo schedule shows after month 1.
        q.SetSQL("SELECT * FROM tblMinPaymentsFromArray WHERE Debt = 2 AND PmtNumber = 2");
        q.Open();
        QCOMPARE(q.FieldAsString("PmtDate"), QString("2025-07-01"));
        QCOMPARE(q.FieldAsFloat("Payment"), 92.95);
        QCOMPARE(q.FieldAsFloat("Balance"), 3379.76);
    }

    // The temporary triggers abort each table's insert at its 20th row, after earlier rows have
    // already been inserted.
    void writerFailureKeepsTheOldRows() {
        TEngineOps ops(Con());
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        const int minRows = Value(Con(), "SELECT COUNT(*) FROM tblMinPaymentsFromArray").toInt();
        // The insert fails part-way: neither the delete nor the rows written before stay.
        Exec(Con(),
             "CREATE TEMP TRIGGER failKT BEFORE INSERT ON tblKTPaymentsFromArray WHEN "
             "NEW.RecordNum = 20 "
             "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;"
             "CREATE TEMP TRIGGER failMin BEFORE INSERT ON tblMinPaymentsFromArray WHEN "
             "NEW.PmtNumber = 20 "
             "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;");
        // With no pledge the new schedule would differ from the stored one, so any surviving new
        // rows would show in the counts below.
        Exec(Con(), "UPDATE Plan SET PledgeMoney = 0;");
        QVERIFY_THROWS_EXCEPTION(ESqlError, ops.KelvoPayments());
        QVERIFY_THROWS_EXCEPTION(ESqlError, ops.MinimumPayments(35));
        // 158 rows and 88 months are the figures from before the failed writes, so the delete and
        // the partial insert were both undone.
        QCOMPARE(Value(Con(), "SELECT COUNT(*) FROM tblKTPaymentsFromArray").toInt(), 158);
        QCOMPARE(Value(Con(), "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray").toInt(), 88);
        QCOMPARE(Value(Con(), "SELECT COUNT(*) FROM tblMinPaymentsFromArray").toInt(), minRows);
        // A failed writer must not leave a transaction open on the shared connection.
        QVERIFY(!Con().InTransaction());
        // Both schedules in one commit: the Kelvo rows fail, and the minimum-payment rows written
        // before them (with the new floor of 35) are taken back too.
        Exec(Con(), "DROP TRIGGER temp.failMin;");
        // The interest sum checks the row contents as well as the count, since a floor of 35 would
        // change the amounts.
        const QVariant minInterest = Value(Con(), "SELECT SUM(Interest) FROM tblMinPaymentsFromArray");
        QVERIFY_THROWS_EXCEPTION(ESqlError, ops.BothSchedules(35));
        QCOMPARE(Value(Con(), "SELECT COUNT(*) FROM tblMinPaymentsFromArray").toInt(), minRows);
        QCOMPARE(Value(Con(), "SELECT SUM(Interest) FROM tblMinPaymentsFromArray"), minInterest);
        QCOMPARE(Value(Con(), "SELECT COUNT(*) FROM tblKTPaymentsFromArray").toInt(), 158);
        QVERIFY(!Con().InTransaction());
    }

    // The figures below follow from one another: 33888 - 19206 = 14682 interest saved, and 194 -
    // 88 = 106 months saved, which is 8 years 10 months.
    void summaryOfTheSamplePlan() {
        TEngineOps ops(Con());
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        TDebtReduction dr(Con());
        QCOMPARE(dr.DebtCount(), 6);
        QCOMPARE(dr.TotalDebt(), 190742.0);
        QCOMPARE(dr.InterestMinPmt(), 33888.0);
        QCOMPARE(dr.InterestKelvo(), 19206.0);
        QCOMPARE(dr.InterestSaved(), 14682.0);
        QCOMPARE(dr.MonthsMinPmt(), 194);
        QCOMPARE(dr.MonthsKelvo(), 88);
        QCOMPARE(dr.MonthsSaved(), 106);
        QCOMPARE(dr.YearsMonths(), QString("8 Years 10 Months"));
        QCOMPARE(dr.YrMo(), QString("8 Yr 10 Mo"));
        QCOMPARE(dr.DebtFreeDateMinPmt(), QDate(2041, 7, 1));
        // Month 1 is June 2025, so month 88 is 87 months later, September 2032. Likewise month 194
        // is July 2041.
        QCOMPARE(dr.DebtFreeDateKelvo(), QDate(2032, 9, 1));
        // A fractional total is made whole by dropping the fraction.
        Exec(Con(), "UPDATE Debts SET Balance = 500.75 WHERE Priority = 1;");
        QCOMPARE(dr.TotalDebt(), 190742.0);
    }

    // This plan has a single zero-APR loan and no pledge, so the Kelvo plan pays only the loan's
    // own 10 a month.
    void summaryWhenTheMinimumPlanIsFaster() {
        // A loan paying less than the floor: the minimum plan pays the floor, the Kelvo plan only
        // the loan's own payment.
        Exec(Con(),
             "DELETE FROM OneOffPayments; DELETE FROM Debts; UPDATE Plan SET PledgeMoney = 0;"
             "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) VALUES "
             "(1, 'Loan', 'Small', 0, 1000, 10);");
        TEngineOps ops(Con());
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        TDebtReduction dr(Con());
        // At 10 a month the 1000 balance takes 100 Kelvo months.
        QCOMPARE(dr.MonthsMinPmt(), 41);
        QCOMPARE(dr.MonthsKelvo(), 100);
        // Negative months saved gives empty YearsMonths and YrMo texts.
        QCOMPARE(dr.MonthsSaved(), -59);
        QCOMPARE(dr.YearsMonths(), QString());
        QCOMPARE(dr.YrMo(), QString());
    }

    // Only the dashed ISO form passes. Slashes, an empty text and a day missing from the calendar
    // all have to throw.
    void parseISODate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("ISO") << "2032-09-01" << QDate(2032, 9, 1);
        QTest::newRow("slashes") << "2032/09/01" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("no such day") << "2025-02-30" << QDate();
    }
    // An invalid QDate in the data row marks a text that must be refused, with the text appended
    // to a fixed message.
    void parseISODate() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        if (date.isValid()) {
            QCOMPARE(TDebtReduction::ParseISODate(text), date);
            return;
        }
        try {
            TDebtReduction::ParseISODate(text);
            QFAIL("an invalid date was accepted");
        } catch (const EEngineError& e) {
            QCOMPARE(e.Message(), "Invalid date format: " + text);
        }
    }

    // Emptying the result tables leaves the Debts table as it was, so DebtCount below still reads
    // 6.
    void summaryOfEmptyTables() {
        Exec(Con(), "DELETE FROM tblMinPaymentsFromArray; DELETE FROM tblKTPaymentsFromArray;");
        TDebtReduction dr(Con());
        QCOMPARE(dr.InterestMinPmt(), 0.0);
        QCOMPARE(dr.InterestKelvo(), 0.0);
        QCOMPARE(dr.MonthsMinPmt(), 0);
        QCOMPARE(dr.MonthsKelvo(), 0);
        try {
            dr.DebtFreeDateKelvo();
            QFAIL("an empty table gave a date");
        } catch (const EEngineError& e) {
            // With no rows there is no last date, so the empty text is what gets parsed and
            // refused.
            QCOMPARE(e.Message(), QString("Invalid date format: "));
        }
        // The query is closed again after the failed read: the next one works.
        QCOMPARE(dr.DebtCount(), 6);
    }

    // What the dashboard reads of each schedule is the same to the last bit whichever way it is
    // taken: from the rows as they are written, in one pass over the table, or figure by figure.
    // Fractional and whole interest amounts, schedules that stop at their limit, dates up to the
    // year 9999 (a later start is refused), empty tables, generated plans.
    void figuresOfTheResultTables_data() {
        // Each row holds SQL applied to the sample plan; an empty string keeps the sample
        // unchanged.
        QTest::addColumn<QString>("plan");
        QTest::newRow("sample") << QString();
        const QString stuck =
            "DELETE FROM OneOffPayments; DELETE FROM Debts; UPDATE Plan SET PledgeMoney = 0;"
            "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) "
            "VALUES (1, 'Loan', 'Fine Card', 12, 1000, 100), (2, 'Loan', 'Stuck', 24, 10000, 100);";
        // Stuck accrues 10000 × 24% / 12 = 200 interest a month against a 100 payment, so it never
        // ends. Fine Card accrues only 10 a month against its 100 payment.
        QTest::newRow("never ends") << stuck;
        // Starting at August 9916, the latest month allowed, the never-ending schedule runs into
        // the year 9999.
        QTest::newRow("up to the year 9999") << stuck + "UPDATE Plan SET StartDate = '9916-08-01';";
        QTest::newRow("empty tables") << "DELETE FROM Debts; DELETE FROM OneOffPayments;";
        // The fixed seed makes the generated plans the same on every run.
        QRandomGenerator rng(20261212);
        for (int n = 1; n <= 12; ++n) {
            QString plan = QString("DELETE FROM Debts; UPDATE Plan SET PledgeMoney = %1; "
                                   "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, "
                                   "Balance, Payment) VALUES ")
                               .arg(rng.bounded(6) * 50);
            // Plan n has from 1 to 4n debts.
            const int debts = 1 + rng.bounded(n * 4);
            for (int i = 1; i <= debts; ++i) {
                // Balances run from 100.00 to 20099.99, in cents. APRs run from 0 to 29.99, and
                // pledges from 0 to 250 in steps of 50.
                const double balance = rng.bounded(2000000) / 100.0 + 100;
                const double apr = rng.bounded(3000) / 100.0;
                // The payment is one month's interest plus 1% of the balance, rounded up, plus 0
                // to 39. For example, 1000 at 12% gives 20 plus 0 to 39.
                const double payment = std::ceil(balance * (apr / 1200 + 0.01)) + rng.bounded(40);
                // Debts get priorities 1 to n and names D1, D2 and so on; every fourth one is a
                // Loan and the rest are Credit Cards.
                plan += QString("%1(%2, '%3', 'D%2', %4, %5, %6)")
                            .arg(i > 1 ? "," : "")
                            .arg(i)
                            .arg(i % 4 ? "Credit Card" : "Loan")
                            .arg(apr)
                            .arg(balance, 0, 'f', 2)
                            .arg(payment);
            }
            QTest::addRow("generated %d", n) << plan + ";";
        }
    }
    // Compares three readings: the figures BothSchedules returns from the rows it wrote, the
    // one-pass readings of the tables, and the single-figure queries.
    void figuresOfTheResultTables() {
        QFETCH(QString, plan);
        if (!plan.isEmpty()) Exec(Con(), plan);
        TEngineOps ops(Con());
        const TSchedulesFigures written = ops.BothSchedules(25);
        TDebtReduction dr(Con());
        const TSchedulesFigures onePass{dr.FiguresMinPmt(), dr.FiguresKelvo()};
        const double oneByOne[] = {dr.InterestMinPmt(), dr.InterestKelvo()};
        const TScheduleFigures* kinds[][2] = {{&written.MinPmt, &onePass.MinPmt},
                                              {&written.Kelvo, &onePass.Kelvo}};
        for (int k = 0; k < 2; ++k) {
            for (const TScheduleFigures* f : kinds[k]) {
                // memcmp compares the doubles bit for bit, so a last-bit difference, or 0.0
                // against -0.0, fails where QCOMPARE's fuzzy double comparison would pass.
                QCOMPARE(std::memcmp(&f->Interest, &oneByOne[k], sizeof(double)), 0);
                // Index 0 is the minimum-payment schedule and index 1 is the Kelvo schedule.
                QCOMPARE(f->Months, k ? dr.MonthsKelvo() : dr.MonthsMinPmt());
            }
            QCOMPARE(kinds[k][0]->LastDateText, kinds[k][1]->LastDateText);
        }
        // With no months both last dates must be empty. The DebtFreeDate calls are made only when
        // there are months, since an empty table makes them throw.
        if (onePass.MinPmt.Months == 0) {
            QVERIFY(onePass.MinPmt.LastDateText.isEmpty() && onePass.Kelvo.LastDateText.isEmpty());
        } else {
            QCOMPARE(TDebtReduction::ParseISODate(onePass.MinPmt.LastDateText), dr.DebtFreeDateMinPmt());
            QCOMPARE(TDebtReduction::ParseISODate(onePass.Kelvo.LastDateText), dr.DebtFreeDateKelvo());
        }
    }

    // TRecordingObserver keeps each logged line in Lines, and in Fields the fields passed with
    // logged rows, so the log can be checked line by line.
    void operationsAndTheirLog() {
        TRecordingObserver log;
        TEngineOps ops(Con(), &log);

        ops.MinimumPayments(25);
        QCOMPARE(log.Lines.first(), QString("High = 499"));
        QVERIFY(log.Lines.at(1).startsWith("PmtDate = "));
        QVERIFY(log.Lines.at(log.Lines.size() - 2)
                    .contains(QRegularExpression("^Calculations took \\d+ miliseconds$")));
        QVERIFY(log.Lines.last().contains(
            QRegularExpression("^SQL INSERT using ArrayDML \\d+ miliseconds$")));

        log.Lines.clear();
        ops.KelvoPayments();
        // One opening line, 11 lines for each of the 158 rows, then three closing lines:
        // calculation time, month count and write time.
        QCOMPARE(log.Lines.size(), 1 + 158 * 11 + 3);
        QCOMPARE(log.Lines.first(), QString("Initialize PmtPlan.NumMonths: 0"));
        QCOMPARE(log.Lines.at(1), QString("RecordNum: 1"));
        QVERIFY(log.Lines.at(log.Lines.size() - 3)
                    .contains(QRegularExpression("^Calculations took \\d+ ms$")));
        QCOMPARE(log.Lines.at(log.Lines.size() - 2), QString("After PmtPlan.NumMonths: 88"));
        QVERIFY(log.Lines.last().contains(QRegularExpression("^Database writes took \\d+ ms$")));
        // The last logged row carries the plan's total debt, the same 190742 that TotalDebt reads
        // from the Debts table.
        QCOMPARE(log.Fields.last().TotalBalance, 190742.0);

        log.Lines.clear();
        // NoPledgeMoney returns the pledge for a one-month payoff. It also leaves in the table a
        // schedule of 99 months, the count KelvoMonthsNoPledgeMoney reports below.
        QCOMPARE(ops.NoPledgeMoney(), 189111.0);
        QCOMPARE(log.Lines.last(), QString("Pledge needed for 1 month payoff: 189111"));
        QCOMPARE(log.Lines.at(log.Lines.size() - 2), QString());
        QCOMPARE(Value(Con(), "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray").toInt(), 99);

        log.Lines.clear();
        // Goalpost searches for the pledge that ends the plan in the given number of months. It
        // logs the loop count and result, and leaves that schedule written.
        const TGoalpostResult r = ops.Goalpost(60);
        QCOMPARE(r.PledgeMoney, 1212.0);
        const QStringList tail = log.Lines.mid(log.Lines.size() - 4);
        QCOMPARE(tail.mid(0, 3),
                 (QStringList{"LoopCount: 25", "Pledge Money: 1212", "Number of Months: 60"}));
        QVERIFY(tail.last().startsWith("sw.ElapsedMilliseconds = "));
        QCOMPARE(Value(Con(), "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray").toInt(), 60);

        log.Lines.clear();
        // A one-month goal needs 189111, the same pledge NoPledgeMoney reported.
        QCOMPARE(ops.Goalpost(1).PledgeMoney, 189111.0);
        QCOMPARE(log.Lines.size(), 6 * 11 + 1);  // six rows in one month, then only the time
        QCOMPARE(Value(Con(), "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray").toInt(), 1);

        // A refused goal leaves the table as it was.
        QVERIFY_THROWS_EXCEPTION(EEngineError, ops.Goalpost(0));
        // The table still holds the one-month schedule from the previous call.
        QCOMPARE(Value(Con(), "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray").toInt(), 1);

        // With the one-offs the no-pledge plan takes 99 months; removing them adds one month.
        QCOMPARE(ops.KelvoMonthsNoPledgeMoney(), 99);
        QCOMPARE(ops.KelvoStartDate(), QDate(2025, 6, 1));
        Exec(Con(), "DELETE FROM OneOffPayments;");
        QCOMPARE(ops.KelvoMonthsNoPledgeMoney(), 100);

        ops.KelvoPayments(1212.0);  // an override is paid from month 1
        QCOMPARE(Value(Con(), "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray").toInt(), 61);
        // Switching to a Deferred plan leaves the count at 61, so the override still applies from
        // month 1.
        Exec(Con(), "UPDATE Plan SET PlanType = 'Deferred';");
        ops.KelvoPayments(1212.0);
        QCOMPARE(Value(Con(), "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray").toInt(), 61);
    }

    // With no Kelvo rows stored beforehand, InitializeControls logs a whole schedule between
    // hyphen banners. It returns whether the plan has debts.
    void initializeControls() {
        TRecordingObserver log;
        TEngineOps ops(Con(), &log);
        Exec(Con(), "DELETE FROM tblKTPaymentsFromArray;");
        log.Lines << "old line";
        // The line added before the call is gone afterwards, since the log starts with the banner.
        QVERIFY(ops.InitializeControls());
        const QString hyphens(49, '-');
        QCOMPARE(log.Lines.mid(0, 3), (QStringList{hyphens, "Initialize Controls", hyphens}));
        // The three header lines, 11 lines for each of 158 rows, then the empty-pledge month
        // count, a last line and the closing banner.
        QCOMPARE(log.Lines.size(), 3 + 158 * 11 + 3);
        QCOMPARE(log.Lines.at(log.Lines.size() - 2),
                 QString("Number Months with 232 Pledge Money = 88"));
        QCOMPARE(log.Lines.last(), hyphens);
        // Only one set of fields is recorded for the whole call, not one per row.
        QCOMPARE(log.Fields.size(), 1);
        // The rows are logged, not stored.
        QCOMPARE(Value(Con(), "SELECT COUNT(*) FROM tblKTPaymentsFromArray").toInt(), 0);

        FStore->InitializeNewPlan();
        // A plan with no debts returns false and logs only the three header lines.
        QVERIFY(!ops.InitializeControls());
        QCOMPARE(log.Lines, (QStringList{hyphens, "Initialize Controls", hyphens}));
    }
};

QTEST_GUILESS_MAIN(TestEngineIO)
#include "tst_engine_io.moc"
