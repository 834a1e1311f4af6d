// The dashboard's figures as texts: the sample plan's worked values, the text forms of the
// table, a plan that never ends, and the same texts computed in memory for a pledge being tried.
#include "BenchPlanFile.h"
#include "KelvoSqlTestUtil.h"
#include "KelvoTestUtil.h"
#include "dm.SQLite.h"
#include "u.DashboardTexts.h"
#include "u.EngineOps.h"
#include "u.PaymentPlan.h"
#include "u.PledgePreview.h"

#include <QScopeGuard>
#include <QTest>

#include <cmath>

using kelvotest::Exec;

class TestDashboardTexts : public QObject {
    Q_OBJECT

    QTemporaryDir FHome;
    QTemporaryDir FDir;
    std::unique_ptr<TdmSQLite> FStore;
    TSqlConnection& Con() { return FStore->conSQLite; }

    TDashboardTexts Compute() {
        TEngineOps ops(Con());
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        return MakeDashboardTexts(Con());
    }

private slots:
    void initTestCase() { kelvotest::IsolateHome(FHome); }

    // Every test starts from the template with "Sample 3" open.
    void init() {
        FStore = std::make_unique<TdmSQLite>(kelvotest::CopyTemplateDb(FDir));
        FStore->CopyPlanFromHist(3);
    }
    void cleanup() { FStore.reset(); }

    void samplePlan() {
        const TDashboardTexts t = Compute();
        const QStringList texts{t.MinPmtDebts,   t.KelvoDebts,    t.MinPmtDebt,         t.KelvoDebt,
                                t.MinPmtInterest, t.KelvoInterest, t.InterestSaved,      t.InterestSavedBadge,
                                t.MinPmtMonths,  t.KelvoMonths,   t.MonthsSaved,        t.MinPmtDebtFreeDate,
                                t.KelvoDebtFreeDate, t.TimeSaved, t.TimeSavedBadge};
        QCOMPARE(texts, (QStringList{"6", "6", "190,742", "190,742", "33,888", "19,206", "14,682", "14,682", "194", "88",
                                     "106", "July 2041", "September 2032", "8 Years 10 Months", "8 Yr 10 Mo"}));
        // The same figures as numbers.
        QCOMPARE(t.Debts, 6);
        QCOMPARE(std::round(t.TotalDebt), 190742.0);
        QCOMPARE(std::round(t.InterestMinPmt), 33888.0);
        QCOMPARE(std::round(t.InterestKelvo), 19206.0);
        QCOMPARE(t.MonthsMinPmt, 194);
        QCOMPARE(t.MonthsKelvo, 88);
        QCOMPARE(t.DonutDebt, 190742.0);
        QCOMPARE(t.DonutSavings, 14682.0);
        QCOMPARE(t.DonutInterest, 19206.0);
        QCOMPARE(t.BarInterestMinPmt, 33888.0);
        QCOMPARE(t.BarInterestKelvo, 19206.0);
        QCOMPARE(t.BarMonthsMinPmt, 194.0);
        QCOMPARE(t.BarMonthsKelvo, 88.0);
        QVERIFY(t.Warnings.isEmpty());
    }

    // The text forms, on result tables written by hand: one row per schedule is all the figures
    // need.
    void textForms_data() {
        QTest::addColumn<int>("monthsMin");
        QTest::addColumn<int>("monthsKelvo");
        QTest::addColumn<double>("interestMin");
        QTest::addColumn<double>("interestKelvo");
        QTest::addColumn<QStringList>("texts");  // R2C4 R3C4 R4C4 R2C5 R3C5 R4C5 R4C6 badge
        QTest::newRow("128 months saved")
            << 200 << 72 << 5000.0 << 4000.0
            << QStringList{"5,000", "4,000", "1,000", "200", "72", "128", "10 Years 8 Months",
                           "10 Yr 8 Mo"};
        QTest::newRow("12 months saved")
            << 30 << 18 << 500.0 << 499.6
            << QStringList{"500", "500", "0", "30", "18", "12", "1 Year", "1 Yr"};
        QTest::newRow("interest saved 9445")
            << 134 << 90 << 20000.0 << 10555.0
            << QStringList{"20,000", "10,555", "9,445", "134", "90", "44", "3 Years 8 Months",
                           "3 Yr 8 Mo"};
        QTest::newRow("minimum plan faster")
            << 41 << 100 << 0.0 << 1234567.0
            << QStringList{"0", "1,234,567", "-1,234,567", "41", "100", "-59", "", ""};
    }
    void textForms() {
        QFETCH(int, monthsMin);
        QFETCH(int, monthsKelvo);
        QFETCH(double, interestMin);
        QFETCH(double, interestKelvo);
        QFETCH(QStringList, texts);
        Exec(Con(), QStringLiteral(
                        "DELETE FROM tblMinPaymentsFromArray; DELETE FROM tblKTPaymentsFromArray;"
                        "INSERT INTO tblMinPaymentsFromArray (CreditorName, Debt, PmtNumber, "
                        "PmtDate, Interest, NewBalance) VALUES ('A', 1, %1, '2030-01-31', %2, 0);"
                        "INSERT INTO tblKTPaymentsFromArray (PaymentNumber, PaymentDate, Priority, "
                        "CreditorName, Interest, NewBalance) VALUES (%3, '2029-02-28', 1, 'A', %4, "
                        "0);")
                        .arg(monthsMin)
                        .arg(interestMin, 0, 'f', 2)
                        .arg(monthsKelvo)
                        .arg(interestKelvo, 0, 'f', 2));
        const TDashboardTexts t = MakeDashboardTexts(Con());
        const QStringList shown{t.MinPmtInterest, t.KelvoInterest, t.InterestSaved, t.MinPmtMonths,
                                t.KelvoMonths, t.MonthsSaved, t.TimeSaved, t.TimeSavedBadge};
        QCOMPARE(shown, texts);
        QCOMPARE(t.InterestSavedBadge, t.InterestSaved);
        QCOMPARE(t.MinPmtDebtFreeDate, QString("January 2030"));
        QCOMPARE(t.KelvoDebtFreeDate, QString("February 2029"));
        // The ring never gets a negative slice.
        QVERIFY(t.DonutSavings >= 0);
    }

    void wholeNumberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("three digits") << 999.0 << "999";
        QTest::newRow("thousand") << 1000.0 << "1,000";
        QTest::newRow("millions") << 1234567.0 << "1,234,567";
        QTest::newRow("half up") << 2.5 << "3";
        QTest::newRow("below half") << 190742.49 << "190,742";
        QTest::newRow("negative") << -9445.0 << "-9,445";
        QTest::newRow("negative half") << -0.5 << "-1";
        QTest::newRow("small negative") << -0.4 << "0";
    }
    void wholeNumberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(WholeNumberText(value), text);
    }

    // The program speaks US English on every desktop: English month names in the dashboard and
    // in every other date text, a comma between thousands (the savings report strips it before
    // it reads a figure back) and a point before decimals.
    void otherLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("tr_TR") << QLocale(QLocale::Turkish, QLocale::Turkey);
    }
    void otherLocale() {
        QFETCH(QLocale, locale);
        const QLocale before;
        QLocale::setDefault(locale);
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        const TDashboardTexts t = Compute();
        QCOMPARE(t.MinPmtDebtFreeDate, QString("July 2041"));
        QCOMPARE(t.KelvoDebtFreeDate, QString("September 2032"));
        QCOMPARE(t.MinPmtDebt, QString("190,742"));
        QCOMPARE(t.TimeSaved, QString("8 Years 10 Months"));
        QCOMPARE(DateText(QDate(2026, 1, 15), "MMM yyyy"), QString("Jan 2026"));
        QCOMPARE(DateText(QDate(2026, 1, 15), "MMMM yyyy"), QString("January 2026"));
        QCOMPARE(EngineDateText(QDate(2025, 6, 1)), QString("6/1/2025"));
        QCOMPARE(EngineFloatText(1234567.5), QString("1234567.5"));
    }

    // A loan of 10,000 at 24 % costs 200 a month in interest; its payment of 100 never covers
    // it. With pledge money the Kelvo plan still pays it off; without, neither plan does.
    void neverEndingPlan_data() {
        QTest::addColumn<int>("pledge");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<bool>("kelvoEnds");
        const QString minLine =
            "Minimum Payments: Stuck Loan is never paid off. A payment of at least 201 a month "
            "would cover its interest.";
        QTest::newRow("no pledge")
            << 0
            << QStringList{minLine,
                           "Kelvo Payment Plan: Stuck Loan is never paid off. A payment of at least "
                           "201 a month would cover its interest.",
                           "Minimum Payments and Kelvo Payment Plan never pay these debts off: no total "
                           "interest, time or debt-free date can be shown for them, and no savings."}
            << false;
        QTest::newRow("pledge pays it")
            << 500
            << QStringList{minLine,
                           "Minimum Payments never pays these debts off: no total interest, time or "
                           "debt-free date can be shown for it, and no savings."}
            << true;
    }
    void neverEndingPlan() {
        QFETCH(int, pledge);
        QFETCH(QStringList, warnings);
        QFETCH(bool, kelvoEnds);
        Exec(Con(), QStringLiteral(
                        "DELETE FROM OneOffPayments; DELETE FROM Debts; "
                        "UPDATE Plan SET PledgeMoney = %1;"
                        "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, "
                        "Payment) VALUES (1, 'Loan', 'Fine Card', 12, 1000, 100), "
                        "(2, 'Loan', 'Stuck Loan', 24, 10000, 100);")
                        .arg(pledge));
        const TDashboardTexts t = Compute();
        QCOMPARE(t.Warnings, warnings);
        // The minimum schedule's debt grows: its interest and months are no figures, and
        // nothing is saved against it, on the badges either.
        QCOMPARE(t.EndMinPmt, TScheduleEnd::NeverPaidOff);
        QCOMPARE(t.MinPmtInterest, QString("\u2014"));
        QCOMPARE(t.MinPmtMonths, QString("\u2014"));
        QCOMPARE(t.MinPmtDebtFreeDate, QString("Not paid off"));
        for (const QString& saved : {t.InterestSaved, t.MonthsSaved, t.TimeSaved, t.InterestSavedBadge, t.TimeSavedBadge})
            QCOMPARE(saved, QString("\u2014"));
        QVERIFY(!IsDrawn(t.BarInterestMinPmt) && !IsDrawn(t.BarMonthsMinPmt) && !IsDrawn(t.DonutSavings));
        QVERIFY(!t.ChartsNote.isEmpty());
        QCOMPARE(t.KelvoDebtFreeDate == "Not paid off", !kelvoEnds);
        QCOMPARE(t.KelvoMonths == "\u2014", !kelvoEnds);
        QCOMPARE(IsDrawn(t.BarInterestKelvo), kelvoEnds);
        QCOMPARE(IsDrawn(t.DonutInterest), kelvoEnds);
    }

    // A warning quotes a creditor name longer than the editor's 50 characters (an older file's)
    // cut to 50, the last an ellipsis; a letter outside the basic plane is never split.
    void warningCutsALongName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quoted");
        const QString astral = QString(QChar(0xD83D)) + QChar(0xDCB3);
        QTest::newRow("50") << QString(50, 'n') << QString(50, 'n');
        QTest::newRow("51") << QString(51, 'n') << QString(49, 'n') + QChar(0x2026);
        QTest::newRow("10,000") << QString(10000, 'n') << QString(49, 'n') + QChar(0x2026);
        QTest::newRow("51 astral") << astral.repeated(51) << astral.repeated(49) + QChar(0x2026);
        QTest::newRow("50 astral") << astral.repeated(50) << astral.repeated(50);
    }
    void warningCutsALongName() {
        QFETCH(QString, name);
        QFETCH(QString, quoted);
        Exec(Con(), "DELETE FROM OneOffPayments; DELETE FROM Debts; UPDATE Plan SET PledgeMoney = 0;");
        TSqlQuery q(Con());
        q.SetSQL("INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) "
                 "VALUES (1, 'Loan', :n, 24, 10000, 100);");
        q.Bind(":n", name);
        q.ExecSQL();
        const TDashboardTexts t = Compute();
        QCOMPARE(t.Warnings.value(0), "Minimum Payments: " + quoted +
                                          " is never paid off. A payment of at least 201 a month would cover its interest.");
    }

    // A debt whose payment covers its interest but that is still owed at the 500-payment limit
    // is named without a payment hint.
    void unpaidAtTheLimit() {
        Exec(Con(),
             "DELETE FROM OneOffPayments; DELETE FROM Debts; UPDATE Plan SET PledgeMoney = 0;"
             "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) VALUES "
             "(1, 'Loan', 'Long Loan', 12, 10000, 100.05);");
        const TDashboardTexts t = Compute();
        QCOMPARE(t.Warnings,
                 (QStringList{"Minimum Payments: Long Loan is still owed after 500 payments.",
                              "The Minimum Payments figures count only its first 500 payments: the "
                              "savings are at least what is shown."}));
        QCOMPARE(t.EndMinPmt, TScheduleEnd::Capped);
        QCOMPARE(t.MinPmtDebtFreeDate, QString("Not paid off"));
        // Its balance shrinks: the figures of those 500 payments stand, and so do the savings.
        QCOMPARE(t.MinPmtMonths, QString("500"));
        QVERIFY(IsDrawn(t.BarInterestMinPmt) && IsDrawn(t.DonutSavings));
        QVERIFY(t.InterestSaved != "\u2014");
        QVERIFY(t.KelvoDebtFreeDate != "Not paid off");
    }
    // Past three debts of a kind, one line names a few and counts the rest: sixty cards still
    // owed do not bury the figures under sixty lines.
    void manyUnpaidDebtsShareALine() {
        QString values;
        for (int i = 1; i <= 5; ++i)
            values += QStringLiteral("%1(%2, 'Loan', 'Long %2', 12, 10000, 100.05)").arg(i > 1 ? "," : "").arg(i);
        Exec(Con(), "DELETE FROM OneOffPayments; DELETE FROM Debts; UPDATE Plan SET PledgeMoney = 0;"
                    "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) VALUES " +
                        values + ";");
        const TDashboardTexts t = Compute();
        QCOMPARE(t.Warnings.value(0),
                 QString("Minimum Payments: 5 debts are still owed after 500 payments (Long 1, Long 2, Long 3 "
                         "and 2 more)."));
        QCOMPARE(t.EndMinPmt, TScheduleEnd::Capped);
    }

    // A pledge tried in memory shows exactly what storing it shows: the texts after the pledge
    // is stored and both schedules written and read back, for plans that end, one that never
    // does and a large one; and trying it runs no statement at all.
    void previewEqualsStored_data() {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<double>("minPmt");
        QTest::addColumn<QList<double>>("pledges");
        const QList<double> sample{0, 1, 50, 250, 1234, 5000, 190000, 1e9};
        QTest::newRow("sample, floor 25") << "sample" << 25.0 << sample;
        QTest::newRow("sample, no floor") << "sample" << 0.0 << sample;
        QTest::newRow("never ends") << "never" << 25.0 << QList<double>{0, 50, 100, 150, 500, 10000};
        QTest::newRow("50 debts") << "large" << 25.0 << QList<double>{0, 1, 300, 2500, 40000, 1e6};
        QTest::newRow("no debts") << "empty" << 25.0 << QList<double>{0, 100};
    }
    void previewEqualsStored() {
        QFETCH(QString, plan);
        QFETCH(double, minPmt);
        QFETCH(QList<double>, pledges);
        std::unique_ptr<kelvobench::TPlanFile> large;
        if (plan == "large") large = std::make_unique<kelvobench::TPlanFile>(true);
        TSqlConnection& con = large ? large->Con() : Con();
        if (plan == "never")
            Exec(con, "DELETE FROM OneOffPayments; DELETE FROM Debts; "
                      "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) "
                      "VALUES (1, 'Loan', 'Fine Card', 12, 1000, 100), "
                      "(2, 'Loan', 'Stuck Loan', 24, 10000, 100), (3, 'Loan', 'Long Loan', 12, 10000, 100.05);");
        if (plan == "empty") Exec(con, "DELETE FROM OneOffPayments; DELETE FROM Debts;");

        TPledgePreview preview;
        preview.Load(con, minPmt);
        QVERIFY(preview.IsLoaded());
        // Tried one after another on one loaded plan, as a drag does.
        QList<TDashboardTexts> tried;
        int statements = 0;
        con.SetTrace([&statements](const QString&) { ++statements; });
        for (double pledge : pledges) tried << preview.Texts(pledge);
        con.SetTrace({});
        QCOMPARE(statements, 0);

        for (qsizetype i = 0; i < pledges.size(); ++i) {
            const QString at = QStringLiteral("pledge %1").arg(pledges[i], 0, 'f', 0);
            TSqlQuery q(con);
            q.SetSQL("UPDATE Plan SET PledgeMoney = :p;");
            q.Bind(":p", pledges[i]);
            q.ExecSQL();
            TEngineOps ops(con);
            ops.BothSchedules(minPmt);
            const TDashboardTexts stored = MakeDashboardTexts(con);  // read back from the tables
            const TDashboardTexts& t = tried[i];
            const QString TDashboardTexts::* texts[] = {
                &TDashboardTexts::MinPmtDebts, &TDashboardTexts::MinPmtDebt, &TDashboardTexts::MinPmtInterest,
                &TDashboardTexts::MinPmtMonths, &TDashboardTexts::MinPmtDebtFreeDate, &TDashboardTexts::KelvoDebts,
                &TDashboardTexts::KelvoDebt, &TDashboardTexts::KelvoInterest, &TDashboardTexts::KelvoMonths,
                &TDashboardTexts::KelvoDebtFreeDate, &TDashboardTexts::InterestSaved, &TDashboardTexts::MonthsSaved,
                &TDashboardTexts::TimeSaved, &TDashboardTexts::InterestSavedBadge, &TDashboardTexts::TimeSavedBadge};
            for (const auto field : texts) QVERIFY2(t.*field == stored.*field, qPrintable(at + ": " + t.*field + " / " + stored.*field));
            const double TDashboardTexts::* numbers[] = {
                &TDashboardTexts::TotalDebt, &TDashboardTexts::InterestMinPmt, &TDashboardTexts::InterestKelvo,
                &TDashboardTexts::DonutDebt, &TDashboardTexts::DonutSavings, &TDashboardTexts::DonutInterest,
                &TDashboardTexts::BarInterestMinPmt, &TDashboardTexts::BarInterestKelvo,
                &TDashboardTexts::BarMonthsMinPmt, &TDashboardTexts::BarMonthsKelvo};
            for (const auto field : numbers)
                QVERIFY2(t.*field == stored.*field || (!IsDrawn(t.*field) && !IsDrawn(stored.*field)),
                         qPrintable(at));
            QCOMPARE(t.Debts, stored.Debts);
            QCOMPARE(t.MonthsMinPmt, stored.MonthsMinPmt);
            QCOMPARE(t.MonthsKelvo, stored.MonthsKelvo);
            QCOMPARE(t.Warnings, stored.Warnings);
        }
        if (plan == "never") QVERIFY(!tried.first().Warnings.isEmpty());
        // The whole pledge that pays everything in the first month: one Kelvo month, and one
        // less does not.
        if (plan != "empty") {
            const double oneMonth = preview.OneMonthPayoffPledge();
            QCOMPARE(preview.Texts(oneMonth).MonthsKelvo, 1);
            QVERIFY(preview.Texts(oneMonth - 2).MonthsKelvo > 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestDashboardTexts)
#include "tst_dashboardtexts.moc"
