// kelvo-cli run as a process, the way a script uses it: its output, its exit codes and errors,
// and that it never changes the database it reads.
#include "KelvoSqlTestUtil.h"
#include "KelvoTestUtil.h"
#include "u.AppInfo.h"
#include "u.CliHelp.h"
#include "u.InstanceLock.h"
#include "u.KTCalcs.h"
#include "u.Sql.h"

#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <sqlite3.h>

namespace {

// Runs the planner's command-line tool as a child process against a fresh copy of the template
// database, then checks its JSON and CSV output, exit codes, one-line error messages, and that
// reading never alters the file. Before each test, init() deletes plans.db and recreates it with
// the tool's own new-db command, so a test may change the file through ChangeFile and still leave
// the next test a clean copy. Every test goes through Cli, which starts the process and captures
// its exit code and both streams; Json and CsvLines then parse standard output. Data-driven tests
// pair a _data table with a function that fetches its columns, and the manual tests compare the
// markdown pages and the generated manual page with the parser's table and the tool's answers.
struct TRun {
    // Stays -1 when the process crashed or was killed, because Cli passes on only a normal exit's
    // code; a test expecting 0, 1 or 2 then fails instead of reading a meaningless number.
    int exitCode = -1;
    // Standard output as raw bytes; Json and CsvLines parse it, and the error tests require it to
    // be empty.
    QByteArray out;
    QByteArray err;
};

// The SHA-256 of the file's whole content; comparing digests taken before and after a run reveals
// any byte the tool wrote.
QByteArray Hash(const QString& path) {
    return QCryptographicHash::hash(kelvotest::ReadAll(path), QCryptographicHash::Sha256);
}

// Every file of a folder with its content's hash and its time of change; of a shared index
// ("-shm"), which every reader of the file writes its marks into, only the content.
QStringList FolderState(const QString& folder) {
    QStringList state;
    // Sorted by name, so two snapshots of the same folder compare line by line; hidden files are
    // included so that every file beside the database is listed too.
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        state << f.fileName() + ' ' + Hash(f.filePath()).toHex() + ' ' +
                     (f.fileName().endsWith("-shm") ? QString() : f.lastModified().toString(Qt::ISODateWithMs));
    return state;
}

}  // namespace

// ---- the manual's figures ----
//
// Every figure the manual quotes carries a comment beside it,
//   <!-- check: ARGS :: PATH = VALUE -->
// ARGS is a kelvo-cli command run on the sample plans (or "minpay card|loan APR BALANCE" for the
// debts editor's required minimum payment), PATH walks its JSON answer: a name, or
// [Field=value,...] for the first element of a list that matches. The figure must also be
// written in the page's own text, so a changed sentence cannot leave its check behind.

namespace {

// Follows a check's path through a JSON answer one segment at a time. A missing name or an
// unmatched filter gives a null or undefined value, which later reads as an empty string, so the
// check fails instead of throwing. Example: Strategies.[Strategy=Avalanche].Interest takes the
// Strategies array, then its first element whose Strategy is the string Avalanche, then that
// element's Interest.
QJsonValue Walk(QJsonValue value, const QString& path) {
    // A segment is either a bracketed filter, kept whole with its brackets, or a run of characters
    // up to the next dot or bracket; dots are never captured, so a.b and a[x=1] split the same
    // way.
    static const QRegularExpression segments(R"((\[[^\]]*\]|[^.\[]+))");
    for (auto it = segments.globalMatch(path); it.hasNext();) {
        const QString seg = it.next().captured(1);
        if (seg.startsWith('[')) {
            // Strips the two brackets; every comma-separated condition must hold for the same
            // element.
            const QStringList conditions = seg.mid(1, seg.size() - 2).split(',');
            QJsonValue found;
            for (const QJsonValue& element : value.toArray()) {
                bool all = true;
                for (const QString& c : conditions) {
                    // Splits at the first '=' only: the field is what comes before it, and
                    // everything after it, including any further '=', is the wanted value.
                    const QString field = c.section('=', 0, 0), wanted = c.section('=', 1);
                    const QJsonValue v = element.toObject().value(field);
                    // A string field must equal the text exactly. A number field is compared as a
                    // double, so Months=88 matches a stored 88. A field of any other type, or an
                    // absent one, never matches.
                    all = all && (v.isString() ? v.toString() == wanted
                                               : v.isDouble() && v.toDouble() == wanted.toDouble());
                }
                // The first matching element wins, so a filter that matches several rows reads the
                // earliest.
                if (all) {
                    found = element;
                    break;
                }
            }
            // When nothing matched, found keeps its default null value, and any remaining name
            // segments then yield undefined.
            value = found;
        } else {
            // A name applied to an array or a scalar yields undefined, because toObject() of a
            // non-object is empty.
            value = value.toObject().value(seg);
        }
    }
    return value;
}

// The ways a page may write the figure: as given, with thousands separated, with cents, and a
// date as its month and year.
QStringList WrittenForms(const QString& value) {
    // The figure exactly as the check states it always comes first.
    QStringList forms{value};
    bool isNumber = false;
    const double n = value.toDouble(&isNumber);
    if (isNumber) {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        // A number adds two forms in US grouping: one with as many decimals as the check gave, and
        // one with two decimals. Example: 14682 gives 14,682 and 14,682.00; 19.9 gives 19.9 and
        // 19.90.
        forms << us.toString(n, 'f', value.contains('.') ? int(value.section('.', 1).size()) : 0)
              << us.toString(n, 'f', 2);
    }
    // Only text that parses as an ISO date adds a further form: the text DateText gives for the
    // pattern MMMM yyyy. Any other text adds nothing here.
    const QDate date = QDate::fromString(value, Qt::ISODate);
    if (date.isValid()) forms << DateText(date, QStringLiteral("MMMM yyyy"));
    return forms;
}

// A JSON value as "Key=value" rows of the tables write it: null, "a string" or a number.
QString FieldText(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    // An absent key and a JSON null both print as null, so a table row such as InterestSaved=null
    // also catches a key the command left out.
    if (v.isNull() || v.isUndefined()) return key + "=null";
    if (v.isString()) return key + "=\"" + v.toString() + '"';
    if (v.isBool()) return key + '=' + (v.toBool() ? "true" : "false");
    // A whole number such as 14682 prints without a decimal point or exponent, while a fraction
    // may print more digits than were stored, since all 17 significant digits of its double are
    // shown.
    return key + '=' + QString::number(v.toDouble(), 'g', 17);
}

// Saved plan 3 rewritten as a small fixture: the stuck plan, whose title loan's payment never
// covers its interest (a file from elsewhere: the editors refuse such a payment), or the
// capped plan, a card whose minimum payments still owe under 1 % after 500 payments.
QString FixtureSql(const QString& plan) {
    // Empties plan 3's one-off payments and debts and resets its plan row. %1 receives the plan
    // name, and the text ends open at VALUES, so each fixture appends its own debt rows.
    const QString reset = "DELETE FROM hist_OneOffPayments WHERE PlanId = 3; DELETE FROM hist_Debts WHERE PlanID = 3;"
                          "UPDATE hist_Plan SET PlanName = '%1', Strategy = 'Avalanche', PledgeMoney = 0, "
                          "StartDate = '2026-01-01' WHERE PlanID = 3;"
                          "INSERT INTO hist_Debts (PlanID, Priority, DebtType, CreditorName, APR, Balance, Payment) VALUES ";
    // Two debts of 8000 and 2500, which make the TotalDebt of 10500 that the honestFigures table
    // expects.
    if (plan == "stuck")
        return reset.arg("Stuck plan") +
               "(3, 1, 'Loan', 'Title Loan', 36, 8000, 200), (3, 2, 'Credit Card', 'Visa', 19.9, 2500, 75);";
    // One card owing 200000, the TotalDebt its honestFigures row checks.
    if (plan == "capped") return reset.arg("Capped plan") + "(3, 1, 'Credit Card', 'Big Card', 19.9, 200000, 5316.67);";
    // Any other name gives an empty script; honestFigures only asks for the two names above.
    return {};
}

}  // namespace

// QTest runs each private slot as a test case, in declaration order, with init() before each one.
// The helpers above the slots are plain members, not tests.
class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir FHome;
    // Holds plans.db and every file a test writes beside it. Files one test leaves here can meet
    // the next test, which is why init() removes the database first and errors() rebuilds its
    // fixture files on every row.
    QTemporaryDir FDir;
    // Taken from KELVO_BUILD_DIR once for the whole run.
    QString FCli;
    // Path of the database that init() recreates before each test.
    QString FDb;

    // Uses the calling process's environment unless a test passes its own. The guard,
    // default-database and report tests pass their own to set the home, data and runtime folders
    // or the locale.
    TRun Cli(const QStringList& args,
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(FCli, args);
        // A run still going after 60000 ms ends the whole test program through qFatal, so a hang
        // shows up as a failure rather than a stalled build.
        if (!p.waitForFinished(60000)) qFatal("kelvo-cli did not finish");
        // A crash reports -1, because QProcess gives an exit code only for a normal exit.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput(), p.readAllStandardError()};
    }
    QJsonDocument Json(const QStringList& args) {
        const TRun r = Cli(args);
        // A failed command or unparsable output only prints a warning and returns whatever parsed,
        // usually an empty document; the test's own comparisons then report the failure against
        // the values they expected.
        if (r.exitCode != 0) qWarning("%s", r.err.constData());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        if (error.error != QJsonParseError::NoError)
            qWarning("not JSON: %s", r.out.left(200).constData());
        return doc;
    }
    QList<QByteArray> CsvLines(const QStringList& args) {
        const TRun r = Cli(args);
        QList<QByteArray> lines = r.out.split('\n');
        // Output ending in a newline leaves one empty last element after split; dropping it makes
        // size() the count of CSV lines, header included.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    // Writes a change into the plan file with a connection of our own, closed afterwards.
    void ChangeFile(const QString& sql) {
        // Tests hand it scripts of several statements separated by semicolons, run against the
        // same FDb the next Cli call reads.
        TSqlConnection con;
        con.SetDatabase(FDb);
        con.ExecSQL(sql);
    }

private slots:
    void initTestCase() {
        // Runs once, before every test and every init().
        kelvotest::IsolateHome(FHome);
        FCli = qEnvironmentVariable("KELVO_BUILD_DIR") + "/kelvo-cli";
        // When KELVO_BUILD_DIR is unset, the path becomes /kelvo-cli; failing here in initTestCase
        // stops every test, with the path in the message.
        QVERIFY2(QFileInfo::exists(FCli), qPrintable(FCli));
    }

    void init() {
        FDb = FDir.filePath("plans.db");
        // Removing the file first matters: new-db refuses a file that exists, with exit code 1, so
        // without this step every test after the first would fail here.
        QFile::remove(FDb);
        QCOMPARE(Cli({"new-db", FDb}).exitCode, 0);
    }

    void newDbWritesTheTemplateOnce() {
        // new-db must write the embedded template resource byte for byte.
        QCOMPARE(kelvotest::ReadAll(FDb), kelvotest::ReadAll(":/STARTUP_DB"));
        QVERIFY(QFileInfo(FDb).isWritable());
        // Changing the file first means a second new-db that overwrote it would show up as a
        // different hash.
        ChangeFile("DELETE FROM hist_Plan WHERE PlanID = 1;");
        const QByteArray before = Hash(FDb);
        const TRun again = Cli({"new-db", FDb});
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.err.contains("already exists"));
        QCOMPARE(Hash(FDb), before);
        // Without a path, new-db is a usage error (exit code 2), while an existing file is a
        // run-time error (exit code 1).
        QCOMPARE(Cli({"new-db"}).exitCode, 2);
    }

    void plansListsTheSavedPlans() {
        // A fresh template holds three plans in id order; the third is the sample with six debts
        // that most tests below use.
        const QJsonArray plans = Json({"plans", "--db", FDb}).array();
        QCOMPARE(plans.size(), 3);
        const QJsonObject sample3 = plans.at(2).toObject();
        // Exactly 11 keys, so an added or dropped field shows up here.
        QCOMPARE(sample3.keys().size(), 11);
        QCOMPARE(sample3["PlanId"].toInt(), 3);
        QCOMPARE(sample3["Name"].toString(), QString("Sample 3"));
        QCOMPARE(sample3["StartDate"].toString(), QString("2025-06-01"));
        QCOMPARE(sample3["Balance"].toDouble(), 190742.0);
        QCOMPARE(sample3["Payment"].toDouble(), 2159.0);
        QCOMPARE(sample3["Strategy"].toString(), QString("Custom"));
        QCOMPARE(sample3["CreditCards"].toInt(), 4);
        QCOMPARE(sample3["Loans"].toInt(), 2);
        QCOMPARE(sample3["PledgeMoney"].toDouble(), 232.0);
        QCOMPARE(sample3["DateLastUpdated"].toString(), QString("2025-06-28"));
        QCOMPARE(sample3["OneOffs"].toInt(), 2);
    }

    void summaryOfTheSamplePlan() {
        const TRun r = Cli({"summary", "--plan", "3", "--db", FDb});
        QCOMPARE(r.exitCode, 0);
        // The keys come in the documented order.
        QStringList keys;
        // The order is read from the raw text with a regular expression, because QJsonObject sorts
        // its keys and would hide the order the command wrote.
        for (const auto& m :
             QRegularExpression("\"(\\w+)\":").globalMatch(QString::fromUtf8(r.out)))
            keys << m.captured(1);
        QCOMPARE(keys, (QStringList{"DebtCount", "TotalDebt", "InterestMinPmt", "InterestKelvo",
                                    "InterestSaved", "MonthsMinPmt", "MonthsKelvo", "MonthsSaved",
                                    "DebtFreeDateMinPmt", "DebtFreeDateKelvo", "YearsMonths",
                                    "YrMo", "EndMinPmt", "EndKelvo", "KelvoMonthsNoPledgeMoney",
                                    "Warnings"}));
        const QJsonObject s = QJsonDocument::fromJson(r.out).object();
        // The figures reconcile: 33888 - 19206 = 14682 interest saved, and 194 - 88 = 106 months
        // saved; 106 months is 8 years 10 months, the YearsMonths text.
        QCOMPARE(s["DebtCount"].toInt(), 6);
        QCOMPARE(s["TotalDebt"].toDouble(), 190742.0);
        QCOMPARE(s["InterestMinPmt"].toDouble(), 33888.0);
        QCOMPARE(s["InterestKelvo"].toDouble(), 19206.0);
        QCOMPARE(s["InterestSaved"].toDouble(), 14682.0);
        QCOMPARE(s["MonthsMinPmt"].toInt(), 194);
        QCOMPARE(s["MonthsKelvo"].toInt(), 88);
        QCOMPARE(s["MonthsSaved"].toInt(), 106);
        QCOMPARE(s["DebtFreeDateMinPmt"].toString(), QString("2041-07-01"));
        QCOMPARE(s["DebtFreeDateKelvo"].toString(), QString("2032-09-01"));
        QCOMPARE(s["YearsMonths"].toString(), QString("8 Years 10 Months"));
        QCOMPARE(s["YrMo"].toString(), QString("8 Yr 10 Mo"));
        QCOMPARE(s["KelvoMonthsNoPledgeMoney"].toInt(), 99);
        QCOMPARE(s["Warnings"].toArray(), QJsonArray());

        // A higher payment floor shortens only the minimum-payment plan.
        const QJsonObject floor35 =
            Json({"summary", "--plan", "3", "--db", FDb, "--min-payment", "35"}).object();
        // MonthsMinPmt is only required to drop, while MonthsKelvo must stay exactly 88.
        QVERIFY(floor35["MonthsMinPmt"].toInt() < 194);
        QCOMPARE(floor35["MonthsKelvo"].toInt(), 88);
    }

    // The dashboard's texts exactly as the planner shows them for Sample 3.
    void dashboardOfTheSamplePlan() {
        // Each label name maps to the exact text shown: numbers grouped with commas, dates as
        // month and year, and the saving as years and months in long and short form.
        const TRun r = Cli({"dashboard", "--plan", "3", "--db", FDb});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject d = QJsonDocument::fromJson(r.out).object();
        const QList<std::pair<const char*, const char*>> texts{
            {"lblR2C2", "6"},          {"lblR2C3", "190,742"},       {"lblR2C4", "33,888"},
            {"lblR2C5", "194"},        {"lblR2C6", "July 2041"},     {"lblR3C2", "6"},
            {"lblR3C3", "190,742"},    {"lblR3C4", "19,206"},        {"lblR3C5", "88"},
            {"lblR3C6", "September 2032"}, {"lblR4C4", "14,682"},    {"lblR4C5", "106"},
            {"lblR4C6", "8 Years 10 Months"}, {"lblSavingsInterest", "14,682"},
            {"lblSavingsMonths", "8 Yr 10 Mo"}};
        for (const auto& [name, text] : texts) QCOMPARE(d[name].toString(), QString(text));
        // Chart inputs are plain numbers, not the formatted text the labels carry.
        const QList<std::pair<const char*, double>> values{
            {"DonutDebt", 190742},        {"DonutSavings", 14682},   {"DonutInterest", 19206},
            {"BarInterestMinPmt", 33888}, {"BarInterestKelvo", 19206}, {"BarMonthsMinPmt", 194},
            {"BarMonthsKelvo", 88}};
        for (const auto& [name, value] : values) QCOMPARE(d[name].toDouble(), value);
        QVERIFY(d["Warnings"].isArray());
        QVERIFY(d["Warnings"].toArray().isEmpty());
        // The count proves the object holds only these labels, these chart values and Warnings.
        QCOMPARE(d.size(), texts.size() + values.size() + 1);
    }

    void dashboardOfAPlanThatNeverEnds() {
        // Plan 3 can no longer end: it has no one-off payments or pledge, and one debt owes
        // 1000000 at 24 % while paying 100, far below its 1000000 × 0.24 / 12 = 20000 of monthly
        // interest.
        ChangeFile("DELETE FROM hist_OneOffPayments WHERE PlanId = 3;"
                   "UPDATE hist_Plan SET PledgeMoney = 0 WHERE PlanId = 3;"
                   "UPDATE hist_Debts SET Payment = 100, APR = 24, Balance = 1000000 "
                   "WHERE PlanId = 3 AND CreditorName = 'Mom & Dad';");
        const QJsonObject d = Json({"dashboard", "--plan", "3", "--db", FDb}).object();
        QCOMPARE(d["lblR2C6"].toString(), QString("Not paid off"));
        QCOMPARE(d["lblR3C6"].toString(), QString("Not paid off"));
        const QJsonArray warnings = d["Warnings"].toArray();
        // Both date labels read Not paid off, and the first warning names the grown debt for the
        // minimum-payment plan.
        QVERIFY(warnings.size() >= 2);
        QVERIFY(warnings.first().toString().startsWith("Minimum Payments: Mom & Dad is never paid off."));
        // A plan without debts has no dates to show, and no error either.
        ChangeFile("DELETE FROM hist_Debts WHERE PlanID = 2;");
        const QJsonObject empty = Json({"dashboard", "--plan", "2", "--db", FDb}).object();
        QCOMPARE(empty["lblR2C2"].toString(), QString("0"));
        QCOMPARE(empty["lblR3C6"].toString(), QString());
    }

    void summaryOfAPlanWithoutDebts() {
        ChangeFile("DELETE FROM hist_Debts WHERE PlanID = 2;");
        const QJsonObject s = Json({"summary", "--plan", "2", "--db", FDb}).object();
        // MonthsKelvo is 0 while both dates are null: no months are needed, and there is no date
        // to give.
        QCOMPARE(s["DebtCount"].toInt(), 0);
        QCOMPARE(s["MonthsKelvo"].toInt(), 0);
        QVERIFY(s["DebtFreeDateKelvo"].isNull());
        QVERIFY(s["DebtFreeDateMinPmt"].isNull());
    }

    // A loan whose payment never covers its interest: neither plan ends, so there is no
    // debt-free date and no saving to report, only the warnings.
    void summaryOfAPlanThatNeverEnds() {
        // A 30 % rate on the house loan pushes its interest above its payment in both plans.
        ChangeFile("UPDATE hist_Debts SET APR = 30 WHERE PlanID = 3 AND CreditorName = 'My House';");
        const QJsonObject s = Json({"summary", "--plan", "3", "--db", FDb}).object();
        // Months and interest counted up to a limit are no figures of a debt that grows.
        for (const char* key : {"InterestMinPmt", "InterestKelvo", "MonthsMinPmt", "MonthsKelvo",
                                "DebtFreeDateMinPmt", "DebtFreeDateKelvo", "InterestSaved", "MonthsSaved",
                                "YearsMonths", "YrMo"})
            QVERIFY2(s[key].isNull(), key);
        // The warnings are compared whole, text and order, because they are shown to the person as
        // they stand.
        QCOMPARE(s["Warnings"].toArray(),
                 (QJsonArray{"Minimum Payments: My House is never paid off. A payment of at least 4,476 a "
                             "month would cover its interest.",
                             "Kelvo Payment Plan: My House is never paid off. A payment of at least 4,476 a "
                             "month would cover its interest.",
                             "Minimum Payments and Kelvo Payment Plan never pay these debts off: no total "
                             "interest, time or debt-free date can be shown for them, and no savings."}));

        // When only the minimum payments never end, the Kelvo plan keeps its date.
        ChangeFile("UPDATE hist_Debts SET APR = 2.4 WHERE PlanID = 3 AND CreditorName = 'My House';"
                   "UPDATE hist_Debts SET DebtType = 'Loan', Payment = 10 WHERE PlanID = 3 AND "
                   "CreditorName = 'Visa';");
        // The rate goes back to 2.4 so the house loan ends again; the changed debt now pays 10 a
        // month as a loan. The null minimum-payment date, the non-empty Kelvo date and two
        // warnings separate this case from the three-warning one above.
        const QJsonObject partly = Json({"summary", "--plan", "3", "--db", FDb}).object();
        QVERIFY(partly["DebtFreeDateMinPmt"].isNull());
        QVERIFY(partly["MonthsSaved"].isNull());
        QVERIFY(!partly["DebtFreeDateKelvo"].toString().isEmpty());
        QCOMPARE(partly["Warnings"].toArray().size(), 2);
        QVERIFY(partly["Warnings"].toArray().at(0).toString().startsWith("Minimum Payments: Visa"));
    }

    // How each plan's figures are told, one table for the three commands: the sample plan (its
    // figures unchanged), the stuck plan (its debt grows: no interest, months, date or savings,
    // never the better strategy) and the capped plan (still shrinking after 500 minimum
    // payments: the figures of those payments stand, the savings at least those shown).
    void honestFigures_data() {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QStringList>("summary");    // fields of kelvo-cli summary
        QTest::addColumn<QStringList>("dashboard");  // fields of kelvo-cli dashboard
        QTest::addColumn<QStringList>("compare");    // each strategy: End Months Interest InterestSaved
        QTest::addColumn<QString>("sentence");
        // An em dash in quotes, the way FieldText writes a string field, for labels that have no
        // figure to show.
        const QString dash = "\"\u2014\"";
        // An empty plan name means the sample as the template holds it. Avalanche beats Snowball
        // by 19426 - 19153 = 273, the figure in the sentence.
        QTest::newRow("sample")
            << ""
            << QStringList{"InterestMinPmt=33888", "InterestKelvo=19206", "InterestSaved=14682", "MonthsMinPmt=194",
                           "MonthsKelvo=88", "MonthsSaved=106", "DebtFreeDateMinPmt=\"2041-07-01\"",
                           "YearsMonths=\"8 Years 10 Months\"", "EndMinPmt=\"PaidOff\"", "EndKelvo=\"PaidOff\""}
            << QStringList{"lblR2C4=\"33,888\"", "lblR3C5=\"88\"", "lblR4C4=\"14,682\"", "lblSavingsMonths=\"8 Yr 10 Mo\"",
                           "DonutSavings=14682", "BarMonthsMinPmt=194"}
            << QStringList{"Minimum payments: PaidOff 194 33888 null", "Avalanche: PaidOff 88 19153 14735",
                           "Snowball: PaidOff 88 19426 14462", "Custom: PaidOff 88 19206 14682"}
            << "Avalanche saves 273 more in interest than Snowball; both are debt-free in the same month.";
        // Every interest, month and savings field is null, and every label without a figure shows
        // the dash; only the debt total of 10500 remains.
        QTest::newRow("stuck")
            << "stuck"
            << QStringList{"TotalDebt=10500", "InterestMinPmt=null", "InterestKelvo=null", "InterestSaved=null",
                           "MonthsMinPmt=null", "MonthsKelvo=null", "MonthsSaved=null", "DebtFreeDateMinPmt=null",
                           "DebtFreeDateKelvo=null", "YearsMonths=null", "YrMo=null", "EndMinPmt=\"NeverPaidOff\"",
                           "EndKelvo=\"NeverPaidOff\""}
            << QStringList{"lblR2C3=\"10,500\"", "lblR2C4=" + dash, "lblR2C5=" + dash, "lblR2C6=\"Not paid off\"",
                           "lblR3C4=" + dash, "lblR3C5=" + dash, "lblR3C6=\"Not paid off\"", "lblR4C4=" + dash,
                           "lblR4C5=" + dash, "lblR4C6=" + dash, "lblSavingsInterest=" + dash,
                           "lblSavingsMonths=" + dash, "DonutDebt=10500", "DonutSavings=null", "DonutInterest=null",
                           "BarInterestMinPmt=null", "BarInterestKelvo=null", "BarMonthsMinPmt=null",
                           "BarMonthsKelvo=null"}
            << QStringList{"Minimum payments: NeverPaidOff null null null", "Avalanche: NeverPaidOff null null null",
                           "Snowball: NeverPaidOff null null null"}
            << "Neither order pays these debts off: Title Loan grows faster than it is paid, so it is never "
               "cleared. Raise the monthly payments or the pledge.";
        // Minimum payments stop at 500 without clearing the card, so the count stands while the
        // date is null. 500 - 60 = 440 months saved, and 440 months is 36 years 8 months; the
        // saved interest is 329487 - 116056 = 213431.
        QTest::newRow("capped")
            << "capped"
            << QStringList{"TotalDebt=200000", "MonthsMinPmt=500", "MonthsKelvo=60",
                           "MonthsSaved=440", "DebtFreeDateMinPmt=null", "EndMinPmt=\"Capped\"",
                           "EndKelvo=\"PaidOff\"", "YearsMonths=\"36 Years 8 Months\""}
            << QStringList{"lblR2C5=\"500\"", "lblR2C6=\"Not paid off\"", "lblR4C5=\"440\"",
                           "BarMonthsMinPmt=500"}
            << QStringList{"Minimum payments: Capped 500 329487 null",
                           "Avalanche: PaidOff 60 116056 213431",
                           "Snowball: PaidOff 60 116056 213431"}
            << "Avalanche and Snowball come out the same for these debts: same interest, same debt-free month.";
    }
    void honestFigures() {
        QFETCH(QString, plan);
        QFETCH(QStringList, summary);
        QFETCH(QStringList, dashboard);
        QFETCH(QStringList, compare);
        QFETCH(QString, sentence);
        // The sample row changes nothing; the two fixtures rewrite plan 3 before all three
        // commands read it.
        if (!plan.isEmpty()) ChangeFile(FixtureSql(plan));
        const QJsonObject s = Json({"summary", "--plan", "3", "--db", FDb}).object();
        // Each row is rebuilt from the answer with FieldText and compared whole, so a wrong type
        // (a string for a number, or a number for null) fails as surely as a wrong value.
        for (const QString& field : summary) QCOMPARE(FieldText(s, field.section('=', 0, 0)), field);
        const QJsonObject d = Json({"dashboard", "--plan", "3", "--db", FDb}).object();
        for (const QString& field : dashboard) QCOMPARE(FieldText(d, field.section('=', 0, 0)), field);
        // Both commands carry the dashboard's own warning lines.
        QCOMPARE(s["Warnings"], d["Warnings"]);
        // Only the unchanged sample has no warnings.
        QCOMPARE(s["Warnings"].toArray().isEmpty(), plan.isEmpty());
        const QJsonObject c = Json({"compare", "--plan", "3", "--db", FDb}).object();
        QStringList rows;
        for (const QJsonValue& v : c["Strategies"].toArray()) {
            const QJsonObject r = v.toObject();
            // Each strategy becomes one line in the table's column order, with null wherever the
            // command gave no figure.
            rows << r["Strategy"].toString() + ": " + r["End"].toString() + ' ' +
                        FieldText(r, "Months").section('=', 1) + ' ' + FieldText(r, "Interest").section('=', 1) + ' ' +
                        FieldText(r, "InterestSaved").section('=', 1);
        }
        QCOMPARE(rows, compare);
        QCOMPARE(c["Sentence"].toString(), sentence);
    }

    void scheduleRows() {
        const QList<QByteArray> kelvo =
            CsvLines({"schedule", "--plan", "3", "--kind", "kelvo", "--db", FDb});
        // One header plus 158 payment rows: the Kelvo plan's 88 months often pay several debts a
        // month, so rows outnumber months.
        QCOMPARE(kelvo.size(), 1 + 158);
        QCOMPARE(
            kelvo[0],
            QByteArray("RecordNum,PaymentNumber,PaymentDate,Priority,CreditorName,StartBalance,"
                       "PaymentAmount,Interest,Principal,NewBalance"));
        // The second data row: 3415 at the start, 95 paid, 59.76 interest and 35.24 principal,
        // leaving 3415 - 35.24 = 3379.76.
        QCOMPARE(kelvo[2], QByteArray("2,1,2025-06-01,2,Kohl's,3415,95,59.76,35.24,3379.76"));
        // The last row falls in payment 88, the month the summary gives as the Kelvo plan's last.
        QVERIFY(kelvo.last().startsWith("158,88,2032-09-01,6,My House,"));

        const QJsonArray min =
            Json({"schedule", "--plan", "3", "--kind", "min", "--db", FDb, "--format", "json"})
                .array();
        int months = 0;
        // The minimum-payment run's length is the highest payment number in any row: 194, as in
        // the summary.
        for (const auto& row : min) months = std::max(months, row.toObject()["PmtNumber"].toInt());
        QCOMPARE(months, 194);
        const QJsonObject second = min.at(1).toObject();
        // The JSON rows use their own names (PmtNumber, PmtDate, Debt) rather than the CSV
        // header's, and carry 9 fields.
        QCOMPARE(second.keys().size(), 9);
        QCOMPARE(second["CreditorName"].toString(), QString("Mom & Dad"));
        QCOMPARE(second["Debt"].toInt(), 1);
        QCOMPARE(second["PmtDate"].toString(), QString("2025-07-01"));
        QCOMPARE(second["NewBalance"].toDouble(), 400.0);

        // A pledge given on the command line is paid from month 1, as the Goalpost search pays it.
        const QList<QByteArray> pledged = CsvLines(
            {"schedule", "--plan", "3", "--kind", "kelvo", "--db", FDb, "--pledge", "1212"});
        // With a pledge of 1212 the last row falls in month 60, the figure goalpost gives for a
        // 60-month goal.
        QVERIFY(pledged.last().split(',').at(1) == "60");
        // The first row pays the first debt's whole balance of 500 at once.
        QVERIFY(pledged[1].startsWith("1,1,2025-06-01,1,Mom & Dad,500,500,"));
    }

    void scheduleFollowsTheStrategyOrder() {
        // Saved priorities that disagree with the plan's Avalanche strategy are renumbered first.
        ChangeFile("UPDATE hist_Debts SET Priority = 6 - Priority WHERE PlanID = 1;");
        const QList<QByteArray> rows =
            CsvLines({"schedule", "--plan", "1", "--kind", "kelvo", "--db", FDb});
        // The first-month rows at positions 1, 2 and 5 carry priorities 1, 2 and 5 in the
        // strategy's order, not the reversed one.
        QVERIFY2(rows[1].startsWith("1,1,2025-06-05,1,Best Buy,215,"), rows[1]);
        QVERIFY(rows[2].startsWith("2,1,2025-06-05,2,Kohl's,"));
        QVERIFY(rows[5].startsWith("5,1,2025-06-05,5,Discover,"));
    }

    void goalpost() {
        const TRun r = Cli({"goalpost", "--plan", "3", "--months", "60", "--db", FDb});
        QCOMPARE(r.exitCode, 0);
        // The raw text is compared, so field order and the space after each colon are part of what
        // is checked.
        QCOMPARE(r.out.trimmed(), QByteArray("{\"Months\": 60, \"PledgeMoney\": 1212, "
                                             "\"LoopCount\": 25, \"MonthsReached\": 60}"));
        // A one-month goal needs a pledge of 189111. A 120-month goal is longer than the 99 months
        // the plan needs with no pledge, so that pledge is 0 and MonthsReached is 99, the
        // summary's KelvoMonthsNoPledgeMoney.
        const QJsonObject one =
            Json({"goalpost", "--plan", "3", "--months", "1", "--db", FDb}).object();
        QCOMPARE(one["PledgeMoney"].toDouble(), 189111.0);
        QCOMPARE(one["MonthsReached"].toInt(), 1);
        const QJsonObject none =
            Json({"goalpost", "--plan", "3", "--months", "120", "--db", FDb}).object();
        QCOMPARE(none["PledgeMoney"].toDouble(), 0.0);
        QCOMPARE(none["MonthsReached"].toInt(), 99);
    }

    void compareStrategies() {
        const QJsonObject c = Json({"compare", "--plan", "3", "--db", FDb}).object();
        const QJsonArray rows = c["Strategies"].toArray();
        // Minimum payments come first, then the three strategies. Custom is the plan's own, marked
        // Current, and repeats the summary's figures.
        QCOMPARE(rows.size(), 4);
        QStringList names;
        for (const QJsonValue& v : rows) names << v.toObject()["Strategy"].toString();
        QCOMPARE(names, (QStringList{"Minimum payments", "Avalanche", "Snowball", "Custom"}));
        const QJsonObject custom = rows[3].toObject();
        QVERIFY(custom["Current"].toBool());
        QCOMPARE(custom["Months"].toInt(), 88);
        QCOMPARE(custom["DebtFreeDate"].toString(), QString("2032-09-01"));
        QCOMPARE(custom["Interest"].toDouble(), 19206.0);
        QCOMPARE(custom["InterestSaved"].toDouble(), 14682.0);
        QCOMPARE(custom["PayoffOrder"].toArray().first().toString(), QString("Mom & Dad"));
        const QJsonObject firstDebt = custom["Debts"].toArray().first().toObject();
        QCOMPARE(firstDebt["CreditorName"].toString(), QString("Mom & Dad"));
        QCOMPARE(firstDebt["PayoffDate"].toString(), QString("2025-07-01"));
        QCOMPARE(rows[1].toObject()["Interest"].toDouble(), 19153.0);
        QCOMPARE(rows[2].toObject()["Interest"].toDouble(), 19426.0);
        QCOMPARE(c["Sentence"].toString(),
                 QString("Avalanche saves 273 more in interest than Snowball; both are debt-free "
                         "in the same month."));
    }

    void csvTextCellsCannotRunAsFormulas() {
        // Each name begins with one of the characters a spreadsheet reads as the start of a
        // formula, or with a tab or a carriage return.
        ChangeFile(
            "UPDATE hist_Debts SET CreditorName = CASE CreditorName "
            "WHEN 'Mom & Dad' THEN '=HYPERLINK(\"http://x.example\",\"Pay\")' "
            "WHEN 'Kohl''s' THEN '@SUM(1+1)' WHEN 'MasterCard' THEN '+1 Card' "
            "WHEN 'Discover' THEN '-2 Card' WHEN 'Visa' THEN char(9) || 'Tab Card' "
            "ELSE char(13) || 'Home' END WHERE PlanID = 3;");
        const TRun r = Cli({"schedule", "--plan", "3", "--kind", "kelvo", "--db", FDb});
        QCOMPARE(r.exitCode, 0);
        // Each such cell comes out with a single quote in front. Cells that hold double quotes or
        // a carriage return are also wrapped in double quotes, with inner quotes doubled.
        for (const QByteArray& cell :
             {QByteArray("\"'=HYPERLINK(\"\"http://x.example\"\",\"\"Pay\"\")\""),
              QByteArray("'@SUM(1+1)"), QByteArray("'+1 Card"), QByteArray("'-2 Card"),
              QByteArray("'\tTab Card"), QByteArray("\"'\rHome\"")})
            QVERIFY2(r.out.contains(',' + cell + ','), cell.constData());
        // No comma-separated field of any line may start with one of the six characters.
        for (const QByteArray& line : r.out.split('\n'))
            for (const QByteArray& field : line.split(','))
                QVERIFY2(field.isEmpty() || !QByteArray("=+-@\t\r").contains(field[0]), line);
        // The figures next to them are numbers as before.
        QVERIFY(r.out.contains("\n2,1,2025-06-01,2,'@SUM(1+1),3415,95,59.76,35.24,3379.76\n"));
        // JSON keeps the name exactly: it is data, not a spreadsheet cell.
        const QJsonArray rows =
            Json({"schedule", "--plan", "3", "--kind", "kelvo", "--db", FDb, "--format", "json"}).array();
        // The JSON answer keeps the original text.
        QCOMPARE(rows.at(1).toObject()["CreditorName"].toString(), QString("@SUM(1+1)"));
    }

    // A plan file holding figures no editor accepts: every command that calculates refuses it
    // with one line naming the figure, and nothing hangs.
    void absurdPlanIsRefused_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("named");
        // 1e308 is a finite double; the message writes it as 1e+308.
        QTest::newRow("1e308") << "UPDATE hist_Debts SET Balance = 1e308 WHERE PlanID = 3 AND "
                                  "CreditorName = 'Visa';"
                               << "the balance of the debt \"Visa\" (1e+308)";
        // 9e999 is beyond any double's range, and the message calls it infinite.
        QTest::newRow("infinity") << "UPDATE hist_Debts SET Balance = 9e999 WHERE PlanID = 3 AND "
                                     "CreditorName = 'Visa';"
                                  << "the balance of the debt \"Visa\" (infinite)";
        // The balance is given as the text NaN, and the message quotes it.
        QTest::newRow("NaN") << "UPDATE hist_Debts SET Balance = 'NaN' WHERE PlanID = 3 AND "
                                "CreditorName = 'Visa';"
                             << "the balance of the debt \"Visa\" (\"NaN\")";
        QTest::newRow("negative pledge") << "UPDATE hist_Plan SET PledgeMoney = -5000 WHERE PlanID = 3;"
                                         << "the pledge money (-5000)";
    }
    void absurdPlanIsRefused() {
        QFETCH(QString, sql);
        QFETCH(QString, named);
        ChangeFile(sql);
        // Three calculating commands, with the schedule in both kinds, and each must refuse the
        // same figure.
        for (const QStringList& command :
             {QStringList{"summary", "--plan", "3"},
              QStringList{"schedule", "--plan", "3", "--kind", "kelvo"},
              QStringList{"schedule", "--plan", "3", "--kind", "min"},
              QStringList{"goalpost", "--plan", "3", "--months", "18"}}) {
            const TRun r = Cli(command + QStringList{"--db", FDb});
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(named.toUtf8()), r.err.constData());
            // One newline in standard error means a single line of error.
            QCOMPARE(r.err.count('\n'), 1);
            QVERIFY(r.out.isEmpty());
        }
    }

    void errors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Placeholders, replaced by errors() with the database path and the folder path.
        const QString db = "@DB@";
        // Exit code 2 marks a wrong command line; exit code 1 marks a failure met while running.
        QTest::newRow("no command") << QStringList{} << 2 << "Usage:";
        QTest::newRow("unknown command") << QStringList{"export"} << 2 << "Usage:";
        QTest::newRow("plan missing")
            << QStringList{"summary", "--db", db} << 2 << "--plan is required";
        QTest::newRow("plan not a number")
            << QStringList{"summary", "--plan", "three", "--db", db} << 2 << "whole number";
        QTest::newRow("kind missing")
            << QStringList{"schedule", "--plan", "3", "--db", db} << 2 << "--kind";
        QTest::newRow("bad kind") << QStringList{"schedule", "--plan", "3", "--kind",
                                                 "max",      "--db",   db}
                                  << 2 << "--kind";
        QTest::newRow("bad format") << QStringList{"schedule", "--plan", "3",    "--kind", "min",
                                                   "--format", "xml",    "--db", db}
                                    << 2 << "--format";
        QTest::newRow("option of another command")
            << QStringList{"plans", "--plan", "3", "--db", db} << 2 << "--plan";
        QTest::newRow("negative floor")
            << QStringList{"summary", "--plan", "3", "--min-payment", "-5", "--db", db} << 2
            << "--min-payment";
        QTest::newRow("negative pledge")
            << QStringList{"schedule", "--plan", "3",    "--kind", "kelvo",
                           "--pledge", "-1",     "--db", db}
            << 2 << "--pledge";
        QTest::newRow("months not a number")
            << QStringList{"goalpost", "--plan", "3", "--months", "x", "--db", db} << 2
            << "--months";
        QTest::newRow("no such plan")
            << QStringList{"summary", "--plan", "99", "--db", db} << 1 << "no such plan: 99";
        // 0 and 1001 lie outside the goal range the command accepts, while 1, 18, 24, 60 and 120
        // pass elsewhere in this file.
        QTest::newRow("goal of 0 months")
            << QStringList{"goalpost", "--plan", "3", "--months", "0", "--db", db} << 1
            << "out of range";
        QTest::newRow("goal beyond the limit")
            << QStringList{"goalpost", "--plan", "3", "--months", "1001", "--db", db} << 1
            << "out of range";
        QTest::newRow("report kind")
            << QStringList{"report", "--plan", "3", "--kind", "yearly", "--out", "@DIR@/r.pdf", "--db", db}
            << 2 << "--kind must be";
        QTest::newRow("report output type")
            << QStringList{"report", "--plan", "3", "--kind", "summary", "--out", "@DIR@/r.doc", "--db", db}
            << 2 << "--out must end in";
        QTest::newRow("report date")
            << QStringList{"report", "--plan", "3", "--kind", "summary", "--out", "@DIR@/r.pdf", "--date",
                           "2026-02-30", "--db", db}
            << 2 << "--date";
        QTest::newRow("report folder missing")
            << QStringList{"report", "--plan", "3", "--kind", "summary", "--out", "@DIR@/no/r.txt", "--db", db}
            << 1 << "cannot write";
        QTest::newRow("no such file")
            << QStringList{"plans", "--db", "@DIR@/missing.db"} << 1 << "no such file";
        QTest::newRow("not a database")
            << QStringList{"plans", "--db", "@DIR@/notes.txt"} << 1 << "not a plan database";
        QTest::newRow("foreign database")
            << QStringList{"plans", "--db", "@DIR@/other.db"} << 1 << "not a plan database";
        // A copy of the database with one column renamed, built fresh for every row in errors().
        QTest::newRow("renamed column")
            << QStringList{"summary", "--plan", "3", "--db", "@DIR@/renamed.db"} << 1
            << "the table \"hist_Debts\" has no column \"Balance\"";
    }
    void errors() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // notes.txt holds 4096 x characters, which is not a database file.
        kelvotest::WriteAll(FDir.filePath("notes.txt"), QByteArray(4096, 'x'));
        // QFile::copy does not overwrite, so the old copy is removed first; renaming the column
        // again would also fail on an already renamed copy.
        QFile::remove(FDir.filePath("renamed.db"));
        QVERIFY(QFile::copy(FDb, FDir.filePath("renamed.db")));
        {
            TSqlConnection renamed;
            renamed.SetDatabase(FDir.filePath("renamed.db"));
            renamed.ExecSQL("ALTER TABLE hist_Debts RENAME COLUMN Balance TO Owed;");
        }
        {
            // other.db is a valid SQLite file holding only a table of its own, so the refusal
            // comes from missing plan tables, not from the file format.
            TSqlConnection other;
            other.SetDatabase(FDir.filePath("other.db"));
            other.ExecSQL("CREATE TABLE IF NOT EXISTS t (a);");
        }
        for (QString& a : args) a.replace("@DB@", FDb).replace("@DIR@", FDir.path());
        const QByteArray before = Hash(FDb);
        const TRun r = Cli(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        QVERIFY(r.out.isEmpty());
        if (exitCode == 1) QCOMPARE(r.err.count('\n'), 1);  // one clear line
        // Even a failed run must leave plans.db as it was.
        QCOMPARE(Hash(FDb), before);
    }

    // A file whose views or triggers are not the planner's own is refused before anything of
    // theirs runs, by every command, in one line naming the file; the file is not changed.
    void hostileFilesAreRefused_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("says");
        // The changes come from the shared test utility, so the same list drives the other tests
        // that use it.
        for (const kelvotest::THostileChange& c : kelvotest::HostileChanges())
            QTest::newRow(c.Name) << c.Sql << c.Says;
    }
    void hostileFilesAreRefused() {
        QFETCH(QString, change);
        QFETCH(QString, says);
        ChangeFile(change);
        const QByteArray before = Hash(FDb);
        // Listing, calculating and writing a report must all refuse the file.
        for (const QStringList& command :
             {QStringList{"plans"}, QStringList{"summary", "--plan", "3"},
              QStringList{"report", "--plan", "3", "--kind", "payment", "--out", FDir.filePath("r.txt")}}) {
            const TRun r = Cli(command + QStringList{"--db", FDb});
            QCOMPARE(r.exitCode, 1);
            // The message starts with the program name, then the file, then the reason, in that
            // order.
            QVERIFY2(r.err.startsWith(("kelvo-cli: " + FDb + " is not a plan database (" + says).toUtf8()),
                     r.err.constData());
            QCOMPARE(r.err.count('\n'), 1);
            QVERIFY(r.out.isEmpty());
        }
        QCOMPARE(Hash(FDb), before);
    }

    // The same pages as the reports screen, headless: the page model as text matches the
    // committed golden file, the PDF and the picture are written. The worksheet needs no plan.
    void reportOutputs_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("out");
        QTest::newRow("summary as text") << QStringList{"--plan", "3", "--kind", "summary", "--db", "@DB@"} << "summary.txt";
        QTest::newRow("savings as text") << QStringList{"--plan", "3", "--kind", "savings", "--db", "@DB@"} << "savings.txt";
        // The worksheet row has no --db and must still succeed.
        QTest::newRow("worksheet without plan") << QStringList{"--kind", "worksheet"} << "worksheet.txt";
        QTest::newRow("payment as PDF") << QStringList{"--plan", "3", "--kind", "payment", "--db", "@DB@"} << "payment.pdf";
        QTest::newRow("balance as picture") << QStringList{"--plan", "3", "--kind", "balance", "--db", "@DB@"} << "balance.png";
    }
    void reportOutputs() {
        QFETCH(QStringList, args);
        QFETCH(QString, out);
        for (QString& a : args) a.replace("@DB@", FDb);
        const QString file = FDir.filePath(out);
        const QByteArray before = Hash(FDb);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "C");  // English month names, as in the golden files
        // A fixed --date keeps the report's printed date equal to the golden file's on any day.
        const TRun r = Cli(QStringList{"report"} + args + QStringList{"--out", file, "--date", "2026-01-15"}, env);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(Hash(FDb), before);
        const QByteArray bytes = kelvotest::ReadAll(file);
        // Text output must match the golden file exactly; a PDF is only checked by its header, and
        // a picture by its size of 1056 × 816 pixels.
        if (out.endsWith(".txt"))
            QCOMPARE(bytes, kelvotest::ReadAll(QStringLiteral(KELVO_GOLDEN_DIR "/") + out));
        else if (out.endsWith(".pdf"))
            QVERIFY(bytes.startsWith("%PDF-"));
        else
            QCOMPARE(QImage::fromData(bytes, "PNG").size(), QSize(1056, 816));
    }

    // A file another program holds is reported as such; only the planner's own file while the
    // planner's guard is held is reported as in use by the planner.
    void databaseInUse_data() {
        QTest::addColumn<bool>("guardHeld");
        QTest::addColumn<bool>("plannersOwnFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("another program") << false << false << "in use by another program";
        QTest::newRow("another program holds the planner's file") << false << true << "in use by another program";
        QTest::newRow("the planner runs, the file is another") << true << false << "in use by another program";
        QTest::newRow("the running planner") << true << true << "in use by the running planner";
    }
    void databaseInUse() {
        QFETCH(bool, guardHeld);
        QFETCH(bool, plannersOwnFile);
        // Each row gets fresh home, data and runtime folders, so the guard lock and the planner's
        // default file exist only as this row makes them.
        QTemporaryDir home, runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        QString file = FDb;
        if (plannersOwnFile) {
            // The default path the tool uses without --db, under the data folder;
            // defaultDatabaseIsThePlannersOwn checks the same prefix and name.
            file = home.filePath("data") + "/Kelvotech/" + TAppinfo::AppTitle + "/KelvoStd.db";
            QVERIFY(QDir().mkpath(QFileInfo(file).path()));
            QVERIFY(QFile::copy(FDb, file));
        }
        // The planner's lock file, named from KelvoMutexName in the runtime folder the tool is
        // given; holding it makes the guard appear taken.
        QLockFile guard(runtime.filePath(KelvoMutexName + ".lock"));
        if (guardHeld) QVERIFY(guard.tryLock(0));
        // The holder keeps the file in exclusive mode once it has written to it, as the planner does.
        TSqlConnection holder;
        holder.SetDatabase(file);
        holder.ExecSQL("BEGIN; UPDATE Plan SET PlanName = PlanName; COMMIT;");
        // The planner's own file is reached by leaving --db out.
        const TRun r = Cli(plannersOwnFile ? QStringList{"summary", "--plan", "3"}
                                           : QStringList{"summary", "--plan", "3", "--db", file},
                           env);
        QCOMPARE(r.exitCode, 1);
        QFETCH(QString, message);
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        // Once the holder closes, the same file reads fine, so the failure above came from the
        // holder alone.
        holder.Close();
        QCOMPARE(Cli({"summary", "--plan", "3", "--db", file}, env).exitCode, 0);
    }

    void theFileIsNeverChanged() {
        const QByteArray before = Hash(FDb);
        const QDateTime modified = QFileInfo(FDb).lastModified();
        // Commands over all three plans, one with a pledge, and each must succeed.
        for (const QStringList& args :
             {QStringList{"plans"}, QStringList{"summary", "--plan", "1"},
              QStringList{"schedule", "--plan", "2", "--kind", "min"},
              QStringList{"schedule", "--plan", "3", "--kind", "kelvo", "--pledge", "50"},
              QStringList{"goalpost", "--plan", "3", "--months", "24"}})
            QCOMPARE(Cli(args + QStringList{"--db", FDb}).exitCode, 0);
        QCOMPARE(Hash(FDb), before);
        // The modification time would catch a rewrite of identical bytes, which the hash alone
        // cannot.
        QCOMPARE(QFileInfo(FDb).lastModified(), modified);
        // No rollback journal is left beside the file either.
        QVERIFY(!QFileInfo::exists(FDb + "-journal"));
    }

    // A file kept with a write-ahead log is read with whatever its log holds, and nothing is
    // left beside it: no log or index that was not there before, and neither changed.
    void writeAheadLogFileIsReadWithoutTrace_data() {
        QTest::addColumn<bool>("pendingLog");
        QTest::addColumn<bool>("index");
        QTest::newRow("log applied, nothing beside") << false << false;
        QTest::newRow("pending log, no index") << true << false;
        QTest::newRow("pending log and its index") << true << true;
    }
    void writeAheadLogFileIsReadWithoutTrace() {
        QFETCH(bool, pendingLog);
        QFETCH(bool, index);
        sqlite3* db = nullptr;
        // The file is opened through SQLite directly, so the test controls the journal mode and
        // whether the log is checkpointed on close.
        QCOMPARE(sqlite3_open(FDb.toUtf8().constData(), &db), SQLITE_OK);
        // With automatic checkpoints off, the update stays in the log and does not reach the main
        // file before close.
        QCOMPARE(sqlite3_exec(db,
                              "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                              "UPDATE hist_Plan SET PlanName = 'Logged' WHERE PlanId = 3;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // Closed the way a program ends that never brought its log into the file.
        if (pendingLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        QCOMPARE(sqlite3_close(db), SQLITE_OK);
        // By default, closing applies the log and removes it; with the checkpoint on close turned
        // off, the log stays.
        QCOMPARE(QFileInfo::exists(FDb + "-wal"), pendingLog);
        // The shared index is deleted for the rows that read a log without one.
        if (!index) QFile::remove(FDb + "-shm");
        QCOMPARE(QFileInfo::exists(FDb + "-shm"), index);

        const QStringList before = FolderState(FDir.path());
        const QJsonArray plans = Json({"plans", "--db", FDb}).array();
        QCOMPARE(plans.size(), 3);
        // The name written only through the log shows in the answer, so the tool read the log and
        // not just the main file.
        QCOMPARE(plans.at(2).toObject()["Name"].toString(), QString("Logged"));
        const TRun summary = Cli({"summary", "--plan", "3", "--db", FDb});
        QCOMPARE(summary.exitCode, 0);
        // The snapshot taken before any run must match after both runs: names, hashes and times,
        // with the shared index compared by content only.
        QCOMPARE(FolderState(FDir.path()), before);
    }

    // Whole numbers are written out ("1e+05" is JSON, but not what a person or a spreadsheet
    // reads); fractions keep their shortest exact form.
    void numbersAreWrittenOut_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("balance");
        // Two balances whose sum is whole, so plan 3's Balance total is a whole number and must
        // print without an exponent.
        QTest::newRow("a hundred thousand") << "50000.5" << "49999.5" << "100000";
        QTest::newRow("millions") << "1250000.25" << "1249999.75" << "2500000";
        QTest::newRow("a billion") << "500000000.5" << "499999999.5" << "1000000000";
        QTest::newRow("cents") << "0.25" << "0.5" << "0.75";
        // 0.0005 + 0.0005 = 0.001, which must be written as a fraction.
        QTest::newRow("a thousandth") << "0.0005" << "0.0005" << "0.001";
    }
    void numbersAreWrittenOut() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, balance);
        // All of plan 3's debts are set to 0, then the first and last by rowid get the two
        // balances, so the plan's total is their sum.
        ChangeFile(QString("UPDATE hist_Debts SET Balance = 0 WHERE PlanId = 3;"
                           "UPDATE hist_Debts SET Balance = %1 WHERE rowid = (SELECT MIN(rowid) FROM hist_Debts WHERE PlanId = 3);"
                           "UPDATE hist_Debts SET Balance = %2 WHERE rowid = (SELECT MAX(rowid) FROM hist_Debts WHERE PlanId = 3);")
                       .arg(first, second));
        const TRun r = Cli({"plans", "--db", FDb});
        QCOMPARE(r.exitCode, 0);
        // Captures the Balance on the line holding PlanId 3, up to the next comma, so an exponent
        // form would not equal the expected text.
        const QRegularExpressionMatch m =
            QRegularExpression("\"PlanId\": 3, [^\n]*\"Balance\": ([^,]*),").match(QString::fromUtf8(r.out));
        QVERIFY2(m.hasMatch(), r.out.constData());
        QCOMPARE(m.captured(1), balance);
    }

    void defaultDatabaseIsThePlannersOwn() {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the home and data folders change, so the default file lies under this empty
        // temporary home and does not exist yet.
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        const TRun missing = Cli({"plans"}, env);
        QCOMPARE(missing.exitCode, 1);
        // The error names the path the tool tried; the test reads that path back instead of
        // building it.
        const QRegularExpressionMatch m = QRegularExpression("no such file: (.*)$")
                                              .match(QString::fromUtf8(missing.err.trimmed()));
        QVERIFY2(m.hasMatch(), missing.err.constData());
        const QString path = m.captured(1);
        QVERIFY2(
            path.startsWith(home.filePath("data") + "/Kelvotech/") && path.endsWith("/KelvoStd.db"),
            qPrintable(path));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Creating the file at that path makes plans succeed without --db.
        QCOMPARE(Cli({"new-db", path}, env).exitCode, 0);
        QCOMPARE(Cli({"plans"}, env).exitCode, 0);
    }
    // The options come from the parser's own table: `COMMAND --help` names every option the
    // command accepts with its meaning, and the general help every command.
    void helpOfEveryCommand() {
        const TRun general = Cli({"--help"});
        QCOMPARE(general.exitCode, 0);
        QVERIFY(general.err.isEmpty());
        // CliCommands is the parser's own table, so a command added there is covered here with no
        // change to the test.
        for (const TCliCommand& command : CliCommands()) {
            QVERIFY2(general.out.contains("kelvo-cli " + command.Name.toUtf8() + ' '), qPrintable(command.Name));
            // Both spellings of the help option, for every command.
            for (const char* help : {"--help", "-h"}) {
                const TRun r = Cli({command.Name, help});
                QCOMPARE(r.exitCode, 0);
                const QString out = QString::fromUtf8(r.out);
                QVERIFY2(out.startsWith("Usage: kelvo-cli " + command.Name), qPrintable(out));
                QVERIFY2(out.contains("Example:\n  " + command.Example + '\n'), qPrintable(command.Name));
                QVERIFY2(command.Example.startsWith("kelvo-cli " + command.Name + ' '), qPrintable(command.Example));
                QVERIFY(command.Operands.isEmpty() || !command.OperandsMeaning.isEmpty());
                for (const TCliOption& option : command.Options) {
                    QVERIFY2(!option.Meaning.trimmed().isEmpty(), qPrintable(command.Name + ' ' + option.Name));
                    // Each option must start a line indented by two spaces and be followed by a
                    // space, so a name that only appears inside another option's text does not
                    // count.
                    QVERIFY2(out.contains(QRegularExpression("\n  " + QRegularExpression::escape(option.Name) + ' ')),
                             qPrintable(command.Name + " --help lacks " + option.Name));
                }
            }
        }
        // --help anywhere after the command answers with the help and runs nothing.
        const TRun later = Cli({"new-db", FDir.filePath("help.db"), "--help"});
        // --help after a file operand still prints only help, and the file must not exist
        // afterwards.
        QCOMPARE(later.exitCode, 0);
        QVERIFY(!QFileInfo::exists(FDir.filePath("help.db")));
        // An unknown command with --help is still a usage error, exit code 2, and says which
        // command is unknown.
        const TRun unknown = Cli({"export", "--help"});
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY(unknown.err.contains("unknown command \"export\"") && unknown.err.contains("Usage:"));
    }

    // The manual page is written from the same table: every command with its options.
    void manualPageHasEveryCommand() {
        // The page generated into the build folder.
        QFile page(qEnvironmentVariable("KELVO_BUILD_DIR") + "/man/kelvo-cli.1");
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
        const QString text = QString::fromUtf8(page.readAll());
        QVERIFY(text.startsWith(".TH \"KELVO\\-CLI\" \"1\""));
        // roff writes hyphens escaped, so names are escaped the same way before searching.
        const auto roff = [](QString s) { return s.replace("-", "\\-"); };
        for (const TCliCommand& command : CliCommands()) {
            QVERIFY2(text.contains(".SS \"" + roff(command.Name) + "\"\n"), qPrintable(command.Name));
            for (const TCliOption& option : command.Options)
                QVERIFY2(text.contains(".B \"" + roff(option.Name) + ' '), qPrintable(option.Name));
        }
    }

    // The options the manual's kelvo-cli page quotes are ones the commands accept.
    void manualQuotesRealOptions() {
        QFile page(QStringLiteral(KELVO_MANUAL_DIR) + "/kelvo-cli.md");
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        QSet<QString> known{"--help"};
        for (const TCliCommand& command : CliCommands())
            for (const TCliOption& option : command.Options) known << option.Name;
        // Two hyphens, a lowercase letter, then letters and hyphens, not preceded by a word
        // character or hyphen; text like a--b is skipped.
        const QRegularExpression quoted("(?<![\\w-])--[a-z][a-z-]*");
        int found = 0;
        for (auto it = quoted.globalMatch(text); it.hasNext(); ++found) {
            const QString option = it.next().captured();
            QVERIFY2(known.contains(option), qPrintable(option));
        }
        // A page quoting no option at all would pass without checking anything, so at least one
        // must be found.
        QVERIFY(found > 0);
        for (const TCliCommand& command : CliCommands())
            QVERIFY2(text.contains("kelvo-cli " + command.Name), qPrintable(command.Name));
    }

    // Every figure the manual quotes is the engine's, and the page says it.
    void manualFiguresAreTheEngines() {
        // ARGS, PATH and VALUE are matched lazily so one comment does not run into the next; the
        // dot option lets a check span lines.
        static const QRegularExpression check(R"(<!--\s*check:\s*(.*?)\s*::\s*(.*?)\s+=\s+(.*?)\s*-->)",
                                              QRegularExpression::DotMatchesEverythingOption);
        // Comments are removed before searching for figures, so a figure that appears only in its
        // own check comment does not count as written.
        static const QRegularExpression comment(R"(<!--.*?-->)", QRegularExpression::DotMatchesEverythingOption);
        // Answers are cached by ARGS, so a command quoted by many checks runs only once.
        std::map<QString, QJsonDocument> answers;
        int checks = 0;
        QStringList faults;
        const QDir manual(QStringLiteral(KELVO_MANUAL_DIR));
        for (const QString& page : manual.entryList({"*.md"}, QDir::Files, QDir::Name)) {
            const QString source = QString::fromUtf8(kelvotest::ReadAll(manual.filePath(page)));
            // simplified() collapses whitespace, so a figure wrapped across lines is still found.
            const QString text = QString(source).remove(comment).simplified();
            for (auto it = check.globalMatch(source); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const QString args = m.captured(1), path = m.captured(2), expected = m.captured(3);
                ++checks;
                QString actual;
                if (args.startsWith(QLatin1String("minpay "))) {
                    // The debts editor's rule with the floor of a fresh install (25).
                    const QStringList p = args.split(' ');
                    // The operands are read by position: kind, APR, then balance; a missing one
                    // reads as 0.
                    const double apr = p.value(2).toDouble(), balance = p.value(3).toDouble();
                    // The interest is the balance times the monthly rate, rounded to cents.
                    const double interest = std::round(balance * MonthlyRate(apr) * 100) / 100;
                    const double suggested = p.value(1) == QLatin1String("card") ? MinPaymentPlus1Percent(apr, balance)
                                                                                 : MinPaymentPlus5(apr, balance);
                    // PATH picks the figure: Interest; Cover, the next whole amount above the
                    // interest (41.46 gives 42); or else the suggested minimum, raised to at least
                    // 25.
                    const double value = path == QLatin1String("Interest") ? interest
                                         : path == QLatin1String("Cover") ? std::floor(interest) + 1
                                                                          : std::max(suggested, 25.0);
                    actual = QString::number(value);
                } else {
                    QStringList command = args.split(' ', Qt::SkipEmptyParts);
                    command << "--db" << FDb;
                    if (!answers.count(args)) answers[args] = Json(command);
                    // A list answer is walked as an array, and any other answer as an object.
                    const QJsonValue v = Walk(answers[args].isArray() ? QJsonValue(answers[args].array())
                                                                      : QJsonValue(answers[args].object()),
                                              path);
                    // Numbers print in QString::number's short form and strings as they are; any
                    // other value gives empty text.
                    actual = v.isDouble() ? QString::number(v.toDouble()) : v.toString();
                }
                // A match is equal text, or equal numbers when the expected value holds only
                // digits and dots, so 88.0 on a page matches 88.
                const bool same = actual == expected || (!actual.isEmpty() && actual.toDouble() == expected.toDouble() &&
                                                         QRegularExpression("^[0-9.]+$").match(expected).hasMatch());
                // Faults are collected, so one run reports every wrong figure, not just the first.
                if (!same) faults << QStringLiteral("%1: %2 :: %3 is %4, the page says %5").arg(page, args, path, actual, expected);
                bool written = false;
                // Any one written form is enough; each form is simplified the same way as the
                // text.
                for (const QString& form : WrittenForms(expected)) written = written || text.contains(form.simplified());
                if (!written) faults << QStringLiteral("%1: %2 is checked but not written on the page").arg(page, expected);
            }
        }
        QVERIFY2(checks > 0, "the manual's figures carry no checks");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

// Runs the tests under a QCoreApplication, since none of them needs a window.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
