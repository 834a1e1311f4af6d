// The debts editor driven through its widgets: adding at the strategy's place, the validation and
// the required minimum payment, editing, moving by cell and by header, deleting, the summary bar,
// and a renumbering that fails part-way.
#include "KelvoGuiTestUtil.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>

using namespace kelvotest;

namespace {

// Exact texts with the \r\n line breaks, as the message recorder captures them.
const QString kBlank = "Sorry, we can't accept a blank value.\r\nPlease enter a value and try again.";
const QString kZero =
    "Sorry, we can't accept a value of 0 (zero).\r\nPlease enter a value greater than 0 (zero) and try again.";
// The required minimum appears with two decimals, for example TooLow("45.18").
QString TooLow(const QString& m) {
    return "Sorry, that Payment is too low and cannot be used.\r\nPlease enter a value greater than or equal to " + m + ".";
}

// Fills the editor in form order as a user would, starting with the focus on the type box;
// findText returns -1 for an unknown type, which leaves the box with no selection.
void EnterDebt(const QString& type, const QString& name, const QString& apr, const QString& balance,
               const QString& payment) {
    fDebts->edDebtType->setFocus();
    fDebts->edDebtType->setCurrentIndex(fDebts->edDebtType->findText(type));
    Type(fDebts->edCreditorName, name);
    Type(fDebts->edAPR, apr);
    Type(fDebts->edBalance, balance);
    Type(fDebts->edPayment, payment);
}

// One button adds or updates, depending on the editor's mode.
void ClickAdd() { QTest::mouseClick(fDebts->btnAddUpdate, Qt::LeftButton); }

// Creditor names as the grid shows them, top to bottom.
QStringList GridNames() { return GridColumnTexts(fDebts->sgDebts, TfDebts::colCreditorName); }

// Because every rowid equals its priority, rowid order must match the grid order.
const QString kDebtsByRowid = "SELECT CreditorName FROM Debts ORDER BY rowid";

}  // namespace

// Each test gets a new message recorder and program: the recorder is created before the program
// and destroyed after it, so it covers the program's whole life.
class TestDebts : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgram> P;
    // Records each message shown (text and type) and supplies queued answers to questions.
    std::unique_ptr<TMessageRecorder> D;

    // Debts are numbered 1..n in grid order and every rowid equals its priority.
    void VerifyInvariant() {
        const auto rows = P->Rows("SELECT rowid, Priority, CreditorName FROM Debts ORDER BY Priority");
        QCOMPARE(rows.size(), fDebts->sgDebts->rowCount());
        for (int i = 0; i < rows.size(); ++i) {
            // Row i of the priority order must carry rowid i + 1, so any gap or duplicate after an
            // add, move or delete fails here.
            QCOMPARE(rows[i][0].toInt(), i + 1);
            // Priority is read back as a double and must equal the whole number i + 1.
            QCOMPARE(rows[i][1].toDouble(), double(i + 1));
            QCOMPARE(fDebts->sgDebts->item(i, TfDebts::colPriority)->text(), QString::number(i + 1));
            QCOMPARE(fDebts->sgDebts->item(i, TfDebts::colCreditorName)->text(), rows[i][2].toString());
        }
    }

private slots:
    void init() {
        D = std::make_unique<TMessageRecorder>();
        P = std::make_unique<TProgram>();
    }
    void cleanup() {
        P.reset();
        D.reset();
    }

    // A new program starts with no debts, a zero summary and the result tabs disabled; adding one
    // debt enables Debt Reduction and Reports.
    void emptyPlanShowsZeroSummaryAndDisablesResultTabs() {
        QCOMPARE(fDebts->sgDebts->rowCount(), 0);
        for (QLabel* l : {fDebts->lblBalanceValue, fDebts->lblPaymentValue, fDebts->lblCardsValue, fDebts->lblLoansValue})
            QCOMPARE(l->text(), QString("0"));
        QVERIFY(!P->main->tcRight->isTabEnabled(P->main->tcRight->indexOf(P->main->tabDebtReduction)));
        EnterDebt("Loan", "Car", "3", "5000", "200");
        ClickAdd();
        QVERIFY(P->main->tcRight->isTabEnabled(P->main->tcRight->indexOf(P->main->tabDebtReduction)));
        QVERIFY(P->main->tcRight->isTabEnabled(P->main->tcRight->indexOf(P->main->tabReports)));
    }

    void samplePlanSummaryAndFormats() {
        P->Open(3);
        // Totals are shown rounded to whole numbers with thousands separators; 4 cards plus 2
        // loans match the 6 grid rows.
        QCOMPARE(fDebts->lblBalanceValue->text(), QString("190,742"));
        QCOMPARE(fDebts->lblPaymentValue->text(), QString("2,159"));
        QCOMPARE(fDebts->lblCardsValue->text(), QString("4"));
        QCOMPARE(fDebts->lblLoansValue->text(), QString("2"));
        // A screen reader gets each figure's value with its name.
        QAccessibleInterface* balance = QAccessible::queryAccessibleInterface(fDebts->lblBalanceValue);
        QCOMPARE(balance->text(QAccessible::Name), QString("Total balance"));
        QCOMPARE(balance->text(QAccessible::Description), QString("190,742"));
        QCOMPARE(QAccessible::queryAccessibleInterface(fDebts->lblLoansValue)->text(QAccessible::Description),
                 QString("2"));
        // Sample 3 is a Custom plan: its own order, in the grid's formats.
        QCOMPARE(GridNames(), QStringList({"Mom & Dad", "Kohl's", "MasterCard", "Discover", "Visa", "My House"}));
        const int house = 5;
        QCOMPARE(fDebts->sgDebts->item(house, TfDebts::colBalance)->text(), QString("179,000.00"));
        QCOMPARE(fDebts->sgDebts->item(house, TfDebts::colPayment)->text(), QString("1,800.00"));
        QCOMPARE(fDebts->sgDebts->item(house, TfDebts::colAPR)->text(), QString("2.40"));
        QCOMPARE(fDebts->sgDebts->item(house, TfDebts::colDebtType)->text(), QString("Loan"));
        QVERIFY(fDebts->sgDebts->item(house, TfDebts::colBalance)->textAlignment() & Qt::AlignRight);
        // The rowid column stays in the grid for lookups but is hidden.
        QVERIFY(fDebts->sgDebts->isColumnHidden(TfDebts::colRowID));
        // Opening a plan leaves no row selected, so header moves do nothing until the user picks
        // one.
        QCOMPARE(GridSelectedRow(fDebts->sgDebts), -1);
        VerifyInvariant();
    }

    // Where a 25% card with a balance of 1,000 lands in plan 3 under each strategy: first under
    // Avalanche, second under Snowball, last under Custom.
    void addLandsAtItsStrategyPlace_data() {
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("Avalanche") << "Avalanche"
                                   << QStringList({"Amex", "Kohl's", "MasterCard", "Discover", "Visa", "My House", "Mom & Dad"});
        QTest::newRow("Snowball") << "Snowball"
                                  << QStringList({"Mom & Dad", "Amex", "Visa", "MasterCard", "Kohl's", "Discover", "My House"});
        QTest::newRow("Custom puts it last") << "Custom"
                                             << QStringList({"Mom & Dad", "Kohl's", "MasterCard", "Discover", "Visa", "My House", "Amex"});
    }
    void addLandsAtItsStrategyPlace() {
        QFETCH(QString, strategy);
        QFETCH(QStringList, order);
        P->Open(3);
        // Changing the strategy reorders the debts before the add.
        fPlan->cbPayoffStrategy->setCurrentText(strategy);
        // Cleared so the check below proves the add itself set the flag.
        TAppinfo::SetModified(false);
        const int mark = P->LogMark();
        // The padding around the name is stored trimmed: both the grid and the table show "Amex".
        EnterDebt("Credit Card", "  Amex  ", "25", "1000", "50");
        ClickAdd();
        QVERIFY2(D->shown.isEmpty(), qPrintable(D->Texts().join('|')));
        QCOMPARE(GridNames(), order);
        // The add renumbers the rows, so rowid order equals the new grid order.
        QCOMPARE(P->Column(kDebtsByRowid), order);
        VerifyInvariant();
        // Exactly one log line, naming the button that wrote.
        QCOMPARE(P->LogSince(mark), QStringList("fDebts --> Inside SetModifiedToTrue --> btnAddUpdate updated the database"));
        QVERIFY(TAppinfo::GetModified());
        // 190,742 + 1,000 = 191,742; the card count goes from 4 to 5.
        QCOMPARE(fDebts->lblBalanceValue->text(), QString("191,742"));
        QCOMPARE(fDebts->lblCardsValue->text(), QString("5"));
        // The editor is back in Add mode with its defaults, ready for the next debt.
        QVERIFY(fDebts->Mode() == TEditorMode::Add);
        QCOMPARE(fDebts->edCreditorName->text(), QString());
        QCOMPARE(fDebts->edDebtType->currentText(), QString("Credit Card"));
        QCOMPARE(fDebts->edPayment->value(), 0.0);
        QVERIFY(fDebts->edDebtType->hasFocus());
    }

    void requiredMinimumPayment_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("apr");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<int>("minAllowed");
        QTest::addColumn<QString>("required");  // empty: accepted
        // Rows come in pairs where possible: one cent below the required payment is refused with
        // the amount named, the amount itself is accepted; at 0% APR the floor alone decides, and
        // a 15 floor accepts 15.
        QTest::newRow("card 18% 1000, 24.99") << "Credit Card" << "18" << "1000" << "24.99" << 25 << "25.00";
        QTest::newRow("card 18% 1000, 25.00") << "Credit Card" << "18" << "1000" << "25.00" << 25 << "";
        QTest::newRow("card 19.8% 1705, 45.17") << "Credit Card" << "19.8" << "1705" << "45.17" << 25 << "45.18";
        QTest::newRow("card 19.8% 1705, 45.18") << "Credit Card" << "19.8" << "1705" << "45.18" << 25 << "";
        QTest::newRow("card 21% 3415, 93.90") << "Credit Card" << "21" << "3415" << "93.90" << 35 << "93.91";
        QTest::newRow("loan 6% 10000, 54.99") << "Loan" << "6" << "10000" << "54.99" << 25 << "55.00";
        QTest::newRow("loan 6% 10000, 55") << "Loan" << "6" << "10000" << "55" << 25 << "";
        QTest::newRow("loan 0% 500, floor wins") << "Loan" << "0" << "500" << "24.99" << 25 << "25.00";
        QTest::newRow("card 0% 800, floor wins") << "Credit Card" << "0" << "800" << "24.99" << 25 << "25.00";
        QTest::newRow("loan 0% 500, floor 15") << "Loan" << "0" << "500" << "15" << 15 << "";
        QTest::newRow("loan 0% 500, floor 35") << "Loan" << "0" << "500" << "34.99" << 35 << "35.00";
    }
    void requiredMinimumPayment() {
        QFETCH(QString, type);
        QFETCH(QString, apr);
        QFETCH(QString, balance);
        QFETCH(QString, payment);
        QFETCH(int, minAllowed);
        QFETCH(QString, required);
        // The floor for this row only; init does not reset it, so each row sets its own.
        TAppinfo::SetMinPmtAllowed(minAllowed);
        const int mark = P->LogMark();
        EnterDebt(type, "Creditor", apr, balance, payment);
        ClickAdd();
        if (required.isEmpty()) {
            QVERIFY2(D->shown.isEmpty(), qPrintable(D->Texts().join('|')));
            QCOMPARE(P->Value("SELECT COUNT(*) FROM Debts").toInt(), 1);
            QCOMPARE(P->Value("SELECT Payment FROM Debts").toDouble(), payment.toDouble());
            return;
        }
        // A refusal shows one message of type 1, stores nothing and logs nothing.
        QCOMPARE(D->Texts(), QStringList(TooLow(required)));
        QCOMPARE(D->shown.first().type, 1);
        QCOMPARE(P->Value("SELECT COUNT(*) FROM Debts").toInt(), 0);
        QCOMPARE(P->LogSince(mark), QStringList());
        // The payment is raised to the minimum, so a second click goes through.
        QCOMPARE(fDebts->edPayment->value(), required.toDouble());
        QVERIFY(fDebts->edPayment->hasFocus());
        QCOMPARE(fDebts->edCreditorName->text(), QString("Creditor"));
        ClickAdd();
        // Still one message: the second click is accepted without a new one.
        QCOMPARE(D->shown.size(), 1);
        QCOMPARE(P->Value("SELECT Payment FROM Debts").toDouble(), required.toDouble());
    }

    void validationRulesInOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The blank-name rule runs before the zero-balance rule, and a name of only spaces counts
        // as blank.
        QTest::newRow("blank name first, even with balance 0") << "" << "0" << "0" << kBlank << "edCreditorName";
        QTest::newRow("only blanks is blank") << "    " << "1000" << "50" << kBlank << "edCreditorName";
        // A zero balance is refused even when the payment is valid.
        QTest::newRow("balance 0 with a valid payment") << "Visa" << "0" << "50" << kZero << "edBalance";
    }
    void validationRulesInOrder() {
        QFETCH(QString, name);
        QFETCH(QString, balance);
        QFETCH(QString, payment);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        P->Open(3);
        const auto before = P->Rows("SELECT rowid, * FROM Debts");
        const int mark = P->LogMark();
        EnterDebt("Credit Card", name, "10", balance, payment);
        ClickAdd();
        QCOMPARE(D->Texts(), QStringList(message));
        QCOMPARE(D->shown.first().type, 1);
        // The focus moves to the field that broke the rule, named in the data row.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // The table is compared with rowids included, so even a renumbering would be caught.
        QCOMPARE(P->Rows("SELECT rowid, * FROM Debts"), before);
        QCOMPARE(P->LogSince(mark), QStringList());
        // Open leaves the plan unmodified, and a refused add keeps it that way.
        QVERIFY(!TAppinfo::GetModified());
        // The fields keep what the user typed.
        QCOMPARE(fDebts->edCreditorName->text(), name);
        QCOMPARE(fDebts->edPayment->value(), payment.toDouble());
    }

    // What is typed is stored exactly, or refused with a message naming the limit and nothing
    // written; never cut or rounded to something else.
    void typedValuesStoredOrRefused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");  // when accepted
        QTest::addColumn<QString>("message"); // when refused
        // Over-limit messages name the range; the APR limit is 60, the balance and payment limit
        // 1,000,000,000.
        const QString aprLimit = "Sorry, the annual percentage rate can't be more than 60.\r\n"
                                 "Please enter a value from 0 to 60.";
        const QString balanceLimit = "Sorry, the balance can't be more than 1,000,000,000.\r\n"
                                     "Please enter a value from 0 to 1,000,000,000.";
        // Common tail of the not-a-number and comma messages; each message appends its own upper
        // limit.
        const QString form = "\r\nPlease enter digits, with a comma only between thousands and a point before "
                             "at most 2 decimals, for example 1,234.56, from 0 to ";
        // Quotes the typed text and names the field as the user sees it, for example "monthly
        // payment".
        auto notANumber = [&](const QString& typed, const QString& name, const QString& range) {
            return "Sorry, \"" + typed + "\" is not a number we can accept for the " + name + "." + form + range + ".";
        };
        // Comma refusals always end with the 1,000,000,000 range, so this helper serves only the
        // balance and payment fields.
        auto comma = [&](const QString& typed, const QString& name) {
            return "Sorry, \"" + typed + "\" is not a number we can accept for the " + name +
                   ": a comma may only separate thousands." + form + "1,000,000,000.";
        };
        QTest::newRow("APR 19.8") << "edAPR" << "19.8" << 19.8 << "";
        QTest::newRow("APR at the limit") << "edAPR" << "60" << 60.0 << "";
        QTest::newRow("APR 1000") << "edAPR" << "1000" << 0.0 << aprLimit;
        QTest::newRow("APR 60.01") << "edAPR" << "60.01" << 0.0 << aprLimit;
        // A third decimal is refused, not rounded to 19.88.
        QTest::newRow("APR three decimals")
            << "edAPR" << "19.875" << 0.0
            << "Sorry, the annual percentage rate takes at most 2 decimals: we can't accept \"19.875\"." + form + "60.";
        QTest::newRow("balance with separators") << "edBalance" << "1,234,567.89" << 1234567.89 << "";
        QTest::newRow("balance without separators") << "edBalance" << "1234.56" << 1234.56 << "";
        // A comma that does not separate thousands may be a decimal comma: refused, never 123456.
        QTest::newRow("balance decimal comma") << "edBalance" << "1234,56" << 0.0 << comma("1234,56", "balance");
        QTest::newRow("balance 12,50") << "edBalance" << "12,50" << 0.0 << comma("12,50", "balance");
        // A point before a comma is refused as not a number.
        QTest::newRow("balance German form")
            << "edBalance" << "1.234,56" << 0.0 << notANumber("1.234,56", "balance", "1,000,000,000");
        QTest::newRow("payment decimal comma") << "edPayment" << "95,5" << 0.0 << comma("95,5", "monthly payment");
        // The limit itself is accepted and stored as 1e9; 2,000,000,000 is refused with the limit
        // message.
        QTest::newRow("balance at the limit") << "edBalance" << "1,000,000,000" << 1e9 << "";
        QTest::newRow("balance 2,000,000,000") << "edBalance" << "2,000,000,000" << 0.0 << balanceLimit;
        // Exponent notation is refused as not a number, not as over the limit.
        QTest::newRow("balance 1e308")
            << "edBalance" << "1e308" << 0.0 << notANumber("1e308", "balance", "1,000,000,000");
        QTest::newRow("balance negative")
            << "edBalance" << "-500" << 0.0
            << "Sorry, the balance can't be less than 0.\r\nPlease enter a value from 0 to 1,000,000,000.";
        QTest::newRow("payment text")
            << "edPayment" << "fifty" << 0.0 << notANumber("fifty", "monthly payment", "1,000,000,000");
        QTest::newRow("payment 99999999999")
            << "edPayment" << "99999999999" << 0.0
            << "Sorry, the monthly payment can't be more than 1,000,000,000.\r\n"
               "Please enter a value from 0 to 1,000,000,000.";
    }
    // A 0% loan with a 15 floor makes every other field valid, so only the retyped field decides
    // the outcome.
    void typedValuesStoredOrRefused() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, message);
        TAppinfo::SetMinPmtAllowed(15);
        P->Open(3);
        const auto before = P->Rows("SELECT rowid, * FROM Debts");
        EnterDebt("Loan", "Typed", "0", "5000", "500");
        // The field under test is found by its object name from the data row.
        auto* box = fDebts->findChild<TNumberBox*>(field);
        Type(box, typed);
        ClickAdd();
        if (message.isEmpty()) {
            QVERIFY2(D->Texts().isEmpty(), qPrintable(D->Texts().join('|')));
            // Maps the editor field to its table column.
            const QString column = field == "edAPR" ? "APR" : field == "edBalance" ? "Balance" : "Payment";
            QCOMPARE(P->Value("SELECT " + column + " FROM Debts WHERE CreditorName = 'Typed'").toDouble(), stored);
            return;
        }
        QCOMPARE(D->Texts(), QStringList(message));
        QCOMPARE(D->shown.first().type, 1);
        QCOMPARE(QApplication::focusWidget(), box);
        // The whole text, as typed, is selected so the next keystroke replaces it.
        QCOMPARE(box->selectedText(), typed);  // kept as typed, ready to be typed over
        QCOMPARE(P->Rows("SELECT rowid, * FROM Debts"), before);
        QVERIFY(fDebts->Mode() == TEditorMode::Add);
    }

    // A wheel turned over a field without the focus changes nothing; the field with the focus
    // still answers to it where it has values to step through.
    void wheelOverAnUnfocusedFieldChangesNothing() {
        EnterDebt("Credit Card", "Visa", "10", "5000", "500");
        fDebts->edCreditorName->setFocus();
        // One notch up and one notch down over each unfocused field, while the name field has the
        // focus.
        for (QWidget* w : QList<QWidget*>{fDebts->edDebtType, fDebts->edAPR, fDebts->edBalance, fDebts->edPayment}) {
            for (int delta : {-120, 120}) {
                QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), {}, {0, delta}, Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(w, &wheel);
            }
        }
        QCOMPARE(fDebts->edDebtType->currentText(), QString("Credit Card"));
        QCOMPARE(fDebts->edAPR->value(), 10.0);
        QCOMPARE(fDebts->edBalance->value(), 5000.0);
        QCOMPARE(fDebts->edPayment->value(), 500.0);
        QVERIFY(fDebts->edCreditorName->hasFocus());
        // Once the type box has the focus, one notch down steps it from Credit Card to the next
        // item, Loan.
        fDebts->edDebtType->setFocus();
        QWheelEvent wheel(QPointF(5, 5), fDebts->edDebtType->mapToGlobal(QPointF(5, 5)), {}, {0, -120},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(fDebts->edDebtType, &wheel);
        QCOMPARE(fDebts->edDebtType->currentText(), QString("Loan"));
    }

    void editUpdatesInPlaceAndKeepsPriority() {
        P->Open(3);  // Custom
        // Row 2 of plan 3 holds rowid 3, by the rowid-equals-priority rule.
        ClickCell(fDebts->sgDebts, 2, TfDebts::colEdit);
        QVERIFY(fDebts->Mode() == TEditorMode::Update);
        QCOMPARE(fDebts->btnAddUpdate->toolTip(), QString("Update"));
        QCOMPARE(fDebts->RowID(), 3);
        QCOMPARE(fDebts->edCreditorName->text(), QString("MasterCard"));
        QCOMPARE(fDebts->edAPR->value(), 19.8);
        QCOMPARE(fDebts->edBalance->value(), 1705.0);
        QCOMPARE(fDebts->edPayment->value(), 49.0);
        // Editing another row replaces the editor's contents.
        ClickCell(fDebts->sgDebts, 4, TfDebts::colEdit);
        QCOMPARE(fDebts->RowID(), 5);
        QCOMPARE(fDebts->edCreditorName->text(), QString("Visa"));
        Type(fDebts->edPayment, "99.5");
        // The trailing space is trimmed when stored, giving "Visa Gold".
        Type(fDebts->edCreditorName, "Visa Gold ");
        ClickAdd();
        QVERIFY2(D->shown.isEmpty(), qPrintable(D->Texts().join('|')));
        // The update keeps rowid 5 and priority 5 and adds no row.
        QCOMPARE(P->Rows("SELECT rowid, Priority, CreditorName, Payment FROM Debts WHERE rowid = 5").first(),
                 QVariantList({5, 5, "Visa Gold", 99.5}));
        QCOMPARE(P->Value("SELECT COUNT(*) FROM Debts").toInt(), 6);
        QVERIFY(fDebts->Mode() == TEditorMode::Add);
        QCOMPARE(fDebts->btnAddUpdate->toolTip(), QString("Add"));
    }

    // Cancel drops an edit in progress back to Add mode with empty fields, and writes and logs
    // nothing.
    void cancelClearsTheEditorOnly() {
        P->Open(3);
        const auto before = P->Rows("SELECT rowid, * FROM Debts");
        ClickCell(fDebts->sgDebts, 1, TfDebts::colEdit);
        const int mark = P->LogMark();
        QTest::mouseClick(fDebts->btnCancel, Qt::LeftButton);
        QVERIFY(fDebts->Mode() == TEditorMode::Add);
        QCOMPARE(fDebts->RowID(), 0);
        QCOMPARE(fDebts->edCreditorName->text(), QString());
        QCOMPARE(fDebts->edBalance->value(), 0.0);
        QCOMPARE(P->Rows("SELECT rowid, * FROM Debts"), before);
        QCOMPARE(P->LogSince(mark), QStringList());
    }

    // The creditor name takes 50 characters: a 51st typed or pasted is refused with a message
    // and the text stays as it was. A longer name from an older file is shown and loaded whole,
    // and is shortened before its debt can be updated.
    void creditorNameLimit() {
        P->Open(3);
        QLineEdit* name = fDebts->edCreditorName;
        // Exactly 50 characters: three copies of the phrase, cut at 50.
        const QString fifty = QString("Northridge Rewards ").repeated(3).left(50);
        Type(name, fifty);
        QVERIFY(D->shown.isEmpty());
        QTest::keyClick(name, Qt::Key_Y);
        // The message arrives after the keystroke has been handled, so QTRY_COMPARE keeps
        // processing events until it appears.
        QTRY_COMPARE(D->Texts(), QStringList(TdmSQLite::CreditorNameTooLong));
        QCOMPARE(D->shown.first().type, 1);
        QCOMPARE(name->text(), fifty);
        QVERIFY(name->hasFocus());

        D->shown.clear();
        Type(name, "Visa");
        // 4 + 47 = 51 characters, so the paste is refused whole and the text stays "Visa"; 46
        // characters give exactly 50 and are accepted.
        QGuiApplication::clipboard()->setText(QString(47, 'p'));
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(D->Texts(), QStringList(TdmSQLite::CreditorNameTooLong));
        QCOMPARE(name->text(), QString("Visa"));
        QGuiApplication::clipboard()->setText(QString(46, 'p'));
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(name->text(), "Visa" + QString(46, 'p'));
        // Lets any late message appear before checking that none came for the accepted paste.
        QCoreApplication::processEvents();
        QCOMPARE(D->shown.size(), 1);

        // A name of 10,000 characters stored by an older program.
        D->shown.clear();
        const QString huge(10000, 'M');
        // Written straight through the store's connection, bypassing the editor's limit.
        TSqlQuery q(P->store->conSQLite);
        q.SetSQL("UPDATE Debts SET CreditorName = :n WHERE rowid = 3");
        q.Bind(":n", huge);
        q.ExecSQL();
        fDebts->ShowDebtsInOrder();
        // The grid shows all 10,000 characters, and Edit loads them whole.
        QCOMPARE(GridCellValue(fDebts->sgDebts, 2, TfDebts::colCreditorName), huge);
        ClickCell(fDebts->sgDebts, 2, TfDebts::colEdit);
        QCOMPARE(name->text(), huge);
        Type(fDebts->edPayment, "60");
        const auto before = P->Rows("SELECT rowid, * FROM Debts");
        ClickAdd();
        // The update is refused with the same message as for typing, the focus moves to the name
        // and the editor stays in Update mode.
        QCOMPARE(D->Texts(), QStringList(TdmSQLite::CreditorNameTooLong));
        QCOMPARE(QApplication::focusWidget(), name);
        QCOMPARE(P->Rows("SELECT rowid, * FROM Debts"), before);
        QVERIFY(fDebts->Mode() == TEditorMode::Update);
        // Shortening it says nothing until it fits, then the update goes through.
        D->shown.clear();
        name->setFocus();
        name->end(false);
        // Three backspaces leave 9,997 characters, still too long, yet no message appears.
        for (int i = 0; i < 3; ++i) QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(name->text(), QString(9997, 'M'));
        // From position 50 the remaining 9,997 − 50 = 9,947 characters are selected and deleted,
        // leaving exactly 50.
        name->setSelection(50, 9947);
        QTest::keyClick(name, Qt::Key_Delete);
        QCOMPARE(name->text(), QString(50, 'M'));
        QCoreApplication::processEvents();
        QVERIFY(D->shown.isEmpty());
        ClickAdd();
        QVERIFY2(D->shown.isEmpty(), qPrintable(D->Texts().join('|')));
        QCOMPARE(P->Value("SELECT CreditorName FROM Debts WHERE rowid = 3").toString(), QString(50, 'M'));
        QCOMPARE(P->Value("SELECT Payment FROM Debts WHERE rowid = 3").toDouble(), 60.0);
    }

    void moveByCell_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("order");  // empty: nothing happens
        QTest::addColumn<int>("selected");
        // Against the Avalanche order Kohl's, MasterCard, Discover, Visa, My House, Mom & Dad:
        // Discover at row 2 goes up past MasterCard, and the selection follows it to row 1.
        QTest::newRow("row 2 up") << 2 << int(TfDebts::colMoveUp)
                                  << QStringList({"Kohl's", "Discover", "MasterCard", "Visa", "My House", "Mom & Dad"}) << 1;
        QTest::newRow("row 1 up to the top") << 1 << int(TfDebts::colMoveUp)
                                  << QStringList({"MasterCard", "Kohl's", "Discover", "Visa", "My House", "Mom & Dad"}) << 0;
        QTest::newRow("row 4 down to the bottom") << 4 << int(TfDebts::colMoveDown)
                                  << QStringList({"Kohl's", "MasterCard", "Discover", "Visa", "Mom & Dad", "My House"}) << 5;
        // Moving the first row up or the last row down changes nothing and selects nothing (-1).
        QTest::newRow("first row up") << 0 << int(TfDebts::colMoveUp) << QStringList() << -1;
        QTest::newRow("last row down") << 5 << int(TfDebts::colMoveDown) << QStringList() << -1;
    }
    void moveByCell() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QStringList, order);
        QFETCH(int, selected);
        P->Open(3);
        fPlan->cbPayoffStrategy->setCurrentText("Avalanche");
        P->main->tcRight->setCurrentIndex(0);
        TAppinfo::SetModified(false);
        const QStringList before = GridNames();
        const int mark = P->LogMark();
        ClickCell(fDebts->sgDebts, row, column);
        // A move that does nothing also leaves the strategy, the order clause, the log and the
        // modified flag as they were.
        if (order.isEmpty()) {
            QCOMPARE(GridNames(), before);
            QCOMPARE(P->LogSince(mark), QStringList());
            QCOMPARE(fPlan->cbPayoffStrategy->currentText(), QString("Avalanche"));
            QCOMPARE(TAppinfo::OrderBy, QString("Avalanche DESC"));
            QVERIFY(!TAppinfo::GetModified());
            return;
        }
        QCOMPARE(GridNames(), order);
        QCOMPARE(P->Column(kDebtsByRowid), order);
        VerifyInvariant();
        QCOMPARE(GridSelectedRow(fDebts->sgDebts), selected);
        // The current cell stays on the clicked move column, so repeated keyboard moves keep
        // working.
        QCOMPARE(fDebts->sgDebts->currentColumn(), column);
        // The first move switches the plan to its own order.
        QCOMPARE(fPlan->cbPayoffStrategy->currentText(), QString("Custom"));
        // Under Custom the payoff order is read by Priority, and the plan row stores the new
        // strategy.
        QCOMPARE(TAppinfo::OrderBy, QString("Priority"));
        QCOMPARE(P->Value("SELECT Strategy FROM Plan").toString(), QString("Custom"));
        // The log names the column that was clicked as the sender.
        const QString sender = column == TfDebts::colMoveUp ? "colMoveUp" : "colMoveDown";
        QCOMPARE(P->LogSince(mark).last(), "fDebts --> Inside SetModifiedToTrue --> " + sender + " updated the database");
        QVERIFY(TAppinfo::GetModified());
    }

    // One move click under Avalanche switches to Custom and swaps two debts with one write of
    // the plan row, one rewrite of the debts and one load of the grid (counted by SQLite itself).
    void moveClickWritesTheDebtsOnce() {
        P->Open(3);
        fPlan->cbPayoffStrategy->setCurrentText("Avalanche");
        P->main->tcRight->setCurrentIndex(0);
        QStringList statements;
        // Collects every statement with whitespace collapsed, so the patterns below can anchor at
        // the start.
        P->store->conSQLite.SetTrace([&](const QString& sql) { statements << sql.simplified(); });
        ClickCell(fDebts->sgDebts, 2, TfDebts::colMoveUp);
        P->store->conSQLite.SetTrace({});
        const auto matching = [&](const QString& pattern) {
            return statements.filter(QRegularExpression(pattern)).size();
        };
        // Exactly two writes to Debts: the one DELETE and one more statement, with no per-row
        // updates.
        QCOMPARE(matching("^(INSERT INTO|UPDATE|DELETE FROM) Debts\\b"), 2);
        QCOMPARE(matching("^DELETE FROM Debts\\b"), 1);
        QCOMPARE(matching("^UPDATE Plan\\b"), 1);
        // The grid is loaded once, by its SELECT on rowid, Priority, DebtType and CreditorName.
        QCOMPARE(matching("^SELECT rowid, Priority, DebtType, CreditorName"), 1);
        QCOMPARE(GridNames(), QStringList({"Kohl's", "Discover", "MasterCard", "Visa", "My House", "Mom & Dad"}));
        QCOMPARE(fPlan->cbPayoffStrategy->currentText(), QString("Custom"));
    }

    // The editor alone on a plan store, without the main window: it stores, shows and announces.
    void editorStandsAlone() {
        QTemporaryDir dir;
        TdmSQLite store(CopyTemplateDb(dir));
        store.CopyPlanFromHist(2);  // Avalanche: Kohl's, MasterCard, Discover, Visa, Mom & Dad
        TAppinfo::OrderBy = "Avalanche DESC";
        // The editor works on the store alone; the order clause it reads is kept up to date by the
        // connection just below.
        TfDebts alone(store);
        // The payoff order follows the stored strategy, as the main window keeps it.
        connect(&store, &TdmSQLite::Changed, this, [&store] { TAppinfo::OrderBy = OrderByForStrategy(store.StoredStrategy()); });
        QStringList log;
        QList<int> shown;
        int switched = 0;
        connect(&alone, &TfDebts::LogLine, this, [&](const QString& line) { log << line; });
        connect(&alone, &TfDebts::DebtsShown, this, [&](int rows) { shown << rows; });
        connect(&alone, &TfDebts::StrategySwitchedToCustom, this, [&] { ++switched; });
        // FormCreate is called explicitly here before the screen is shown.
        alone.FormCreate();
        alone.resize(900, 400);
        alone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&alone));
        // Showing the screen loads the grid once, with all 5 debts.
        QCOMPARE(shown, QList<int>{5});
        // Moving MasterCard up from row 1 switches the plan to Custom once and reloads the grid
        // once more.
        ClickCell(alone.sgDebts, 1, TfDebts::colMoveUp);
        QCOMPARE(switched, 1);
        QCOMPARE(shown, (QList<int>{5, 5}));
        QCOMPARE(log, QStringList("fDebts --> Inside SetModifiedToTrue --> colMoveUp updated the database"));
        QCOMPARE(GridColumnTexts(alone.sgDebts, TfDebts::colCreditorName).first(), QString("MasterCard"));
        QCOMPARE(Value(store.conSQLite, "SELECT Strategy FROM Plan").toString(), QString("Custom"));
        QVERIFY(D->shown.isEmpty());
        // The screen is destroyed while shown: as its window closes, the grid's header still
        // announces new geometries, which must not reach the screen's own part, already gone.
    }

    void repeatedHeaderClicksKeepMovingTheSelectedDebt() {
        P->Open(3);  // Custom: Mom & Dad, Kohl's, MasterCard, Discover, Visa, My House
        QHeaderView* header = fDebts->sgDebts->horizontalHeader();
        // Clicks the middle of a header section in viewport coordinates.
        auto clickHeader = [&](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                     header->height() / 2));
        };
        // Nothing selected: header clicks do nothing.
        clickHeader(TfDebts::colMoveDown);
        QCOMPARE(GridNames().first(), QString("Mom & Dad"));

        // Selecting Mom & Dad at row 0 gives the header moves a debt to act on.
        ClickCell(fDebts->sgDebts, 0, TfDebts::colCreditorName);
        const int mark = P->LogMark();
        // Three moves down take Mom & Dad from row 0 to row 3, and the selection follows it each
        // time.
        clickHeader(TfDebts::colMoveDown);
        clickHeader(TfDebts::colMoveDown);
        clickHeader(TfDebts::colMoveDown);
        QCOMPARE(GridNames(), QStringList({"Kohl's", "MasterCard", "Discover", "Mom & Dad", "Visa", "My House"}));
        QCOMPARE(GridSelectedRow(fDebts->sgDebts), 3);
        clickHeader(TfDebts::colMoveUp);
        QCOMPARE(GridNames(), QStringList({"Kohl's", "MasterCard", "Mom & Dad", "Discover", "Visa", "My House"}));
        // Exactly three move-down writes are logged since the mark.
        QCOMPARE(P->LogSince(mark).count("fDebts --> Inside SetModifiedToTrue --> colMoveDown updated the database"), 3);
        // Other headers never sort or move.
        clickHeader(TfDebts::colBalance);
        clickHeader(TfDebts::colCreditorName);
        QCOMPARE(GridNames(), QStringList({"Kohl's", "MasterCard", "Mom & Dad", "Discover", "Visa", "My House"}));
        VerifyInvariant();
        // At the bottom a further move down does nothing.
        ClickCell(fDebts->sgDebts, 5, TfDebts::colCreditorName);
        clickHeader(TfDebts::colMoveDown);
        QCOMPARE(GridNames().last(), QString("My House"));
    }

    void movesByKeyboard() {
        P->Open(3);
        fDebts->sgDebts->setFocus();
        // Space on the move-up cell of row 3 (Discover) moves it up twice, from 3 to 1, with the
        // selection following.
        fDebts->sgDebts->setCurrentCell(3, TfDebts::colMoveUp);
        QTest::keyClick(fDebts->sgDebts, Qt::Key_Space);
        QTest::keyClick(fDebts->sgDebts, Qt::Key_Space);
        QCOMPARE(GridNames(), QStringList({"Mom & Dad", "Discover", "Kohl's", "MasterCard", "Visa", "My House"}));
        QCOMPARE(GridSelectedRow(fDebts->sgDebts), 1);
    }

    void deleteFlow_data() {
        QTest::addColumn<int>("answer");
        // The answer given to the delete confirmation.
        QTest::newRow("no") << mrNo;
        QTest::newRow("yes") << mrYes;
    }
    void deleteFlow() {
        QFETCH(int, answer);
        P->Open(3);
        // Starting an edit first shows that the confirmation clears the editor whichever answer is
        // given.
        ClickCell(fDebts->sgDebts, 4, TfDebts::colEdit);  // an edit in progress is abandoned either way
        TAppinfo::SetModified(false);
        const int mark = P->LogMark();
        D->answers = {answer};
        // Row 1 of plan 3 is Kohl's.
        ClickCell(fDebts->sgDebts, 1, TfDebts::colDelete);
        QCOMPARE(D->shown.size(), 1);
        // The confirmation is a type 0 message, while refusals are type 1.
        QCOMPARE(D->shown.first().type, 0);
        QVERIFY(fDebts->Mode() == TEditorMode::Add);
        QCOMPARE(fDebts->edCreditorName->text(), QString());
        if (answer == mrNo) {
            QCOMPARE(P->Value("SELECT COUNT(*) FROM Debts").toInt(), 6);
            QCOMPARE(P->LogSince(mark), QStringList());
            QVERIFY(!TAppinfo::GetModified());
            return;
        }
        const QStringList rest = {"Mom & Dad", "MasterCard", "Discover", "Visa", "My House"};
        QCOMPARE(GridNames(), rest);
        QCOMPARE(P->Column(kDebtsByRowid), rest);
        VerifyInvariant();
        QCOMPARE(P->LogSince(mark), QStringList("fDebts --> Inside SetModifiedToTrue --> colDelete updated the database"));
        // The displayed total falls from 190,742 to 187,327, a drop of 3,415.
        QCOMPARE(fDebts->lblBalanceValue->text(), QString("187,327"));
    }

    void strategyChangeDuringEditAbandonsIt() {
        P->Open(3);
        ClickCell(fDebts->sgDebts, 2, TfDebts::colEdit);
        // Changing the strategy mid-edit drops the edit (RowID back to 0) and shows the debts in
        // Avalanche order.
        fPlan->cbPayoffStrategy->setCurrentText("Avalanche");
        QVERIFY(fDebts->Mode() == TEditorMode::Add);
        QCOMPARE(fDebts->RowID(), 0);
        QCOMPARE(GridNames(), QStringList({"Kohl's", "MasterCard", "Discover", "Visa", "My House", "Mom & Dad"}));
        VerifyInvariant();
        // And back to Custom keeps the Avalanche order as the user's own.
        fPlan->cbPayoffStrategy->setCurrentText("Custom");
        QCOMPARE(GridNames(), QStringList({"Kohl's", "MasterCard", "Discover", "Visa", "My House", "Mom & Dad"}));
    }

    void columnWidthRules_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("dragTo");
        QTest::addColumn<int>("width");
        // Each data row drags a section to a width and expects the clamped result: type between 94
        // and 120, creditor at least 150, APR, priority and move columns held at 52, 56 and 20,
        // balance free inside its range.
        QTest::newRow("type wider") << int(TfDebts::colDebtType) << 300 << 120;
        QTest::newRow("type narrower") << int(TfDebts::colDebtType) << 50 << 94;
        QTest::newRow("creditor narrower") << int(TfDebts::colCreditorName) << 100 << 150;
        QTest::newRow("APR") << int(TfDebts::colAPR) << 90 << 52;
        QTest::newRow("priority") << int(TfDebts::colPriority) << 10 << 56;
        QTest::newRow("balance inside range") << int(TfDebts::colBalance) << 100 << 100;
        QTest::newRow("move up") << int(TfDebts::colMoveUp) << 40 << 20;
    }
    void columnWidthRules() {
        QFETCH(int, column);
        QFETCH(int, dragTo);
        QFETCH(int, width);
        // Resizing through the header runs the same width rules a drag would.
        fDebts->sgDebts->horizontalHeader()->resizeSection(column, dragTo);
        QCOMPARE(fDebts->sgDebts->columnWidth(column), width);
    }

    // The renumbering empties Debts before writing it back; a statement that fails after that
    // must leave every debt where it was.
    void failedRenumberingLosesNoDebt() {
        P->Open(3);
        const auto before = P->Rows("SELECT rowid, * FROM Debts ORDER BY rowid");
        // A temporary trigger aborts every insert into Debts, so the renumbering fails after it
        // has emptied the table.
        P->store->conSQLite.ExecSQL(
            "CREATE TEMP TRIGGER fail_insert BEFORE INSERT ON main.Debts BEGIN SELECT RAISE(ABORT, 'injected'); END;");
        // The failure reaches the caller as ESqlError, and afterwards every row is back with its
        // rowid.
        QVERIFY_THROWS_EXCEPTION(ESqlError, fDebts->RefreshDebtGridWithData());
        QCOMPARE(P->Rows("SELECT rowid, * FROM Debts ORDER BY rowid"), before);

        // Through the Add button: the error is reported, nothing is stored, the entry is kept.
        D->shown.clear();
        EnterDebt("Credit Card", "Amex", "25", "1000", "50");
        ClickAdd();
        QCOMPARE(D->shown.size(), 1);
        // The message carries the trigger's own text.
        QVERIFY(D->shown.first().text.contains("injected"));
        QCOMPARE(P->Rows("SELECT rowid, * FROM Debts ORDER BY rowid"), before);
        QCOMPARE(fDebts->edCreditorName->text(), QString("Amex"));
        QCOMPARE(fDebts->edPayment->value(), 50.0);

        // A move under Avalanche: neither the half-way priority nor the switch to Custom stays.
        P->store->conSQLite.ExecSQL("DROP TRIGGER temp.fail_insert;");
        fPlan->cbPayoffStrategy->setCurrentText("Avalanche");
        const auto avalanche = P->Rows("SELECT rowid, * FROM Debts ORDER BY rowid");
        P->store->conSQLite.ExecSQL(
            "CREATE TEMP TRIGGER fail_insert BEFORE INSERT ON main.Debts BEGIN SELECT RAISE(ABORT, 'injected'); END;");
        D->shown.clear();
        ClickCell(fDebts->sgDebts, 2, TfDebts::colMoveUp);
        QCOMPARE(D->shown.size(), 1);
        QVERIFY(D->shown.first().text.contains("injected"));
        QCOMPARE(P->Rows("SELECT rowid, * FROM Debts ORDER BY rowid"), avalanche);
        // Both the swapped priorities and the switch to Custom are undone.
        QCOMPARE(P->Value("SELECT Strategy FROM Plan").toString(), QString("Avalanche"));

        // Once the fault is gone the entry goes through (the move has cleared the editor).
        P->store->conSQLite.ExecSQL("DROP TRIGGER temp.fail_insert;");
        EnterDebt("Credit Card", "Amex", "25", "1000", "50");
        ClickAdd();
        // With the fault gone, Amex is added as the seventh debt and numbering stays contiguous.
        QCOMPARE(P->Value("SELECT COUNT(*) FROM Debts").toInt(), 7);
        VerifyInvariant();
    }

    void labelsFollowTheTheme() {
        // Theme 1 is checked first, then theme 0; after each change every label's style sheet must
        // contain the label colour for that theme.
        for (int theme : {1, 0}) {
            TAppinfo::ThemeStyle = quint8(theme);
            fDebts->MakeThemeAdjustments();
            for (QLabel* l : {fDebts->Label1, fDebts->Label2, fDebts->Label3, fDebts->Label4, fDebts->Label5})
                QVERIFY2(l->styleSheet().contains(QColor::fromRgba(TAppinfo::GetLabelFontColor()).name()), qPrintable(l->objectName()));
        }
    }
};

KELVO_TEST_MAIN(TestDebts)
#include "tst_debts.moc"
