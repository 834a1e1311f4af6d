// The engine's screen: its buttons run the entry operations on the open plan, its fields and
// log show what the engine did, and its figures reach TAppinfo and the result tables.
#include "KelvoSqlTestUtil.h"
#include "KelvoTestUtil.h"
#include "dm.SQLite.h"
#include "f.PaymentRec.h"
#include "u.EngineOps.h"
#include "u.AppInfo.h"
#include "u.Messages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

using kelvotest::Value;

// QString::split keeps empty parts, so an empty memo yields one empty string rather than an empty
// list; tests that expect an empty log check toPlainText() instead.
QStringList MemoLines(const TfPaymentRec& form) {
    return form.Memo1->toPlainText().split('\n');
}

}  // namespace

// Each test gets a fresh copy of the template database with sample plan 3 loaded, an engine on
// that store's connection and a shown panel driven by that engine; the message responder set once
// in initTestCase records every message instead of showing it.
class TestPaymentRec : public QObject {
    Q_OBJECT

    QTemporaryDir FHome;
    QTemporaryDir FDir;
    std::unique_ptr<TdmSQLite> FStore;
    std::unique_ptr<TEngineOps> FEngine;
    std::unique_ptr<TfPaymentRec> FForm;
    // Text and type of every message passed to the responder since the last init; tests that
    // expect no message check it is empty.
    QList<QPair<QString, int>> FMessages;
    // The engine and the test's own queries share this one connection, so Value reads exactly what
    // the buttons wrote.
    TSqlConnection& Con() { return FStore->conSQLite; }

    // A real mouse click rather than a direct call, so focus handling and the clicked signal run
    // as for a user; minimumAndKelvoButtons checks the button does not keep the focus afterwards.
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

private slots:
    void initTestCase() {
        kelvotest::IsolateHome(FHome);
        // The panel reads the same on a German desktop: points before decimals, US dates.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Every message is answered with mrOk, so no dialog ever waits for input during a test.
        SetMsgResponder([this](const QString& text, int type, TMsgButtons) {
            FMessages << qMakePair(text, type);
            return mrOk;
        });
    }

    // The panel is dropped before the store, since it reaches the store's connection through the
    // engine.
    void init() {
        FForm.reset();
        FStore.reset();
        FStore = std::make_unique<TdmSQLite>(kelvotest::CopyTemplateDb(FDir));
        FStore->CopyPlanFromHist(3);
        FEngine = std::make_unique<TEngineOps>(Con());
        FForm = std::make_unique<TfPaymentRec>(*FEngine);
        FForm->resize(900, 600);
        FForm->show();
        // The panel only shows its log once it is on screen (see hiddenPanelShowsItsLogWhenShown),
        // so every test waits for exposure before clicking.
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
        // Messages raised while building the panel are cleared so each test sees only its own.
        FMessages.clear();
        // The floor is a static preference that minimumAndKelvoButtons raises to 35, so it is put
        // back to 25 for every test.
        TAppinfo::MinPmtAllowed = 25;
    }
    // Torn down in reverse order of construction: panel, then the engine it uses, then the store
    // whose connection the engine holds.
    void cleanup() {
        FForm.reset();
        FEngine.reset();
        FStore.reset();
    }

    // The panel is found by object name and caption, and each of Edit1 to Edit7 must be
    // right-aligned.
    void panelControls() {
        const QList<QPair<const char*, QString>> buttons{{"btnMinimumPayments", "Minimum Payments"},
                                                         {"btnKelvoPayments", "Kelvo Payments"},
                                                         {"btnNoPledgeMoney", "No Pledge Money"},
                                                         {"btnGoalpost", "Goalpost"},
                                                         {"Button2", "Clear Memo"}};
        for (const auto& [name, caption] : buttons) {
            auto* b = FForm->findChild<QPushButton*>(name);
            QVERIFY2(b, name);
            QCOMPARE(b->text(), caption);
        }
        for (int i = 1; i <= 7; ++i) {
            auto* e = FForm->findChild<QLineEdit*>(QString("Edit%1").arg(i));
            QVERIFY(e);
            QVERIFY(e->alignment() & Qt::AlignRight);
        }
        QVERIFY(FForm->findChild<QPlainTextEdit*>("Memo1"));
    }

    void minimumAndKelvoButtons() {
        Click(FForm->btnMinimumPayments);
        QCOMPARE(Value(Con(), "SELECT MAX(PmtNumber) FROM tblMinPaymentsFromArray").toInt(), 194);
        QStringList lines = MemoLines(*FForm);
        QCOMPARE(lines.first(), QString("High = 499"));
        QVERIFY(lines.last().startsWith("SQL INSERT using ArrayDML "));
        const int minLines = lines.size();

        Click(FForm->btnKelvoPayments);
        QCOMPARE(Value(Con(), "SELECT COUNT(*) FROM tblKTPaymentsFromArray").toInt(), 158);
        lines = MemoLines(*FForm);
        // One initialisation line, eleven lines for each of the 158 Kelvo payments and three
        // closing lines, all appended after the minimum-payment log.
        QCOMPARE(lines.size(),
                 minLines + 1 + 158 * 11 + 3);  // the Kelvo lines follow, nothing cleared
        QCOMPARE(lines.at(minLines), QString("Initialize PmtPlan.NumMonths: 0"));
        QVERIFY(!FForm->btnKelvoPayments->hasFocus());
        QCOMPARE(FForm->Edit1->text(), QString("6"));
        QCOMPARE(FForm->Edit2->text(), QString("232"));
        QCOMPARE(FForm->Edit3->text(), QString("Immediate"));
        QCOMPARE(FForm->Edit4->text(), QString("6/1/2025"));
        QCOMPARE(FForm->Edit5->text(), QString("190742"));
        QCOMPARE(FForm->Edit6->text(), QString("2159"));
        QCOMPARE(FForm->Edit7->text(), QString("Custom"));

        Click(FForm->Button2);
        QVERIFY(FForm->Memo1->toPlainText().isEmpty());

        // The floor comes from the preferences.
        TAppinfo::MinPmtAllowed = 35;
        Click(FForm->btnMinimumPayments);
        QVERIFY(Value(Con(), "SELECT MAX(PmtNumber) FROM tblMinPaymentsFromArray").toInt() < 194);
    }

    void goalpostAndNoPledgeButtons() {
        // With 60 goalpost months and no pledge, the engine searches for the pledge: 25 loops find
        // 1212, and the schedule ends at payment 60.
        TAppinfo::GoalpostMonths = 60;
        TAppinfo::GoalpostPledgeMoney = 0;
        Click(FForm->btnGoalpost);
        QCOMPARE(TAppinfo::GoalpostPledgeMoney, 1212.0);
        QCOMPARE(Value(Con(), "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray").toInt(), 60);
        QStringList lines = MemoLines(*FForm);
        // The three lines just before the final line of the log.
        QCOMPARE(lines.mid(lines.size() - 4, 3),
                 (QStringList{"LoopCount: 25", "Pledge Money: 1212", "Number of Months: 60"}));

        // Without pledge money the schedule runs 99 months; the log ends with the pledge that
        // would pay everything off in one month.
        Click(FForm->btnNoPledgeMoney);
        lines = MemoLines(*FForm);
        QCOMPARE(lines.last(), QString("Pledge needed for 1 month payoff: 189111"));
        QCOMPARE(Value(Con(), "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray").toInt(), 99);

        QCOMPARE(FEngine->KelvoMonthsNoPledgeMoney(), 99);
        QCOMPARE(FEngine->KelvoStartDate(), QDate(2025, 6, 1));
        QVERIFY(FMessages.isEmpty());
    }

    void initializeControls() {
        FForm->InitializeControls();
        const QString hyphens(49, '-');
        QStringList lines = MemoLines(*FForm);
        // The log opens with the title framed by two lines of 49 hyphens.
        QCOMPARE(lines.mid(0, 3), (QStringList{hyphens, "Initialize Controls", hyphens}));
        QCOMPARE(lines.at(lines.size() - 2), QString("Number Months with 232 Pledge Money = 88"));
        QVERIFY(FMessages.isEmpty());

        // After the plan is emptied only the header is logged, and one message of type 2 reports
        // that there are no debts.
        FStore->InitializeNewPlan();
        FForm->InitializeControls();
        QCOMPARE(MemoLines(*FForm), (QStringList{hyphens, "Initialize Controls", hyphens}));
        QCOMPARE(FMessages.size(), 1);
        QCOMPARE(FMessages.front().first,
                 QString("There are no debts included in the current payment plan."));
        QCOMPARE(FMessages.front().second, 2);
    }

    // A panel that is never shown still fills its fields at once when its handler is called
    // directly, but its log only appears once it is shown.
    void hiddenPanelShowsItsLogWhenShown() {
        // A second engine on the same connection, separate from FEngine.
        TEngineOps engine(Con());
        TfPaymentRec hidden(engine);
        hidden.btnKelvoPaymentsClick();
        QVERIFY(hidden.Memo1->toPlainText().isEmpty());
        QCOMPARE(hidden.Edit1->text(), QString("6"));
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden));
        QCOMPARE(MemoLines(hidden).size(), 1 + 158 * 11 + 3);
    }

    // The dashboard runs both schedules through the engine service the panel observes: the
    // panel's fields and log show those runs as if its own buttons had been pressed.
    void runsOfOtherScreensReachThePanel() {
        Click(FForm->btnMinimumPayments);
        Click(FForm->btnKelvoPayments);
        const QString byButtons = FForm->Memo1->toPlainText();
        // Cleared so the comparison below sees only the runs started on the engine directly.
        FForm->ClearMemo();
        // The floor comes from the same preference the button uses, 25 after init.
        FEngine->MinimumPayments(TAppinfo::GetMinPmtAllowed());
        FEngine->KelvoPayments();
        // Timings differ from run to run; everything else is the same.
        const QRegularExpression timing("\\d+ (ms|miliseconds)");
        // Copies are made because QString::replace changes the string it is called on.
        QCOMPARE(QString(FForm->Memo1->toPlainText()).replace(timing, "#"), QString(byButtons).replace(timing, "#"));
        QCOMPARE(FForm->Edit1->text(), QString("6"));
    }
};

QTEST_MAIN(TestPaymentRec)
#include "tst_paymentrec.moc"
