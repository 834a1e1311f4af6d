// The one-off payments editor driven through its widgets: the refusal of 0, adding, editing and
// deleting, the grid in date order, dates that come back as they were stored, and the log lines
// of each editor reset.
#include "KelvoGuiTestUtil.h"
#include "u.Clock.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>

using namespace kelvotest;

namespace {

// The exact refusal text for a 0 amount, with its two lines joined by \r\n.
const QString kZero =
    "Sorry, we can't accept a value of 0 (zero).\r\nPlease enter a value greater than 0 (zero) and try again.";

// An editor reset writes three log lines in this order: the rowid, the date in M/d/yyyy without
// leading zeros, and the amount. The defaults 0 and 0 describe the empty Add-mode editor; loading
// row 1 with 500 on 30 March 2026, for example, gives rowid 1, 3/30/2026 and 500.
QStringList ResetLines(const QDate& date, const QString& rowid = "0", const QString& amount = "0") {
    return {"fOneOffs --> FRowID set to " + rowid,
            "fOneOffs --> DateEdit1.Date set to " + date.toString("M/d/yyyy"),
            "fOneOffs --> NumberBox1.Value set to " + amount};
}

// The date is typed before the amount, matching the field order. Nothing is checked until
// ClickAdd.
void EnterPayment(const QString& date, const QString& amount) {
    Type(fOneoffs->dtOneOffDate, date);
    Type(fOneoffs->nbOneOffAmount, amount);
}

// The same button adds in Add mode and updates in Update mode.
void ClickAdd() { QTest::mouseClick(fOneoffs->btnAddUpdate, Qt::LeftButton); }

// Payments on the same date come out in rowid order, which the sameDate test relies on: 500 before
// 250.
const QString kRows = "SELECT rowid, OneOffDate, OneOffPayment FROM OneOffPayments ORDER BY OneOffDate, rowid";

}  // namespace

// The recorder is created before the program and destroyed after it, so it is in place for every
// message the program shows during a test.
class TestOneoffs : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgram> P;
    // The recorder holds the shown messages with their types, plus a queue of answers for
    // questions.
    std::unique_ptr<TMessageRecorder> D;

private slots:
    // Each test starts from a new program. Tests that do not call Open begin with an empty
    // OneOffPayments table.
    void init() {
        D = std::make_unique<TMessageRecorder>();
        P = std::make_unique<TProgram>();
    }
    void cleanup() {
        // The clock's day is cleared before the program goes, undoing SetToday from
        // defaultDateFollowsTheClock.
        TClock::SetToday(QDate());
        P.reset();
        D.reset();
    }

    // The plan opened by Open(3) holds two payments of 500, on 03/30/2026 and 03/30/2027, as these
    // checks expect.
    void samplePlanInDateOrder() {
        P->Open(3);
        // Whole amounts show without decimals, so 500 rather than 500.00.
        QCOMPARE(GridColumnTexts(fOneoffs->sgPayments, TfOneoffs::colStartDate), QStringList({"03/30/2026", "03/30/2027"}));
        QCOMPARE(GridColumnTexts(fOneoffs->sgPayments, TfOneoffs::colAmount), QStringList({"500", "500"}));
        QVERIFY(fOneoffs->sgPayments->isColumnHidden(TfOneoffs::colRowID));
        QCOMPARE(GridSelectedRow(fOneoffs->sgPayments), -1);
        QCOMPARE(fOneoffs->lblTitle->text(), QString("One-Off Payments"));
    }

    void zeroIsRefused() {
        const int mark = P->LogMark();
        EnterPayment("03/30/2026", "0");
        ClickAdd();
        // A 0 amount gives exactly one message, and it is a type 1 message.
        QCOMPARE(D->Texts(), QStringList(kZero));
        QCOMPARE(D->shown.first().type, 1);
        // Focus goes back to the amount field, so the user can correct the entry at once.
        QVERIFY(fOneoffs->nbOneOffAmount->hasFocus());
        QCOMPARE(P->Value("SELECT COUNT(*) FROM OneOffPayments").toInt(), 0);
        QCOMPARE(P->LogSince(mark), QStringList());
        // The typed date stays in the field after the refusal.
        QCOMPARE(fOneoffs->dtOneOffDate->date(), QDate(2026, 3, 30));
    }

    // The two sample rows take rowids 1 and 2, so the new payment gets rowid 3, and its January
    // date sorts it first.
    void addWhileTheDashboardIsShown() {
        P->Open(3);
        // The debt-reduction tab is made current before adding, and it must still be current
        // afterwards.
        P->main->tcRight->setCurrentWidget(P->main->tabDebtReduction);
        TAppinfo::SetModified(false);
        const int mark = P->LogMark();
        EnterPayment("01/15/2026", "1,250");
        ClickAdd();
        QVERIFY2(D->shown.isEmpty(), qPrintable(D->Texts().join('|')));
        // 1,250 is stored as the integer 1250 and the date as ISO text.
        QCOMPARE(P->Rows(kRows).first(), QVariantList({3, "2026-01-15", 1250}));
        QCOMPARE(GridColumnTexts(fOneoffs->sgPayments, TfOneoffs::colStartDate),
                 QStringList({"01/15/2026", "03/30/2026", "03/30/2027"}));
        QCOMPARE(fOneoffs->sgPayments->item(0, TfOneoffs::colAmount)->text(), QString("1,250"));
        QVERIFY(TAppinfo::GetModified());
        QCOMPARE(P->main->tcRight->currentWidget(), P->main->tabDebtReduction);
        // After an add, the editor resets before the modified line is logged. The reset uses the
        // system date while no day is set on TClock.
        QCOMPARE(P->LogSince(mark),
                 ResetLines(QDate::currentDate()) +
                     QStringList("fOneOffs --> Inside SetModifiedToTrue --> btnAddUpdate updated the database"));
        // After a successful add the editor is back in Add mode with an empty amount.
        QVERIFY(fOneoffs->Mode() == TEditorMode::Add);
        QCOMPARE(fOneoffs->nbOneOffAmount->value(), 0.0);
    }

    // Adding a payment recomputes the plan only while the debt-reduction tab is current.
    void dashboardRefreshedOnlyWhileShown_data() {
        QTest::addColumn<bool>("shown");
        QTest::newRow("dashboard shown") << true;
        QTest::newRow("debts shown") << false;
    }
    void dashboardRefreshedOnlyWhileShown() {
        QFETCH(bool, shown);
        P->Open(3);
        P->main->tcRight->setCurrentWidget(P->main->tabDebtReduction);
        // The highest payment number serves as the plan's length in months.
        const QString months = "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray";
        const int before = P->Value(months).toInt();
        QVERIFY(before > 0);
        // Switching to the debts tab before adding makes the recompute the thing under test.
        if (!shown) P->main->tcRight->setCurrentWidget(P->main->tabDebts);
        EnterPayment("07/15/2025", "100,000");
        ClickAdd();
        // Two sample rows plus the new one make three.
        QCOMPARE(P->Value("SELECT COUNT(*) FROM OneOffPayments").toInt(), 3);
        // A payment of 100,000 in July 2025 comes before the sample payments, so a recomputed plan
        // is shorter.
        if (shown)
            QVERIFY(P->Value(months).toInt() < before);  // a large early payment shortens the plan
        else
            QCOMPARE(P->Value(months).toInt(), before);
    }

    // What is stored is what comes back into the editor, whatever the date.
    void datesRoundTrip_data() {
        // Each row gives the text typed, the ISO text stored, and the grid text shown.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("30 March 2026") << "03/30/2026" << "2026-03-30" << "03/30/2026";
        // Month and day without leading zeros are accepted and shown padded.
        QTest::newRow("short form") << "3/30/2026" << "2026-03-30" << "03/30/2026";
        // Eight digits with no separators are read as MMddyyyy.
        QTest::newRow("digits only") << "03302026" << "2026-03-30" << "03/30/2026";
        // 29 February 2028 is a real leap day and must be stored and shown as typed.
        QTest::newRow("leap day before its year") << "2/29/2028" << "2028-02-29" << "02/29/2028";
        QTest::newRow("year end") << "12/31/2025" << "2025-12-31" << "12/31/2025";
        QTest::newRow("long past") << "1/1/1999" << "1999-01-01" << "01/01/1999";
    }
    void datesRoundTrip() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        EnterPayment(typed, "500");
        ClickAdd();
        QCOMPARE(P->Value("SELECT OneOffDate FROM OneOffPayments").toString(), stored);
        QCOMPARE(P->Value("SELECT OneOffPayment FROM OneOffPayments").toInt(), 500);
        QCOMPARE(fOneoffs->sgPayments->item(0, TfOneoffs::colStartDate)->text(), shown);
        const int mark = P->LogMark();
        // Clicking Edit first resets the editor, then loads the row, and both steps are logged.
        ClickCell(fOneoffs->sgPayments, 0, TfOneoffs::colEdit);
        const QDate date = QDate::fromString(stored, Qt::ISODate);
        QCOMPARE(fOneoffs->dtOneOffDate->date(), date);
        QCOMPARE(fOneoffs->nbOneOffAmount->value(), 500.0);
        // The first payment stored in the empty table has rowid 1.
        QCOMPARE(fOneoffs->RowID(), 1);
        QVERIFY(fOneoffs->Mode() == TEditorMode::Update);
        QCOMPARE(fOneoffs->btnAddUpdate->toolTip(), QString("Update"));
        // The reset to today comes first, then the load with rowid 1 and amount 500.
        QCOMPARE(P->LogSince(mark), ResetLines(QDate::currentDate()) + ResetLines(date, "1", "500"));
        // Updating without a change stores the same row again.
        ClickAdd();
        // An update with unchanged fields keeps one row with the same rowid, date and amount.
        QCOMPARE(P->Rows(kRows), QList<QVariantList>({{1, stored, 500}}));
    }

    // The editor's log shows an amount as a plain number, large ones included.
    void amountLoggedInFull_data() {
        // Grouping typed into the amount is not carried into the log: 100,000 is logged as 100000.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("logged");
        QTest::newRow("hundreds") << "500" << "500";
        QTest::newRow("hundred thousand") << "100,000" << "100000";
        QTest::newRow("largest") << "1000000" << "1000000";
    }
    void amountLoggedInFull() {
        QFETCH(QString, typed);
        QFETCH(QString, logged);
        EnterPayment("03/30/2026", typed);
        ClickAdd();
        // The mark is taken after the add, so only the lines from the Edit click are compared.
        const int mark = P->LogMark();
        ClickCell(fOneoffs->sgPayments, 0, TfOneoffs::colEdit);
        QCOMPARE(P->LogSince(mark), ResetLines(QDate::currentDate()) + ResetLines(QDate(2026, 3, 30), "1", logged));
    }

    // Two payments share 30 March, and the January one gets rowid 3.
    void sameDateTwiceAndEditingKeepsTheRow() {
        EnterPayment("03/30/2026", "500");
        ClickAdd();
        EnterPayment("03/30/2026", "250");
        ClickAdd();
        EnterPayment("01/10/2026", "100");
        ClickAdd();
        // Rows are sorted by date and then rowid: January first, then the two March rows in
        // insertion order.
        QCOMPARE(P->Rows(kRows),
                 QList<QVariantList>({{3, "2026-01-10", 100}, {1, "2026-03-30", 500}, {2, "2026-03-30", 250}}));
        // Move the January payment to December: same rowid, the grid re-sorts.
        ClickCell(fOneoffs->sgPayments, 0, TfOneoffs::colEdit);
        Type(fOneoffs->dtOneOffDate, "12/01/2026");
        ClickAdd();
        QCOMPARE(P->Rows(kRows),
                 QList<QVariantList>({{1, "2026-03-30", 500}, {2, "2026-03-30", 250}, {3, "2026-12-01", 100}}));
        QCOMPARE(GridColumnTexts(fOneoffs->sgPayments, TfOneoffs::colStartDate),
                 QStringList({"03/30/2026", "03/30/2026", "12/01/2026"}));
        // After re-sorting, the edited payment is in grid row 2 and keeps rowid 3, so an update
        // changes the row in place.
        QCOMPARE(GridCellValue(fOneoffs->sgPayments, 2, TfOneoffs::colRowID), QString("3"));
    }

    // Amounts and dates are stored as typed, or refused with a message that names the limit or
    // the date format, the focus back in the field and nothing written.
    void typedEntriesStoredOrRefused_data() {
        // An empty message means the entry is accepted. In that case stored holds the date and the
        // amount joined by a space.
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("stored");   // "date amount" when accepted
        QTest::addColumn<QString>("message");  // when refused
        QTest::addColumn<QString>("focus");
        // The one-off limit is 1,000,000, and the message names it with grouping.
        const QString limit = "Sorry, the one-off payment amount can't be more than 1,000,000.\r\n"
                              "Please enter a value from 0 to 1,000,000.";
        // A refused date is quoted as typed, followed by the expected form.
        auto badDate = [](const QString& typed) {
            return "Sorry, \"" + typed + "\" is not a date we can accept.\r\n"
                   "Please enter the date as MM/DD/YYYY, for example 03/30/2026.";
        };
        QTest::newRow("largest amount") << "03/30/2026" << "1,000,000" << "2026-03-30 1000000" << "" << "";
        // 99,999,999 is well formed but over the limit, so it gets the limit message and not the
        // form message.
        QTest::newRow("99,999,999") << "03/30/2026" << "99,999,999" << "" << limit << "nbOneOffAmount";
        const QString form = "\r\nPlease enter whole digits, with a comma only between thousands, for example "
                             "1,234, from 0 to 1,000,000.";
        // The form text names whole digits because the one-off amount allows no decimals.
        QTest::newRow("1e308") << "03/30/2026" << "1e308" << ""
                               << "Sorry, \"1e308\" is not a number we can accept for the one-off payment "
                                  "amount." + form
                               << "nbOneOffAmount";
        QTest::newRow("cents") << "03/30/2026" << "12.50" << ""
                               << "Sorry, the one-off payment amount is a whole amount: we can't accept "
                                  "\"12.50\"." + form
                               << "nbOneOffAmount";
        QTest::newRow("decimal comma") << "03/30/2026" << "12,50" << ""
                                       << "Sorry, \"12,50\" is not a number we can accept for the one-off "
                                          "payment amount: a comma may only separate thousands." + form
                                       << "nbOneOffAmount";
        QTest::newRow("thousands") << "03/30/2026" << "12,500" << "2026-03-30 12500" << "" << "";
        // 30 February is refused as not a date, rather than being rolled into March.
        QTest::newRow("30 February") << "02/30/2026" << "500" << "" << badDate("02/30/2026") << "dtOneOffDate";
        QTest::newRow("month 13") << "13/45/2026" << "500" << "" << badDate("13/45/2026") << "dtOneOffDate";
        QTest::newRow("29 February of a common year")
            << "2/29/2027" << "500" << "" << badDate("2/29/2027") << "dtOneOffDate";
        // The digits-only form is refused too when the digits name no real date, here 30 February.
        QTest::newRow("digits of no date") << "02302026" << "500" << "" << badDate("02302026") << "dtOneOffDate";
        QTest::newRow("29 February of a leap year") << "02/29/2028" << "500" << "2028-02-29 500" << "" << "";
        // The date is checked before the amount, in the order of the fields.
        QTest::newRow("bad date and bad amount")
            << "02/30/2026" << "99,999,999" << "" << badDate("02/30/2026") << "dtOneOffDate";
    }
    // Each row checks one of two outcomes: exactly one stored row, or one refusal with focus and
    // nothing written.
    void typedEntriesStoredOrRefused() {
        QFETCH(QString, date);
        QFETCH(QString, amount);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // A known earlier date is set first, so the test can tell that a refused date falls back
        // to it.
        fOneoffs->dtOneOffDate->SetDate(QDate(2025, 1, 15));
        EnterPayment(date, amount);
        // The mark comes after typing, so only what the Add click logs is compared.
        const int mark = P->LogMark();
        ClickAdd();
        if (message.isEmpty()) {
            QVERIFY2(D->Texts().isEmpty(), qPrintable(D->Texts().join('|')));
            const auto rows = P->Rows(kRows);
            QCOMPARE(rows.size(), 1);
            // The row's date and integer amount are joined as text, for example 2026-03-30 12500.
            QCOMPARE(rows[0][1].toString() + ' ' + rows[0][2].toString(), stored);
            return;
        }
        // Only one message is shown even when both fields are wrong, and it concerns the date.
        QCOMPARE(D->Texts(), QStringList(message));
        QCOMPARE(D->shown.first().type, 1);
        // The focused widget's object name must match the field member name given in the data row.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(P->Value("SELECT COUNT(*) FROM OneOffPayments").toInt(), 0);
        QCOMPARE(P->LogSince(mark), QStringList());
        if (focus == "dtOneOffDate") {
            // The field shows the date it had before, not one the sections made up; the same
            // entry typed again with a real date goes through.
            QCOMPARE(fOneoffs->dtOneOffDate->date(), QDate(2025, 1, 15));
            // The message from the refusal is cleared so that the retry can be checked for
            // silence.
            D->shown.clear();
            EnterPayment("03/30/2026", "500");
            ClickAdd();
            QVERIFY2(D->Texts().isEmpty(), qPrintable(D->Texts().join('|')));
            QCOMPARE(P->Value("SELECT OneOffDate FROM OneOffPayments").toString(), QString("2026-03-30"));
        } else {
            // A refused amount leaves the typed text in the field for correction.
            QCOMPARE(fOneoffs->nbOneOffAmount->text(), amount);
        }
    }

    void largestAmountShownWhole() {
        EnterPayment("03/30/2026", "1000000");
        ClickAdd();
        // Back in the editor the largest amount and the date are shown whole, in the panel's usual width.
        ClickCell(fOneoffs->sgPayments, 0, TfOneoffs::colEdit);
        // Resizing to 1280 by 800 and waiting briefly lets the layout give the panel its usual
        // width before widths are measured.
        P->main->resize(1280, 800);
        QTest::qWait(20);
        const QLineEdit* amountText = fOneoffs->nbOneOffAmount;
        QCOMPARE(amountText->text(), QString("1,000,000"));
        // The full text must fit inside the field's contents rectangle, so nothing is cut or
        // scrolled.
        QVERIFY(amountText->fontMetrics().horizontalAdvance(amountText->text()) <= amountText->contentsRect().width());
        // The date field's editing text lives in its child line edit.
        const QLineEdit* dateText = fOneoffs->dtOneOffDate->findChild<QLineEdit*>();
        QCOMPARE(dateText->text(), QString("03/30/2026"));
        QVERIFY(dateText->fontMetrics().horizontalAdvance(dateText->text()) <= dateText->contentsRect().width());
    }

    // A calendar pick must replace an impossible typed date, so the Add afterwards is accepted.
    void calendarPickReplacesABadTypedDate() {
        TDateField* field = fOneoffs->dtOneOffDate;
        EnterPayment("02/30/2026", "500");  // a date that does not exist
        // The click lands 6 pixels from the right edge, on the drop-down button that opens the
        // calendar.
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(field->width() - 6, field->height() / 2));
        QCalendarWidget* calendar = field->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        calendar->setSelectedDate(QDate(2026, 4, 15));
        // Return in the calendar's day table accepts the selected date and closes the popup.
        QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(field->date(), QDate(2026, 4, 15));
        // The date picked stands; the impossible one typed before is forgotten.
        ClickAdd();
        QVERIFY2(D->Texts().isEmpty(), qPrintable(D->Texts().join('|')));
        // Only the picked date reaches the table.
        QCOMPARE(P->Rows(kRows).value(0).value(1).toString(), QString("2026-04-15"));
    }

    // The wheel is sent to the date field while the amount field has focus, and it must not step
    // the date.
    void wheelOverTheUnfocusedDateChangesNothing() {
        fOneoffs->dtOneOffDate->SetDate(QDate(2026, 3, 30));
        fOneoffs->nbOneOffAmount->setFocus();
        // 120 is one notch upward.
        QWheelEvent wheel(QPointF(5, 5), fOneoffs->dtOneOffDate->mapToGlobal(QPointF(5, 5)), {}, {0, 120},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(fOneoffs->dtOneOffDate, &wheel);
        QCOMPARE(fOneoffs->dtOneOffDate->date(), QDate(2026, 3, 30));
    }

    // The answers are queued on the recorder and given back when the delete question is asked.
    void deleteFlow_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << mrNo;
        QTest::newRow("yes") << mrYes;
    }
    // The test edits the 2027 payment, then deletes the 2026 one in row 0, so it can check what
    // happens to the edit in progress.
    void deleteFlow() {
        QFETCH(int, answer);
        P->Open(3);
        ClickCell(fOneoffs->sgPayments, 1, TfOneoffs::colEdit);
        TAppinfo::SetModified(false);
        const int mark = P->LogMark();
        // One answer is queued for the single question expected.
        D->answers = {answer};
        ClickCell(fOneoffs->sgPayments, 0, TfOneoffs::colDelete);
        // The delete question is shown once, with type 0.
        QCOMPARE(D->shown.size(), 1);
        QCOMPARE(D->shown.first().type, 0);
        // The edit in progress is abandoned whatever the answer.
        QVERIFY(fOneoffs->Mode() == TEditorMode::Add);
        QCOMPARE(fOneoffs->dtOneOffDate->date(), QDate::currentDate());
        QCOMPARE(fOneoffs->nbOneOffAmount->value(), 0.0);
        // On No, only the editor reset is logged and the plan stays unmodified.
        if (answer == mrNo) {
            QCOMPARE(P->Value("SELECT COUNT(*) FROM OneOffPayments").toInt(), 2);
            QCOMPARE(P->LogSince(mark), ResetLines(QDate::currentDate()));
            QVERIFY(!TAppinfo::GetModified());
            return;
        }
        // On Yes, only the 2027 payment remains, in the table and in the grid.
        QCOMPARE(P->Column("SELECT OneOffDate FROM OneOffPayments"), QStringList("2027-03-30"));
        QCOMPARE(GridColumnTexts(fOneoffs->sgPayments, TfOneoffs::colStartDate), QStringList("03/30/2027"));
        QCOMPARE(P->LogSince(mark), ResetLines(QDate::currentDate()) +
                                        QStringList("fOneOffs --> Inside SetModifiedToTrue --> colDelete updated the database"));
        QVERIFY(TAppinfo::GetModified());
    }

    // Cancelling an edit must empty the editor without touching the table.
    void cancelResetsTheEditor() {
        P->Open(3);
        // Editing row 0 loads the 2026 payment, rowid 1.
        ClickCell(fOneoffs->sgPayments, 0, TfOneoffs::colEdit);
        QCOMPARE(fOneoffs->RowID(), 1);
        const int mark = P->LogMark();
        // Cancel logs a single reset to today.
        QTest::mouseClick(fOneoffs->btnCancel, Qt::LeftButton);
        QVERIFY(fOneoffs->Mode() == TEditorMode::Add);
        QCOMPARE(fOneoffs->RowID(), 0);
        // The reset lines are the only log output from the cancel.
        QCOMPARE(P->LogSince(mark), ResetLines(QDate::currentDate()));
        QCOMPARE(P->Value("SELECT COUNT(*) FROM OneOffPayments").toInt(), 2);
    }

    // The editor's default date is the program's "today", also after an edit is cancelled.
    void defaultDateFollowsTheClock() {
        // The program is destroyed before the clock is set, so the new one reads the day while it
        // is being built.
        P.reset();
        TClock::SetToday(QDate(2030, 12, 31));
        P = std::make_unique<TProgram>();
        // The editor already shows the set day straight after construction.
        QCOMPARE(fOneoffs->dtOneOffDate->date(), QDate(2030, 12, 31));
        P->Open(3);
        ClickCell(fOneoffs->sgPayments, 0, TfOneoffs::colEdit);
        const int mark = P->LogMark();
        QTest::mouseClick(fOneoffs->btnCancel, Qt::LeftButton);
        // The cancel reset also uses the set day, not the system date.
        QCOMPARE(fOneoffs->dtOneOffDate->date(), QDate(2030, 12, 31));
        QCOMPARE(P->LogSince(mark), ResetLines(QDate(2030, 12, 31)));
    }

    // These four columns must not change width when asked to.
    void columnWidthsAreFixed() {
        for (int c : {int(TfOneoffs::colDelete), int(TfOneoffs::colStartDate), int(TfOneoffs::colAmount),
                      int(TfOneoffs::colEdit)}) {
            const int width = fOneoffs->sgPayments->columnWidth(c);
            // A request 40 pixels wider is ignored, and the width read back is unchanged.
            fOneoffs->sgPayments->setColumnWidth(c, width + 40);
            QCOMPARE(fOneoffs->sgPayments->columnWidth(c), width);
        }
        // The date column is 90 wide and the amount column 74.
        QCOMPARE(fOneoffs->sgPayments->columnWidth(TfOneoffs::colStartDate), 90);
        QCOMPARE(fOneoffs->sgPayments->columnWidth(TfOneoffs::colAmount), 74);
    }
};

KELVO_TEST_MAIN(TestOneoffs)
#include "tst_oneoffs.moc"
