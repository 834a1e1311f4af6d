// Compare strategies and Export Schedules, driven as a person would: the dialog from the
// dashboard, a strategy applied through the plan settings, and the schedules saved as CSV.
#include "KelvoGuiTestUtil.h"
#include "f.Compare.h"
#include "f.DebtReduction.h"
#include "f.Plan.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace kelvotest;

class TestCompareUi : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgram> P;
    std::unique_ptr<TMessageRecorder> D;
    QTemporaryDir FOut;

    void ShowDashboard() { P->main->tcRight->setCurrentWidget(P->main->tabDebtReduction); }
    QString Tables() const {
        QString text;
        for (const char* t : {"Plan", "Debts", "tblMinPaymentsFromArray", "tblKTPaymentsFromArray"})
            for (const QVariantList& row : P->Rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t))) {
                for (const QVariant& v : row) text += v.toString() + '|';
                text += '\n';
            }
        return text;
    }

private slots:
    // A German desktop: the comparison stays English and US-formatted.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() {
        D = std::make_unique<TMessageRecorder>();
        P = std::make_unique<TProgram>();
        P->Open(3);
        ShowDashboard();
    }
    void cleanup() {
        P.reset();
        D.reset();
    }

    // The dialog shows the sample plan's strategies and, closed, leaves every table as it was.
    void dialogShowsTheStrategiesAndChangesNothing() {
        const QString before = Tables();
        QStringList strategies, months, interest;
        QString sentence;
        int debtRows = 0;
        bool avalancheEnabled = false;
        WhenShown<TfCompare>([&](TfCompare* dialog) {
            for (int r = 0; r < dialog->sgStrategies->rowCount(); ++r) {
                strategies << dialog->sgStrategies->item(r, 0)->text();
                months << dialog->sgStrategies->item(r, 2)->text();
                interest << dialog->sgStrategies->item(r, 3)->text();
            }
            sentence = dialog->lblSentence->accessibleDescription();
            debtRows = dialog->sgPayoffMonths->rowCount();
            avalancheEnabled = dialog->btnUseAvalanche->isEnabled();
            QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(fDebtReduction->btnCompare, Qt::LeftButton);
        QCOMPARE(strategies, (QStringList{"Minimum payments", "Avalanche", "Snowball", "Your own order (your plan)"}));
        QCOMPARE(months, (QStringList{"194", "88", "88", "88"}));
        QCOMPARE(interest, (QStringList{"33,888", "19,153", "19,426", "19,206"}));
        QCOMPARE(sentence, QString("Avalanche saves 273 more in interest than Snowball; both are debt-free in the same month."));
        QCOMPARE(debtRows, 6);
        QVERIFY(avalancheEnabled);
        QCOMPARE(Tables(), before);
        QCOMPARE(fPlan->cbPayoffStrategy->currentText(), QString("Custom"));
    }

    // "Use Snowball" changes the plan exactly as choosing Snowball on the plan panel does.
    void applyingAStrategyIsAChoiceOnThePlanPanel() {
        int mark = P->LogMark();
        WhenShown<TfCompare>([&](TfCompare* dialog) { QTest::mouseClick(dialog->btnUseSnowball, Qt::LeftButton); });
        QTest::mouseClick(fDebtReduction->btnCompare, Qt::LeftButton);
        const QStringList viaCompare = P->LogSince(mark);
        const QString tablesViaCompare = Tables();
        QCOMPARE(P->Value("SELECT Strategy FROM Plan").toString(), QString("Snowball"));
        QCOMPARE(fDebtReduction->lblR3C4->text(), QString("19,426"));  // the dashboard was refreshed

        P->Open(3);
        ShowDashboard();
        mark = P->LogMark();
        fPlan->cbPayoffStrategy->setCurrentIndex(fPlan->cbPayoffStrategy->findText("Snowball"));
        QCOMPARE(P->LogSince(mark), viaCompare);
        QCOMPARE(Tables(), tablesViaCompare);
    }

    void exportSchedules() {
        const QString path = FOut.filePath("sample.csv");
        QString suggested;
        const auto previous = TfMain::AskExportFileName;
        TfMain::AskExportFileName = [&](QWidget*, const QString& s) {
            suggested = s;
            return path;
        };
        QVERIFY(P->main->mbExportSchedules->isEnabled());
        P->main->mbExportSchedules->trigger();
        QVERIFY(suggested.endsWith("/Sample 3 schedules.csv"));
        QVERIFY(D->shown.isEmpty());
        const QList<QByteArray> lines = ReadAll(path).split('\n');
        QVERIFY(lines.first().startsWith("\xEF\xBB\xBFSchedule,Month,Date,Creditor,Starting balance,"));
        QCOMPARE(lines.count(), 1 + 758 + 158 + 1);  // header, rows, and the empty piece after the last line end
        // The status bar names the file written, for the eye and for a screen reader.
        const QString saved = "Schedules saved to " + QDir::toNativeSeparators(path);
        QCOMPARE(P->main->statusBar()->currentMessage(), saved);
        QCOMPARE(P->main->statusBar()->accessibleDescription(), saved);

        // An existing file is replaced only after asking: No keeps it, Yes replaces it.
        QFile::remove(path);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        P->main->statusBar()->clearMessage();
        D->answers = {mrNo};
        P->main->mbExportSchedules->trigger();
        QCOMPARE(P->main->statusBar()->currentMessage(), QString());  // nothing written, nothing claimed
        QCOMPARE(D->shown.size(), 1);
        QVERIFY(D->shown.first().text.contains("already exists"));
        QCOMPARE(ReadAll(path), QByteArray("keep me"));
        D->answers = {mrYes};
        P->main->mbExportSchedules->trigger();
        QCOMPARE(ReadAll(path).split('\n').count(), 1 + 758 + 158 + 1);
        TfMain::AskExportFileName = previous;
        D->shown.clear();
    }
};

QTEST_MAIN(TestCompareUi)
#include "tst_compare_ui.moc"
