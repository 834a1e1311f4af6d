// The plan settings panel driven through its widgets: committing the name and the pledge, the
// blank refusals, the strategy change with its log lines and the renumbered debts, the plan type,
// the start month picker, loading, and the values Save writes. Also F1 on every entry control.
#include "KelvoGuiTestUtil.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace kelvotest;

namespace {

// Expected text of the refusal for a blank entry, with \r\n between its two sentences; the name,
// pledge and Save tests all compare against this one string.
const QString kBlank = "Sorry, we can't accept a blank value.\r\nPlease enter a value and try again.";

// Reads the PlanName column back from the Plan table, so a test can tell what was written apart
// from what the field shows.
QString StoredName(const TProgram& p) { return p.Value("SELECT PlanName FROM Plan").toString(); }
// SQLite's total_changes() counts the rows changed on this connection since it opened, so an
// unchanged count means no row was written in between.
qint64 TotalChanges(const TProgram& p) { return p.Value("SELECT total_changes()").toLongLong(); }

}  // namespace

class TestPlan : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgram> P;
    std::unique_ptr<TMessageRecorder> D;

private slots:
    // QtTest calls init before each test function, so every test starts from a fresh TProgram with
    // a new plan.
    void init() {
        D = std::make_unique<TMessageRecorder>();
        P = std::make_unique<TProgram>();
    }
    // Resets in the reverse order of init, so the program goes before the object created ahead of
    // it.
    void cleanup() {
        P.reset();
        D.reset();
    }

    void newPlanIsShown() {
        // The defaults of a new plan: these are the values the later tests change, unless they
        // open sample 3 first.
        QCOMPARE(fPlan->edPlanName->text(), QString("Plan Name Goes Here"));
        QCOMPARE(fPlan->cbPayoffStrategy->currentText(), QString("Avalanche"));
        QCOMPARE(fPlan->edPledgeMoney->text(), QString("0"));
        QVERIFY(fPlan->rbImmediate->isChecked());
        QCOMPARE(fPlan->dtStartMonth->text(), QDate::currentDate().toString("MMMM yyyy"));
        // Opening sample 3 replaces every control's value and sets the plan id; the Custom
        // strategy comes with the order "Priority".
        P->Open(3);
        QCOMPARE(fPlan->edPlanName->text(), QString("Sample 3"));
        QCOMPARE(fPlan->dtStartMonth->text(), QString("June 2025"));
        QCOMPARE(fPlan->dtStartMonth->date(), QDate(2025, 6, 1));
        QCOMPARE(fPlan->cbPayoffStrategy->currentText(), QString("Custom"));
        QCOMPARE(fPlan->edPledgeMoney->text(), QString("232"));
        QCOMPARE(TAppinfo::OrderBy, QString("Priority"));
        QCOMPARE(TAppinfo::PlanID, 3);
        // Loading a plan does not mark it modified, although it changes every control.
        QVERIFY(!TAppinfo::GetModified());
    }

    void nameCommit_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // The stored name is trimmed but the field keeps what was typed, so the two differ only by
        // the outer blanks.
        QTest::newRow("trimmed on Enter, field keeps blanks") << "  Our Plan  " << true << "Our Plan" << "  Our Plan  ";
        QTest::newRow("committed by leaving") << "Vacation" << false << "Vacation" << "Vacation";
        // A blank name stores the fallback "Plan Name goes here", whose lower-case "goes" differs
        // from the new-plan default "Plan Name Goes Here".
        QTest::newRow("blank on Enter") << "" << true << "Plan Name goes here" << "Plan Name goes here";
        QTest::newRow("only blanks, by leaving") << "   " << false << "Plan Name goes here" << "Plan Name goes here";
    }
    void nameCommit() {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // Trimming first makes a name of only blanks count as blank, the same as an empty one.
        const bool blank = typed.trimmed().isEmpty();
        const int mark = P->LogMark();
        Type(fPlan->edPlanName, typed);
        QVERIFY(TAppinfo::GetModified());  // from the first keystroke
        QCOMPARE(StoredName(*P), QString("Plan Name Goes Here"));  // nothing written while typing
        if (byEnter)
            QTest::keyClick(fPlan->edPlanName, Qt::Key_Return);
        else
            QTest::keyClick(fPlan->edPlanName, Qt::Key_Tab);
        QCOMPARE(StoredName(*P), stored);
        QCOMPARE(fPlan->edPlanName->text(), shown);
        // The same single log line appears for blank names, because the fallback is written in
        // their place.
        QCOMPARE(P->LogSince(mark), QStringList("fPlan --> Inside SetModifiedToTrue --> edPlanName updated the database"));
        if (blank) {
            // A blank gets exactly one message, of type 1.
            QCOMPARE(D->Texts(), QStringList(kBlank));
            QCOMPARE(D->shown.first().type, 1);
            // After a blank, focus goes back to the name field with the fallback selected, so
            // typing replaces it.
            QVERIFY(fPlan->edPlanName->hasFocus());
            QCOMPARE(fPlan->edPlanName->selectedText(), QString("Plan Name goes here"));
        } else {
            QVERIFY(D->shown.isEmpty());
        }
    }

    void unchangedNameRewritesNothingButCounts() {
        const qint64 before = TotalChanges(*P);
        const int mark = P->LogMark();
        fPlan->edPlanName->setFocus();
        QTest::keyClick(fPlan->edPlanName, Qt::Key_Return);
        // The commit still logs and sets the modified flag, yet total_changes stays the same.
        QCOMPARE(TotalChanges(*P), before);
        QVERIFY(TAppinfo::GetModified());
        QCOMPARE(P->LogSince(mark), QStringList("fPlan --> Inside SetModifiedToTrue --> edPlanName updated the database"));
        // Passing through the field without typing is no change at all.
        TAppinfo::SetModified(false);
        fPlan->edPlanName->setFocus();
        QTest::keyClick(fPlan->edPlanName, Qt::Key_Tab);
        QVERIFY(!TAppinfo::GetModified());
        // Still only the line from the Enter: leaving an untouched field adds nothing to the log.
        QCOMPARE(P->LogSince(mark).size(), 1);
    }

    void setPlanNameStoresAtOnce() {
        const int mark = P->LogMark();
        // Setting the name from code commits at once: the trimmed text is stored and the padded
        // text stays in the field.
        fPlan->SetPlanName("  Renamed ");
        QCOMPARE(StoredName(*P), QString("Renamed"));
        QCOMPARE(fPlan->GetPlanName(), QString("  Renamed "));
        QCOMPARE(P->LogSince(mark), QStringList("fPlan --> Inside SetModifiedToTrue --> edPlanName updated the database"));
        // The same value again runs nothing.
        fPlan->SetPlanName("  Renamed ");
        QCOMPARE(P->LogSince(mark).size(), 1);
    }

    // The pledge is whole currency units: what is typed is stored as meant, or refused with a
    // message and nothing written; never a digit dropped or added ("12.50" is not 1250).
    void pledge_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("message");
        // Common tail of the refusals for malformed pledges; the range it states is the same as in
        // the too-large message.
        const QString form = "\r\nPlease enter whole digits, with a comma only between thousands, for example 1,234, "
                             "from 0 to 999,999,999,999,999.";
        auto notANumber = [&](const QString& typed) {
            return "Sorry, \"" + typed + "\" is not a number we can accept for the pledge money." + form;
        };
        const QString tooLarge = "Sorry, the pledge money can't be more than 999,999,999,999,999.\r\n"
                                 "Please enter a value from 0 to 999,999,999,999,999.";
        QTest::newRow("leading zeros") << "0450" << "0450" << 450.0 << "";
        QTest::newRow("thousands") << "1,250" << "1,250" << 1250.0 << "";
        // 999,999,999,999,999 is below 2^53, about 9.007e15, so it fits exactly in the double that
        // PledgeMoney is read back as.
        QTest::newRow("15 digits, stored exactly") << QString(15, '9') << QString(15, '9') << 999999999999999.0 << "";
        // A blank pledge shows "0" and stores 0, yet still shows the blank message.
        QTest::newRow("blank") << "" << "0" << 0.0 << kBlank;
        // Each refused row expects 232, the pledge of sample 3, to stay stored.
        QTest::newRow("cents") << "12.50" << "12.50" << 232.0
                               << "Sorry, the pledge money is a whole amount: we can't accept \"12.50\"." + form;
        QTest::newRow("decimal comma")
            << "12,50" << "12,50" << 232.0
            << "Sorry, \"12,50\" is not a number we can accept for the pledge money: a comma may only separate "
               "thousands." + form;
        QTest::newRow("letters") << "12a.3-" << "12a.3-" << 232.0 << notANumber("12a.3-");
        // An exponent form is refused as not a number, not as too large, even though its value is
        // far beyond the limit.
        QTest::newRow("1e308") << "1e308" << "1e308" << 232.0 << notANumber("1e308");
        // A string of plain digits past the limit gets the too-large message, whether it has 19
        // digits or 400.
        QTest::newRow("19 digits") << "1234567890123456789" << "1234567890123456789" << 232.0 << tooLarge;
        QTest::newRow("400 digits") << QString(400, '9') << QString(400, '9') << 232.0 << tooLarge;
    }
    void pledge() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        QFETCH(QString, message);
        // Sample 3 is opened so that a refused entry can be seen to leave its pledge of 232 in
        // place.
        P->Open(3);  // pledge 232
        const int mark = P->LogMark();
        Type(fPlan->edPledgeMoney, typed);
        QVERIFY(TAppinfo::GetModified());
        QTest::keyClick(fPlan->edPledgeMoney, Qt::Key_Return);
        QCOMPARE(fPlan->edPledgeMoney->text(), shown);
        QCOMPARE(P->Value("SELECT PledgeMoney FROM Plan").toDouble(), stored);
        QCOMPARE(D->Texts(), message.isEmpty() ? QStringList() : QStringList(message));
        // The blank case counts as written: it shows kBlank but still stores 0 and logs the
        // update.
        const bool written = message.isEmpty() || message == kBlank;
        QCOMPARE(P->LogSince(mark),
                 written ? QStringList("fPlan --> Inside SetModifiedToTrue --> edPledgeMoney updated the database")
                         : QStringList());
        if (written) return;
        // Refused: the text stays selected in the field, and leaving the field without
        // correcting it says so again.
        QCOMPARE(D->shown.first().type, 1);
        // A refusal keeps focus in the pledge field, and the next check shows the whole typed text
        // selected.
        QCOMPARE(QApplication::focusWidget(), fPlan->edPledgeMoney);
        QCOMPARE(fPlan->edPledgeMoney->selectedText(), typed);
        D->shown.clear();
        // Tab away from the uncorrected text: the same message appears again, focus stays, and 232
        // is still stored.
        QTest::keyClick(fPlan->edPledgeMoney, Qt::Key_Tab);
        QCOMPARE(D->Texts(), QStringList(message));
        QCOMPARE(QApplication::focusWidget(), fPlan->edPledgeMoney);
        QCOMPARE(P->Value("SELECT PledgeMoney FROM Plan").toDouble(), 232.0);
        // Corrected, it is stored.
        D->shown.clear();
        // Valid text typed over the refused entry commits normally, with no message.
        Type(fPlan->edPledgeMoney, "1,500");
        QTest::keyClick(fPlan->edPledgeMoney, Qt::Key_Return);
        QVERIFY2(D->Texts().isEmpty(), qPrintable(D->Texts().join('|')));
        QCOMPARE(P->Value("SELECT PledgeMoney FROM Plan").toDouble(), 1500.0);
    }

    // The schedules are recomputed after a change only while the dashboard is the tab shown.
    void dashboardRefreshedOnlyWhileShown_data() {
        QTest::addColumn<bool>("shown");
        QTest::newRow("dashboard shown") << true;
        QTest::newRow("debts shown") << false;
    }
    void dashboardRefreshedOnlyWhileShown() {
        QFETCH(bool, shown);
        P->Open(3);
        P->main->tcRight->setCurrentWidget(P->main->tabDebtReduction);  // computes the sample plan
        // The highest payment number is the length of the computed schedule in months.
        const QString months = "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray";
        const int before = P->Value(months).toInt();
        // Guards that the schedule was actually computed, so the later comparison means something.
        QVERIFY(before > 0);
        if (!shown) P->main->tcRight->setCurrentWidget(P->main->tabDebts);
        // Dropping the pledge from 232 to 0 lengthens the schedule, but only a recomputation shows
        // it.
        Type(fPlan->edPledgeMoney, "0");
        QTest::keyClick(fPlan->edPledgeMoney, Qt::Key_Return);
        QCOMPARE(P->Value("SELECT PledgeMoney FROM Plan").toInt(), 0);
        if (shown)
            QVERIFY(P->Value(months).toInt() > before);  // no pledge: a longer plan
        else
            QCOMPARE(P->Value(months).toInt(), before);
    }

    void pledgeFromTheProgram() {
        // Setting the pledge from code takes a string and stores it at once.
        fPlan->SetPledgeMoney("615");
        QCOMPARE(P->Value("SELECT PledgeMoney FROM Plan").toInt(), 615);
        // SQLite's typeof reports the storage class, so the string "615" must be stored as an
        // integer, not as text.
        QCOMPARE(P->Value("SELECT typeof(PledgeMoney) FROM Plan").toString(), QString("integer"));
        QVERIFY(TAppinfo::GetModified());
    }

    void strategyChange_data() {
        QTest::addColumn<int>("presses");  // Down-arrow presses from Avalanche
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<bool>("toDebtsTab");
        // Snowball sorts by "Snowball DESC", and the debts are renumbered in that order.
        QTest::newRow("Snowball") << 1 << "Snowball" << "Snowball DESC"
                                  << QStringList({"Mom & Dad", "Visa", "MasterCard", "Kohl's", "Discover", "My House"}) << false;
        // Through Snowball to Custom: the last order becomes the user's own.
        QTest::newRow("Custom keeps the order and shows the debts") << 2 << "Custom" << "Priority"
                                  << QStringList({"Mom & Dad", "Visa", "MasterCard", "Kohl's", "Discover", "My House"}) << true;
    }
    void strategyChange() {
        QFETCH(int, presses);
        QFETCH(QString, strategy);
        QFETCH(QString, orderBy);
        QFETCH(QStringList, order);
        QFETCH(bool, toDebtsTab);
        P->Open(3);
        // Setting Avalanche first makes the count of Down presses start from a known item.
        fPlan->cbPayoffStrategy->setCurrentText("Avalanche");
        // Showing Reports first means a switch to the Debts tab can be seen in the check below.
        P->main->tcRight->setCurrentWidget(P->main->tabReports);
        TAppinfo::SetModified(false);
        const int mark = P->LogMark();
        fPlan->cbPayoffStrategy->setFocus();
        for (int i = 0; i < presses; ++i) QTest::keyClick(fPlan->cbPayoffStrategy, Qt::Key_Down);
        QCOMPARE(fPlan->cbPayoffStrategy->currentText(), strategy);
        QCOMPARE(TAppinfo::OrderBy, orderBy);
        QCOMPARE(P->Value("SELECT Strategy FROM Plan").toString(), strategy);
        // The grid and the Priority column agree, so the renumbering is both stored and shown.
        QCOMPARE(GridColumnTexts(fDebts->sgDebts, TfDebts::colCreditorName), order);
        QCOMPARE(P->Column("SELECT CreditorName FROM Debts ORDER BY Priority"), order);
        QVERIFY(TAppinfo::GetModified());
        QCOMPARE(P->main->tcRight->currentWidget(), toDebtsTab ? P->main->tabDebts : P->main->tabReports);
        // One change per key press; the last one's six lines close the log.
        const QStringList lines = P->LogSince(mark);
        // The last change writes six lines: blank separators around a begin line, the update, the
        // ORDER BY used and an end line.
        QCOMPARE(lines.mid(lines.size() - 6),
                 QStringList({"fPlan --> ", "fPlan --> Begin PayoffStrategyChange( Sender: TObject )",
                              "fPlan --> Inside SetModifiedToTrue --> cbPayoffStrategy updated the database",
                              "fPlan --> SQL ORDER BY = " + orderBy, "fPlan --> End PayoffStrategyChange( Sender: TObject )",
                              "fPlan --> "}));
        // One begin line per press, so passing through Snowball runs a complete change of its own.
        QCOMPARE(lines.count("fPlan --> Begin PayoffStrategyChange( Sender: TObject )"), presses);
    }

    // The stored strategy and the debts' order go together: a renumbering that fails keeps both.
    void failedStrategyChangeKeepsThePlan() {
        P->Open(3);  // Custom
        const QString debts = "SELECT rowid, * FROM Debts ORDER BY rowid";
        const auto before = P->Rows(debts);
        // The TEMP trigger lives only on this connection and aborts any insert into Debts with the
        // message "injected", so the renumbering fails partway.
        P->store->conSQLite.ExecSQL(
            "CREATE TEMP TRIGGER fail_insert BEFORE INSERT ON main.Debts BEGIN SELECT RAISE(ABORT, 'injected'); END;");
        // Setting the text from code triggers the strategy change without any key press.
        fPlan->cbPayoffStrategy->setCurrentText("Snowball");
        QCOMPARE(D->Texts().size(), 1);
        QVERIFY(D->Texts().first().contains("injected"));
        // The stored strategy stays Custom, and the next check shows every Debts row, rowids
        // included, unchanged.
        QCOMPARE(P->Value("SELECT Strategy FROM Plan").toString(), QString("Custom"));
        QCOMPARE(P->Rows(debts), before);
    }

    void setStrategyToCustomOnlyOnce() {
        const int mark = P->LogMark();
        // The first call switches the combo to Custom and adds to the log.
        fPlan->SetStrategyToCustom();
        QCOMPARE(fPlan->cbPayoffStrategy->currentText(), QString("Custom"));
        const int afterFirst = P->LogMark();
        QVERIFY(afterFirst > mark);
        fPlan->SetStrategyToCustom();
        // The second call, with Custom already set, leaves the log mark where it was.
        QCOMPARE(P->LogMark(), afterFirst);
    }

    void planType() {
        const int mark = P->LogMark();
        // Clicking Deferred stores "Deferred"; the log line names rbImmediate even for this
        // button.
        QTest::mouseClick(fPlan->rbDeferred, Qt::LeftButton);
        QCOMPARE(P->Value("SELECT PlanType FROM Plan").toString(), QString("Deferred"));
        QCOMPARE(P->LogSince(mark), QStringList("fPlan --> Inside SetModifiedToTrue --> rbImmediate updated the database"));
        QVERIFY(TAppinfo::GetModified());
        QTest::mouseClick(fPlan->rbImmediate, Qt::LeftButton);
        QCOMPARE(P->Value("SELECT PlanType FROM Plan").toString(), QString("Immediate"));
        // Switching back adds one more line, so each click that changes the type logs once.
        QCOMPARE(P->LogSince(mark).size(), 2);
    }

    void startMonthPicker() {
        P->Open(3);
        // The popup is the calendar's top-level window, so its visibility shows whether the picker
        // is open.
        QCalendarWidget* calendar = fPlan->dtStartMonth->calendarWidget();
        QWidget* popup = calendar->window();
        // Typing and the wheel do not change the month; the keyboard opens the picker.
        fPlan->dtStartMonth->setFocus();
        // Neither Up nor a typed digit moves the month away from June 2025, and the plan stays
        // unmodified.
        QTest::keyClick(fPlan->dtStartMonth, Qt::Key_Up);
        QTest::keyClicks(fPlan->dtStartMonth, "7");
        QCOMPARE(fPlan->dtStartMonth->date(), QDate(2025, 6, 1));
        QVERIFY(!TAppinfo::GetModified());

        // Closed without choosing: still written, still a change.
        const int mark = P->LogMark();
        // A different StartDate is written behind the panel so that the write made on closing the
        // popup can be seen.
        P->store->conSQLite.ExecSQL("UPDATE Plan SET StartDate = '1999-01-01';");
        // Space opens the picker; QTRY_VERIFY waits, because the popup appears asynchronously.
        QTest::keyClick(fPlan->dtStartMonth, Qt::Key_Space);
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(!popup->isVisible());
        // Escape chose nothing, yet the shown June 2025 was written back over the 1999 value.
        QCOMPARE(P->Value("SELECT StartDate FROM Plan").toString(), QString("2025-06-01"));
        QVERIFY(TAppinfo::GetModified());
        QCOMPARE(P->LogSince(mark), QStringList("fPlan --> Inside SetModifiedToTrue --> dtStartMonth updated the database"));
        // After the popup closes, focus moves on to the strategy combo.
        QVERIFY(fPlan->cbPayoffStrategy->hasFocus());

        // Choosing a day in the calendar, after a click on the month's text (through the window,
        // so that the click lands on whatever lies under the pointer).
        QTest::mouseClick(P->main->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          fPlan->dtStartMonth->mapTo(P->main.get(), QPoint(20, fPlan->dtStartMonth->height() / 2)));
        // The click on the month's text opened the same popup.
        QTRY_VERIFY(popup->isVisible());
        // Day 15 is chosen; the field shows only month and year, but the next checks find the full
        // date stored.
        calendar->setSelectedDate(QDate(2025, 9, 15));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(fPlan->dtStartMonth->text(), QString("September 2025"));
        QCOMPARE(P->Value("SELECT StartDate FROM Plan").toString(), QString("2025-09-15"));
        // Two updates since the mark: one from the closing without a choice, one from the chosen
        // day.
        QCOMPARE(P->LogSince(mark).size(), 2);
    }

    // A start month is refused when the longest schedule from it would be dated after 9999.
    void startMonthLeavesRoomForTheLongestSchedule_data() {
        QTest::addColumn<QDate>("chosen");
        QTest::addColumn<bool>("accepted");
        // The limit falls between August and September 9916, so the day inside the month makes no
        // difference: August 31 is accepted.
        QTest::newRow("the last month that fits") << QDate(9916, 8, 31) << true;
        QTest::newRow("one month later") << QDate(9916, 9, 1) << false;
        QTest::newRow("the year 9999") << QDate(9999, 1, 1) << false;
    }
    void startMonthLeavesRoomForTheLongestSchedule() {
        QFETCH(QDate, chosen);
        QFETCH(bool, accepted);
        P->Open(3);
        QWidget* popup = fPlan->dtStartMonth->calendarWidget()->window();
        fPlan->dtStartMonth->setFocus();
        QTest::keyClick(fPlan->dtStartMonth, Qt::Key_Space);
        QTRY_VERIFY(popup->isVisible());
        // Focus is in the popup at this point, so Return goes to the calendar and commits the
        // selected date.
        fPlan->dtStartMonth->calendarWidget()->setSelectedDate(chosen);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!popup->isVisible());
        const QString stored = P->Value("SELECT StartDate FROM Plan").toString();
        if (accepted) {
            QCOMPARE(stored, chosen.toString(Qt::ISODate));
            QVERIFY(D->shown.isEmpty());
            return;
        }
        // A refused month leaves the stored date, the shown text and the modified flag unchanged.
        QCOMPARE(stored, QString("2025-06-01"));
        QCOMPARE(fPlan->dtStartMonth->text(), QString("June 2025"));
        QVERIFY(!TAppinfo::GetModified());
        QCOMPARE(D->shown.size(), 1);
        QCOMPARE(D->shown[0].type, 1);
        // The refusal names both the month chosen and August 9916, the last month accepted.
        QVERIFY2(D->shown[0].text.contains(chosen.toString("MMMM yyyy")) && D->shown[0].text.contains("August 9916"),
                 qPrintable(D->shown[0].text));
    }

    void loadingUnusualRows() {
        P->Open(3);
        // Writes a lower-case strategy and an unknown plan type straight into the row, around the
        // panel.
        P->store->conSQLite.ExecSQL("UPDATE Plan SET Strategy = 'avalanche', PlanType = 'Later';");
        // The change handlers are turned off while loading, so filling the controls does not write
        // back or log.
        fPlan->DisableOnChangeEvents();
        fPlan->SQLDataToControls();
        fPlan->EnableOnChangeEvents();
        // The strategy must match an item exactly, case included, so "avalanche" leaves the combo
        // with no current item.
        QCOMPARE(fPlan->cbPayoffStrategy->currentIndex(), -1);  // exact, case-sensitive
        // With no match, OrderBy keeps the "Priority" that Custom set when the sample was opened.
        QCOMPARE(TAppinfo::OrderBy, QString("Priority"));
        // An unknown PlanType leaves the radio buttons as they were before loading.
        QVERIFY(fPlan->rbImmediate->isChecked());  // unchanged

        // No row at all: the panel keeps what it shows.
        P->store->conSQLite.ExecSQL("DELETE FROM Plan;");
        // Loading from an empty table changes neither the controls nor the plan id.
        fPlan->DisableOnChangeEvents();
        fPlan->SQLDataToControls();
        fPlan->EnableOnChangeEvents();
        QCOMPARE(fPlan->edPlanName->text(), QString("Sample 3"));
        QCOMPARE(TAppinfo::PlanID, 3);
    }

    void saveWritesEveryFieldAndRefusesBlanks() {
        P->Open(3);
        // Typed but not committed when Save is chosen.
        Type(fPlan->edPlanName, " Trip ");
        // Save writes the name exactly as it is in the field, without the trimming an Enter
        // applies.
        fPlan->SQLControlsToDatabase();
        QCOMPARE(P->Rows("SELECT PlanName, StartDate, Strategy, PledgeMoney, PlanType FROM Plan").first(),
                 QVariantList({" Trip ", "2025-06-01", "Custom", 232, "Immediate"}));
        QVERIFY(D->shown.isEmpty());

        Type(fPlan->edPlanName, "  ");
        Type(fPlan->edPledgeMoney, "");
        const int mark = P->LogMark();
        fPlan->SQLControlsToDatabase();
        // Save refuses each blank field separately: two messages, one for the name and one for the
        // pledge.
        QCOMPARE(D->Texts(), QStringList({kBlank, kBlank}));
        // The fallbacks are stored and shown in place of the blanks, but Save adds no log lines.
        QCOMPARE(P->Rows("SELECT PlanName, PledgeMoney FROM Plan").first(), QVariantList({"Plan Name goes here", 0}));
        QCOMPARE(fPlan->edPlanName->text(), QString("Plan Name goes here"));
        QCOMPARE(fPlan->edPledgeMoney->text(), QString("0"));
        QCOMPARE(P->LogSince(mark), QStringList());

        // A pledge the field does not take, typed but not committed, is refused and the one
        // stored before is kept; a stored pledge with cents shown by the program is saved as it is.
        D->shown.clear();
        // A pledge with cents is put in the row directly, since the field would refuse it if
        // typed.
        P->store->conSQLite.ExecSQL("UPDATE Plan SET PledgeMoney = 232.5;");
        fPlan->DisableOnChangeEvents();
        fPlan->SQLDataToControls();
        fPlan->EnableOnChangeEvents();
        // Loading shows the stored 232.5 as it is, cents included.
        QCOMPARE(fPlan->edPledgeMoney->text(), QString("232.5"));
        // Saving text that came from the database raises no message and keeps 232.5.
        fPlan->SQLControlsToDatabase();
        QVERIFY(D->shown.isEmpty());
        QCOMPARE(P->Value("SELECT PledgeMoney FROM Plan").toDouble(), 232.5);
        // A decimal comma typed but not committed makes Save refuse the pledge and put back the
        // stored text.
        Type(fPlan->edPledgeMoney, "1234,56");
        fPlan->SQLControlsToDatabase();
        QCOMPARE(D->Texts().size(), 1);
        QVERIFY(D->Texts().first().startsWith("Sorry, \"1234,56\" is not a number"));
        QCOMPARE(P->Value("SELECT PledgeMoney FROM Plan").toDouble(), 232.5);
        QCOMPARE(fPlan->edPledgeMoney->text(), QString("232.5"));
    }

    void keyboardOrder() {
        fPlan->edPlanName->setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        // Four Tabs visit five controls; rbDeferred is not reached from rbImmediate in this chain.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, QStringList({"edPlanName", "dtStartMonth", "cbPayoffStrategy", "edPledgeMoney", "rbImmediate"}));
    }

    void labelsFollowTheTheme() {
        // Theme 1 and then theme 0 are both checked, which leaves theme 0 set when the test ends.
        for (int theme : {1, 0}) {
            TAppinfo::ThemeStyle = quint8(theme);
            fPlan->MakeThemeAdjustments();
            // QColor::name() gives the #rrggbb form, which each label's stylesheet must contain
            // for the current theme.
            for (QLabel* l : {fPlan->lblPlanName, fPlan->lblStartMonth, fPlan->lblStrategy, fPlan->lblPledgeMoney})
                QVERIFY(l->styleSheet().contains(QColor::fromRgba(TAppinfo::GetLabelFontColor()).name()));
        }
    }

    void helpKey_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("topic");
        QTest::newRow("plan name") << "fPlan/edPlanName" << "plan-name";
        QTest::newRow("start month") << "fPlan/dtStartMonth" << "start-month";
        QTest::newRow("strategy") << "fPlan/cbPayoffStrategy" << "payoff-strategy";
        QTest::newRow("pledge") << "fPlan/edPledgeMoney" << "pledge-money";
        // Both plan type buttons lead to the pledge-money topic.
        QTest::newRow("immediate") << "fPlan/rbImmediate" << "pledge-money";
        QTest::newRow("deferred") << "fPlan/rbDeferred" << "pledge-money";
        QTest::newRow("debt type") << "fDebts/edDebtType" << "debt-type";
        QTest::newRow("creditor") << "fDebts/edCreditorName" << "creditor-name";
        QTest::newRow("apr") << "fDebts/edAPR" << "apr";
        QTest::newRow("balance") << "fDebts/edBalance" << "balance";
        QTest::newRow("payment") << "fDebts/edPayment" << "payment";
        QTest::newRow("one-off date") << "fOneoffs/dtOneOffDate" << "oneoff-date";
        QTest::newRow("one-off amount") << "fOneoffs/nbOneOffAmount" << "oneoff-amount";
        QTest::newRow("one-offs grid") << "fOneoffs/sgPayments" << "one-offs";
    }
    void helpKey() {
        QFETCH(QString, control);
        QFETCH(QString, topic);
        THelpRecorder help;
        const QStringList path = control.split('/');
        // The prefix picks the screen: fPlan, fDebts, and anything else is taken as fOneoffs.
        QWidget* screen = path[0] == "fPlan" ? static_cast<QWidget*>(fPlan)
                        : path[0] == "fDebts" ? static_cast<QWidget*>(fDebts) : static_cast<QWidget*>(fOneoffs);
        // findChild searches all descendants by objectName, so the control may sit at any depth
        // inside the screen.
        QWidget* w = screen->findChild<QWidget*>(path[1]);
        QVERIFY(w);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_F1);
        // F1 must ask for exactly one topic, the one listed for that control.
        QCOMPARE(help.topics, QStringList(topic));
    }
};

KELVO_TEST_MAIN(TestPlan)
#include "tst_plan.moc"
