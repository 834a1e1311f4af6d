// The template database the program carries, and the plan store that moves plans between the
// working tables and the saved plans.
#include "KelvoSqlTestUtil.h"
#include "KelvoTestUtil.h"
#include "dm.SQLite.h"
#include "u.Clock.h"
#include "u.AppInfo.h"

#include <QDateTime>
#include <QTest>

#include <sqlite3.h>

#include <future>
#include <stdexcept>
#include <thread>

using kelvotest::CopyTemplateDb;
using kelvotest::Row;
using kelvotest::Rows;

namespace {

qint64 Count(TSqlConnection& con, const QString& table, const QString& where = "1") {
    return Row(con, QString("SELECT COUNT(*) FROM %1 WHERE %2;").arg(table, where)).value(0).toLongLong();
}

// Everything a save or an open may touch, to prove that a failed one changed nothing.
QList<QVariantList> Snapshot(TSqlConnection& con) {
    QList<QVariantList> all;
    for (const char* sql : {"SELECT rowid, * FROM Plan", "SELECT rowid, * FROM Debts", "SELECT rowid, * FROM OneOffPayments",
                            "SELECT * FROM hist_Plan ORDER BY PlanID", "SELECT * FROM hist_Debts ORDER BY PlanID, Priority",
                            "SELECT * FROM hist_OneOffPayments ORDER BY PlanId, OneOffDate", "SELECT * FROM sqlite_sequence"})
        all += Rows(con, sql);
    return all;
}

QString UtcToday() { return QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate); }

}  // namespace

class TestPlanStore : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    std::unique_ptr<TdmSQLite> FStore;
    TSqlConnection& Con() { return FStore->conSQLite; }

private slots:
    void init() {
        TAppinfo::SetModified(true);
        FStore = std::make_unique<TdmSQLite>(CopyTemplateDb(FDir));
    }
    void cleanup() { FStore.reset(); }

    // --- the template -------------------------------------------------------------------------

    void templateSamplePlans() {
        const auto rows = Rows(Con(), "SELECT PlanId, Name, Balance, CreditCards, Loans, OneOffs, StartDate, Strategy, "
                                      "PledgeMoney FROM vPlanChooser ORDER BY PlanId;");
        QCOMPARE(rows.size(), 3);
        const QList<QVariantList> expected = {
            {1, "Sample 1", 5876, 5, 0, 1, "2025-06-05", "Avalanche", 100},
            {2, "Sample 2", 11742, 4, 1, 2, "2025-06-13", "Avalanche", 100},
            {3, "Sample 3", 190742, 4, 2, 2, "2025-06-01", "Custom", 232},
        };
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < expected[i].size(); ++c)
                QCOMPARE(rows[i][c].toString(), expected[i][c].toString());
        QCOMPARE(Row(Con(), "SELECT seq FROM sqlite_sequence WHERE name = 'hist_Plan';").value(0).toInt(), 33);
    }

    void generatedColumns_data() {
        QTest::addColumn<double>("apr");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("payment");
        QTest::addColumn<QString>("omi");
        QTest::addColumn<QString>("snowball");
        QTest::addColumn<QString>("avalanche");
        QTest::newRow("interest free loan") << 0.0 << 500.0 << 50.0 << "0" << "0.09999800004" << "0.09999800004";
        QTest::newRow("card") << 21.0 << 3415.0 << 95.0 << "59.76" << "0.027339939046" << "21.027339939046";
        QTest::newRow("nothing owed") << 0.0 << -0.01 << 10.0 << "0" << "" << "";
    }
    void generatedColumns() {
        QFETCH(double, apr);
        QFETCH(double, balance);
        QFETCH(double, payment);
        TSqlQuery q(Con());
        q.SetSQL("INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) VALUES (1, 'Loan', 'x', "
                 ":a, :b, :p); SELECT OMI, Snowball, Avalanche FROM Debts;");
        q.Bind(":a", apr).Bind(":b", balance).Bind(":p", payment);
        q.Open();
        QTEST(q.FieldAsString("OMI"), "omi");
        QTEST(q.FieldAsString("Snowball"), "snowball");
        QTEST(q.FieldAsString("Avalanche"), "avalanche");
    }

    void numericAffinity() {
        TSqlQuery q(Con());
        q.SetSQL("UPDATE Plan SET PledgeMoney = '232'; INSERT INTO Debts (APR) VALUES (19.8);"
                 "SELECT (SELECT typeof(PledgeMoney) || ':' || PledgeMoney FROM Plan) AS p, "
                 "(SELECT typeof(APR) FROM Debts) AS a;");
        q.Open();
        QCOMPARE(q.FieldAsString("p"), QString("integer:232"));
        QCOMPARE(q.FieldAsString("a"), QString("real"));
    }

    void rowidsRestartAtOne() {
        Con().ExecSQL("INSERT INTO Debts (CreditorName) VALUES ('a'), ('b'); DELETE FROM Debts;"
                      "INSERT INTO Debts (CreditorName) VALUES ('c'), ('d'), ('e');");
        QCOMPARE(Rows(Con(), "SELECT rowid, CreditorName FROM Debts;"),
                 (QList<QVariantList>{{1, "c"}, {2, "d"}, {3, "e"}}));
    }

    void summaryViews() {
        QCOMPARE(Row(Con(), "SELECT * FROM View_Debts_Summary;"), (QVariantList{{}, {}, {}, {}}));
        Con().ExecSQL("INSERT INTO hist_Plan (PlanName) VALUES ('Empty');");
        QCOMPARE(Row(Con(), "SELECT Balance, Payment, CreditCards, Loans, OneOffs FROM vPlanChooser WHERE Name = 'Empty';"),
                 (QVariantList{0, 0, 0, 0, 0}));
    }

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
        QCOMPARE(Rows(Con(), "SELECT rowid, * FROM Plan;"),
                 (QList<QVariantList>{{1, 0, "Plan Name Goes Here", UtcToday(), "Avalanche", 0, "Immediate"}}));
        QCOMPARE(Count(Con(), "Debts"), 0);
        QCOMPARE(Count(Con(), "OneOffPayments"), 0);
        QCOMPARE(Count(Con(), "hist_Plan"), 3);
        QVERIFY(!TAppinfo::GetModified());
    }

    // A new plan has no debts to number: renumbering then writes nothing (shown on a connection
    // that refuses every write), and numbers the debts once there are some.
    void renumberingNoDebtsWritesNothing() {
        Con().ExecSQL("PRAGMA query_only = ON;");
        TdmSQLite::RenumberPriorities(Con(), "Avalanche DESC");
        Con().ExecSQL("PRAGMA query_only = OFF;");
        FStore->AddDebt({"Credit Card", "Visa", 20, 1000, 50}, "Avalanche DESC");
        FStore->AddDebt({"Loan", "Car", 5, 8000, 300}, "Avalanche DESC");
        QCOMPARE(Rows(Con(), "SELECT Priority, CreditorName FROM Debts ORDER BY Priority;"),
                 (QList<QVariantList>{{1, "Visa"}, {2, "Car"}}));
    }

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

    void firstAndSecondSave() {
        FStore->CopyPlanFromHist(2);
        Con().ExecSQL("UPDATE Plan SET PlanID = 0, PlanName = 'Mine';");
        int id = 0;
        FStore->SavePlan(id);
        QCOMPARE(id, 34);
        QCOMPARE(Row(Con(), "SELECT PlanID FROM Plan;").value(0).toInt(), 0);  // stamped only by the next save
        QCOMPARE(Row(Con(), "SELECT PlanName, DateCreated, DateLastUpdated FROM hist_Plan WHERE PlanID = 34;"),
                 (QVariantList{"Mine", UtcToday(), UtcToday()}));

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
        QCOMPARE(Rows(Con(), QString("SELECT %1 FROM hist_Debts WHERE PlanID = 34 ORDER BY Priority;").arg(cols)),
                 Rows(Con(), QString("SELECT %1 FROM Debts ORDER BY Priority;").arg(cols)));
    }

    // The save stamp comes from the program's clock, so a fixed "today" is what lands in the plan.
    void saveStampFollowsTheClock() {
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
    void editingOperations() {
        QFETCH(QString, op);
        QFETCH(QString, failOn);
        QFETCH(QStringList, order);
        FStore->CopyPlanFromHist(2);
        TdmSQLite::RenumberPriorities(Con(), "Avalanche DESC");
        const auto rowidOf = [&](const char* name) {
            TSqlQuery q(Con());
            q.SetSQL("SELECT rowid FROM Debts WHERE CreditorName = :n;");
            q.Bind(":n", QString(name));
            q.Open();
            return int(q.FieldAsInteger("rowid"));
        };
        int newId = 0;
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
        TAppinfo::OrderBy = "Avalanche DESC";
        Con().ExecSQL(QString("CREATE TEMP TRIGGER fail BEFORE INSERT ON main.%1 BEGIN SELECT RAISE(ABORT, 'injected'); "
                              "END;").arg(failOn));
        QVERIFY_THROWS_EXCEPTION(ESqlError, run());
        QCOMPARE(Snapshot(Con()), before);
        QCOMPARE(TAppinfo::OrderBy, QString("Avalanche DESC"));

        Con().ExecSQL("DROP TRIGGER temp.fail;");
        run();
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
            QCOMPARE(TAppinfo::OrderBy, QString("Priority"));
            QVERIFY(!FStore->MoveDebt(rowidOf("Kohl's"), 1, false));  // already Custom
        }
        if (op == "saveas") {
            QCOMPARE(newId, 34);
            QCOMPARE(Row(Con(), "SELECT PlanID FROM Plan;").value(0).toInt(), 34);
            QCOMPARE(Count(Con(), "hist_Debts", "PlanID = 34"), 5);
        }
    }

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
        QCOMPARE(Count(Con(), "Debts", QString("CreditorName = '%1'").arg(name)), 1);
    }

    // A longer name an older file holds is kept through every operation that does not edit it.
    void storedLongNameIsKept() {
        const QString name(10000, 'L');
        FStore->CopyPlanFromHist(2);
        TSqlQuery q(Con());
        q.SetSQL("UPDATE Debts SET CreditorName = :n WHERE rowid = 1;");
        q.Bind(":n", name);
        q.ExecSQL();
        FStore->UpdateDebt(2, {"Loan", "Other", 5, 100, 30}, "Priority");
        QVERIFY(FStore->MoveDebt(1, 1, false));
        int id = 0;
        FStore->SavePlanAs(id);
        FStore->InitializeNewPlan();
        FStore->CopyPlanFromHist(id);
        QCOMPARE(Count(Con(), "Debts", QString("CreditorName = '%1'").arg(name)), 1);
    }

    void saveAsLeavesTheOldPlanAsSaved() {
        FStore->CopyPlanFromHist(3);
        int id = 0;
        FStore->SavePlan(id);
        FStore->SavePlan(id);  // plan 34 now open and stamped
        Con().ExecSQL("DELETE FROM OneOffPayments; UPDATE Plan SET PlanName = 'Copy';");
        int copy = 0;
        FStore->SavePlan(copy);
        FStore->SavePlan(copy);
        QCOMPARE(copy, 35);
        QCOMPARE(Row(Con(), "SELECT PlanID, PlanName FROM Plan;"), (QVariantList{35, "Copy"}));
        QCOMPARE(Row(Con(), "SELECT PlanName FROM hist_Plan WHERE PlanID = 34;").value(0).toString(), QString("Sample 3"));
        QCOMPARE(Count(Con(), "hist_OneOffPayments", "PlanId = 34"), 2);
        QCOMPARE(Count(Con(), "hist_OneOffPayments", "PlanId = 35"), 0);
        QCOMPARE(Count(Con(), "hist_Debts", "PlanID = 35"), 6);
    }

    void savingAnEmptyPlanRemovesItsSavedRows() {
        int id = 3;
        FStore->SavePlan(id);  // the working plan is empty
        QCOMPARE(Count(Con(), "hist_Debts", "PlanID = 3"), 0);
        QCOMPARE(Count(Con(), "hist_OneOffPayments", "PlanId = 3"), 0);
        QCOMPARE(Count(Con(), "hist_Debts"), 10);
    }

    // A failure part-way through any operation leaves every table as it was.
    void failureLeavesTablesAsTheyWere_data() {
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
            QVERIFY(e.Message().contains("injected failure"));
        }
        QCOMPARE(id, operation == 1 ? 1 : 0);
        QVERIFY(!Con().InTransaction());
        QCOMPARE(Snapshot(Con()), before);
    }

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
    void refusesBadFiles() {
        QFETCH(int, kind);
        QFETCH(QString, says);
        FStore.reset();
        const QString path = CopyTemplateDb(FDir, "bad.db");
        TSqlConnection other;
        switch (kind) {
            case 0:
                kelvotest::WriteAll(path, QByteArray("This is my shopping list, not a database.\n").repeated(200));
                break;
            case 1: {
                QByteArray bytes = kelvotest::ReadAll(path);
                for (qsizetype i = 4096 + 100; i < bytes.size(); i += 7) bytes[i] = char(0xA5);
                kelvotest::WriteAll(path, bytes);
                break;
            }
            case 2:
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
                other.ExecSQL("INSERT INTO Debts (CreditorName, Balance) VALUES ('mine', 10);"
                              "ALTER TABLE hist_Debts RENAME COLUMN Balance TO Owed;");
                other.Close();
        }
        TSqlConnection::BusyTimeoutMs = 100;  // the lock is held for good: no need to wait long
        const QByteArray before = kind == 3 ? QByteArray() : kelvotest::ReadAll(path);
        try {
            TdmSQLite store(path);
            QFAIL("the file was accepted");
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(says), qPrintable(message));
            QVERIFY2(message.contains("bad.db"), qPrintable(message));
            QVERIFY2(!message.contains("SELECT") && !message.contains("DELETE"), qPrintable(message));
        }
        TSqlConnection::BusyTimeoutMs = TSqlConnection::DefaultBusyTimeoutMs;
        if (kind != 3) QCOMPARE(kelvotest::ReadAll(path), before);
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
        QCOMPARE(id, 3);
        QVERIFY(!Con().InTransaction());
        Con().ExecSQL("PRAGMA query_only = OFF; PRAGMA max_page_count = 1073741823;");
        QCOMPARE(Snapshot(Con()), before);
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
        const bool held = holding.get_future().get();
        QString failure;
        std::unique_ptr<TdmSQLite> store;
        try {
            store = std::make_unique<TdmSQLite>(path);  // empties the working tables: a write that must wait
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        other.join();
        QVERIFY(held);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        TSqlConnection::BusyTimeoutMs = 100;
        TSqlConnection later;
        later.SetDatabase(path);
        QVERIFY_THROWS_EXCEPTION(ESqlError, later.ExecSQL("SELECT COUNT(*) FROM Plan;"));
        TSqlConnection::BusyTimeoutMs = TSqlConnection::DefaultBusyTimeoutMs;
    }
};

QTEST_GUILESS_MAIN(TestPlanStore)
#include "tst_planstore.moc"
