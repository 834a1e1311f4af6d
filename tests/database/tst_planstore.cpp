// The template database the program carries, and the plan store that moves plans between the
// working tables and the saved plans.
#include "KelvoFaultVfs.h"
#include "KelvoSqlTestUtil.h"
#include "KelvoTestUtil.h"
#include "dm.SQLite.h"
#include "u.Clock.h"
#include "u.AppInfo.h"

#include <QDateTime>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

#include <future>
#include <stdexcept>
#include <thread>

using kelvotest::CopyTemplateDb;
using kelvotest::Row;
using kelvotest::Rows;

namespace {

// Pastes table and where into the SQL as text, so both must be valid SQL fragments. The default
// "1" counts every row. COUNT always yields one row, so value(0) is the count even for an empty
// table.
qint64 Count(TSqlConnection& con, const QString& table, const QString& where = "1") {
    return Row(con, QString("SELECT COUNT(*) FROM %1 WHERE %2;").arg(table, where)).value(0).toLongLong();
}

// Everything a save or an open may touch, to prove that a failed one changed nothing.
QList<QVariantList> Snapshot(TSqlConnection& con) {
    // The rows of all seven tables are appended into one flat list, so two snapshots are equal
    // only if every table has the same rows in the same order.
    QList<QVariantList> all;
    // Working tables carry rowid, so a restore that gave rows new rowids would differ. The hist
    // tables are ordered by their key columns. sqlite_sequence is included, so a used-up
    // saved-plan id counts as a change too.
    for (const char* sql : {"SELECT rowid, * FROM Plan", "SELECT rowid, * FROM Debts", "SELECT rowid, * FROM OneOffPayments",
                            "SELECT * FROM hist_Plan ORDER BY PlanID", "SELECT * FROM hist_Debts ORDER BY PlanID, Priority",
                            "SELECT * FROM hist_OneOffPayments ORDER BY PlanId, OneOffDate", "SELECT * FROM sqlite_sequence"})
        all += Rows(con, sql);
    return all;
}

// The ISO date (yyyy-MM-dd) of today in UTC, the form the template's new plan and a save stamp are
// compared with.
QString UtcToday() { return QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate); }

}  // namespace

// Every test gets its own store over a fresh copy of the template. FDir lives as long as the test
// object, so each copy overwrites the previous KelvoStd.db, which CopyTemplateDb removes first.
class TestPlanStore : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    std::unique_ptr<TdmSQLite> FStore;
    // Valid only while FStore is set; the tests that reset FStore open their own connections
    // instead.
    TSqlConnection& Con() { return FStore->conSQLite; }

private slots:
    // The modified flag is set true before the store is made, so startsWithAnEmptyNewPlan can show
    // that the store leaves it alone.
    void init() {
        TAppinfo::SetModified(true);
        FStore = std::make_unique<TdmSQLite>(CopyTemplateDb(FDir));
    }
    // Some tests lower StatementLimitMs and end through QFAIL or a failed check, so it is put back
    // here. BusyTimeoutMs is put back inside the tests that change it.
    void cleanup() {
        FStore.reset();
        TSqlConnection::StatementLimitMs = TSqlConnection::DefaultStatementLimitMs;
    }

    // --- the template -------------------------------------------------------------------------

    void templateSamplePlans() {
        // vPlanChooser gives one row per saved plan, with its totals and counts of cards, loans
        // and one-offs.
        const auto rows = Rows(Con(), "SELECT PlanId, Name, Balance, CreditCards, Loans, OneOffs, StartDate, Strategy, "
                                      "PledgeMoney FROM vPlanChooser ORDER BY PlanId;");
        QCOMPARE(rows.size(), 3);
        const QList<QVariantList> expected = {
            {1, "Sample 1", 5876, 5, 0, 1, "2025-06-05", "Avalanche", 100},
            {2, "Sample 2", 11742, 4, 1, 2, "2025-06-13", "Avalanche", 100},
            {3, "Sample 3", 190742, 4, 2, 2, "2025-06-01", "Custom", 232},
        };
        // Compared as text, so a total stored as an integer and one stored as a real both match,
        // as long as they print the same.
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < expected[i].size(); ++c)
                QCOMPARE(rows[i][c].toString(), expected[i][c].toString());
        // The next saved plan therefore gets 34, which firstAndSecondSave, idsAreNeverReused,
        // saveAsLeavesTheOldPlanAsSaved and the editing tests expect.
        QCOMPARE(Row(Con(), "SELECT seq FROM sqlite_sequence WHERE name = 'hist_Plan';").value(0).toInt(), 33);
    }

    // Expected values are compared as the text FieldAsString gives. In both rows Avalanche equals
    // APR plus Snowball, e.g. 21 + 0.027339939046 = 21.027339939046. The card's 59.76 agrees with
    // 3415 × 21 / 1200 = 59.7625 to two places. With nothing owed, Snowball and Avalanche read as
    // empty.
    void generatedColumns_data() {
        QTest::addColumn<double>("apr");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("payment");
        QTest::addColumn<QString>("omi");
        QTest::addColumn<QString>("snowball");
        QTest::addColumn<QString>("avalanche");
        // Balance 500 with payment 50 gives 0.09999800004, which agrees with 50 / 500.01.
        QTest::newRow("interest free loan") << 0.0 << 500.0 << 50.0 << "0" << "0.09999800004" << "0.09999800004";
        QTest::newRow("card") << 21.0 << 3415.0 << 95.0 << "59.76" << "0.027339939046" << "21.027339939046";
        QTest::newRow("nothing owed") << 0.0 << -0.01 << 10.0 << "0" << "" << "";
    }
    // The insert and the select run as one text: the fields read afterwards are those of the final
    // SELECT, over the single row just inserted.
    void generatedColumns() {
        QFETCH(double, apr);
        QFETCH(double, balance);
        QFETCH(double, payment);
        TSqlQuery q(Con());
        q.SetSQL("INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) VALUES (1, 'Loan', 'x', "
                 ":a, :b, :p); SELECT OMI, Snowball, Avalanche FROM Debts;");
        // Each Bind returns the query, so the three values chain onto the named parameters in the
        // SQL above.
        q.Bind(":a", apr).Bind(":b", balance).Bind(":p", payment);
        q.Open();
        QTEST(q.FieldAsString("OMI"), "omi");
        QTEST(q.FieldAsString("Snowball"), "snowball");
        QTEST(q.FieldAsString("Avalanche"), "avalanche");
    }

    // The text '232' written to PledgeMoney is stored as the integer 232, and 19.8 in APR as a
    // real: typeof shows the storage class, so the check is against the columns' affinity, not
    // just the printed value.
    void numericAffinity() {
        TSqlQuery q(Con());
        q.SetSQL("UPDATE Plan SET PledgeMoney = '232'; INSERT INTO Debts (APR) VALUES (19.8);"
                 "SELECT (SELECT typeof(PledgeMoney) || ':' || PledgeMoney FROM Plan) AS p, "
                 "(SELECT typeof(APR) FROM Debts) AS a;");
        q.Open();
        QCOMPARE(q.FieldAsString("p"), QString("integer:232"));
        QCOMPARE(q.FieldAsString("a"), QString("real"));
    }

    // SQLite gives a new row one more than the largest rowid in the table, so once Debts is
    // emptied the next rows start again at 1. The renumbering checks below rely on rowid and
    // Priority matching.
    void rowidsRestartAtOne() {
        Con().ExecSQL("INSERT INTO Debts (CreditorName) VALUES ('a'), ('b'); DELETE FROM Debts;"
                      "INSERT INTO Debts (CreditorName) VALUES ('c'), ('d'), ('e');");
        QCOMPARE(Rows(Con(), "SELECT rowid, CreditorName FROM Debts;"),
                 (QList<QVariantList>{{1, "c"}, {2, "d"}, {3, "e"}}));
    }

    // Over an empty Debts the summary answers four nulls, because SUM over no rows is null. The
    // chooser answers zeros for a saved plan that has no debts or one-offs.
    void summaryViews() {
        QCOMPARE(Row(Con(), "SELECT * FROM View_Debts_Summary;"), (QVariantList{{}, {}, {}, {}}));
        Con().ExecSQL("INSERT INTO hist_Plan (PlanName) VALUES ('Empty');");
        QCOMPARE(Row(Con(), "SELECT Balance, Payment, CreditCards, Loans, OneOffs FROM vPlanChooser WHERE Name = 'Empty';"),
                 (QVariantList{0, 0, 0, 0, 0}));
    }

    // Worked example: A's June payment 377.20 shows as 378 and July's 377 as 377, so payments are
    // rounded up per row. The balance 1000.5 shows as 1001. Interest is not rounded (59.76,
    // 10.01). August has no payment and shows 0. B gets a row of its own, after A.
    void crossTabsRoundPaymentsUpPerRow() {
        Con().ExecSQL(
            "INSERT INTO tblKTPaymentsFromArray (RecordNum, PaymentNumber, PaymentDate, Priority, CreditorName, "
            "StartBalance, PaymentAmount, Interest) VALUES (1, 1, '2025-06-01', 1, 'A', 1000.5, 377.20, 59.76),"
            "(2, 2, '2025-07-01', 1, 'A', 700, 377, 10.01), (3, 1, '2025-06-01', 2, 'B', 12, 12, 0);");
        QCOMPARE(Row(Con(), "SELECT Year, CreditorName, Jun, Jul, Aug FROM viewKTPaymentCrossTab;"),
                 (QVariantList{"2025", "A", 378, 377, 0}));
        QCOMPARE(Row(Con(), "SELECT Jun, Jul FROM viewKTBalanceCrossTab;"), (QVariantList{1001, 700}));
        QCOMPARE(Row(Con(), "SELECT Jun, Jul FROM viewKTInterestCrossTab;"), (QVariantList{59.76, 10.01}));
        QCOMPARE(Rows(Con(), "SELECT CreditorName FROM viewKTPaymentCrossTab;"), (QList<QVariantList>{{"A"}, {"B"}}));
    }

    // --- the plan store ------------------------------------------------------------------------

    void startsWithAnEmptyNewPlan() {
        // The template's working plan: rowid 1, PlanID 0 (never saved), the placeholder name,
        // today's UTC date as start, Avalanche, pledge 0, type Immediate.
        QCOMPARE(Rows(Con(), "SELECT rowid, * FROM Plan;"),
                 (QList<QVariantList>{{1, 0, "Plan Name Goes Here", UtcToday(), "Avalanche", 0, "Immediate"}}));
        QCOMPARE(Count(Con(), "Debts"), 0);
        QCOMPARE(Count(Con(), "OneOffPayments"), 0);
        QCOMPARE(Count(Con(), "hist_Plan"), 3);
        // init set the flag true; the store's construction left it as it was.
        QVERIFY(TAppinfo::GetModified());  // the store writes no application state
    }

    // Each committed operation is announced once, saying what it touched; the result tables and
    // a failed operation are never announced.
    void everyChangeIsAnnouncedOnce_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("must");     // flags the announcement holds
        // -1 marks the rows where no signal may be sent at all, so the flag checks are skipped.
        QTest::addColumn<int>("mustNot");  // flags it does not hold (-1: no announcement)
        using S = TdmSQLite;
        const int plan = S::chPlanSettings, debts = S::chDebts, oneoffs = S::chOneOffs, order = S::chOrder;
        const int whole = S::chWholePlan, saved = S::chPlanSaved, list = S::chSavedPlans;
        QTest::newRow("new plan") << "new" << whole << saved;
        QTest::newRow("open plan") << "open" << (whole | debts | oneoffs) << saved;
        QTest::newRow("save") << "save" << (saved | list) << (plan | debts | whole);
        QTest::newRow("save as") << "saveas" << (saved | list) << (plan | debts | whole);
        QTest::newRow("delete saved plan") << "deleteplan" << list << (saved | whole | debts);
        QTest::newRow("add debt") << "add" << debts << (whole | saved | order);
        QTest::newRow("delete debt") << "delete" << debts << (whole | saved | order);
        QTest::newRow("move debt") << "move" << (debts | order | plan) << (whole | saved);
        QTest::newRow("strategy") << "strategy" << (plan | order) << (whole | saved);
        QTest::newRow("a screen's plan field") << "field" << plan << (debts | whole | saved);
        QTest::newRow("a screen's one-off") << "oneoff" << oneoffs << (plan | whole | saved);
        // Result-table writes, even committed in a transaction of their own, must cause no signal.
        QTest::newRow("result tables") << "results" << 0 << -1;
        QTest::newRow("failed operation") << "failed" << 0 << -1;
    }
    // Sample 2 is opened before the spy is made, so that open's own signal is not counted, and
    // Visa exists for the debt operations.
    void everyChangeIsAnnouncedOnce() {
        QFETCH(QString, op);
        QFETCH(int, must);
        QFETCH(int, mustNot);
        FStore->CopyPlanFromHist(2);
        // The rowid is looked up when the operation runs, after any earlier step has renumbered
        // the rows.
        const auto rowidOfVisa = [&] { return Row(Con(), "SELECT rowid FROM Debts WHERE CreditorName = 'Visa';").value(0).toInt(); };
        QSignalSpy announced(FStore.get(), &TdmSQLite::Changed);
        // Starting at 2 makes save write over plan 2 and save as create a new plan.
        int id = 2;
        try {
            if (op == "new") FStore->InitializeNewPlan();
            if (op == "open") FStore->CopyPlanFromHist(3);
            if (op == "save") FStore->SavePlan(id);
            if (op == "saveas") FStore->SavePlanAs(id);
            // Plan 1 is not the open plan, so only the saved list changes.
            if (op == "deleteplan") FStore->DeletePlan(1);
            if (op == "add") FStore->AddDebt({"Loan", "Zed", 5, 100, 30}, "Avalanche DESC");
            if (op == "delete") FStore->DeleteDebt(rowidOfVisa(), "Avalanche DESC");
            if (op == "move") FStore->MoveDebt(rowidOfVisa(), 4, true);
            if (op == "strategy") FStore->ChangeStrategy("Snowball", "Snowball DESC");
            if (op == "field") kelvotest::Exec(Con(), "UPDATE Plan SET PledgeMoney = 300 WHERE RowID = 1;");
            if (op == "oneoff") kelvotest::Exec(Con(), "INSERT INTO OneOffPayments (OneOffDate, OneOffPayment) VALUES ('2026-01-01', 5);");
            if (op == "results") {
                TSqlTransaction t(Con());
                Con().ExecSQL("INSERT INTO tblKTPaymentsFromArray (RecordNum) VALUES (1); DELETE FROM tblMinPaymentsFromArray WHERE 1;");
                t.Commit();
            }
            // The order text names no column, so the operation throws after its delete and must
            // roll back without a signal.
            if (op == "failed") FStore->DeleteDebt(rowidOfVisa(), "no such order");
        } catch (const ESqlError&) {
            // An exception is allowed only for the failed row; any other row that throws fails
            // here.
            QCOMPARE(op, QString("failed"));
        }
        if (mustNot < 0) {
            QCOMPARE(announced.size(), 0);
            return;
        }
        QCOMPARE(announced.size(), 1);
        // The signal's first argument is the TChanges set. Every bit in must has to be there and
        // none in mustNot; on failure the set is printed in hex.
        const int what = int(announced.at(0).at(0).value<TdmSQLite::TChanges>());
        QVERIFY2((what & must) == must, qPrintable(QString::number(what, 16)));
        QVERIFY2((what & mustNot) == 0, qPrintable(QString::number(what, 16)));
    }

    // A new plan has no debts to number: renumbering then writes nothing (shown on a connection
    // that refuses every write), and numbers the debts once there are some.
    void renumberingNoDebtsWritesNothing() {
        // With query_only on, any write fails, so RenumberPriorities returning normally proves it
        // wrote nothing when there are no debts.
        Con().ExecSQL("PRAGMA query_only = ON;");
        TdmSQLite::RenumberPriorities(Con(), "Avalanche DESC");
        Con().ExecSQL("PRAGMA query_only = OFF;");
        // Visa (APR 20) is ahead of Car (APR 5) under Avalanche DESC, giving priorities 1 and 2.
        FStore->AddDebt({"Credit Card", "Visa", 20, 1000, 50}, "Avalanche DESC");
        FStore->AddDebt({"Loan", "Car", 5, 8000, 300}, "Avalanche DESC");
        QCOMPARE(Rows(Con(), "SELECT Priority, CreditorName FROM Debts ORDER BY Priority;"),
                 (QList<QVariantList>{{1, "Visa"}, {2, "Car"}}));
    }

    // After opening, rowid and Priority both run 1..6 in the same order, first Mom & Dad, last My
    // House.
    void openingSample3() {
        FStore->CopyPlanFromHist(3);
        QCOMPARE(Row(Con(), "SELECT rowid, PlanID, PlanName, PledgeMoney FROM Plan;"), (QVariantList{1, 3, "Sample 3", 232}));
        const auto debts = Rows(Con(), "SELECT rowid, Priority, CreditorName FROM Debts ORDER BY rowid;");
        QCOMPARE(debts.size(), 6);
        for (int i = 0; i < 6; ++i) QCOMPARE(debts[i].mid(0, 2), (QVariantList{i + 1, i + 1}));
        QCOMPARE(debts.first().at(2).toString(), QString("Mom & Dad"));
        QCOMPARE(debts.last().at(2).toString(), QString("My House"));
        QCOMPARE(Count(Con(), "OneOffPayments"), 2);
    }

    // With id 0, the first save creates plan 34 and returns it through id but leaves the working
    // PlanID at 0. The second save, with id 34, writes over it and stamps the working plan.
    void firstAndSecondSave() {
        FStore->CopyPlanFromHist(2);
        Con().ExecSQL("UPDATE Plan SET PlanID = 0, PlanName = 'Mine';");
        int id = 0;
        FStore->SavePlan(id);
        QCOMPARE(id, 34);
        QCOMPARE(Row(Con(), "SELECT PlanID FROM Plan;").value(0).toInt(), 0);  // stamped only by the next save
        QCOMPARE(Row(Con(), "SELECT PlanName, DateCreated, DateLastUpdated FROM hist_Plan WHERE PlanID = 34;"),
                 (QVariantList{"Mine", UtcToday(), UtcToday()}));

        // Backdated so the second save can be seen keeping DateCreated while moving
        // DateLastUpdated to today.
        Con().ExecSQL("UPDATE hist_Plan SET DateCreated = '2020-01-02', DateLastUpdated = '2020-01-02' WHERE PlanID = 34;");
        FStore->SavePlan(id);
        QCOMPARE(id, 34);
        QCOMPARE(Row(Con(), "SELECT PlanID FROM Plan;").value(0).toInt(), 34);
        QCOMPARE(Row(Con(), "SELECT DateCreated, DateLastUpdated FROM hist_Plan WHERE PlanID = 34;"),
                 (QVariantList{"2020-01-02", QDate::currentDate().toString(Qt::ISODate)}));
        // Saving twice keeps one copy, and the saved rows equal the working rows.
        QCOMPARE(Count(Con(), "hist_Debts", "PlanID = 34"), 5);
        QCOMPARE(Count(Con(), "hist_OneOffPayments", "PlanId = 34"), 2);
        const QString cols = "Priority, DebtType, CreditorName, APR, Balance, Payment, OMI, Snowball, Avalanche";
        // Saving over plan 34 replaced its rows rather than adding to them: 5 debts and 2
        // one-offs, column for column the same as the working Debts.
        QCOMPARE(Rows(Con(), QString("SELECT %1 FROM hist_Debts WHERE PlanID = 34 ORDER BY Priority;").arg(cols)),
                 Rows(Con(), QString("SELECT %1 FROM Debts ORDER BY Priority;").arg(cols)));
    }

    // The save stamp comes from the program's clock, so a fixed "today" is what lands in the plan.
    void saveStampFollowsTheClock() {
        // SetToday(QDate()) is called before the check, so a failing QCOMPARE does not leave the
        // fixed day in place for later tests.
        FStore->CopyPlanFromHist(2);
        TClock::SetToday(QDate(2031, 2, 28));
        int id = 2;
        FStore->SavePlan(id);
        TClock::SetToday(QDate());
        QCOMPARE(Row(Con(), "SELECT DateLastUpdated FROM hist_Plan WHERE PlanID = 2;").value(0).toString(),
                 QString("2031-02-28"));
    }

    // The editors' operations of several steps: each is one transaction, so a fault in its last
    // statement leaves every table as it was; done, it leaves the debts numbered 1..n.
    void editingOperations_data() {
        // failOn is the table a temporary trigger refuses inserts into on the first run. Each
        // operation must insert into that table at some point, or run() would not throw.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("failOn");  // the table whose insert fails
        QTest::addColumn<QStringList>("order");  // creditors by priority afterwards
        // Sample 2 under Avalanche: Kohl's, MasterCard, Discover, Visa, Mom & Dad.
        QTest::newRow("add") << "add" << "Debts"
                             << QStringList{"Zed", "Kohl's", "MasterCard", "Discover", "Visa", "Mom & Dad"};
        QTest::newRow("update") << "update" << "Debts"
                                << QStringList{"Kohl's", "MasterCard", "Visa", "Discover", "Mom & Dad"};
        QTest::newRow("delete") << "delete" << "Debts" << QStringList{"Kohl's", "MasterCard", "Visa", "Mom & Dad"};
        QTest::newRow("move up") << "move" << "Debts"
                                 << QStringList{"Kohl's", "MasterCard", "Visa", "Discover", "Mom & Dad"};
        QTest::newRow("strategy") << "strategy" << "Debts"
                                  << QStringList{"Mom & Dad", "Visa", "Kohl's", "MasterCard", "Discover"};
        QTest::newRow("save as") << "saveas" << "hist_Debts"
                                 << QStringList{"Kohl's", "MasterCard", "Discover", "Visa", "Mom & Dad"};
    }
    // Each row runs its operation twice: first against the refusing trigger, where it must throw,
    // leave the snapshot equal and send no signal; then without it, where it must succeed with one
    // signal and the listed order.
    void editingOperations() {
        QFETCH(QString, op);
        QFETCH(QString, failOn);
        QFETCH(QStringList, order);
        FStore->CopyPlanFromHist(2);
        // Numbers the debts in Avalanche order first, so the starting order is Kohl's, MasterCard,
        // Discover, Visa, Mom & Dad and rowids match priorities.
        TdmSQLite::RenumberPriorities(Con(), "Avalanche DESC");
        // The name is bound, not pasted into the SQL, because creditors such as Kohl's contain a
        // quote.
        const auto rowidOf = [&](const char* name) {
            TSqlQuery q(Con());
            q.SetSQL("SELECT rowid FROM Debts WHERE CreditorName = :n;");
            q.Bind(":n", QString(name));
            q.Open();
            return int(q.FieldAsInteger("rowid"));
        };
        int newId = 0;
        // One lambda serves both runs, so the failing and the succeeding attempt make the same
        // calls.
        const auto run = [&] {
            if (op == "add")
                FStore->AddDebt({"Credit Card", "Zed", 99, 100, 30}, "Avalanche DESC");
            else if (op == "update")
                FStore->UpdateDebt(rowidOf("Discover"), {"Credit Card", "Discover", 0, 100, 30}, "Avalanche DESC");
            else if (op == "delete")
                FStore->DeleteDebt(rowidOf("Discover"), "Avalanche DESC");
            else if (op == "move")
                QVERIFY(FStore->MoveDebt(rowidOf("Visa"), 4, true));
            else if (op == "strategy")
                FStore->ChangeStrategy("Snowball", "Snowball DESC");
            else
                FStore->SavePlanAs(newId);
        };
        const auto before = Snapshot(Con());
        // A TEMP trigger lives only on this connection and is never written into the file;
        // RAISE(ABORT) makes the insert that fires it fail with "injected".
        Con().ExecSQL(QString("CREATE TEMP TRIGGER fail BEFORE INSERT ON main.%1 BEGIN SELECT RAISE(ABORT, 'injected'); "
                              "END;").arg(failOn));
        QSignalSpy announced(FStore.get(), &TdmSQLite::Changed);
        QVERIFY_THROWS_EXCEPTION(ESqlError, run());
        QCOMPARE(Snapshot(Con()), before);
        QCOMPARE(announced.size(), 0);  // a failed operation changed nothing

        // The trigger is in the temp schema, hence the temp. prefix.
        Con().ExecSQL("DROP TRIGGER temp.fail;");
        run();
        QCOMPARE(announced.size(), 1);
        QStringList byPriority;
        for (const QVariantList& r : Rows(Con(), "SELECT CreditorName FROM Debts ORDER BY Priority;"))
            byPriority << r.value(0).toString();
        QCOMPARE(byPriority, order);
        // Numbered 1..n, rowids in the same order.
        QCOMPARE(Row(Con(), "SELECT MIN(Priority), MAX(Priority), COUNT(DISTINCT Priority), SUM(Priority = rowid) "
                            "FROM Debts;"),
                 (QVariantList{1, int(order.size()), int(order.size()), int(order.size())}));
        if (op == "move") {
            QCOMPARE(Row(Con(), "SELECT Strategy FROM Plan;").value(0).toString(), QString("Custom"));
            // The first move switched the strategy to Custom and MoveDebt answered true; with
            // Custom already set it answers false.
            QVERIFY(!FStore->MoveDebt(rowidOf("Kohl's"), 1, false));  // already Custom
        }
        if (op == "saveas") {
            // The template's sequence stands at 33, so Save As takes 34 and opens it.
            QCOMPARE(newId, 34);
            QCOMPARE(Row(Con(), "SELECT PlanID FROM Plan;").value(0).toInt(), 34);
            QCOMPARE(Count(Con(), "hist_Debts", "PlanID = 34"), 5);
        }
    }

    // --- undo and redo ------------------------------------------------------------------------

    // Each kind of edit is one step: undo gives back every row of every table as it was, rowids
    // included; redo gives the edit's result again; the step names what it did.
    void undoRedoEachStep_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("flags");  // what undo announces besides chRestored
        using S = TdmSQLite;
        // Plan-settings steps also announce chOrder, like debt steps, so each expected undo set
        // below includes it.
        const int plan = S::chPlanSettings | S::chOrder, debts = S::chDebts | S::chOrder, oneoffs = S::chOneOffs;
        QTest::newRow("add debt") << "add" << "Add Debt “Zed”" << debts;
        QTest::newRow("edit debt") << "update" << "Edit Debt “Discover”" << debts;
        QTest::newRow("delete debt") << "delete" << "Delete Debt “Visa”" << debts;
        QTest::newRow("move debt") << "move" << "Move Debt “Visa” Up" << (debts | plan);
        QTest::newRow("strategy") << "strategy" << "Payoff Strategy Snowball" << (debts | plan);
        QTest::newRow("plan name") << "name" << "Plan Name “Trial”" << plan;
        QTest::newRow("start month") << "start" << "Start Month January 2026" << plan;
        QTest::newRow("pledge") << "pledge" << "Pledge Money 1212" << plan;
        QTest::newRow("plan type") << "type" << "Plan Type Deferred" << plan;
        QTest::newRow("all settings") << "settings" << "Plan Settings" << plan;
        QTest::newRow("add one-off") << "addoneoff" << "Add One-Off Payment 500" << oneoffs;
        QTest::newRow("edit one-off") << "updateoneoff" << "Edit One-Off Payment 25" << oneoffs;
        QTest::newRow("delete one-off") << "deleteoneoff" << "Delete One-Off Payment 25" << oneoffs;
    }
    // For each edit: undo must restore the exact snapshot, clear Modified and send one signal with
    // flags plus chRestored; redo must give back the exact after-snapshot. UndoName and RedoName
    // must both name the step.
    void undoRedoEachStep() {
        QFETCH(QString, op);
        QFETCH(QString, name);
        QFETCH(int, flags);
        FStore->CopyPlanFromHist(2);
        // Rows out of their first order and with gaps in the rowids, which undo must keep.
        Con().ExecSQL("INSERT INTO OneOffPayments (OneOffDate, OneOffPayment) VALUES ('2025-09-01', 25); "
                      "DELETE FROM OneOffPayments WHERE rowid = 1;");
        // The setup edits above become part of the starting point: no history and not modified.
        FStore->ClearHistory();
        QVERIFY(!FStore->CanUndo() && !FStore->CanRedo() && !FStore->Modified());
        const auto rowidOf = [&](const char* creditor) {
            return Row(Con(), QString("SELECT rowid FROM Debts WHERE CreditorName = '%1';").arg(creditor)).value(0).toInt();
        };
        // The rowid of the 25 one-off, used by the edit and delete one-off rows.
        const int oneoff = Row(Con(), "SELECT rowid FROM OneOffPayments WHERE OneOffPayment = 25;").value(0).toInt();
        const auto before = Snapshot(Con());
        if (op == "add") FStore->AddDebt({"Loan", "Zed", 5, 100, 30}, "Avalanche DESC");
        if (op == "update") FStore->UpdateDebt(rowidOf("Discover"), {"Credit Card", "Discover", 0, 100, 30}, "Avalanche DESC");
        if (op == "delete") FStore->DeleteDebt(rowidOf("Visa"), "Avalanche DESC");
        // Moves Visa up to its own current priority; the step must still change something, as
        // checked after.
        if (op == "move") FStore->MoveDebt(rowidOf("Visa"), Row(Con(), "SELECT Priority FROM Debts WHERE CreditorName = 'Visa';").value(0).toDouble(), true);
        if (op == "strategy") FStore->ChangeStrategy("Snowball", "Snowball DESC");
        if (op == "name") FStore->SetPlanName("Trial");
        if (op == "start") FStore->SetStartMonth(QDate(2026, 1, 1));
        if (op == "pledge") FStore->SetPledgeMoney(1212);
        if (op == "type") FStore->SetPlanType("Deferred");
        if (op == "settings") FStore->SetPlanSettings({"Trial", QDate(2026, 1, 1), "Avalanche", 300, "Deferred"});
        if (op == "addoneoff") FStore->AddOneOff(QDate(2026, 3, 1), 500);
        if (op == "updateoneoff") FStore->UpdateOneOff(oneoff, QDate(2026, 3, 1), 40);
        if (op == "deleteoneoff") FStore->DeleteOneOff(oneoff);
        const auto after = Snapshot(Con());
        QVERIFY(after != before);
        QVERIFY(FStore->Modified());
        QCOMPARE(FStore->UndoName(), name);
        QVERIFY(!FStore->CanRedo());

        // Made after the edit, so only the undo's and redo's signals are counted.
        QSignalSpy announced(FStore.get(), &TdmSQLite::Changed);
        FStore->Undo();
        QCOMPARE(Snapshot(Con()), before);
        QVERIFY(!FStore->Modified());
        QVERIFY(!FStore->CanUndo());
        QCOMPARE(FStore->RedoName(), name);
        QCOMPARE(announced.size(), 1);
        const int what = int(announced.at(0).at(0).value<TdmSQLite::TChanges>());
        // Exactly these bits: the step kind's flags plus chRestored, nothing more.
        QCOMPARE(what, flags | int(TdmSQLite::chRestored));

        FStore->Redo();
        QCOMPARE(Snapshot(Con()), after);
        QVERIFY(FStore->Modified());
        QCOMPARE(FStore->UndoName(), name);
        QCOMPARE(announced.size(), 2);

        // Writing the same value again is no step.
        if (op == "pledge") {
            // The same pledge again adds no step, so one undo goes straight back to before.
            FStore->SetPledgeMoney(1212);
            FStore->Undo();
            QCOMPARE(Snapshot(Con()), before);
        }
    }

    // A step the store refuses leaves no entry and the tables as they were; an undo that fails
    // keeps its step to try again.
    void failedStepLeavesTheHistory() {
        FStore->CopyPlanFromHist(2);
        FStore->SetPledgeMoney(300);
        const auto before = Snapshot(Con());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 FStore->AddDebt({"Loan", QString(51, 'x'), 5, 100, 30}, "Avalanche DESC"));
        Con().ExecSQL("CREATE TEMP TRIGGER fail BEFORE INSERT ON main.Debts BEGIN SELECT RAISE(ABORT, 'injected'); END;");
        QVERIFY_THROWS_EXCEPTION(ESqlError, FStore->AddDebt({"Loan", "Zed", 5, 100, 30}, "Avalanche DESC"));
        QVERIFY_THROWS_EXCEPTION(ESqlError, FStore->ChangeStrategy("Snowball", "Snowball DESC"));
        QCOMPARE(Snapshot(Con()), before);
        QCOMPARE(FStore->UndoName(), QString("Pledge Money 300"));
        QVERIFY(!FStore->CanRedo());

        // Undo of a debt step fails on the same trigger: nothing changes, the step stays.
        Con().ExecSQL("DROP TRIGGER temp.fail;");
        // Deletes the debt at rowid 1, a step whose undo must insert it again.
        FStore->DeleteDebt(1, "Avalanche DESC");
        const auto deleted = Snapshot(Con());
        Con().ExecSQL("CREATE TEMP TRIGGER fail BEFORE INSERT ON main.Debts BEGIN SELECT RAISE(ABORT, 'injected'); END;");
        QSignalSpy announced(FStore.get(), &TdmSQLite::Changed);
        // The undo's insert hits the trigger: no signal, no open transaction, the tables as after
        // the delete, and the step still there to undo.
        QVERIFY_THROWS_EXCEPTION(ESqlError, FStore->Undo());
        QCOMPARE(announced.size(), 0);
        QVERIFY(!Con().InTransaction());
        QCOMPARE(Snapshot(Con()), deleted);
        QVERIFY(FStore->CanUndo() && !FStore->CanRedo());
        Con().ExecSQL("DROP TRIGGER temp.fail;");
        // Two undos: the delete, then the pledge, giving back Sample 2's pledge of 100 and an
        // unmodified plan.
        FStore->Undo();
        FStore->Undo();
        QCOMPARE(Row(Con(), "SELECT PledgeMoney FROM Plan;").value(0).toInt(), 100);
        QVERIFY(!FStore->Modified());
    }

    // The unsaved-changes state follows the history: Save marks where the saved plan is, undo
    // past it is a change again, and Open, New and Save As begin afresh.
    void modifiedAcrossSave() {
        // Walks the history across a save: undo past the save is modified, redo back is not, and a
        // new step after undoing past the save leaves no way back to it.
        FStore->CopyPlanFromHist(2);
        QVERIFY(!FStore->Modified());
        FStore->SetPledgeMoney(300);
        FStore->SetPlanType("Deferred");
        int id = 2;
        FStore->SavePlan(id);
        QVERIFY(!FStore->Modified());
        // Save keeps the steps, so undo can still step back past the saved state.
        QVERIFY(FStore->CanUndo());  // Save keeps the history
        FStore->Undo();
        QVERIFY(FStore->Modified());
        QCOMPARE(Row(Con(), "SELECT PlanID, PlanType FROM Plan;"), (QVariantList{2, "Immediate"}));
        FStore->Redo();
        QVERIFY(!FStore->Modified());
        // A new step after an undo past the save: no undo or redo leads back to the saved plan.
        FStore->Undo();
        FStore->Undo();
        FStore->SetPlanName("Other");
        QVERIFY(FStore->Modified());
        FStore->Undo();
        // Undoing the new step leaves the plan as before the save, not as saved, so it stays
        // modified.
        QVERIFY(FStore->Modified());

        int asId = 0;
        // Save As clears undo and redo, and so do opening a plan and starting a new one, after an
        // edit each time.
        FStore->SavePlanAs(asId);
        QVERIFY(!FStore->Modified() && !FStore->CanUndo() && !FStore->CanRedo());
        FStore->SetPledgeMoney(5);
        FStore->CopyPlanFromHist(3);
        QVERIFY(!FStore->Modified() && !FStore->CanUndo());
        FStore->SetPledgeMoney(5);
        FStore->InitializeNewPlan();
        QVERIFY(!FStore->Modified() && !FStore->CanUndo());
    }

    // Twenty mixed edits of the sample plan: undone to the start they give the opened plan,
    // redone to the end the result, row for row.
    void twentyStepsThereAndBack() {
        // Twenty calls, each a separate step; undoing them all must give exactly the opened plan
        // and no modified state, and redoing them all the final snapshot.
        FStore->CopyPlanFromHist(3);
        const auto opened = Snapshot(Con());
        const auto rowidOf = [&](const char* creditor) {
            return Row(Con(), QString("SELECT rowid FROM Debts WHERE CreditorName = '%1';").arg(creditor)).value(0).toInt();
        };
        const auto priorityOf = [&](int rowid) {
            return Row(Con(), QString("SELECT Priority FROM Debts WHERE rowid = %1;").arg(rowid)).value(0).toDouble();
        };
        // The top-priority creditor as opened; it is deleted part-way through.
        const QString first = Row(Con(), "SELECT CreditorName FROM Debts ORDER BY Priority LIMIT 1;").value(0).toString();
        FStore->SetPledgeMoney(300);
        FStore->AddDebt({"Credit Card", "Zed", 19, 2500, 60}, "Priority");
        FStore->AddOneOff(QDate(2025, 12, 1), 1000);
        FStore->SetPlanName("Trial");
        const int zed = rowidOf("Zed");
        // Moved to its own current priority; every call must count as one step, which the count of
        // twenty checks.
        FStore->MoveDebt(zed, priorityOf(zed), true);
        FStore->ChangeStrategy("Snowball", "Snowball DESC");
        FStore->SetStartMonth(QDate(2025, 9, 1));
        FStore->UpdateDebt(rowidOf("Zed"), {"Credit Card", "Zed", 12, 2000, 80}, "Snowball DESC");
        FStore->SetPlanType("Deferred");
        FStore->AddOneOff(QDate(2026, 2, 1), 250);
        // qPrintable's temporary lives until the end of this statement, long enough for rowidOf to
        // copy it into its SQL.
        FStore->DeleteDebt(rowidOf(qPrintable(first)), "Snowball DESC");
        FStore->SetPledgeMoney(450);
        FStore->UpdateOneOff(Row(Con(), "SELECT MAX(rowid) FROM OneOffPayments;").value(0).toInt(), QDate(2026, 3, 1), 260);
        FStore->ChangeStrategy("Avalanche", "Avalanche DESC");
        const int zed2 = rowidOf("Zed");
        FStore->MoveDebt(zed2, priorityOf(zed2), false);
        FStore->DeleteOneOff(Row(Con(), "SELECT MIN(rowid) FROM OneOffPayments;").value(0).toInt());
        FStore->SetPlanSettings({"Trial 2", QDate(2025, 10, 1), "Custom", 500, "Immediate"});
        FStore->AddDebt({"Loan", "Car", 6, 9000, 250}, "Priority");
        FStore->SetPledgeMoney(232);
        FStore->DeleteDebt(rowidOf("Zed"), "Priority");
        const auto result = Snapshot(Con());
        int steps = 0;
        while (FStore->CanUndo()) {
            FStore->Undo();
            ++steps;
        }
        // Each edit above is one step, none merged with another, so undo runs out after exactly
        // twenty.
        QCOMPARE(steps, 20);
        QCOMPARE(Snapshot(Con()), opened);
        QVERIFY(!FStore->Modified());
        while (FStore->CanRedo()) FStore->Redo();
        QCOMPARE(Snapshot(Con()), result);
        QVERIFY(FStore->Modified());
    }

    // Deleting plan 34 frees nothing: the sequence in sqlite_sequence still stands at 34, so the
    // next save takes 35.
    void idsAreNeverReused() {
        int first = 0;
        FStore->SavePlan(first);
        Con().ExecSQL("DELETE FROM hist_Plan WHERE PlanID = 34;");
        int second = 0;
        FStore->SavePlan(second);
        QCOMPARE(first, 34);
        QCOMPARE(second, 35);
    }

    // A creditor name is at most 50 characters (a letter outside the basic plane counts once);
    // a longer one is refused before anything is written.
    void creditorNameLimit_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stored");
        const QString astral50 = QString(QChar(0xD83D)) + QChar(0xDCB3);  // one character, two units
        for (const char* op : {"add", "update"}) {
            QTest::addRow("%s 50", op) << op << QString(50, 'n') << true;
            QTest::addRow("%s 51", op) << op << QString(51, 'n') << false;
            QTest::addRow("%s 10,000", op) << op << QString(10000, 'n') << false;
            QTest::addRow("%s 50 astral", op) << op << astral50.repeated(50) << true;
        }
    }
    void creditorNameLimit() {
        QFETCH(QString, op);
        QFETCH(QString, name);
        QFETCH(bool, stored);
        FStore->CopyPlanFromHist(2);
        const auto before = Snapshot(Con());
        const auto run = [&] {
            if (op == "add")
                FStore->AddDebt({"Loan", name, 5, 100, 30}, "Priority");
            else
                FStore->UpdateDebt(1, {"Loan", name, 5, 100, 30}, "Priority");
        };
        // A refused name must throw invalid_argument with exactly the store's CreditorNameTooLong
        // text, and leave the snapshot unchanged.
        if (!stored) {
            try {
                run();
                QFAIL("the name was stored");
            } catch (const std::invalid_argument& e) {
                QCOMPARE(QString::fromUtf8(e.what()), TdmSQLite::CreditorNameTooLong);
            }
            QCOMPARE(Snapshot(Con()), before);
            return;
        }
        run();
        // The name is pasted into the SQL quoted; the names here hold no quote.
        QCOMPARE(Count(Con(), "Debts", QString("CreditorName = '%1'").arg(name)), 1);
    }

    // A longer name an older file holds is kept through every operation that does not edit it.
    void storedLongNameIsKept() {
        // Writes a 10,000-character name straight into Debts, past the limit, then runs an update
        // of another debt, a move, Save As, a new plan and a reopen; the name must survive all of
        // them.
        const QString name(10000, 'L');
        FStore->CopyPlanFromHist(2);
        TSqlQuery q(Con());
        q.SetSQL("UPDATE Debts SET CreditorName = :n WHERE rowid = 1;");
        q.Bind(":n", name);
        q.ExecSQL();
        FStore->UpdateDebt(2, {"Loan", "Other", 5, 100, 30}, "Priority");
        // Sample 2 is under Avalanche, so this first move switches to Custom and answers true.
        QVERIFY(FStore->MoveDebt(1, 1, false));
        int id = 0;
        FStore->SavePlanAs(id);
        FStore->InitializeNewPlan();
        FStore->CopyPlanFromHist(id);
        QCOMPARE(Count(Con(), "Debts", QString("CreditorName = '%1'").arg(name)), 1);
    }

    // Two SavePlan calls with id 0: the first creates plan 34, the second stamps it into the
    // working plan. Clearing PlanID is not done here; the copy is made through a fresh id 0.
    void saveAsLeavesTheOldPlanAsSaved() {
        FStore->CopyPlanFromHist(3);
        int id = 0;
        FStore->SavePlan(id);
        FStore->SavePlan(id);  // plan 34 now open and stamped
        Con().ExecSQL("DELETE FROM OneOffPayments; UPDATE Plan SET PlanName = 'Copy';");
        int copy = 0;
        // copy starts at 0, so this creates plan 35 rather than writing over 34.
        FStore->SavePlan(copy);
        FStore->SavePlan(copy);
        QCOMPARE(copy, 35);
        // After the second save of the copy, the working plan is 35, while plan 34 keeps its name
        // and its two one-offs.
        QCOMPARE(Row(Con(), "SELECT PlanID, PlanName FROM Plan;"), (QVariantList{35, "Copy"}));
        QCOMPARE(Row(Con(), "SELECT PlanName FROM hist_Plan WHERE PlanID = 34;").value(0).toString(), QString("Sample 3"));
        QCOMPARE(Count(Con(), "hist_OneOffPayments", "PlanId = 34"), 2);
        QCOMPARE(Count(Con(), "hist_OneOffPayments", "PlanId = 35"), 0);
        QCOMPARE(Count(Con(), "hist_Debts", "PlanID = 35"), 6);
    }

    // The working plan of a fresh template is empty. Saving it over plan 3 deletes Sample 3's six
    // saved debts and its one-offs, leaving the 10 saved debts of Samples 1 and 2 (5 each).
    void savingAnEmptyPlanRemovesItsSavedRows() {
        int id = 3;
        FStore->SavePlan(id);  // the working plan is empty
        QCOMPARE(Count(Con(), "hist_Debts", "PlanID = 3"), 0);
        QCOMPARE(Count(Con(), "hist_OneOffPayments", "PlanId = 3"), 0);
        QCOMPARE(Count(Con(), "hist_Debts"), 10);
    }

    // A failure part-way through any operation leaves every table as it was.
    void failureLeavesTablesAsTheyWere_data() {
        // Each row pairs a trigger that fails part-way with an operation: 0 a new save, 1 a save
        // over plan 1, 2 opening plan 3, 3 starting a new plan.
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("operation");
        QTest::newRow("new save, debts fail") << "BEFORE INSERT ON hist_Debts" << 0;
        QTest::newRow("save over, one-offs fail") << "BEFORE INSERT ON hist_OneOffPayments" << 1;
        QTest::newRow("open, debts fail") << "BEFORE INSERT ON Debts" << 2;
        QTest::newRow("new plan, debts delete fails") << "BEFORE DELETE ON Debts" << 3;
    }
    void failureLeavesTablesAsTheyWere() {
        QFETCH(QString, trigger);
        QFETCH(int, operation);
        FStore->CopyPlanFromHist(2);
        Con().ExecSQL("INSERT INTO hist_OneOffPayments VALUES (1, '2025-01-01', 1);");
        Con().ExecSQL(QString("CREATE TEMP TRIGGER injected %1 BEGIN SELECT RAISE(ABORT, 'injected failure'); END;").arg(trigger));
        const auto before = Snapshot(Con());
        // Only the save over starts with a real id; the check after the failure shows the id was
        // left as passed in.
        int id = operation == 1 ? 1 : 0;
        try {
            switch (operation) {
                case 0:
                case 1:
                    FStore->SavePlan(id);
                    break;
                case 2:
                    FStore->CopyPlanFromHist(3);
                    break;
                default:
                    FStore->InitializeNewPlan();
            }
            QFAIL("the injected failure did not happen");
        } catch (const ESqlError& e) {
            // The error must be the injected one, not some other failure before it.
            QVERIFY(e.Message().contains("injected failure"));
        }
        QCOMPARE(id, operation == 1 ? 1 : 0);
        // After any failure the connection must not be left inside a transaction.
        QVERIFY(!Con().InTransaction());
        QCOMPARE(Snapshot(Con()), before);
    }

    // Opening plan 999 must throw a runtime_error naming 999 and leave the working plan (Sample 1)
    // untouched.
    void openingAMissingPlanChangesNothing() {
        FStore->CopyPlanFromHist(1);
        const auto before = Snapshot(Con());
        try {
            FStore->CopyPlanFromHist(999);
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains("999"));
        }
        QCOMPARE(Snapshot(Con()), before);
    }

    // --- files the store refuses ---------------------------------------------------------------

    void refusesBadFiles_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("not a database") << 0 << "not a database";
        QTest::newRow("damaged") << 1 << "cannot be opened";
        QTest::newRow("no plan tables") << 2 << "not a plan database";
        QTest::newRow("locked by another program") << 3 << "in use by another program";
        QTest::newRow("renamed column") << 4 << "the table \"hist_Debts\" has no column \"Balance\"";
    }
    // Each kind spoils a fresh copy of the template in its own way, then opening a store on it
    // must throw a message that names bad.db, holds the expected words, quotes no SQL and leaves
    // the file byte for byte as it was.
    void refusesBadFiles() {
        QFETCH(int, kind);
        QFETCH(QString, says);
        FStore.reset();
        const QString path = CopyTemplateDb(FDir, "bad.db");
        TSqlConnection other;
        switch (kind) {
            case 0:
                // Two hundred lines of plain text replace the whole file.
                kelvotest::WriteAll(path, QByteArray("This is my shopping list, not a database.\n").repeated(200));
                break;
            case 1: {
                QByteArray bytes = kelvotest::ReadAll(path);
                // Every seventh byte from offset 4196 to the end is overwritten, leaving the start
                // of the file as it was while the later content is garbled.
                for (qsizetype i = 4096 + 100; i < bytes.size(); i += 7) bytes[i] = char(0xA5);
                kelvotest::WriteAll(path, bytes);
                break;
            }
            case 2:
                // A real SQLite file holding only an unrelated table.
                QFile::remove(path);
                other.SetDatabase(path);
                other.ExecSQL("CREATE TABLE Unrelated (x);");
                other.Close();
                break;
            case 3:
                other.SetDatabase(path);
                other.ExecSQL("UPDATE Plan SET PlanName = 'held';");  // holds the exclusive lock
                break;
            default:
                // Working rows the store would empty if it started before checking the columns.
                other.SetDatabase(path);
                // A working debt is added before the column is renamed, so a store that emptied
                // the working tables before checking hist_Debts would change the file, which the
                // byte comparison catches.
                other.ExecSQL("INSERT INTO Debts (CreditorName, Balance) VALUES ('mine', 10);"
                              "ALTER TABLE hist_Debts RENAME COLUMN Balance TO Owed;");
                other.Close();
        }
        TSqlConnection::BusyTimeoutMs = 100;  // the lock is held for good: no need to wait long
        // The locked case is left out of the byte comparison: the other connection is still open
        // on the file during the check.
        const QByteArray before = kind == 3 ? QByteArray() : kelvotest::ReadAll(path);
        try {
            TdmSQLite store(path);
            QFAIL("the file was accepted");
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(says), qPrintable(message));
            QVERIFY2(message.contains("bad.db"), qPrintable(message));
            // The message must read as a sentence, with no statement text in it.
            QVERIFY2(!message.contains("SELECT") && !message.contains("DELETE"), qPrintable(message));
        }
        TSqlConnection::BusyTimeoutMs = TSqlConnection::DefaultBusyTimeoutMs;
        if (kind != 3) QCOMPARE(kelvotest::ReadAll(path), before);
    }

    // Files whose views or triggers are not the program's own are refused before anything of
    // theirs runs, in a sentence naming the file, and are left byte for byte as they were.
    void refusesHostileFiles_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("says");
        for (const kelvotest::THostileChange& c : kelvotest::HostileChanges())
            QTest::newRow(c.Name) << c.Sql << c.Says;
    }
    // The hostile change is written through a plain connection closed at the brace. Opening must
    // throw a message that starts with the path and the expected reason, says the file was left,
    // and the file must not change.
    void refusesHostileFiles() {
        QFETCH(QString, change);
        QFETCH(QString, says);
        FStore.reset();
        const QString path = CopyTemplateDb(FDir, "hostile.db");
        {
            TSqlConnection other;
            other.SetDatabase(path);
            other.ExecSQL(change);
        }
        // Should the store evaluate an endless view or trigger, the statement is cut off after
        // half a second instead of hanging the test.
        TSqlConnection::StatementLimitMs = 500;  // should anything of the file's run, it ends soon
        const QByteArray before = kelvotest::ReadAll(path);
        try {
            TdmSQLite store(path);
            QFAIL("the file was accepted");
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.startsWith("The plan database \"" + path + "\" cannot be opened: " + says),
                     qPrintable(message));
            QVERIFY2(message.contains("The file was left as it is"), qPrintable(message));
        }
        QCOMPARE(kelvotest::ReadAll(path), before);
    }

    // What earlier releases wrote is accepted: the views laid out and spelt anew, and the
    // leftover views that nothing reads.
    void acceptsThePlanFilesOfEarlierReleases_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("as built") << "";
        QTest::newRow("views laid out anew") << "relayout";
        QTest::newRow("leftover views")
            << "CREATE TABLE TempKTDebts (Balance, Payment); "
               "CREATE VIEW vTempKTDebts AS SELECT SUM(Balance) AS Balance FROM TempKTDebts; "
               "CREATE VIEW viewTempKTDebts AS SELECT SUM(Payment) AS Payment FROM TempKTDebts;";
    }
    // Each variant of an earlier file must open and give the sample figures: plans 1 to 3 with
    // their one-off counts, and Sample 3's summary of 190742 owed, 4 cards, 2 loans.
    void acceptsThePlanFilesOfEarlierReleases() {
        QFETCH(QString, change);
        FStore.reset();
        const QString path = CopyTemplateDb(FDir, "earlier.db");
        {
            TSqlConnection other;
            other.SetDatabase(path);
            if (change == "relayout") {
                // Other line breaks, indents and letter case outside the quoted texts.
                for (const QVariantList& view : Rows(other, "SELECT name, sql FROM sqlite_master WHERE type = 'view' "
                                                            "ORDER BY rowid;")) {
                    QString sql = view.value(1).toString();
                    // Only whitespace, spacing around brackets and commas, keyword case and the
                    // table name's case change; quoted texts keep their spelling.
                    sql.replace("\n", "\r\n\t ").replace("(", " ( ").replace(",", " ,");
                    sql.replace("SELECT", "select").replace("AS [", "as [").replace("[Debts]", "[DEBTS]");
                    other.ExecSQL(QString("DROP VIEW [%1]; %2;").arg(view.value(0).toString(), sql));
                }
                // Proves the rewrite happened, so the accepted file really differs from the
                // template.
                QVERIFY(Row(other, "SELECT sql FROM sqlite_master WHERE name = 'View_Debts_Summary';")
                            .value(0).toString().contains("\r\n\t select\r\n"));
            } else if (!change.isEmpty()) {
                other.ExecSQL(change);
            }
        }
        TdmSQLite store(path);
        QCOMPARE(Rows(store.conSQLite, "SELECT PlanId, Name, OneOffs FROM vPlanChooser ORDER BY PlanId;"),
                 (QList<QVariantList>{{1, "Sample 1", 1}, {2, "Sample 2", 2}, {3, "Sample 3", 2}}));
        store.CopyPlanFromHist(3);
        QCOMPARE(Row(store.conSQLite, "SELECT Balance, Cards, Loans FROM View_Debts_Summary;"),
                 (QVariantList{190742, 4, 2}));
    }

    // Should a statement still run away (here through a temporary trigger of the test's own), it
    // is stopped in a sentence naming the file, and the plan is as it was.
    void runawayStatementIsStopped() {
        // The temp trigger fires on the insert into Plan that InitializeNewPlan makes and runs an
        // endless query. With a 300 ms limit, the message must say 0.3 seconds, name the file and
        // promise nothing was lost.
        FStore->CopyPlanFromHist(3);
        Con().ExecSQL("CREATE TEMP TRIGGER loop AFTER INSERT ON main.Plan BEGIN INSERT INTO Debts_Temp (Priority) "
                      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT MAX(x) FROM c; END;");
        const auto before = Snapshot(Con());
        TSqlConnection::StatementLimitMs = 300;
        try {
            FStore->InitializeNewPlan();
            QFAIL("the statement ended");
        } catch (const ESqlError& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.startsWith("The plan database \"" + FDir.filePath("KelvoStd.db") +
                                        "\" did not answer: a query on it ran for more than 0.3 seconds"),
                     qPrintable(message));
            QVERIFY2(message.contains("Nothing was lost"), qPrintable(message));
        }
        // The stopped statement must be rolled back: no open transaction and an equal snapshot.
        QVERIFY(!Con().InTransaction());
        QCOMPARE(Snapshot(Con()), before);
        Con().ExecSQL("DROP TRIGGER temp.loop;");
        // With the trigger gone, the same connection still works: the new plan goes through and
        // Debts is empty.
        FStore->InitializeNewPlan();
        QCOMPARE(Count(Con(), "Debts"), 0);
    }

    // Failures a person can mend read as a sentence about the file, without SQL, and the failed
    // save changes nothing.
    void failuresAreWordedForAPerson_data() {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("says");
        QTest::newRow("read-only file") << "PRAGMA query_only = ON;" << "cannot be changed: the file or its folder is read-only";
        QTest::newRow("disk full") << "" << "The disk that holds the plan database";
    }
    void failuresAreWordedForAPerson() {
        QFETCH(QString, cause);
        FStore->CopyPlanFromHist(3);
        // Enough debts that saving them needs pages the file no longer may grow.
        Con().ExecSQL("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                      "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) "
                      "SELECT 6 + i, 'Loan', 'Creditor ' || i, 5, 1000 + i, 50 FROM n;");
        // With the page limit set to the current page count, the file cannot grow, so the save
        // fails for lack of room, the way a full disk would.
        if (cause.isEmpty()) cause = QString("PRAGMA max_page_count = %1;").arg(Row(Con(), "PRAGMA page_count;").value(0).toInt());
        Con().ExecSQL(cause);
        const auto before = Snapshot(Con());
        int id = 3;
        try {
            FStore->SavePlan(id);
            QFAIL("the save went through");
        } catch (const ESqlError& e) {
            const QString message = QString::fromUtf8(e.what());
            QFETCH(QString, says);
            QVERIFY2(message.contains(says), qPrintable(message));
            QVERIFY2(message.contains(FDir.filePath("KelvoStd.db")), qPrintable(message));
            QVERIFY2(message.contains("Nothing was lost"), qPrintable(message));
            QVERIFY2(!message.contains("INSERT") && !message.contains("DELETE"), qPrintable(message));
        }
        // The failed save must not report an id.
        QCOMPARE(id, 3);
        QVERIFY(!Con().InTransaction());
        // Both limits are lifted before the snapshot, so the connection can write again once the
        // test ends.
        Con().ExecSQL("PRAGMA query_only = OFF; PRAGMA max_page_count = 1073741823;");
        QCOMPARE(Snapshot(Con()), before);
    }

    // A write that fails part-way (a full disk, a failing drive), at every write the operation
    // makes in turn: the operation says so and changes nothing, the connection is left outside
    // any transaction, and what the person does next reaches the file. A transaction left open by
    // the failure once swallowed every later change, Saves included, when the planner closed.
    void failedWritesNeverSwallowLaterWork_data() {
        // Twelve operations times two kinds of fault make 24 rows.
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("mode");
        const QStringList ops = {"save new", "save over", "save as", "delete plan", "open plan", "new plan",
                                 "add debt", "update debt", "delete debt", "move debt", "strategy", "one statement"};
        const struct {
            const char* name;
            int code;
            int mode;
        } faults[] = {
            {"disk full until freed", SQLITE_FULL, kelvotest::TFaultVfs::fmUntilFreed},
            {"one write fails", SQLITE_IOERR_WRITE, kelvotest::TFaultVfs::fmOnce},
        };
        for (const QString& op : ops)
            for (const auto& fault : faults)
                QTest::addRow("%s, %s", qPrintable(op), fault.name) << op << fault.code << fault.mode;
    }
    void failedWritesNeverSwallowLaterWork() {
        QFETCH(QString, op);
        QFETCH(int, code);
        QFETCH(int, mode);
        FStore.reset();
        // Made after the test's store is gone and before any new one, so every connection opened
        // from here on goes through it; its destructor puts the real file system back as the
        // default when the test ends.
        kelvotest::TFaultVfs vfs;
        // Hundreds of files are written and synced: in memory when the machine has a place for it.
        QTemporaryDir shm(QDir("/dev/shm").exists() ? "/dev/shm/kelvo-fault-XXXXXX" : QDir::tempPath() + "/kelvo-fault-XXXXXX");
        // If the temporary folder could not be made, the class's own folder is used.
        const QString path = CopyTemplateDb(shm.isValid() ? shm : FDir, "fault.db");

        // A fresh file with Sample 2 open and saved once; the operation runs with the nth write
        // failing (0: none). Answers whether it failed, with the tables before and as left.
        struct TRun {
            bool Failed = false;
            bool Fired = false;
            QList<QVariantList> Before, After;
        };
        std::unique_ptr<TdmSQLite> store;
        // Each call starts from a fresh copy with Sample 2 saved once, so every nth run begins
        // from the same file. Nothing is armed until setup is done, so only the operation's own
        // writes are counted.
        const auto runOp = [&](int nth) {
            TRun run;
            store.reset();
            QFile::remove(path);
            QFile::copy(":/STARTUP_DB", path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            store = std::make_unique<TdmSQLite>(path);
            TSqlConnection& con = store->conSQLite;
            store->CopyPlanFromHist(2);
            int savedId = 0;
            // Plan 34 now exists, for save over and delete plan.
            store->SavePlan(savedId);
            const auto rowidOf = [&](const QString& name) {
                return Row(con, QString("SELECT rowid FROM Debts WHERE CreditorName = '%1';").arg(name)).value(0).toInt();
            };
            run.Before = Snapshot(con);
            int id = op == "save over" ? savedId : 0;
            // nth 0 leaves the fault unarmed: the clean run that gives the expected result.
            if (nth > 0) vfs.Arm(nth, code, kelvotest::TFaultVfs::TMode(mode));
            try {
                if (op == "save new" || op == "save over")
                    store->SavePlan(id);
                else if (op == "save as")
                    store->SavePlanAs(id);
                else if (op == "delete plan")
                    store->DeletePlan(savedId);
                else if (op == "open plan")
                    store->CopyPlanFromHist(3);
                else if (op == "new plan")
                    store->InitializeNewPlan();
                else if (op == "add debt")
                    store->AddDebt({"Loan", "Zed", 5, 100, 30}, "Avalanche DESC");
                else if (op == "update debt")
                    store->UpdateDebt(rowidOf("Visa"), {"Loan", "Visa", 1, 100, 30}, "Avalanche DESC");
                else if (op == "delete debt")
                    store->DeleteDebt(rowidOf("Visa"), "Avalanche DESC");
                else if (op == "move debt")
                    store->MoveDebt(rowidOf("Visa"), 4, true);
                else if (op == "strategy")
                    store->ChangeStrategy("Snowball", "Snowball DESC");
                else
                    kelvotest::Exec(con, "UPDATE Plan SET PledgeMoney = 999;");
            } catch (const ESqlError&) {
                run.Failed = true;
            }
            // Fired is read before Disarm, which clears the countdown and the failing state so
            // later work can write.
            run.Fired = vfs.Fired();
            vfs.Disarm();
            run.After = Snapshot(con);
            return run;
        };
        // The run with no fault gives the tables a successful operation leaves.
        const TRun clean = runOp(0);
        QVERIFY(!clean.Failed);

        int failures = 0;
        // The nth write of the operation fails, for every n until the operation makes no nth write.
        for (int nth = 1;; ++nth) {
            const TRun run = runOp(nth);
            if (!run.Fired) {
                // A run with no fault fired must not fail.
                QVERIFY2(!run.Failed, qPrintable(QString("failed without a fault at write %1").arg(nth)));
                break;
            }
            const QString at = QString("write %1").arg(nth);
            TSqlConnection& con = store->conSQLite;
            // Whatever happened, the connection must be outside any transaction.
            QVERIFY2(!con.InTransaction(), qPrintable(at));
            // Failed, the operation changed nothing: unless the write that failed came after the
            // commit, when all of it is there. Never a part of it.
            if (run.Failed) ++failures;
            const bool whole = run.After == clean.After;
            // A failed operation leaves either its whole result or nothing; a run that did not
            // fail, though a fault fired, must have its whole result.
            QVERIFY2(run.Failed ? whole || run.After == run.Before : whole, qPrintable(at));

            // Later work: a debt added, the plan saved under a name; then the planner closes.
            kelvotest::Exec(con, "UPDATE Plan SET PlanName = 'Later plan';");
            // Work after the fault goes through the same store, with the file system behaving
            // again; it must reach the file once the store is closed.
            store->AddDebt({"Loan", "Later", 5, 100, 30}, "Avalanche DESC");
            int laterId = 0;
            store->SavePlan(laterId);
            store.reset();

            TSqlConnection reopened;
            reopened.SetDatabase(path);
            // The file reopened from disk must pass quick_check and hold the later plan under its
            // name with the added debt.
            QVERIFY2(Row(reopened, "PRAGMA quick_check;").value(0).toString() == "ok", qPrintable(at));
            QVERIFY2(Row(reopened, QString("SELECT PlanName FROM hist_Plan WHERE PlanID = %1;").arg(laterId))
                             .value(0)
                             .toString() == "Later plan",
                     qPrintable(at));
            QVERIFY2(Count(reopened, "hist_Debts", QString("PlanID = %1 AND CreditorName = 'Later'").arg(laterId)) == 1,
                     qPrintable(at));
        }
        store.reset();
        // At least one n must have made the operation fail, or the faults never touched it.
        QVERIFY2(failures > 0, "no injected write failed the operation");
    }

    // Another program that holds the file for a moment, reading or writing, is waited for, not
    // reported; once started, the store keeps the file to itself.
    void aBriefLockIsWaitedFor_data() {
        QTest::addColumn<QByteArray>("hold");
        QTest::newRow("reading") << QByteArray("BEGIN; SELECT COUNT(*) FROM Debts;");
        QTest::newRow("writing") << QByteArray("BEGIN IMMEDIATE; UPDATE Plan SET PlanName = 'other';");
    }
    void aBriefLockIsWaitedFor() {
        QFETCH(QByteArray, hold);
        FStore.reset();
        const QString path = CopyTemplateDb(FDir, "shared.db");
        std::promise<bool> holding;
        // A raw SQLite connection of the thread's own runs the hold, reports whether it took,
        // keeps the lock for 300 ms, then commits and closes.
        std::thread other([&path, &hold, &holding] {
            sqlite3* db = nullptr;
            const bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                            sqlite3_busy_timeout(db, 2000) == SQLITE_OK &&
                            sqlite3_exec(db, hold.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            holding.set_value(ok);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        // Waits until the lock is in place, so the store's opening meets it.
        const bool held = holding.get_future().get();
        QString failure;
        std::unique_ptr<TdmSQLite> store;
        try {
            // The default busy wait must outlast the other thread's 300 ms hold, so opening
            // succeeds.
            store = std::make_unique<TdmSQLite>(path);  // empties the working tables: a write that must wait
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // Joined before the checks, so a failed check cannot leave the thread running.
        other.join();
        QVERIFY(held);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        TSqlConnection::BusyTimeoutMs = 100;
        TSqlConnection later;
        later.SetDatabase(path);
        // With a 100 ms wait, even a read from another connection fails while the store is open.
        QVERIFY_THROWS_EXCEPTION(ESqlError, later.ExecSQL("SELECT COUNT(*) FROM Plan;"));
        TSqlConnection::BusyTimeoutMs = TSqlConnection::DefaultBusyTimeoutMs;
    }
};

// Runs without a GUI application object, as the store needs none.
QTEST_GUILESS_MAIN(TestPlanStore)
#include "tst_planstore.moc"
