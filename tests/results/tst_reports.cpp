// The printed reports: page models of the sample plans compared with committed golden files, the
// band printing rules on small fixtures, and the PDF and picture outputs.
#include "KelvoSqlTestUtil.h"
#include "KelvoTestUtil.h"
#include "dm.SQLite.h"
#include "u.DashboardTexts.h"
#include "u.EngineOps.h"
#include "u.PlanIO.h"
#include "u.ReportPainter.h"
#include "u.Reports.h"
#include "u.Sql.h"

#include <QPageLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

using namespace kelvotest;

namespace {

const QDate kPrepared(2026, 1, 15);

rpt::TContext Context() {
    return {kPrepared, QStringLiteral("Copyright \u00A9 Kelvotech 2024-2026"), QStringLiteral("https://www.kelvotech.example/")};
}

QString GoldenDir() { return QStringLiteral(KELVO_GOLDEN_DIR); }

// The first lines where the two texts differ, for a readable failure.
QString FirstDifferences(const QString& expected, const QString& actual) {
    const QStringList e = expected.split('\n'), a = actual.split('\n');
    QString out;
    int shown = 0;
    for (int i = 0; i < std::max(e.size(), a.size()) && shown < 5; ++i) {
        if (e.value(i) == a.value(i)) continue;
        out += QStringLiteral("\n  line %1\n    expected: %2\n    actual:   %3").arg(i + 1).arg(e.value(i), a.value(i));
        ++shown;
    }
    return out;
}

// Items of the page model by name, in printing order, with their page (from 1).
struct TFound {
    int page;
    const rpt::TObject* item;
};
QList<TFound> Items(const rpt::TDocument& doc, const QString& name) {
    QList<TFound> found;
    for (size_t p = 0; p < doc.Pages.size(); ++p)
        for (const rpt::TObject& o : doc.Pages[p].Items)
            if (o.Name == name) found.append({int(p) + 1, &o});
    return found;
}
QStringList Texts(const rpt::TDocument& doc, const QString& name) {
    QStringList texts;
    for (const TFound& f : Items(doc, name)) texts << f.item->Text;
    return texts;
}

}  // namespace

class TestReports : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    std::unique_ptr<TSqlConnection> FCon;

    // A fresh copy of the template database with saved plan `id` opened and both schedules
    // computed, as the reports screen finds it after the dashboard refresh.
    TSqlConnection& OpenSample(int id) {
        FCon.reset();
        const QString path = CopyTemplateDb(FDir);
        FCon = std::make_unique<TSqlConnection>();
        FCon->SetDatabase(path);
        FCon->Open();
        TdmSQLite::CopyPlanFromHist(*FCon, id);
        const QString strategy = Value(*FCon, QStringLiteral("SELECT Strategy FROM Plan")).toString();
        TdmSQLite::RenumberPriorities(*FCon, OrderByForStrategy(strategy));
        TEngineOps ops(*FCon);
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        return *FCon;
    }

    // A working plan whose debts and Kelvo schedule are written directly: creditors[i] is paid
    // `payment` (with `interest`) every month from `first` to `last`.
    TSqlConnection& OpenFixture(const QStringList& creditors, const QList<double>& balances, QDate first, QDate last,
                                double payment, double interest) {
        TSqlConnection& con = OpenSample(3);
        Exec(con, QStringLiteral("DELETE FROM Debts; DELETE FROM tblKTPaymentsFromArray; DELETE FROM tblMinPaymentsFromArray;"));
        TSqlQuery q(con);
        for (int i = 0; i < creditors.size(); ++i) {
            q.SetSQL(QStringLiteral("INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) "
                                    "VALUES (:p, 'Loan', :n, 5, :b, 100)"));
            q.Bind(":p", i + 1).Bind(":n", creditors[i]).Bind(":b", balances.value(i));
            q.ExecSQL();
        }
        int record = 0, month = 0;
        for (QDate d = first; d <= last; d = d.addMonths(1)) {
            ++month;
            for (int i = 0; i < creditors.size(); ++i) {
                q.SetSQL(QStringLiteral(
                    "INSERT INTO tblKTPaymentsFromArray (RecordNum, PaymentNumber, PaymentDate, Priority, CreditorName, "
                    "StartBalance, PaymentAmount, Interest, Principal, NewBalance) "
                    "VALUES (:r, :m, :d, :p, :n, 1000, :a, :i, 0, 1000)"));
                q.Bind(":r", ++record).Bind(":m", month).Bind(":d", d).Bind(":p", i + 1).Bind(":n", creditors[i]);
                q.Bind(":a", payment).Bind(":i", interest);
                q.ExecSQL();
            }
        }
        return con;
    }

private slots:
    void initTestCase() {
        QVERIFY(FDir.isValid());
        // A German desktop: the reports are English and US-formatted all the same.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void cleanup() { FCon.reset(); }

    // The page model of each report of the sample plan, against its committed golden file.
    void goldenPages_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"savings", "summary", "payment", "balance", "interest", "worksheet"})
            QTest::newRow(kind) << kind;
    }
    void goldenPages() {
        QFETCH(QString, kind);
        const QString actual = PrepareReport(*ReportKindFromName(kind), OpenSample(3), Context()).ModelText();
        const QString file = GoldenDir() + '/' + kind + QStringLiteral(".txt");
        if (qEnvironmentVariableIsSet("KELVO_UPDATE_GOLDEN")) WriteAll(file, actual.toUtf8());
        const QString expected = QString::fromUtf8(ReadAll(file));
        QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("missing golden file ") + file));
        QVERIFY2(actual == expected, qPrintable(kind + QStringLiteral(" differs from its golden file:") +
                                                FirstDifferences(expected, actual)));
    }

    // A schedule from June of one year to March of a later one: one group per calendar year,
    // empty cells outside the schedule, groups kept whole, the page footer on every page.
    void crossTabSpillsOverPages() {
        QStringList creditors;
        for (int i = 1; i <= 9; ++i) creditors << QStringLiteral("Creditor %1").arg(i);
        TSqlConnection& con = OpenFixture(creditors, QList<double>(9, 1000), QDate(2025, 6, 1), QDate(2028, 3, 1), 120, 5);
        const rpt::TDocument doc = PrepareCrossTab(con, TReportKind::MonthlyPayment, Context());

        QVERIFY(doc.Pages.size() > 1);
        QCOMPARE(Texts(doc, QStringLiteral("ghYear")), (QStringList{"2025", "2026", "2027", "2028"}));
        QCOMPARE(Items(doc, QStringLiteral("pfNotice")).size(), qsizetype(doc.Pages.size()));
        for (const TFound& f : Items(doc, QStringLiteral("pfNotice")))
            QVERIFY(f.item->Box.bottom() <= doc.PageHeight() - rpt::kMargin + 0.01);

        const QList<TFound> years = Items(doc, QStringLiteral("ghYear"));
        const QList<TFound> rows = Items(doc, QStringLiteral("mdCreditorName"));
        const QList<TFound> totals = Items(doc, QStringLiteral("gfJan"));
        QCOMPARE(rows.size(), 4 * 9);
        for (int y = 0; y < 4; ++y) {
            for (int r = 0; r < 9; ++r) QCOMPARE(rows[y * 9 + r].page, years[y].page);
            QCOMPARE(totals[y].page, years[y].page);
        }
        const QStringList jan = Texts(doc, QStringLiteral("mdJan")), may = Texts(doc, QStringLiteral("mdMay")),
                          jun = Texts(doc, QStringLiteral("mdJun")), mar = Texts(doc, QStringLiteral("mdMar")),
                          apr = Texts(doc, QStringLiteral("mdApr")), dec = Texts(doc, QStringLiteral("mdDec"));
        QCOMPARE(jan[0], QString());   // 2025 before June
        QCOMPARE(may[8], QString());
        QCOMPARE(jun[0], QStringLiteral("120"));
        QCOMPARE(mar[27], QStringLiteral("120"));  // 2028 up to March
        QCOMPARE(apr[27], QString());
        QCOMPARE(dec[35], QString());
        QCOMPARE(Texts(doc, QStringLiteral("gfJun")).first(), QStringLiteral("1,080"));
        // Rows are shaded 1, 3, 5 ... within each year.
        const QList<TFound> shades = Items(doc, QStringLiteral("mdBackground"));
        QCOMPARE(shades.size(), rows.size());
        QCOMPARE(shades[0].item->Fill, QRgb(0xFFF5F5F5));
        QCOMPARE(shades[1].item->Fill, QRgb(0));
        QCOMPARE(shades[9].item->Fill, QRgb(0xFFF5F5F5));
    }

    // Every page of a monthly report says which page it is of how many; a page after the first
    // repeats the title line, and a year cut by a page break repeats its year and column heads
    // above the rows it continues with.
    void crossTabContinuedPages_data() {
        QTest::addColumn<int>("creditors");
        QTest::addColumn<QDate>("last");
        QTest::newRow("years kept whole") << 9 << QDate(2028, 3, 1);
        QTest::newRow("years over several pages") << 70 << QDate(2026, 12, 1);
    }
    void crossTabContinuedPages() {
        QFETCH(int, creditors);
        QFETCH(QDate, last);
        QStringList names;
        for (int i = 1; i <= creditors; ++i) names << QStringLiteral("Creditor %1").arg(i);
        TSqlConnection& con = OpenFixture(names, QList<double>(creditors, 1000), QDate(2025, 6, 1), last, 120, 5);
        const rpt::TDocument doc = PrepareCrossTab(con, TReportKind::MonthlyBalance, Context());
        const int pages = int(doc.Pages.size());
        QVERIFY(pages >= 2);
        const QString title = QStringLiteral("  Monthly Balance Report: Sample 3");

        QStringList numbers;
        for (const TFound& f : Items(doc, QStringLiteral("pfPageNumber"))) {
            numbers << f.item->Text;
            QVERIFY(f.item->Box.bottom() <= doc.PageHeight() - rpt::kMargin + 0.01);
        }
        QStringList expected;
        for (int p = 1; p <= pages; ++p) expected << QStringLiteral("Page %1 of %2").arg(p).arg(pages);
        QCOMPARE(numbers, expected);

        const QList<TFound> titles = Items(doc, QStringLiteral("rtTitle"));
        QCOMPARE(titles.size(), pages);
        for (int p = 0; p < pages; ++p) {
            QCOMPARE(titles[p].page, p + 1);
            QCOMPARE(titles[p].item->Text, title);
            QCOMPARE(titles[p].item->Box.top(), rpt::kMargin);
        }
        // Each page's first row has the heads of its year above it on the same page, under
        // the title line.
        const QList<TFound> rows = Items(doc, QStringLiteral("mdCreditorName"));
        const QList<TFound> years = Items(doc, QStringLiteral("ghYear"));
        for (int p = 1; p <= pages; ++p) {
            const auto first = std::find_if(rows.begin(), rows.end(), [p](const TFound& f) { return f.page == p; });
            if (first == rows.end()) continue;
            const int year = 2025 + int(first - rows.begin()) / creditors;
            const auto head = std::find_if(years.begin(), years.end(), [p](const TFound& f) { return f.page == p; });
            QVERIFY2(head != years.end(), qPrintable(QStringLiteral("page %1 has no year head").arg(p)));
            QCOMPARE(head->item->Text, QString::number(year));
            QVERIFY(head->item->Box.top() >= titles[p - 1].item->Box.bottom());
            QVERIFY(head->item->Box.bottom() <= first->item->Box.top());
            for (const QString& name : {QStringLiteral("ghCreditor"), QStringLiteral("ghJan"), QStringLiteral("ghDec")}) {
                const QList<TFound> heads = Items(doc, name);
                QVERIFY2(std::any_of(heads.begin(), heads.end(),
                                     [&](const TFound& f) { return f.page == p && f.item->Box.bottom() <= first->item->Box.top() + 0.02; }),
                         qPrintable(name + QStringLiteral(" on page ") + QString::number(p)));
            }
        }
        // Rows are printed once each, in order.
        QCOMPARE(rows.size(), qsizetype(creditors) * ((last.year() - 2025) + 1));
    }

    // A creditor name too long for its column is cut with an ellipsis inside it, on one line:
    // never drawn over the next column nor wrapped onto the row or the totals rule below. Every
    // other text of the page stays inside its box as well.
    void longNamesStayInTheirColumns_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("next");  // the column to the right of the names
        const QString huge(10000, 'W');
        const QString hugeWords = QStringLiteral("Lakeshore Federal ").repeated(556).left(10000);
        for (const char* kind : {"summary", "payment"}) {
            const QString next = kind == QLatin1String("summary") ? "mdApr" : "mdJan";
            QTest::addRow("%s, no blanks", kind) << kind << "NorthRidgeRewardsPlatinumCard#441" << next;
            QTest::addRow("%s, with blanks", kind) << kind << "Lakeshore Federal Home Equity Line" << next;
            QTest::addRow("%s, 10,000 characters", kind) << kind << huge << next;
            QTest::addRow("%s, 10,000 characters with blanks", kind) << kind << hugeWords << next;
        }
    }
    void longNamesStayInTheirColumns() {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, next);
        TSqlConnection& con = OpenSample(3);
        TSqlQuery q(con);
        q.SetSQL(QStringLiteral("UPDATE Debts SET CreditorName = :n WHERE Priority = 1"));
        q.Bind(":n", name);
        q.ExecSQL();
        TEngineOps ops(con);
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        const rpt::TDocument doc = PrepareReport(*ReportKindFromName(kind), con, Context());

        const QList<TFound> names = Items(doc, QStringLiteral("mdCreditorName"));
        const QList<TFound> neighbours = Items(doc, next);
        QCOMPARE(names.size(), neighbours.size());
        bool seen = false;
        for (int i = 0; i < names.size(); ++i) {
            const rpt::TObject& o = *names[i].item;
            QVERIFY(o.Box.right() <= neighbours[i].item->Box.left() + 0.01);
            if (o.Text == name) seen = true;
            else if (o.Text.endsWith(QChar(0x2026)) && name.startsWith(o.Text.chopped(1))) seen = true;
        }
        QVERIFY2(seen, "the name, whole or cut with an ellipsis, is printed");
        for (const rpt::TPage& page : doc.Pages)
            for (const rpt::TObject& o : page.Items) {
                if (o.Kind != rpt::TKind::Text || o.Text.isEmpty()) continue;
                const double inner = o.Box.width() - 2 * rpt::kGapX;
                QVERIFY2(rpt::TextWidth(o.Text, o.Font) <= inner + 0.01,
                         qPrintable(o.Name + QStringLiteral(": ") + o.Text.left(80)));
                if (o.Box.height() < 2 * o.Font.Size * 96 / 72) QVERIFY2(!o.Text.contains('\n'), qPrintable(o.Name));
            }

        // Drawn, the rows of the summary leave the empty left part of the APR column blank.
        if (kind != QLatin1String("summary")) return;
        const QImage image = rpt::RenderPage(doc, 0, 96);
        for (int i = 0; i < neighbours.size(); ++i) {
            const rpt::TObject& apr = *neighbours[i].item;
            const double textLeft = apr.Box.right() - rpt::kGapX - rpt::TextWidth(apr.Text, apr.Font);
            for (int y = int(apr.Box.top()) + 2; y < int(apr.Box.bottom()) - 1; ++y)
                for (int x = int(apr.Box.left()) + 1; x < int(textLeft) - 2; ++x)
                    QVERIFY2(qGray(image.pixel(x, y)) > 200, qPrintable(QStringLiteral("row %1 at %2,%3").arg(i).arg(x).arg(y)));
        }
    }

    // Month cells print at 8 pt from a total debt of 1,000,000 up, else at 10 pt; interest
    // amounts print to the whole unit.
    void crossTabMonthCells_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("fontSize");
        QTest::newRow("1,000,000.00") << 1000000.00 << 8.0;
        QTest::newRow("999,999.99") << 999999.99 << 10.0;
    }
    void crossTabMonthCells() {
        QFETCH(double, total);
        QFETCH(double, fontSize);
        TSqlConnection& con = OpenFixture({"Bank", "House"}, {total - 500000, 500000}, QDate(2025, 1, 1),
                                          QDate(2025, 12, 1), 377.2, 59.76);
        const rpt::TDocument doc = PrepareCrossTab(con, TReportKind::MonthlyInterest, Context());
        for (const QString& name : {QStringLiteral("mdJan"), QStringLiteral("mdApr"), QStringLiteral("gfDec")})
            for (const TFound& f : Items(doc, name)) QCOMPARE(f.item->Font.Size, fontSize);
        QCOMPARE(Items(doc, QStringLiteral("mdCreditorName")).first().item->Font.Size, 10.0);
        QCOMPARE(Texts(doc, QStringLiteral("mdJan")), (QStringList{"60", "60"}));
        QCOMPARE(Texts(doc, QStringLiteral("gfJan")), QStringList{"120"});
        // The payment view rounds each payment up to the whole unit: 377.20 counts as 378.
        const rpt::TDocument payments = PrepareCrossTab(con, TReportKind::MonthlyPayment, Context());
        QCOMPARE(Texts(payments, QStringLiteral("gfJan")), QStringList{"756"});
        QCOMPARE(Texts(payments, QStringLiteral("rtTitle")).first(), QStringLiteral("  Monthly Payment Report: Sample 3"));
    }

    // Five debts: rows 1, 3 and 5 shaded, then the totals of Balance, Payment and Interest.
    void payoffSummaryRowsAndTotals() {
        TSqlConnection& con = OpenSample(1);
        const rpt::TDocument doc = PreparePayoffSummary(con, Context());
        QCOMPARE(doc.Pages.size(), size_t(1));
        QList<QRgb> shading;
        for (const TFound& f : Items(doc, QStringLiteral("mdBackground"))) shading << f.item->Fill;
        QCOMPARE(shading, (QList<QRgb>{0xFFF5F5F5, 0, 0xFFF5F5F5, 0, 0xFFF5F5F5}));
        QCOMPARE(Texts(doc, QStringLiteral("ftTotals")), QStringList{"Totals"});
        QCOMPARE(Texts(doc, QStringLiteral("Memo2")), QStringList{"5,876.00"});
        QCOMPARE(Texts(doc, QStringLiteral("ftPayment")), QStringList{"227.00"});
        const double interest = Value(con, QStringLiteral("SELECT SUM(ktInterestPaid) FROM view_PayoffSummary")).toDouble();
        QCOMPARE(Texts(doc, QStringLiteral("Memo3")), QStringList{rpt::FormatNumber(interest, 2)});
        QCOMPARE(Texts(doc, QStringLiteral("rtPledgeMoney")), QStringList{"100"});
        // The totals row sits right under the last debt, and nothing totals the APR column.
        QCOMPARE(Items(doc, QStringLiteral("ftTotals")).first().item->Box.top(),
                 Items(doc, QStringLiteral("mdBackground")).last().item->Box.bottom());
    }

    // The comparison block of the payoff summary, with the month texts of the sample plan.
    void payoffSummaryComparison() {
        const rpt::TDocument doc = PreparePayoffSummary(OpenSample(3), Context());
        QCOMPARE(Texts(doc, QStringLiteral("rsMPTime")), QStringList{"16 Years 2 Months"});
        QCOMPARE(Texts(doc, QStringLiteral("rsKTTime")), QStringList{"7 Years 4 Months"});
        QCOMPARE(Texts(doc, QStringLiteral("rsYSTime")), QStringList{"8 Years 10 Months"});
        QCOMPARE(Texts(doc, QStringLiteral("rtStartMonth")), QStringList{"June 2025"});
        QCOMPARE(Texts(doc, QStringLiteral("Date")), QStringList{"01/15/2026"});
        QVERIFY(Texts(doc, QStringLiteral("pfNotice")).first().endsWith(QLatin1String("2026")));
    }

    // The savings report of the sample plan: the dashboard's figures, the charts' data and the
    // donut's hole on one landscape page.
    void savingsReport() {
        TSqlConnection& con = OpenSample(3);
        Exec(con, QStringLiteral("UPDATE Plan SET PledgeMoney = 232.5"));
        TEngineOps(con).KelvoPayments();
        const rpt::TDocument doc = PrepareReport(TReportKind::Savings, con, Context());
        QCOMPARE(doc.Pages.size(), size_t(1));
        QVERIFY(doc.Landscape);
        QCOMPARE(Texts(doc, QStringLiteral("rtTitle")), QStringList{"  Payoff Savings Report: Sample 3"});
        QCOMPARE(Texts(doc, QStringLiteral("rtPledgeMoney")), QStringList{"232.5"});
        const rpt::TObject* donut = Items(doc, QStringLiteral("Chart1")).first().item;
        const rpt::TObject* hole = Items(doc, QStringLiteral("DonutHole")).first().item;
        QCOMPARE(donut->Box.width(), donut->Box.height());
        QCOMPARE(hole->Box.center(), donut->Box.center());
        QCOMPARE(hole->Box.width(), 0.4 * donut->Box.width());
        QCOMPARE(hole->Fill, QRgb(0xFFFFFFFF));
        QCOMPARE(donut->ChartData.Labels, (QStringList{"Debt", "Savings", "Interest"}));
        QCOMPARE(donut->ChartData.Values.first(), 190742.0);
        // Everything lies inside the printable area of the one page.
        const QRectF printable(rpt::kMargin, rpt::kMargin, doc.PageWidth() - 2 * rpt::kMargin,
                               doc.PageHeight() - 2 * rpt::kMargin);
        for (const rpt::TObject& o : doc.Pages[0].Items)
            QVERIFY2(printable.adjusted(-0.5, -0.5, 0.5, 0.5).contains(o.Box), qPrintable(o.Name));
    }

    // The stuck plan (a title loan whose payment never covers its interest) and the capped plan
    // on paper: the dashboard's warning lines, "Not paid off" and dashes where a figure would
    // be, nothing that pretends the plan ends, and every text inside its box.
    void stuckPlanOnPaper_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("debts");
        QTest::addColumn<QString>("warnings");
        QTest::addColumn<QString>("warned");
        QTest::addColumn<QStringList>("notPaidOff");
        const QString stuck = "(1, 'Loan', 'Title Loan', 36, 8000, 200), (2, 'Credit Card', 'Visa', 19.9, 2500, 75)";
        // A card still shrinking after its 500 minimum payments: those figures stand.
        const QString capped = "(1, 'Credit Card', 'Big Card', 19.9, 200000, 5316.67)";
        QTest::newRow("stuck savings") << "savings" << stuck << "Warnings" << "Title Loan is never paid off"
                                       << QStringList{"R2C6", "R3C6"};
        QTest::newRow("stuck summary") << "summary" << stuck << "rsWarnings" << "Title Loan is never paid off"
                                       << QStringList{"rsMPTime", "rsKTTime", "Memo3"};
        QTest::newRow("capped savings") << "savings" << capped << "Warnings" << "the savings are at least what is shown"
                                        << QStringList{"R2C6"};
        QTest::newRow("capped summary") << "summary" << capped << "rsWarnings"
                                        << "the savings are at least what is shown" << QStringList{"rsMPTime"};
    }
    void stuckPlanOnPaper() {
        const QString stuck = "(1, 'Loan', 'Title Loan', 36, 8000, 200), (2, 'Credit Card', 'Visa', 19.9, 2500, 75)";
        QFETCH(QString, kind);
        QFETCH(QString, debts);
        QFETCH(QString, warnings);
        QFETCH(QString, warned);
        QFETCH(QStringList, notPaidOff);
        TSqlConnection& con = OpenSample(3);
        Exec(con, QStringLiteral(
                      "DELETE FROM OneOffPayments; DELETE FROM Debts;"
                      "UPDATE Plan SET PlanName = 'Stuck plan', Strategy = 'Avalanche', PledgeMoney = 0, "
                      "StartDate = '2026-01-01';"
                      "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) VALUES %1;")
                      .arg(debts));
        TEngineOps ops(con);
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        const rpt::TDocument doc = PrepareReport(*ReportKindFromName(kind), con, Context());
        QCOMPARE(Texts(doc, warnings), QStringList{MakeDashboardTexts(con).Warnings.join('\n')});
        QVERIFY(Texts(doc, warnings).first().contains(warned));
        for (const QString& name : notPaidOff) QCOMPARE(Texts(doc, name), QStringList{"Not paid off"});
        for (const rpt::TPage& page : doc.Pages)
            for (const rpt::TObject& o : page.Items) {
                if (o.Kind != rpt::TKind::Text || o.Text.isEmpty()) continue;
                // No figure of a schedule that never ends: nothing in the billions.
                QVERIFY2(!o.Text.contains(QRegularExpression("\\d{1,3}(,\\d{3}){3,}")), qPrintable(o.Name + ": " + o.Text));
                const double inner = o.Box.width() - 2 * rpt::kGapX;
                for (const QString& line : o.Text.split('\n'))
                    if (!o.WordWrap || !line.contains(' '))
                        QVERIFY2(rpt::TextWidth(line, o.Font) <= inner + 0.01, qPrintable(o.Name + ": " + line));
                // Wrapped at words, the lines fit the box's height too.
                int lines = 0;
                for (const QString& line : o.Text.split('\n'))
                    lines += std::max(1, int(std::ceil(rpt::TextWidth(line, o.Font) / inner)));
                if (o.WordWrap && lines > 1)
                    QVERIFY2(lines * o.Font.Size * 96 / 72 * 1.2 <= o.Box.height(), qPrintable(o.Name));
            }
        // The Kelvo interest of the title loan is no figure; the card's, paid off, is.
        if (kind == QLatin1String("summary") && debts == stuck) {
            const QStringList interest = Texts(doc, QStringLiteral("mdInterest"));
            QCOMPARE(interest.size(), 2);
            QCOMPARE(interest.count("Not paid off"), 1);
        }
    }

    void worksheetIsAlwaysTheSame() {
        const QString first = PrepareWorksheet(Context()).ModelText();
        QCOMPARE(PrepareWorksheet(Context()).ModelText(), first);
        QVERIFY(!first.contains(QLatin1String("Sample")));
    }

    void numberFormats_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands") << 3415.0 << 2 << "3,415.00";
        QTest::newRow("millions") << 1234567.891 << 2 << "1,234,567.89";
        QTest::newRow("half cent up") << 2.675 << 2 << "2.68";
        QTest::newRow("negative") << -1234.5 << 2 << "-1,234.50";
        QTest::newRow("whole units") << 59.76 << 0 << "60";
        QTest::newRow("half unit up") << 12.5 << 0 << "13";
        QTest::newRow("tiny negative") << -0.001 << 2 << "0.00";
    }
    void numberFormats() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(rpt::FormatNumber(value, decimals), text);
    }

    void layoutErrorsNameTheLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("columns") << "layout x portrait\nband b title 10\nA | 1 | 2 | 3 | 4 | \"t\"" << "line 3";
        QTest::newRow("number") << "layout x portrait\nband b title 10\nA | 1 | two | 3 | 4 | | " << "bad number \"two\"";
        QTest::newRow("style") << "layout x portrait\nband b title 10\nA | 1 | 2 | 3 | 4 | | sparkly" << "unknown style";
        QTest::newRow("group") << "layout x landscape\nband g groupheader 10" << "needs its field";
    }
    void layoutErrorsNameTheLine() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            rpt::ParseLayout(text, QStringLiteral("test"));
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
    }

    // Every report as a PDF: its page count and US Letter page size in its orientation.
    void pdfPagesAndSize_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("mediaBox");
        QTest::newRow("savings") << "savings" << 1 << "0 0 792 612";
        QTest::newRow("summary") << "summary" << 1 << "0 0 612 792";
        QTest::newRow("payment") << "payment" << 2 << "0 0 792 612";
        QTest::newRow("worksheet") << "worksheet" << 1 << "0 0 612 792";
    }
    void pdfPagesAndSize() {
        QFETCH(QString, kind);
        QFETCH(int, pages);
        QFETCH(QString, mediaBox);
        const rpt::TDocument doc = PrepareReport(*ReportKindFromName(kind), OpenSample(3), Context());
        QCOMPARE(int(doc.Pages.size()), pages);
        const QString file = FDir.filePath(kind + QStringLiteral(".pdf"));
        QString error;
        QVERIFY2(rpt::WritePdf(doc, file, &error), qPrintable(error));
        const QByteArray pdf = ReadAll(file);
        QVERIFY(pdf.startsWith("%PDF-"));
        QCOMPARE(int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ") +
                     pdf.count("/Type /Page/")),
                 pages);
        const QRegularExpression box(QStringLiteral("/MediaBox \\[([0-9. ]+)\\]"));
        auto it = box.globalMatch(QString::fromLatin1(pdf));
        QVERIFY(it.hasNext());
        while (it.hasNext()) {
            QStringList numbers = it.next().captured(1).split(' ', Qt::SkipEmptyParts);
            for (QString& n : numbers) n = QString::number(qRound(n.toDouble()));
            QCOMPARE(numbers.join(' '), mediaBox);
        }
    }

    // A page printed on another paper or orientation than its own is scaled down to fit the
    // printable area, never up, and centred: even margins, nothing cut. On its own paper it
    // prints as laid out.
    void printedPageFitsThePaper_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("paperLandscape");
        QTest::addColumn<bool>("reportLandscape");
        QTest::addColumn<double>("leastMarginMm");  // what the printer cannot print on
        QTest::addColumn<bool>("asLaidOut");
        for (const int paper : {int(QPageSize::Letter), int(QPageSize::A4)})
            for (const bool paperLandscape : {false, true})
                for (const bool reportLandscape : {false, true})
                    QTest::addRow("%s %s, %s report", paper == QPageSize::A4 ? "A4" : "Letter",
                                  paperLandscape ? "landscape" : "portrait", reportLandscape ? "landscape" : "portrait")
                        << paper << paperLandscape << reportLandscape << 0.0
                        << (paper == QPageSize::Letter && paperLandscape == reportLandscape);
        QTest::newRow("Letter with 4 mm the printer cannot reach") << int(QPageSize::Letter) << false << false << 4.0 << true;
        QTest::newRow("Letter with 15 mm the printer cannot reach") << int(QPageSize::Letter) << true << true << 15.0 << false;
        QTest::newRow("A4 landscape, 15 mm unreachable") << int(QPageSize::A4) << true << false << 15.0 << false;
    }
    void printedPageFitsThePaper() {
        QFETCH(int, paper);
        QFETCH(bool, paperLandscape);
        QFETCH(bool, reportLandscape);
        QFETCH(double, leastMarginMm);
        QFETCH(bool, asLaidOut);
        QPageLayout layout(QPageSize(QPageSize::PageSizeId(paper)),
                           paperLandscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
        layout.setMode(QPageLayout::FullPageMode);
        layout.setMinimumMargins(QMarginsF(leastMarginMm, leastMarginMm, leastMarginMm, leastMarginMm));
        const double unitsPerMm = 96 / 25.4;
        const QRectF sheet(QPointF(0, 0), layout.fullRect(QPageLayout::Millimeter).size() * unitsPerMm);
        const QRectF printable = sheet.marginsRemoved(QMarginsF(1, 1, 1, 1) * leastMarginMm * unitsPerMm);
        rpt::TDocument doc;
        doc.Landscape = reportLandscape;
        const QSizeF content(doc.PageWidth() - 2 * rpt::kMargin, doc.PageHeight() - 2 * rpt::kMargin);

        const QRectF r = rpt::PrintedContentRect(layout, doc.PageWidth(), doc.PageHeight());
        const double eps = 0.01;
        QVERIFY2(printable.adjusted(-eps, -eps, eps, eps).contains(r), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        QVERIFY(r.left() >= rpt::kMargin - eps && r.top() >= rpt::kMargin - eps);
        QVERIFY(qAbs(r.left() - (sheet.right() - r.right())) < eps);
        QVERIFY(qAbs(r.top() - (sheet.bottom() - r.bottom())) < eps);
        const double scale = r.width() / content.width();
        QVERIFY(qAbs(r.height() / content.height() - scale) < 1e-9);
        QVERIFY(scale <= 1 + 1e-9);
        if (asLaidOut) QCOMPARE(r, QRectF(QPointF(rpt::kMargin, rpt::kMargin), content));
        else if (scale < 1) {
            // As large as the paper allows: it touches the margin on one side.
            const double margin = std::max(rpt::kMargin, leastMarginMm * unitsPerMm);
            QVERIFY(qAbs(r.left() - margin) < eps || qAbs(r.top() - margin) < eps);
        }
    }

    // The landscape savings report and a monthly report, printed on portrait paper (Letter and
    // A4): what is drawn lies within the page's content rectangle and fills its width, so nothing
    // of the right third is cut off.
    void landscapeReportPrintedPortraitIsWhole_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("paper");
        QTest::newRow("savings on Letter") << "savings" << int(QPageSize::Letter);
        QTest::newRow("savings on A4") << "savings" << int(QPageSize::A4);
        QTest::newRow("payment on A4") << "payment" << int(QPageSize::A4);
        QTest::newRow("summary on A4 landscape") << "summary" << -int(QPageSize::A4);
    }
    void landscapeReportPrintedPortraitIsWhole() {
        QFETCH(QString, kind);
        QFETCH(int, paper);
        const rpt::TDocument doc = PrepareReport(*ReportKindFromName(kind), OpenSample(3), Context());
        const QPageLayout layout(QPageSize(QPageSize::PageSizeId(std::abs(paper))),
                                 paper < 0 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
        const double dpi = 72;
        const QSizeF sheet = layout.fullRectPoints().size();  // points: 72 dots per inch
        QImage image(sheet.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            rpt::PaintPrintedPage(painter, doc, 0, layout);
        }
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 250) ink |= QRect(x, y, 1, 1);
        const QRectF target = rpt::PrintedContentRect(layout, doc.PageWidth(), doc.PageHeight());
        const QRectF targetDots(target.topLeft() * dpi / 96, target.size() * dpi / 96);
        QVERIFY2(targetDots.adjusted(-2, -2, 2, 2).contains(QRectF(ink)),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        QVERIFY2(ink.width() > targetDots.width() * 0.95, qPrintable(QString::number(ink.width())));
    }

    void pdfToUnwritableFolderFails() {
        QString error;
        QVERIFY(!rpt::WritePdf(PrepareWorksheet(Context()), FDir.filePath(QStringLiteral("no/such/folder/w.pdf")), &error));
        QVERIFY(!error.isEmpty());
    }

    // A page drawn as a picture shows the report: dark text and the shaded rows, not a blank page.
    void pageImageIsNotBlank() {
        const rpt::TDocument doc = PreparePayoffSummary(OpenSample(3), Context());
        const QImage image = rpt::RenderPage(doc, 0, 48);
        QCOMPARE(image.size(), QSize(408, 528));
        int dark = 0, shaded = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                if (qGray(c) < 100) ++dark;
                if (c == 0xFFF5F5F5) ++shaded;
            }
        QVERIFY2(dark > 500, qPrintable(QString::number(dark)));
        QVERIFY(shaded > 1000);
    }
};

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
