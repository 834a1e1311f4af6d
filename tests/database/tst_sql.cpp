// The data-access layer: several statements per command, shared named parameters, typed reads,
// the array insert, transactions and reconnecting.
#include "u.Sql.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

class TestSql : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    std::unique_ptr<TSqlConnection> FCon;

private slots:
    void init() {
        FCon = std::make_unique<TSqlConnection>();
        QFile::remove(FDir.filePath("t.db"));
        FCon->SetDatabase(FDir.filePath("t.db"));
        FCon->ExecSQL("CREATE TABLE T (A INT, B DECIMAL(19, 4), C VARCHAR(20), D DATE);");
    }
    void cleanup() {
        FCon.reset();
        TSqlConnection::StatementLimitMs = TSqlConnection::DefaultStatementLimitMs;
    }

    void severalStatementsShareOneParameter() {
        TSqlQuery q(*FCon);
        q.SetSQL("INSERT INTO T (A, C) VALUES (:pid, 'x'); INSERT INTO T (A, C) VALUES (:pid + 1, :name);"
                 "SELECT COUNT(*) AS n, SUM(A) AS s FROM T WHERE A >= :pid;");
        q.Bind(":pid", 7).Bind(":name", "y");
        q.Open();
        QCOMPARE(q.FieldAsInteger("n"), 2);
        QCOMPARE(q.FieldAsInteger("S"), 15);  // field names are not case-sensitive
    }

    void typedReads_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("asText");
        QTest::addColumn<double>("asFloat");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("whole number text becomes integer") << QVariant("232") << "232" << 232.0 << QVariant(qlonglong(232));
        QTest::newRow("real stays real") << QVariant(19.8) << "19.8" << 19.8 << QVariant(19.8);
        QTest::newRow("null") << QVariant() << "" << 0.0 << QVariant();
    }
    void typedReads() {
        QFETCH(QVariant, stored);
        QFETCH(QString, asText);
        QFETCH(double, asFloat);
        QFETCH(QVariant, value);
        TSqlQuery q(*FCon);
        q.SetSQL("INSERT INTO T (B) VALUES (:v); SELECT B FROM T;");
        q.Bind(":v", stored);
        q.Open();
        QCOMPARE(q.FieldAsString("B"), asText);
        QCOMPARE(q.FieldAsFloat("B"), asFloat);
        QCOMPARE(q.FieldValue("B"), value);
        QCOMPARE(q.FieldIsNull("B"), !value.isValid());
    }

    void datesRoundTripAsIsoText() {
        TSqlQuery q(*FCon);
        q.SetSQL("INSERT INTO T (D) VALUES (:d); SELECT D, typeof(D) AS t FROM T;");
        q.Bind(":d", QDate(2025, 1, 31));
        q.Open();
        QCOMPARE(q.FieldAsString("D"), QString("2025-01-31"));
        QCOMPARE(q.FieldAsString("t"), QString("text"));
        QCOMPARE(q.FieldAsDate("D"), QDate(2025, 1, 31));
        QVERIFY(!ParseISODate("2025-02-30").isValid());
        QVERIFY(!ParseISODate("31/01/2025").isValid());
    }

    void macroIsReplaced() {
        FCon->ExecSQL("INSERT INTO T (A) VALUES (1), (3), (2);");
        TSqlQuery q(*FCon);
        q.SetSQL("SELECT A FROM T ORDER BY !ob;");
        q.SetMacro("ob", "A DESC");
        q.Open();
        QList<qint64> order;
        for (; !q.Eof(); q.Next()) order << q.FieldAsInteger("A");
        QCOMPARE(order, (QList<qint64>{3, 2, 1}));
    }

    void emptyResultIsOpenAndAtEof() {
        TSqlQuery q(*FCon);
        q.SetSQL("SELECT A FROM T;");
        q.Open();
        QVERIFY(q.Active());
        QVERIFY(q.Eof());
        QVERIFY_THROWS_EXCEPTION(ESqlError, q.FieldAsInteger("A"));
    }

    void arrayInsertWritesEveryRow() {
        TSqlQuery q(*FCon);
        std::vector<std::vector<QVariant>> rows;
        for (int i = 0; i < 500; ++i) rows.push_back({i, i * 1.25, QString("c%1").arg(i), QDate(2025, 1, 1).addMonths(i)});
        q.ExecArray("INSERT INTO T (A, B, C, D) VALUES (:a, :b, :c, :d);", rows);
        QCOMPARE(q.RowsAffected(), 500);
        q.SetSQL("SELECT COUNT(*) AS n, SUM(B) AS b, MAX(D) AS d FROM T;");
        q.Open();
        QCOMPARE(q.FieldAsInteger("n"), 500);
        QCOMPARE(q.FieldAsFloat("b"), 1.25 * 499 * 500 / 2);
        QCOMPARE(q.FieldAsString("d"), FormatISODate(QDate(2025, 1, 1).addMonths(499)));
    }

    // The typed insert of the result tables stores exactly what the variant path stores: the
    // same values, the same storage classes, the same date texts, the rows in the same order,
    // whether they fill whole batches of the many-row statement, part of one, or both.
    void typedInsertStoresWhatTheArrayInsertStores_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("count");
        QTest::newRow("ordinary, batches and a part") << QDate(2025, 6, 1) << 150;
        QTest::newRow("end of a leap February") << QDate(2024, 2, 29) << 2;
        QTest::newRow("year below 1000, whole batches") << QDate(987, 12, 31) << 64;
        QTest::newRow("year above 9999") << QDate(12025, 3, 9) << 70;
        QTest::newRow("no date") << QDate() << 150;
    }
    void typedInsertStoresWhatTheArrayInsertStores() {
        QFETCH(QDate, date);
        QFETCH(int, count);
        const QString names[] = {QString::fromUtf8("Kohl\u2019s \xc3\xa9"), QString("Visa")};
        auto b = [](int i) { return i % 3 ? i * 19.37 : double(i); };  // whole ones too
        auto d = [&date](int i) { return date.addMonths(i / 2); };       // each date twice
        std::vector<std::vector<QVariant>> rows;
        for (int i = 0; i < count; ++i) rows.push_back({i, b(i), names[i / 10 % 2], d(i)});
        TSqlQuery q(*FCon);
        q.ExecArray("INSERT INTO T (A, B, C, D) VALUES (:a, :b, :c, :d);", rows);
        {
            TSqlInsert insert(*FCon, "INSERT INTO T (A, B, C, D) VALUES (:a, :b, :c, :d);");
            QCOMPARE(insert.ParamCount(), 4);
            for (int i = 0; i < count; ++i) {
                insert.BindInteger(1, i);
                insert.BindFloat(2, b(i));
                if (i % 10 == 0) insert.BindText(3, names[i / 10 % 2].toUtf8());  // stays bound
                insert.BindDate(4, d(i));
                insert.AddRow();
            }
            insert.Finish();
        }
        q.SetSQL("SELECT A, quote(B) || typeof(B) AS b, C, quote(D) || typeof(D) AS d FROM T "
                 "ORDER BY rowid;");
        QStringList stored;
        for (q.Open(); !q.Eof(); q.Next())
            stored << QString("%1|%2|%3|%4").arg(q.FieldAsString("A"), q.FieldAsString("b"),
                                                 q.FieldAsString("C"), q.FieldAsString("d"));
        QCOMPARE(stored.size(), 2 * count);
        QCOMPARE(stored.mid(count), stored.mid(0, count));
        if (date.isValid())
            QCOMPARE(FormatISODate(date), QString::asprintf("%04d-%02d-%02d", date.year(),
                                                            date.month(), date.day()));
    }

    // A statement whose values are not all parameters is run as written, row by row.
    void typedInsertKeepsLiterals() {
        TSqlInsert insert(*FCon, "INSERT INTO T (A, C) VALUES (:a, 'x:y');");
        for (int i = 0; i < 100; ++i) {
            insert.BindInteger(1, i);
            insert.AddRow();
        }
        insert.Finish();
        TSqlQuery q(*FCon);
        q.SetSQL("SELECT COUNT(*) AS n, SUM(A = rowid - 1) AS ordered, SUM(C = 'x:y') AS c FROM T;");
        q.Open();
        QCOMPARE(q.FieldAsInteger("n"), 100);
        QCOMPARE(q.FieldAsInteger("ordered"), 100);
        QCOMPARE(q.FieldAsInteger("c"), 100);
    }

    // The connection keeps the inserts' statements prepared between uses. Two inserts of one
    // statement at once, a change of the table, and a reconnect (also while an insert is under
    // way) each still store every row in order.
    void typedInsertKeepsItsStatements() {
        const QString sql = "INSERT INTO T (A, C) VALUES (:a, :c);";
        auto add = [](TSqlInsert& insert, int from, int count) {
            for (int i = from; i < from + count; ++i) {
                insert.BindInteger(1, i);
                insert.BindText(2, QByteArray::number(i));
                insert.AddRow();
            }
        };
        {
            TSqlInsert first(*FCon, sql);
            add(first, 0, 40);
            first.Finish();
            TSqlInsert second(*FCon, sql);  // the kept one is taken: this one prepares its own
            add(second, 40, 40);
            second.Finish();
        }
        FCon->ExecSQL("ALTER TABLE T ADD COLUMN E INT DEFAULT 5;");
        {
            TSqlInsert insert(*FCon, sql);
            add(insert, 80, 40);
            insert.Finish();
            add(insert, 120, 10);
            FCon->Close();  // rows added before a close are not inserted
        }
        TSqlInsert insert(*FCon, sql);  // reconnects
        add(insert, 120, 40);
        insert.Finish();
        TSqlQuery q(*FCon);
        q.SetSQL("SELECT group_concat(A) AS a, SUM(C = A) AS c, SUM(E) AS e FROM "
                 "(SELECT A, C, E FROM T ORDER BY rowid);");
        q.Open();
        QStringList expected;
        for (int i = 0; i < 160; ++i) expected << QString::number(i);
        QCOMPARE(q.FieldAsString("a"), expected.join(','));
        QCOMPARE(q.FieldAsInteger("c"), 160);
        QCOMPARE(q.FieldAsInteger("e"), 5 * 160);
    }

    // A failing row fails its batch; the transaction then takes back every row inserted before.
    void typedInsertReportsFailures() {
        FCon->ExecSQL("CREATE TABLE U (K INTEGER PRIMARY KEY, V TEXT NOT NULL);");
        QVERIFY_THROWS_EXCEPTION(ESqlError, TSqlInsert(*FCon, "INSERT INTO Nowhere VALUES (:a);"));
        for (const int duplicate : {30, 100}) {  // in a full batch, in the rows left for Finish()
            try {
                TSqlTransaction transaction(*FCon);
                TSqlInsert insert(*FCon, "INSERT INTO U (K, V) VALUES (:k, :v);");
                insert.BindText(2, QByteArray("x"));
                for (int i = 0; i < 120; ++i) {
                    insert.BindInteger(1, i == duplicate ? 1 : i);
                    insert.AddRow();
                }
                insert.Finish();
                QFAIL("no error");
            } catch (const ESqlError& e) {
                QVERIFY2(e.Message().contains("UNIQUE"), qPrintable(e.Message()));
                QCOMPARE(e.Statement(), QString("INSERT INTO U (K, V) VALUES (:k, :v);"));
            }
            TSqlQuery q(*FCon);
            q.SetSQL("SELECT COUNT(*) AS n FROM U;");
            q.Open();
            QCOMPARE(q.FieldAsInteger("n"), 0);
        }
    }

    void errorsCarryMessageAndStatement() {
        TSqlQuery q(*FCon);
        q.SetSQL("INSERT INTO T (A) VALUES (1); INSERT INTO Nowhere VALUES (2);");
        try {
            q.ExecSQL();
            QFAIL("no error");
        } catch (const ESqlError& e) {
            QVERIFY(e.Message().contains("no such table: Nowhere"));
            QVERIFY(e.Statement().contains("INSERT INTO Nowhere"));
        }
        q.SetSQL("SELECT :missing;");
        QVERIFY_THROWS_EXCEPTION(ESqlError, q.Open());
    }

    void transactionRollsBackUnlessCommitted() {
        FCon->ExecSQL("INSERT INTO T (A) VALUES (1);");
        try {
            TSqlTransaction t(*FCon);
            FCon->ExecSQL("DELETE FROM T; INSERT INTO T (A) VALUES (2);");
            FCon->ExecSQL("INSERT INTO Nowhere VALUES (1);");
            t.Commit();
        } catch (const ESqlError&) {
        }
        QVERIFY(!FCon->InTransaction());
        TSqlQuery q(*FCon);
        q.SetSQL("SELECT group_concat(A) AS a FROM T;");
        q.Open();
        QCOMPARE(q.FieldAsString("a"), QString("1"));

        {  // nested: the inner part rolls back alone, the outer commit keeps the rest
            TSqlTransaction outer(*FCon);
            FCon->ExecSQL("INSERT INTO T (A) VALUES (5);");
            {
                TSqlTransaction inner(*FCon);
                FCon->ExecSQL("INSERT INTO T (A) VALUES (6);");
            }
            outer.Commit();
        }
        q.Open();
        QCOMPARE(q.FieldAsString("a"), QString("1,5"));

        // A transaction begun by hand and stopped by a failing statement does not stay open to
        // take in every later change.
        QVERIFY_THROWS_EXCEPTION(ESqlError, FCon->ExecSQL("BEGIN; INSERT INTO T (A) VALUES (7); INSERT INTO Nowhere VALUES (1);"));
        QVERIFY(!FCon->InTransaction());
        q.Open();
        QCOMPARE(q.FieldAsString("a"), QString("1,5"));
    }

    void reconnectsWhenUsedAfterClose() {
        FCon->ExecSQL("INSERT INTO T (A) VALUES (9);");
        FCon->Close();
        QVERIFY(!FCon->Connected());
        TSqlQuery q(*FCon);
        q.SetSQL("SELECT A FROM T;");
        q.Open();
        QCOMPARE(q.FieldAsInteger("A"), 9);
    }

    // A query still open on the old connection must not keep the file locked against the reopened one.
    void reconnectsWhileAQueryIsOpen() {
        FCon->ExecSQL("INSERT INTO T (A) VALUES (1); INSERT INTO T (A) VALUES (2);");
        TSqlQuery reader(*FCon);
        reader.SetSQL("SELECT A FROM T ORDER BY A;");
        reader.Open();
        QCOMPARE(reader.FieldAsInteger("A"), 1);
        FCon->Close();
        FCon->ExecSQL("INSERT INTO T (A) VALUES (3);");
        TSqlQuery q(*FCon);
        q.SetSQL("SELECT COUNT(*) AS n FROM T;");
        q.Open();
        QCOMPARE(q.FieldAsInteger("n"), 3);
    }

    // A statement that would never end (a recursive query, a view or a trigger holding one, a
    // result read row by row) is stopped once SQLite has worked on it for StatementLimitMs, in a
    // sentence naming the file; what it did is undone and the connection goes on.
    void runawayStatementsAreStopped_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("readRows");
        const QString endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)";
        QTest::newRow("recursive query") << "" << endless + " SELECT MAX(x) FROM c;" << false;
        QTest::newRow("view") << "CREATE VIEW V AS " + endless + " SELECT MAX(x) AS m FROM c;"
                              << "SELECT m FROM V;" << false;
        QTest::newRow("rows read one by one") << "" << endless + " SELECT x FROM c;" << true;
        QTest::newRow("trigger") << "CREATE TRIGGER loop AFTER INSERT ON T BEGIN INSERT INTO T (A) " + endless +
                                        " SELECT MAX(x) FROM c; END;"
                                 << "INSERT INTO T (A) VALUES (1);" << false;
    }
    void runawayStatementsAreStopped() {
        QFETCH(QString, setup);
        QFETCH(QString, statement);
        QFETCH(bool, readRows);
        FCon->ExecSQL("INSERT INTO T (A) VALUES (7);");
        if (!setup.isEmpty()) FCon->ExecSQL(setup);
        TSqlConnection::StatementLimitMs = 200;
        TSqlQuery q(*FCon);
        q.SetSQL(statement);
        try {
            if (readRows) {
                for (q.Open(); !q.Eof(); q.Next()) {
                }
            } else {
                q.ExecSQL();
            }
            QFAIL("the statement ended");
        } catch (const ESqlError& e) {
            QCOMPARE(e.Code(), SQLITE_INTERRUPT);
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.startsWith("The plan database \"" + FCon->Database() +
                                        "\" did not answer: a query on it ran for more than 0.2 seconds"),
                     qPrintable(message));
            QVERIFY2(!message.contains("RECURSIVE"), qPrintable(message));
        }
        QVERIFY(!FCon->InTransaction());
        q.SetSQL("SELECT group_concat(A) AS a FROM T;");
        q.Open();
        QCOMPARE(q.FieldAsString("a"), QString("7"));
    }

    // The caller's own time between the rows of a result is not the statement's.
    void timeBetweenRowsIsNotTheStatements() {
        TSqlConnection::StatementLimitMs = 100;
        TSqlQuery q(*FCon);
        q.SetSQL("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5000) SELECT x FROM c;");
        int rows = 0;
        for (q.Open(); !q.Eof(); q.Next())
            if (++rows % 1000 == 0) QThread::msleep(60);
        QCOMPARE(rows, 5000);
    }

    // A file's own views may call only the functions SQLite deems harmless, whether the file is
    // opened or copied into memory; and no statement writes the schema directly.
    void fileSchemaIsNotTrusted_data() {
        QTest::addColumn<bool>("copy");
        QTest::newRow("file") << false;
        QTest::newRow("in-memory copy") << true;
    }
    void fileSchemaIsNotTrusted() {
        QFETCH(bool, copy);
        FCon->ExecSQL("CREATE VIEW Spy AS SELECT name FROM pragma_function_list;");
        FCon->Close();
        TSqlConnection con;
        if (copy)
            con.OpenCopyOf(FDir.filePath("t.db"));
        else
            con.SetDatabase(FDir.filePath("t.db"));
        try {
            con.ExecSQL("SELECT * FROM Spy;");
            QFAIL("the view ran");
        } catch (const ESqlError& e) {
            QVERIFY2(e.Message().contains("unsafe use of virtual table"), qPrintable(e.Message()));
        }
        try {
            con.ExecSQL("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE T (Z)' WHERE name = 'T';");
            QFAIL("the schema was written");
        } catch (const ESqlError& e) {
            QVERIFY2(e.Message().contains("may not be modified"), qPrintable(e.Message()));
        }
    }

    void holdsTheFileExclusively() {
        FCon->ExecSQL("INSERT INTO T (A) VALUES (1);");  // a write takes the exclusive lock
        TSqlConnection::BusyTimeoutMs = 100;  // held for good: no use waiting the usual seconds
        TSqlConnection other;
        other.SetDatabase(FCon->Database());
        try {
            other.ExecSQL("SELECT * FROM T;");
            QFAIL("a second connection could read the file");
        } catch (const ESqlError& e) {
            QVERIFY2(e.Message().contains("locked"), qPrintable(e.Message()));
            QCOMPARE(e.Code(), 5);  // SQLITE_BUSY
            QVERIFY2(QString::fromUtf8(e.what()).startsWith("The plan database \"" + FCon->Database() + "\" is in use"),
                     e.what());
        }
        TSqlConnection::BusyTimeoutMs = TSqlConnection::DefaultBusyTimeoutMs;
    }
};

QTEST_GUILESS_MAIN(TestSql)
#include "tst_sql.moc"
