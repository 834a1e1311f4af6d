// The main window driven as a user would: menu commands, the unsaved-changes question, the plan
// chooser and Save As dialogs, themes, preferences and the About box.
#include "KelvoGuiTestUtil.h"
#include "f.About.h"
#include "f.Goalpost.h"
#include "f.Help.h"
#include "u.GetHelp.h"
#include "f.Reports.h"
#include "u.DashboardCharts.h"
#include "f.Chooser.h"
#include "f.SaveAs.h"

#include <QAccessible>
#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QRegularExpression>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace kelvotest;

namespace {

// Opens saved plan id with a changed pledge on the screens, a change the main window must ask about.
void OpenAndChange(int id) {
    // Copies saved plan id into the working tables and sets a pledge of 999 there; the saved
    // Sample 3 keeps 232, as unsavedChangesQuestion reads back from hist_Plan, so the working plan
    // differs from what is saved.
    dmSQLite->CopyPlanFromHist(id);
    dmSQLite->SetPledgeMoney(999);
    fMain->RefreshFromDatabase();
    // The id and the flag are set directly rather than through the Open command, so no chooser
    // appears and no question is asked on the way in.
    TAppinfo::SetPlanID(id);
    TAppinfo::SetModified(true);
}

// The four menu commands unsavedChangesQuestion drives; the data table stores them as int and the
// test switches on them.
enum Command { NewCmd, OpenCmd, SaveAsCmd, CloseCmd };

}  // namespace

// Qt Test runs each private slot as one test, and a slot with a _data twin once per row of that
// table; most tests build their own TProgram, so each starts from a fresh main window and the
// sample plans.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // A fresh program before any plan is opened: the title, the minimum size, which tabs are on or
    // shown, the default preferences and an unmodified plan.
    void startsWithAnEmptyPlanOnTheDebtsTab() {
        TProgram program;
        TfMain* main = program.main.get();
        QCOMPARE(main->windowTitle(), QString("Kelvo Standard 1.0"));
        QCOMPARE(main->minimumSize(), QSize(926, 520));
        QCOMPARE(main->tcRight->currentWidget(), main->tabDebts);
        // The three result tabs stay disabled until a plan with debts is open.
        for (QWidget* tab : {main->tabDebtReduction, main->tabReports, main->tabPaymentRec})
            QVERIFY(!main->tcRight->isTabEnabled(main->tcRight->indexOf(tab)));
        QVERIFY(!main->tcRight->isTabVisible(main->tcRight->indexOf(main->tabLog)));
        QVERIFY(!main->tcRight->isTabVisible(main->tcRight->indexOf(main->tabPaymentRec)));
        // The log holds many lines, so the check splits it and looks for the ORDER BY line among
        // them rather than matching the whole text.
        QVERIFY(main->Memo1->toPlainText().split('\n').contains("SQL ORDER BY = Avalanche DESC"));
        QVERIFY(main->mbMPA25->isChecked());
        QVERIFY(main->mbThemeLight->isChecked());
        // The menu item is hidden, yet trigger() below still runs it, since a QAction can be
        // triggered while invisible as long as it is enabled.
        QVERIFY(!main->mbToggleLog->isVisible());
        // The title is pinned exactly as the menu bar shows it, mnemonic ampersand included.
        QCOMPARE(main->mbPrefrences->title(), QString("&Prefrences"));
        QVERIFY(!TAppinfo::GetModified());

        // One toggle shows both the Log tab and the Payment Rec tab.
        main->mbToggleLog->trigger();
        QVERIFY(main->tcRight->isTabVisible(main->tcRight->indexOf(main->tabLog)));
        QVERIFY(main->tcRight->isTabVisible(main->tcRight->indexOf(main->tabPaymentRec)));
        // With the second argument true, the entry is followed by a Modified line, here False
        // since nothing has changed.
        main->Log("hello", true);
        QVERIFY(main->Memo1->toPlainText().endsWith("hello\nModified = False"));
    }

    // The first window makes only what it shows; a result screen comes with its tab, shown and
    // filled before the tab first paints.
    void resultScreensComeWithTheirTab_data() {
        // reportsFirst picks which result tab is chosen first, so both orders of making the
        // screens are run.
        QTest::addColumn<bool>("reportsFirst");
        QTest::newRow("Debt Reduction first") << false;
        QTest::newRow("Reports first") << true;
    }
    void resultScreensComeWithTheirTab() {
        QFETCH(bool, reportsFirst);
        TProgram program;
        TfMain* main = program.main.get();
        // Before a plan is open no result screen exists, nor any calendar widget anywhere under
        // the window.
        QVERIFY(!main->findChild<TfDebtReduction*>());
        QVERIFY(!main->findChild<TfReports*>());
        QVERIFY(!main->findChild<QCalendarWidget*>());
        program.Open(3);
        // Choosing the tab makes its screen at once, inside setCurrentWidget, so the checks below
        // need no event processing.
        main->tcRight->setCurrentWidget(reportsFirst ? main->tabReports : main->tabDebtReduction);
        // No event processed yet: what the tab paints first is the screen.
        QWidget* shown = reportsFirst ? static_cast<QWidget*>(main->findChild<TfReports*>())
                                      : main->findChild<TfDebtReduction*>();
        QVERIFY(shown && shown->isVisible());
        // The reports need no dashboard (nor its chart module): only the tab chosen is made.
        QCOMPARE(bool(main->findChild<TfReports*>()), reportsFirst);
        QCOMPARE(bool(main->findChild<TfDebtReduction*>()), !reportsFirst);
        // Now the dashboard is chosen too; in the Reports-first row this is where it is made.
        main->tcRight->setCurrentWidget(main->tabDebtReduction);
        // 19,206 is the dashboard figure for plan 3.
        QCOMPARE(main->DebtReductionScreen()->lblR3C4->text(), QString("19,206"));
        // Choosing the dashboard again, as in the Debt Reduction-first row, reuses the screen
        // instead of making a second one.
        QCOMPARE(main->findChildren<TfDebtReduction*>().size(), 1);
    }

    // What a screen reader hears of the tabs: only those shown, each disabled while it cannot be
    // chosen, and the state follows the plan.
    void tabsReportTheirStateToScreenReaders() {
        TProgram program;
        TfMain* main = program.main.get();
        // Shown and exposed, so the tab bar's accessible state reflects what is really on screen.
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // Builds one string per tab the screen reader reports: its name plus a marker for each of
        // disabled, invisible and selected, e.g. "Debt Reduction (disabled)".
        auto heard = [main] {
            QStringList tabs;
            QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(main->tcRight->tabBar());
            // Hidden tabs are not among the children at all: five tabs exist, yet with Log off
            // only three are listed.
            for (int i = 0; i < bar->childCount(); ++i) {
                QAccessibleInterface* tab = bar->child(i);
                const QAccessible::State s = tab->state();
                tabs << tab->text(QAccessible::Name) + (s.disabled ? " (disabled)" : "") +
                            (s.invisible ? " (hidden)" : "") + (s.selected ? " (selected)" : "");
            }
            return tabs;
        };
        QCOMPARE(heard(), (QStringList{"Debts (selected)", "Debt Reduction (disabled)", "Reports (disabled)"}));
        // Choosing a disabled tab through the screen reader does nothing.
        QAccessibleInterface* reduction = QAccessible::queryAccessibleInterface(main->tcRight->tabBar())->child(1);
        // Pressing the disabled Debt Reduction tab through its accessible action must leave Debts
        // current.
        reduction->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(main->tcRight->currentWidget(), main->tabDebts);

        // Opening plan 3 enables the result tabs, so the disabled markers go.
        program.Open(3);
        QCOMPARE(heard(), (QStringList{"Debts (selected)", "Debt Reduction", "Reports"}));
        // The log toggle adds Payment Rec and Log to what is heard, in tab order.
        main->mbToggleLog->trigger();
        QCOMPARE(heard(), (QStringList{"Debts (selected)", "Debt Reduction", "Reports", "Payment Rec", "Log"}));
    }

    // Ctrl+Tab walks the tabs a person can see and choose, and no hidden one.
    void keyboardWalksTheShownTabs() {
        TProgram program;
        TfMain* main = program.main.get();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // Presses Ctrl+Tab five times and records the current tab's title after each press; with
        // three usable tabs the walk from Debts wraps round: Debt Reduction, Reports, Debts, Debt
        // Reduction, Reports.
        auto walk = [main] {
            QStringList titles;
            for (int i = 0; i < 5; ++i) {
                QTest::keyClick(main->tcRight, Qt::Key_Tab, Qt::ControlModifier);
                titles << main->tcRight->tabText(main->tcRight->currentIndex());
            }
            return titles;
        };
        // With no plan only Debts can be chosen, so all five presses stay on it.
        QCOMPARE(walk(), QStringList(5, "Debts"));
        program.Open(3);
        QCOMPARE(walk(), (QStringList{"Debt Reduction", "Reports", "Debts", "Debt Reduction", "Reports"}));
        // Each walk starts from Debts so the expected sequences line up.
        main->tcRight->setCurrentWidget(main->tabDebts);
        main->mbToggleLog->trigger();
        // With five tabs shown, five presses go round exactly once and end back on Debts.
        QCOMPARE(walk(), (QStringList{"Debt Reduction", "Reports", "Payment Rec", "Log", "Debts"}));
        // Toggling the log off hides both tabs again, and the walk returns to the three-tab cycle.
        main->mbToggleLog->trigger();
        main->tcRight->setCurrentWidget(main->tabDebts);
        QCOMPARE(walk(), (QStringList{"Debt Reduction", "Reports", "Debts", "Debt Reduction", "Reports"}));
    }

    // Tab from the plan name all the way round, on each result tab: every stop is a control a
    // person can see and a screen reader can name, and the one-off date takes one Tab.
    void tabStopsAreVisibleAndNamed_data() {
        // The object name of the page to choose before walking the focus chain.
        QTest::addColumn<QString>("tab");
        QTest::newRow("Debts") << "tabDebts";
        QTest::newRow("Debt Reduction") << "tabDebtReduction";
        QTest::newRow("Reports") << "tabReports";
    }
    void tabStopsAreVisibleAndNamed() {
        QFETCH(QString, tab);
        TMessageRecorder messages;  // a failure part-way never leaves a question waiting
        TProgram program;
        TfMain* main = program.main.get();
        program.Open(3);
        main->tcRight->setCurrentWidget(main->findChild<QWidget*>(tab));
        // The window must be active for Tab key clicks to move keyboard focus.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // The walk starts at the plan name and ends when focus comes back to it.
        main->fPlan->edPlanName->setFocus(Qt::TabFocusReason);
        QStringList stops;
        QWidget* page = main->tcRight->currentWidget();
        bool afterTabBar = false;
        // The 60-press cap stops a focus chain that never returns to the plan name; the QCOMPARE
        // after the loop then fails.
        for (int i = 0; i < 60; ++i) {
            QWidget* w = QApplication::focusWidget();
            QVERIFY(w);
            // From the tabs, Tab goes into the page they show, not back to the plan panel.
            if (afterTabBar) QVERIFY2(page->isAncestorOf(w), qPrintable(stops.join(" > ") + " > " + w->objectName()));
            // Set for the next round, so only the stop right after the tab bar is held to the
            // page.
            afterTabBar = w == main->tcRight->tabBar();
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(w);
            // A tab bar is heard as its current tab.
            auto* bar = qobject_cast<QTabBar*>(w);
            // A tab bar is named by its current tab's text, any other widget by its accessible
            // name; a widget with neither gets an empty name, which fails the check below.
            const QString name = bar ? bar->tabText(bar->currentIndex())
                                     : spoken ? spoken->text(QAccessible::Name) : QString();
            // Unnamed widgets are recorded by class name, which is why the tab bar may be looked
            // up as "QTabBar" further down.
            stops << (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
            // Visible, with a non-empty visible region and larger than 1×1, so a stop covered by
            // other widgets or squeezed to nothing fails.
            QVERIFY2(w->isVisible() && !w->visibleRegion().isEmpty() && w->width() > 1 && w->height() > 1,
                     qPrintable("invisible stop after " + stops.join(" > ")));
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable("unnamed stop after " + stops.join(" > ")));
            QTest::keyClick(w, Qt::Key_Tab);
            // Leaves the loop once focus has wrapped back to the start.
            if (QApplication::focusWidget() == main->fPlan->edPlanName) break;
        }
        QCOMPARE(QApplication::focusWidget(), main->fPlan->edPlanName);
        // The one-off date is one stop, followed by its amount.
        const qsizetype date = stops.indexOf("dtOneOffDate");
        QVERIFY(date >= 0);
        QCOMPARE(stops.value(date + 1), QString("nbOneOffAmount"));
        // The plan panel and the one-offs first, then the tabs and the page.
        QTabBar* tabs = main->tcRight->tabBar();
        // The tab bar comes after the one-off date in the chain.
        QVERIFY2(stops.indexOf(tabs->objectName().isEmpty() ? QString("QTabBar") : tabs->objectName()) > date,
                 qPrintable(stops.join(' ')));
        // The dashboard's controls in the order they are seen: the heading, the slider, the button.
        if (tab == "tabDebtReduction") QVERIFY2(stops.join(' ').contains("lblDebtFreeDate sldPledge btnCompare"), qPrintable(stops.join(' ')));
    }

    // Four commands times three answers make twelve rows, named like "Open, Cancel".
    void unsavedChangesQuestion_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("answer");
        for (auto [command, name] : {std::pair{NewCmd, "New"}, {OpenCmd, "Open"}, {SaveAsCmd, "Save As"}, {CloseCmd, "Close"}})
            for (auto [answer, word] : {std::pair{mrYes, "Yes"}, {mrNo, "No"}, {mrCancel, "Cancel"}})
                QTest::addRow("%s, %s", name, word) << int(command) << answer;
    }
    void unsavedChangesQuestion() {
        QFETCH(int, command);
        QFETCH(int, answer);
        TProgram program;
        TfMain* main = program.main.get();
        // The recorder answers the first question with the row's answer.
        TMessageRecorder messages;
        messages.answers = {answer};
        OpenAndChange(3);

        // Set only by the dialog handlers, so it tells whether Open or Save As got past the
        // question.
        bool dialogShown = false;
        switch (command) {
            case NewCmd:
                main->mbNewPaymentPlan->trigger();
                break;
            case OpenCmd:
                // No handler is registered under Cancel, since the command must stop at the
                // question; dialogShown then stays false, as checked further down.
                if (answer != mrCancel)
                    WhenShown<TfChooser>([&](TfChooser* chooser) {
                    dialogShown = true;
                    // Button1 leaves the chooser without opening anything, so plan 3 stays open.
                    chooser->Button1->click();
                });
                main->mbOpenExistingPlan->trigger();
                break;
            case SaveAsCmd:
                if (answer != mrCancel)
                    WhenShown<TfSaveAs>([&](TfSaveAs* dialog) {
                    dialogShown = true;
                    // Cancelling Save As keeps plan 3 as the open plan.
                    dialog->btnCancel->click();
                });
                main->mbPaymentPlanSaveAs->trigger();
                break;
            default:
                // Closing the window asks the same question as the menu commands.
                main->close();
        }
        // One question only, whichever command asked it.
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, QString("Information has changed.\r\nWould you like to save these changes?"));
        QCOMPARE(messages.shown[0].type, 3);
        QCOMPARE(messages.shown[0].buttons, TMsgButtons::YesNoCancel);

        // Only Yes writes the working pledge of 999 into saved plan 3; No and Cancel leave its
        // 232.
        const int savedPledge = program.Value("SELECT PledgeMoney FROM hist_Plan WHERE PlanID = 3").toInt();
        QCOMPARE(savedPledge, answer == mrYes ? 999 : 232);
        // Cancel must undo nothing and go nowhere: the flag stays set, the working pledge stays
        // 999, no dialog and the window stays open.
        if (answer == mrCancel) {
            // Nothing happened: the plan, the flag and the window are as they were.
            QVERIFY(TAppinfo::GetModified());
            QCOMPARE(program.Value("SELECT PledgeMoney FROM Plan").toInt(), 999);
            QVERIFY(!dialogShown);
            QVERIFY(main->isVisible());
            return;
        }
        switch (command) {
            case NewCmd:
                // New leaves a single empty plan in the working table: id 0, pledge 0.
                QCOMPARE(program.Value("SELECT COUNT(*) FROM Plan WHERE PlanID = 0 AND PledgeMoney = 0").toInt(), 1);
                QVERIFY(!TAppinfo::GetModified());
                break;
            case OpenCmd:
            case SaveAsCmd:
                // After Open or Save As the dialog appeared and was cancelled, so plan 3 is still
                // the open plan.
                QVERIFY(dialogShown);
                QCOMPARE(TAppinfo::GetPlanID(), 3);
                break;
            default:
                // After Yes or No, Close goes through.
                QVERIFY(!main->isVisible());
        }
    }

    // Yes on the way out, but the save fails: the error is shown and the window stays open with
    // the changes, so nothing is lost; once saving works again the close goes through.
    void failedSaveOnCloseKeepsTheWindowOpen() {
        TProgram program;
        TMessageRecorder messages;
        OpenAndChange(3);
        // The trigger aborts every insert into hist_Debts with "disk full", so the save that Yes
        // starts fails.
        dmSQLite->conSQLite.ExecSQL("CREATE TRIGGER fail BEFORE INSERT ON hist_Debts "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
        messages.answers = {mrYes};
        // Yes is answered, the save fails, and the window must stay open.
        program.main->close();
        QVERIFY(program.main->isVisible());
        // The question, then the error carrying the database's message.
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY2(messages.shown[1].text.contains("disk full"), qPrintable(messages.shown[1].text));
        QCOMPARE(messages.shown[1].type, 1);
        QVERIFY(TAppinfo::GetModified());
        // The saved plan still shows 232, so nothing of the failed save shows in hist_Plan.
        QCOMPARE(program.Value("SELECT PledgeMoney FROM hist_Plan WHERE PlanID = 3").toInt(), 232);

        // With the trigger gone, the same close with Yes saves 999 and closes.
        dmSQLite->conSQLite.ExecSQL("DROP TRIGGER fail;");
        messages.answers = {mrYes};
        program.main->close();
        QVERIFY(!program.main->isVisible());
        QCOMPARE(program.Value("SELECT PledgeMoney FROM hist_Plan WHERE PlanID = 3").toInt(), 999);
    }

    // New on a fresh program, then Close: with nothing changed no question is recorded and the
    // window closes.
    void noQuestionWithoutChanges() {
        TProgram program;
        TMessageRecorder messages;
        program.main->mbNewPaymentPlan->trigger();
        program.main->close();
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(!program.main->isVisible());
    }

    void saveCreatesThenOverwrites() {
        TProgram program;
        // The debt goes straight into the working table, bypassing the screens.
        dmSQLite->conSQLite.ExecSQL("INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) "
                                    "VALUES (1, 'Loan', 'Car', 5, 9000, 300);");
        // Marked as changed so the first Save has something to write.
        TAppinfo::SetModified(true);
        program.main->mbSavePaymentPlan->trigger();
        // The first Save of a plan with no id files it under a new id, 34 here, and clears the
        // flag.
        QCOMPARE(TAppinfo::GetPlanID(), 34);
        QVERIFY(!TAppinfo::GetModified());
        dmSQLite->conSQLite.ExecSQL("UPDATE Debts SET Balance = 8000;");
        program.main->mbSavePaymentPlan->trigger();
        QCOMPARE(TAppinfo::GetPlanID(), 34);
        // Three sample plans plus the new one: the second Save overwrote plan 34 instead of adding
        // a fifth.
        QCOMPARE(program.Value("SELECT COUNT(*) FROM hist_Plan").toInt(), 4);
        QCOMPARE(program.Value("SELECT Balance FROM hist_Debts WHERE PlanID = 34").toInt(), 8000);
    }

    void saveAsMakesANewPlanAndKeepsTheOld() {
        TProgram program;
        TMessageRecorder messages;
        OpenAndChange(3);
        dmSQLite->ClearHistory();  // the pledge of 999 as opened: nothing to ask about
        // The new-name field starts equal to the old name; the handler replaces it with "My copy"
        // and accepts.
        WhenShown<TfSaveAs>([](TfSaveAs* dialog) {
            QCOMPARE(dialog->Edit1->text(), dialog->Edit2->text());
            dialog->Edit2->clear();
            QTest::keyClicks(dialog->Edit2, "My copy");
            dialog->btnOk->click();
        });
        program.main->mbPaymentPlanSaveAs->trigger();
        // No question: the history was cleared above, so nothing counts as unsaved.
        QVERIFY(messages.shown.isEmpty());
        // The copy becomes the open plan under id 34 with the working pledge of 999, while plan 3
        // keeps its saved 232.
        QCOMPARE(TAppinfo::GetPlanID(), 34);
        QCOMPARE(program.Value("SELECT PlanID FROM Plan").toInt(), 34);
        QCOMPARE(program.Value("SELECT PledgeMoney FROM hist_Plan WHERE PlanID = 34").toInt(), 999);
        QCOMPARE(program.Value("SELECT PledgeMoney FROM hist_Plan WHERE PlanID = 3").toInt(), 232);
        // The copy carries all of Sample 3: its 4 cards plus 2 loans make 6 debts, and its 2
        // one-offs, as the chooser lists them.
        QCOMPARE(program.Value("SELECT COUNT(*) FROM hist_Debts WHERE PlanID = 34").toInt(), 6);
        QCOMPARE(program.Value("SELECT COUNT(*) FROM hist_OneOffPayments WHERE PlanId = 34").toInt(), 2);
    }

    // Save As is one store operation: when its second step fails, no half-made plan is left behind.
    void failedSaveAsLeavesNoNewPlan() {
        TProgram program;
        TMessageRecorder messages;
        program.Open(3);
        TAppinfo::SetPlanID(3);
        // The trigger lets the copy's rows be written but aborts when the working plan's id is
        // changed, the later step of Save As.
        dmSQLite->conSQLite.ExecSQL("CREATE TRIGGER fail BEFORE UPDATE OF PlanId ON Plan "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
        WhenShown<TfSaveAs>([](TfSaveAs* dialog) {
            dialog->Edit2->setText("My copy");
            dialog->btnOk->click();
        });
        // SavePlanAs is called directly so its exception can be caught here.
        QVERIFY_THROWS_EXCEPTION(std::exception, program.main->SavePlanAs());
        // The history is as before: 3 plans, 5+5+6 = 16 debts and 1+2+2 = 5 one-offs across the
        // samples, and plan 3 still open.
        QCOMPARE(program.Value("SELECT COUNT(*) FROM hist_Plan").toInt(), 3);
        QCOMPARE(program.Value("SELECT COUNT(*) FROM hist_Debts").toInt(), 16);
        QCOMPARE(program.Value("SELECT COUNT(*) FROM hist_OneOffPayments").toInt(), 5);
        QCOMPARE(TAppinfo::GetPlanID(), 3);
    }

    void saveAsRefusals_data() {
        // An empty message column means OK is accepted and no question is shown.
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString same = "Sorry, the New Name matches the Old Name.\r\nPlease change the New Name and try again.";
        const QString blank = "Sorry, we can't accept a blank value.\r\nPlease enter a value and try again.";
        const QString longName = "Our household plan after the move to the new flat in spring";  // over 50 characters
        QTest::newRow("same name") << "Sample 3" << "Sample 3" << same;
        // Names are compared after trimming, so blanks around the old name are still the same
        // name.
        QTest::newRow("same name with blanks") << "Sample 3" << "  Sample 3 " << same;
        QTest::newRow("empty") << "Sample 3" << "" << blank;
        QTest::newRow("blanks") << "Sample 3" << "   " << blank;
        // The comparison is case-sensitive: a change of capitals alone is a new name.
        QTest::newRow("other capitals are a new name") << "Sample 3" << "sample 3" << "";
        // The new name starts as the whole old name, however long: OK at once is still refused.
        QTest::newRow("long name unchanged") << longName << QString() << same;
        // The new name is returned as typed, longer than the old and not shortened.
        QTest::newRow("long new name kept whole") << "Sample 3" << longName + " too" << "";
    }
    void saveAsRefusals() {
        QFETCH(QString, old);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TMessageRecorder messages;
        // The dialog is tested alone, on a bare parent, with no program around it.
        QWidget parent;
        TfSaveAs dialog(&parent);
        // Fills both the old and new name fields; the new one starts as the whole old name.
        dialog.SetPlanName(old);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.Edit2->text(), old);
        // isNull, not isEmpty: the "empty" row types nothing into a cleared field, while QString()
        // leaves the field untouched.
        if (!typed.isNull()) {
            dialog.Edit2->clear();
            QTest::keyClicks(dialog.Edit2, typed);
        }
        dialog.btnOk->click();
        // Accepted: no message, the dialog finishes with OK and returns the name exactly as typed.
        if (message.isEmpty()) {
            QVERIFY(messages.shown.isEmpty());
            QCOMPARE(dialog.result(), int(mrOk));
            QCOMPARE(dialog.GetPlanName(), typed);
        } else {
            // Refused: one message, the dialog stays open and focus returns to the new-name field
            // for another try.
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].text, message);
            QCOMPARE(messages.shown[0].type, 1);
            QVERIFY(dialog.isVisible());
            QCOMPARE(QApplication::focusWidget(), dialog.Edit2);
        }
    }

    void chooserListsSavedPlans() {
        TProgram program;
        // The second argument is the open plan's id; on a fresh program no saved plan is open, so
        // all three samples are listed.
        TfChooser chooser(*program.store, TAppinfo::GetPlanID(), program.main.get());
        QCOMPARE(GridColumnTexts(chooser.sgChooser, TfChooser::colName), (QStringList{"Sample 1", "Sample 2", "Sample 3"}));
        QCOMPARE(GridColumnTexts(chooser.sgChooser, TfChooser::colBalance), (QStringList{"5,876.00", "11,742.00", "190,742.00"}));
        QCOMPARE(GridColumnTexts(chooser.sgChooser, TfChooser::colCards), (QStringList{"5", "4", "4"}));
        QCOMPARE(GridColumnTexts(chooser.sgChooser, TfChooser::colLoans), (QStringList{"0", "1", "2"}));
        QCOMPARE(GridColumnTexts(chooser.sgChooser, TfChooser::colOneOffs), (QStringList{"1", "2", "2"}));
        QCOMPARE(GridColumnTexts(chooser.sgChooser, TfChooser::colStartDate), (QStringList{"Jun 2025", "Jun 2025", "Jun 2025"}));
        QCOMPARE(GridColumnTexts(chooser.sgChooser, TfChooser::DateColumn1), (QStringList{"06-28-2025", "06-28-2025", "06-28-2025"}));
        QCOMPARE(chooser.sgChooser->currentRow(), 0);
        // The plan id is kept in the grid but not shown.
        QVERIFY(chooser.sgChooser->isColumnHidden(TfChooser::colPlanId));

        // With plan 3 open, the chooser leaves it out of the list.
        TfChooser withoutOpenPlan(*program.store, 3, program.main.get());
        QCOMPARE(GridColumnTexts(withoutOpenPlan.sgChooser, TfChooser::colName), (QStringList{"Sample 1", "Sample 2"}));
    }

    void chooserDeletesForGood() {
        TProgram program;
        TMessageRecorder messages;
        TfChooser chooser(*program.store, TAppinfo::GetPlanID(), program.main.get());
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // No keeps the row: the grid still has three plans after the question.
        messages.answers = {mrNo};
        ClickCell(chooser.sgChooser, 1, TfChooser::colDelete);
        QCOMPARE(chooser.sgChooser->rowCount(), 3);
        QCOMPARE(messages.shown.last().text,
                 QString("Are you sure you want to permanently delete this item?\r\n( Warning, this action cannot be undone. )"));
        QCOMPARE(messages.shown.last().type, 0);

        messages.answers = {mrYes};
        // Yes removes Sample 2 from the grid and its rows from all three history tables, and the
        // selection moves to the first row.
        ClickCell(chooser.sgChooser, 1, TfChooser::colDelete);
        QCOMPARE(GridColumnTexts(chooser.sgChooser, TfChooser::colName), (QStringList{"Sample 1", "Sample 3"}));
        QCOMPARE(chooser.sgChooser->currentRow(), 0);
        QCOMPARE(program.Value("SELECT COUNT(*) FROM hist_Plan WHERE PlanID = 2").toInt(), 0);
        QCOMPARE(program.Value("SELECT COUNT(*) FROM hist_Debts WHERE PlanID = 2").toInt(), 0);
        QCOMPARE(program.Value("SELECT COUNT(*) FROM hist_OneOffPayments WHERE PlanId = 2").toInt(), 0);

        // Clicking the name column only selects: no row goes and no third question is recorded.
        ClickCell(chooser.sgChooser, 1, TfChooser::colName);  // any other column only selects
        QCOMPARE(chooser.sgChooser->rowCount(), 2);
        QCOMPARE(messages.shown.size(), 2);
        // Two Yes answers are queued, one for each delete of the then-first row.
        messages.answers = {mrYes, mrYes};
        ClickCell(chooser.sgChooser, 0, TfChooser::colDelete);
        ClickCell(chooser.sgChooser, 0, TfChooser::colDelete);
        QCOMPARE(chooser.sgChooser->rowCount(), 0);
        // Button2, which opens the selected plan elsewhere in this file, is disabled once the list
        // is empty.
        QVERIFY(!chooser.Button2->isEnabled());
    }

    // The three deletes of a saved plan go together: a failure on the last keeps the whole plan.
    void failedDeleteKeepsThePlanWhole() {
        TProgram program;
        TMessageRecorder messages;
        // The trigger aborts any delete from hist_Plan.
        dmSQLite->conSQLite.ExecSQL("CREATE TRIGGER fail BEFORE DELETE ON hist_Plan "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
        TfChooser chooser(*program.store, TAppinfo::GetPlanID(), program.main.get());
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        messages.answers = {mrYes};
        // Row 1 is Sample 2 (id 2); its 4 cards plus 1 loan and its 2 one-offs must survive the
        // failed delete, and the grid keeps all three rows.
        ClickCell(chooser.sgChooser, 1, TfChooser::colDelete);
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY2(messages.shown[1].text.contains("disk full"), qPrintable(messages.shown[1].text));
        QCOMPARE(program.Value("SELECT COUNT(*) FROM hist_Debts WHERE PlanID = 2").toInt(), 5);
        QCOMPARE(program.Value("SELECT COUNT(*) FROM hist_OneOffPayments WHERE PlanId = 2").toInt(), 2);
        QCOMPARE(chooser.sgChooser->rowCount(), 3);
    }

    void openingAPlanByDoubleClick() {
        TProgram program;
        WhenShown<TfChooser>([](TfChooser* chooser) {
            // The name cell of row 1, Sample 2.
            const QRect cell = chooser->sgChooser->visualRect(chooser->sgChooser->model()->index(1, TfChooser::colName));
            // A real double click starts with a press; QTest's double click alone does not send one.
            QTest::mousePress(chooser->sgChooser->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(chooser->sgChooser->viewport(), Qt::LeftButton, {}, cell.center());
        });
        program.main->mbOpenExistingPlan->trigger();
        // The double click opens Sample 2 on the Debts tab, unmodified, with its five debts in the
        // working table.
        QCOMPARE(TAppinfo::GetPlanID(), 2);
        QCOMPARE(program.Value("SELECT PlanName FROM Plan").toString(), QString("Sample 2"));
        QCOMPARE(program.Value("SELECT COUNT(*) FROM Debts").toInt(), 5);
        QVERIFY(!TAppinfo::GetModified());
        QCOMPARE(program.main->tcRight->currentWidget(), program.main->tabDebts);

        // With the keyboard: Down and Enter open the next plan.
        WhenShown<TfChooser>([](TfChooser* chooser) {
            // Plan 2 is now open, so the chooser lists Sample 1 and Sample 3; Down moves from row
            // 0 to row 1 and Return opens Sample 3.
            QTest::keyClick(chooser->sgChooser, Qt::Key_Down);
            QTest::keyClick(chooser->sgChooser, Qt::Key_Return);
        });
        program.main->mbOpenExistingPlan->trigger();
        QCOMPARE(TAppinfo::GetPlanID(), 3);

        // Cancel leaves the open plan as it was.
        WhenShown<TfChooser>([](TfChooser* chooser) { chooser->Button1->click(); });
        program.main->mbOpenExistingPlan->trigger();
        QCOMPARE(TAppinfo::GetPlanID(), 3);
    }

    // A plan that fails to open must not leave the open plan filed under the chosen plan's id,
    // or the next Save would write it over that saved plan.
    void failedOpenKeepsTheOpenPlansId() {
        TProgram program;
        program.Open(3);
        QCOMPARE(TAppinfo::GetPlanID(), 3);
        // The trigger aborts every insert into the working Debts table, so loading the chosen plan
        // fails.
        dmSQLite->conSQLite.ExecSQL("CREATE TRIGGER fail BEFORE INSERT ON Debts "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
        WhenShown<TfChooser>([](TfChooser* chooser) {
            // Plan 3 is open, so the chooser lists Sample 1 and Sample 2 and row 1 is Sample 2.
            SelectGridRow(chooser->sgChooser, 1, TfChooser::colName);  // Sample 2
            chooser->Button2->click();
        });
        QVERIFY_THROWS_EXCEPTION(std::exception, program.main->OpenPlan());
        // After the failure the open plan is still filed under id 3 and still named Sample 3.
        QCOMPARE(TAppinfo::GetPlanID(), 3);
        QCOMPARE(program.Value("SELECT PlanName FROM Plan").toString(), QString("Sample 3"));

        dmSQLite->conSQLite.ExecSQL("DROP TRIGGER fail;");
        // A Save now goes to plan 3, leaving plan 2's saved creditors and name as they were.
        program.main->mbSavePaymentPlan->trigger();
        QCOMPARE(program.Column("SELECT CreditorName FROM hist_Debts WHERE PlanID = 2 ORDER BY Priority"),
                 (QStringList{"Kohl's", "MasterCard", "Discover", "Visa", "Mom & Dad"}));
        QCOMPARE(program.Value("SELECT PlanName FROM hist_Plan WHERE PlanID = 2").toString(), QString("Sample 2"));
    }

    // The Edit menu sits between File and Prefrences; its items name the step they undo and
    // redo and are enabled only when there is one. Ctrl+Z goes to a text field's own typing
    // first, and to the plan's steps once the field has none; with a grid focused it undoes and
    // Ctrl+Shift+Z redoes plan steps.
    void editMenuUndoesPlanSteps() {
        TMessageRecorder messages;
        // One Yes is queued for any question asked while the test runs.
        messages.answers = {mrYes};
        TProgram program;
        TfMain* main = program.main.get();
        program.Open(3);
        QStringList menus;
        // The menu bar's top-level titles; only the first three are checked.
        for (QAction* menu : main->mbMain->actions()) menus << menu->text();
        QCOMPARE(menus.mid(0, 3), (QStringList{"&File", "&Edit", "&Prefrences"}));
        QCOMPARE(main->mbUndo->text(), QString("Undo"));
        QVERIFY(!main->mbUndo->isEnabled() && !main->mbRedo->isEnabled());

        // Typing a pledge and leaving the field is one step.
        QLineEdit* pledge = fPlan->edPledgeMoney;
        pledge->setFocus();
        // Select-all then typing replaces the pledge, and Tab leaves the field, which commits it
        // as one step named after the field and value.
        pledge->selectAll();
        QTest::keyClicks(pledge, "300");
        QTest::keyClick(pledge, Qt::Key_Tab);
        QCOMPARE(program.Value("SELECT PledgeMoney FROM Plan").toInt(), 300);
        QCOMPARE(main->mbUndo->text(), QString("Undo Pledge Money 300"));
        QVERIFY(main->mbUndo->isEnabled() && !main->mbRedo->isEnabled());
        QVERIFY(TAppinfo::GetModified());

        QLineEdit* name = fPlan->edPlanName;
        name->setFocus();
        QVERIFY(name->hasFocus());
        // Moves the cursor to the end without selecting, so the X is appended.
        name->end(false);
        QTest::keyClicks(name, "X");
        QCOMPARE(name->text(), QString("Sample 3X"));
        // The first Ctrl+Z goes to the field's own typing and removes the X, leaving the plan's
        // pledge at 300.
        QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);  // the field's own
        QCOMPARE(name->text(), QString("Sample 3"));
        QCOMPARE(program.Value("SELECT PledgeMoney FROM Plan").toInt(), 300);
        // The second Ctrl+Z finds nothing left in the field and undoes the pledge step: back to
        // 232 on screen and in the table, the flag cleared since the plan is as opened, Undo off
        // and Redo naming the step.
        QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);  // nothing left in the field: the plan's
        QCOMPARE(program.Value("SELECT PledgeMoney FROM Plan").toInt(), 232);
        QCOMPARE(pledge->text(), QString("232"));
        QCOMPARE(program.Value("SELECT PlanName FROM Plan").toString(), QString("Sample 3"));
        QVERIFY(!TAppinfo::GetModified());
        QVERIFY(!main->mbUndo->isEnabled());
        QCOMPARE(main->mbRedo->text(), QString("Redo Pledge Money 300"));

        // A debt deleted in the grid, then undone and redone with the grid focused.
        const int rows = fDebts->sgDebts->rowCount();
        // The delete column removes the first debt in one click and becomes an undo step named
        // after that debt.
        ClickCell(fDebts->sgDebts, 0, TfDebts::colDelete);
        QCOMPARE(fDebts->sgDebts->rowCount(), rows - 1);
        QVERIFY(main->mbUndo->text().startsWith("Undo Delete Debt “"));
        // The grid is focused because where Ctrl+Z goes depends on the focused widget.
        fDebts->sgDebts->setFocus();
        QTest::keyClick(fDebts->sgDebts, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fDebts->sgDebts->rowCount(), rows);
        // Ctrl+Shift+Z redoes the delete, and the plan is changed again.
        QTest::keyClick(fDebts->sgDebts, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(fDebts->sgDebts->rowCount(), rows - 1);
        QVERIFY(TAppinfo::GetModified());
    }

    // Nothing to save, nothing asked: a name typed over with itself, or a change undone back to
    // the saved plan, leaves the plan as saved even though a field was typed in.
    void closingAsksOnlyWhenThePlanDiffers() {
        TMessageRecorder messages;
        TProgram program;
        TfMain* main = program.main.get();
        program.Open(3);
        QLineEdit* pledge = fPlan->edPledgeMoney;
        pledge->setFocus();
        pledge->selectAll();
        // The pledge goes to 300, then Undo from the menu takes it back to 232.
        QTest::keyClicks(pledge, "300");
        QTest::keyClick(pledge, Qt::Key_Tab);
        QCOMPARE(main->mbUndo->text(), QString("Undo Pledge Money 300"));
        main->mbUndo->trigger();
        QCOMPARE(program.Value("SELECT PledgeMoney FROM Plan").toInt(), 232);

        QLineEdit* name = fPlan->edPlanName;
        name->setFocus();
        name->selectAll();
        // The name is typed over with the same text it had.
        QTest::keyClicks(name, "Sample 3");
        main->close();
        // No answers are queued, so any question would be recorded, and its text is printed if one
        // appears.
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shown.value(0).text));
        QVERIFY(!main->isVisible());
    }

    // The results are computed once per change of the plan: choosing a tab again computes
    // nothing, and a change made anywhere is in the figures the next time they are shown.
    void resultsFollowEveryChangeOnce() {
        TMessageRecorder messages;
        TProgram program;
        TfMain* main = program.main.get();
        program.Open(3);
        QVERIFY(main->tcRight->isTabEnabled(main->tcRight->indexOf(main->tabReports)));
        int writes = 0;
        // Each INSERT into tblKTPaymentsFromArray counts as a write, so the count shows when the
        // results were computed.
        dmSQLite->conSQLite.SetTrace([&writes](const QString& sql) {
            if (sql.contains("INSERT INTO tblKTPaymentsFromArray")) ++writes;
        });
        main->tcRight->setCurrentWidget(main->tabDebtReduction);
        // The first showing computes: 88 for plan 3 at its saved pledge, with at least one write.
        QCOMPARE(main->DebtReductionScreen()->lblR3C5->text(), QString("88"));
        const int once = writes;
        QVERIFY(once > 0);
        // Choosing the tabs again, dashboard included, adds no write.
        for (QWidget* tab : {main->tabDebts, main->tabReports, main->tabDebtReduction})
            main->tcRight->setCurrentWidget(tab);
        QCOMPARE(writes, once);

        // A change made while another tab is shown.
        main->SetDebtsTabActive();
        // The pledge changes while Debts is shown; the dashboard picks it up when chosen next, 49
        // at a pledge of 2000.
        dmSQLite->SetPledgeMoney(2000);
        QVERIFY(TAppinfo::GetModified());
        main->tcRight->setCurrentWidget(main->tabDebtReduction);
        QCOMPARE(main->DebtReductionScreen()->lblR3C5->text(), QString("49"));
        // A change made while the dashboard is shown.
        dmSQLite->SetPledgeMoney(232);
        QCOMPARE(main->DebtReductionScreen()->lblR3C5->text(), QString("88"));
        // The trace is cleared because its lambda holds a reference to the local writes, which
        // ends with this test.
        dmSQLite->conSQLite.SetTrace({});

        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.Texts().join('|')));
        // Cleared so New asks no question.
        TAppinfo::SetModified(false);
        main->mbNewPaymentPlan->trigger();  // no debts: the result tabs are off again
        QVERIFY(!main->tcRight->isTabEnabled(main->tcRight->indexOf(main->tabReports)));
        QCOMPARE(main->tcRight->currentWidget(), main->tabDebts);
    }

    void themesRecolourTheTabs_data() {
        // Runs the switch with the result screens made before it and with them made only after it,
        // so both recolouring and first-made screens are checked.
        QTest::addColumn<bool>("madeBefore");
        QTest::newRow("result tabs made before the switch") << true;
        QTest::newRow("result tabs made after the switch") << false;
    }
    void themesRecolourTheTabs() {
        QFETCH(bool, madeBefore);
        TProgram program;
        TfMain* main = program.main.get();
        program.Open(3);
        // The result screens are made when first shown.
        auto showResultTabs = [main] {
            main->tcRight->setCurrentWidget(main->tabReports);
            main->tcRight->setCurrentWidget(main->tabDebtReduction);
            main->SetDebtsTabActive();
        };
        // Both result-tab backgrounds and the donut chart's background must have the fill, and the
        // report instructions the text colour.
        auto check = [main](QRgb fill, const QColor& text) {
            for (QFrame* bg : {main->tabDebtReductionBG, main->tabReportsBG})
                QCOMPARE(bg->palette().color(QPalette::Window).rgba(), fill);
            QCOMPARE(main->DebtReductionScreen()->DonutChart->Background().rgba(), fill);
            QCOMPARE(main->ReportsScreen()->txtInstructions->palette().color(QPalette::WindowText), text);
        };
        if (madeBefore) showResultTabs();
        // Dark sets theme style 1, checks only the dark item and puts a style sheet on the
        // application.
        main->mbThemeDark->trigger();
        QCOMPARE(int(TAppinfo::ThemeStyle), 1);
        QVERIFY(main->mbThemeDark->isChecked() && !main->mbThemeLight->isChecked());
        QVERIFY(!qApp->styleSheet().isEmpty());
        if (!madeBefore) showResultTabs();
        check(0xFF333333u, Qt::white);
        // Light sets style 0 and removes the application style sheet, and the same screens go back
        // to white fill and black text.
        main->mbThemeLight->trigger();
        QCOMPARE(int(TAppinfo::ThemeStyle), 0);
        QVERIFY(main->mbThemeLight->isChecked());
        QVERIFY(qApp->styleSheet().isEmpty());
        check(0xFFFFFFFFu, Qt::black);
    }

    void preferencesReachTheSettingsFile_data() {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }
    void preferencesReachTheSettingsFile() {
        QFETCH(bool, maximized);
        TProgram program;
        TfMain* main = program.main.get();
        // The 30 minimum-payment choice is exclusive with 25 and is a preference, so the plan is
        // not marked changed.
        main->mbMPA30->trigger();
        QCOMPARE(TAppinfo::GetMinPmtAllowed(), 30);
        QVERIFY(main->mbMPA30->isChecked() && !main->mbMPA25->isChecked());
        QVERIFY(!TAppinfo::GetModified());
        main->mbThemeDark->trigger();
        main->move(100, 120);
        main->resize(1000, 640);
        if (maximized) main->setWindowState(Qt::WindowMaximized);
        // Closing writes the preferences and window geometry to the settings file, with Windows
        // line ends.
        main->close();
        const QString ini = QString::fromUtf8(ReadAll(TAppinfo::GetIniFileName()));
        QVERIFY2(ini.contains("MinPmtAllowed=30\r\nThemeStyle=1\r\n"), qPrintable(ini));
        // When maximised, the stored Top, Left, Height and Width are not the position and size set
        // above, and IntMax is 1.
        QVERIFY2(ini.contains(maximized ? "Top=222\r\nLeft=429\r\nHeight=601\r\nWidth=1070\r\nIntMax=1"
                                        : "Top=120\r\nLeft=100\r\nHeight=640\r\nWidth=1000\r\nIntMax=0"),
                 qPrintable(ini));
    }

    // Window geometry that cannot be stored is reported, but never keeps the program from closing.
    void unwritableSettingsDoNotBlockTheClose() {
        TProgram program;
        TMessageRecorder messages;
        const QString ini = TAppinfo::GetIniFileName();
        // The settings file is replaced by a folder of the same path, so writing it fails.
        QVERIFY(QFile::remove(ini));
        QVERIFY(QDir().mkpath(ini));  // a folder where the settings file should be
        // The close still goes through, and the one error message names config.ini.
        program.main->close();
        QVERIFY(!program.main->isVisible());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].type, 1);
        QVERIFY2(messages.shown[0].text.contains("config.ini"), qPrintable(messages.shown[0].text));
    }

    void exitCancelledKeepsRunningAndReconnects() {
        TProgram program;
        TMessageRecorder messages;
        messages.answers = {mrCancel};
        // Every screen has read its data, as after a while of use.
        program.Open(3);
        // Visiting each tab makes every screen and has it read its data.
        for (QWidget* tab : {program.main->tabDebtReduction, program.main->tabReports, program.main->tabDebts})
            program.main->tcRight->setCurrentWidget(tab);
        // With id 0 the later Save files a new plan, id 34, rather than writing over plan 3.
        TAppinfo::SetPlanID(0);
        // The change gives Exit something to ask about, and Cancel is the queued answer.
        dmSQLite->SetPledgeMoney(999);
        program.main->mbExit->trigger();
        QVERIFY(program.main->isVisible());
        // The window stays, but the database connection has been closed.
        QVERIFY(!dmSQLite->conSQLite.Connected());
        program.main->mbSavePaymentPlan->trigger();  // the next database action reopens the file
        QVERIFY(dmSQLite->conSQLite.Connected());
        QCOMPARE(TAppinfo::GetPlanID(), 34);
    }

    void helpMenuLinks() {
        TProgram program;
        // Records the URLs opened by the three menu items, in order.
        TUrlRecorder urls;
        program.main->mbOnlineHelp->trigger();
        program.main->mbYouTubeVideos->trigger();
        program.main->mnuSendFeedback->trigger();
        QCOMPARE(urls.opened, (QStringList{TAppinfo::HelpBaseURL, TAppinfo::VideosURL, TAppinfo::FeedbackMailTo}));
        // The feedback link is a mail link with its subject encoded in the address.
        QVERIFY(TAppinfo::FeedbackMailTo.startsWith("mailto:"));
        QVERIFY(TAppinfo::FeedbackMailTo.endsWith("?subject=Kelvo%20Standard%20Feedback"));
    }

    void aboutBoxFollowsTheTheme_data() {
        QTest::addColumn<int>("theme");
        // The colour the website link's style sheet must carry in each theme.
        QTest::addColumn<uint>("linkColour");
        QTest::newRow("light") << 0 << 0xFF0000FFu;
        QTest::newRow("dark") << 1 << 0xFF6495EDu;
    }
    void aboutBoxFollowsTheTheme() {
        QFETCH(int, theme);
        QFETCH(uint, linkColour);
        TUrlRecorder urls;
        // The About box is built alone, without a TProgram, in an isolated home with the startup
        // files extracted.
        QTemporaryDir home;
        IsolateHome(home);
        TAppinfo::ExtractStartupFiles();
        TAppWindow::SetThemeStyle(theme);
        TfAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.windowTitle(), QString("About"));
        QCOMPARE(about.size(), QSize(400, 274));
        // The white backing and the light logo show only in the light theme, the dark logo only in
        // the dark.
        QCOMPARE(about.rectWhiteBackground->isVisible(), theme == 0);
        QCOMPARE(about.imgLogoLight->isVisible(), theme == 0);
        QCOMPARE(about.imgLogoDark->isVisible(), theme == 1);
        QCOMPARE(about.lblProduct->text(), TAppinfo::AppTitle);
        QCOMPARE(about.lblVersion->text(), QString("Version 1.0"));
        // QColor::name() gives the #rrggbb form that the style sheet is searched for.
        QVERIFY(about.txtWebsiteLink->styleSheet().contains(QColor::fromRgba(linkColour).name()));
        QCOMPARE(about.txtWebsiteLink->toolTip(), QString("Visit website"));
        // What a screen reader hears on the link: its address, then what it does.
        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(about.txtWebsiteLink);
        QCOMPARE(link->text(QAccessible::Name), TAppinfo::WebsiteURL);
        QCOMPARE(link->text(QAccessible::Description), QString("Visit website"));
        // The link is centred in the 400-wide box: a link 200 wide sits at x 100.
        const int left = about.txtWebsiteLink->x();
        QCOMPARE(left, (400 - about.txtWebsiteLink->width()) / 2);

        // Clicking the link opens the website and leaves the box open.
        QTest::mouseClick(about.txtWebsiteLink, Qt::LeftButton);
        QCOMPARE(urls.opened, QStringList{TAppinfo::WebsiteURL});
        QVERIFY(about.isVisible());
        // A click elsewhere on the panel closes the box.
        QTest::mouseClick(about.Panel1, Qt::LeftButton, {}, QPoint(10, 200));
        QVERIFY(!about.isVisible());
        // The theme style is set through a static call, so it is put back to light for the tests
        // that follow.
        TAppWindow::SetThemeStyle(0);
    }

    // ---- help ----

    // Every topic the program can ask for has a page with a title; the dialogs' topics too.
    void everyHelpTopicHasAPage_data() {
        QTest::addColumn<QString>("topic");
        // Every topic the program maps to, plus two used by dialogs, deduplicated and sorted so
        // the row names are stable.
        QStringList topics = HelpTopics().values();
        topics << "debtfreedate" << "general";
        topics.removeDuplicates();
        topics.sort();
        for (const QString& topic : topics) QTest::newRow(qPrintable(topic)) << topic;
    }
    void everyHelpTopicHasAPage() {
        QFETCH(QString, topic);
        // Each topic needs a page file named topic.md, and that page needs a title.
        QVERIFY(TfHelp::Pages().contains(topic + ".md"));
        QVERIFY(!TfHelp::PageTitle(topic + ".md").isEmpty());
    }

    // Every link between pages leads to a page; the general page comes first in the contents.
    void everyManualLinkResolves() {
        // Captures the target of each Markdown link, the part inside "](...)" up to the closing
        // bracket or a blank.
        static const QRegularExpression link(R"(\]\(([^)\s]+)\))");
        QStringList broken;
        const QStringList pages = TfHelp::Pages();
        for (const QString& page : pages) {
            const QString text = TfHelp::PageText(page);
            // No page may still hold an HTML comment.
            QVERIFY2(!text.contains("<!--"), qPrintable(page));
            for (auto it = link.globalMatch(text); it.hasNext();) {
                // The target is resolved against the page's own URL, so "compare.md" in a manual
                // page becomes qrc:/manual/compare.md.
                const QUrl target = TfHelp::PageUrl(page).resolved(QUrl(it.next().captured(1)));
                // Any target outside the qrc scheme counts as broken too, so pages may link only
                // to each other.
                if (target.scheme() != "qrc" || !pages.contains(target.fileName()))
                    broken << page + " -> " + target.toString();
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
        // The page list starts with the general page.
        QCOMPARE(pages.first(), QString("general.md"));
    }

    // F1 in a field opens its page in the one help window, in front; Escape closes it.
    void f1OpensTheFieldsPage_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("page");
        QTest::newRow("APR") << "edAPR" << "apr.md";
        QTest::newRow("payment") << "edPayment" << "payment.md";
        QTest::newRow("pledge") << "edPledgeMoney" << "pledge-money.md";
        // The plan-type button shares the pledge page.
        QTest::newRow("plan type") << "rbDeferred" << "pledge-money.md";
        QTest::newRow("one-off amount") << "nbOneOffAmount" << "oneoff-amount.md";
        QTest::newRow("one-offs grid") << "sgPayments" << "one-offs.md";
        QTest::newRow("start month") << "dtStartMonth" << "start-month.md";
    }
    void f1OpensTheFieldsPage() {
        QFETCH(QString, control);
        QFETCH(QString, page);
        TProgram program;
        TfMain* main = program.main.get();
        TUrlRecorder urls;
        // The control is found by object name anywhere under the main window.
        auto* field = main->findChild<QWidget*>(control);
        QVERIFY(field);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F1);
        TfHelp* help = main->HelpWindow();
        QVERIFY(help);
        // F1 opens the control's page from the built-in manual, shown and starting with its title.
        QCOMPARE(help->CurrentSource(), QUrl("qrc:/manual/" + page));
        QVERIFY(help->isVisible());
        QVERIFY(urls.opened.isEmpty());  // nothing goes to the web
        QVERIFY(help->tbPage->toPlainText().startsWith(TfHelp::PageTitle(page)));

        // A second F1 reuses the window; Escape closes it.
        main->activateWindow();
        main->fDebts->edAPR->setFocus();
        QTest::keyClick(main->fDebts->edAPR, Qt::Key_F1);
        QCOMPARE(main->HelpWindow(), help);
        QCOMPARE(help->CurrentSource(), QUrl("qrc:/manual/apr.md"));
        // Escape on the page hides the window.
        QTest::keyClick(help->tbPage, Qt::Key_Escape);
        QVERIFY(!help->isVisible());

        // Contents shows the general page; Alt+Left then goes back one page, to apr.md, so the
        // history outlived hiding the window.
        main->mbHelpContents->trigger();
        QCOMPARE(help->CurrentSource(), QUrl("qrc:/manual/general.md"));
        QVERIFY(QTest::qWaitForWindowActive(help));
        QTest::keyClick(help->tbPage, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(help->CurrentSource(), QUrl("qrc:/manual/apr.md"));
    }

    // Searching as one types lists the pages; Enter opens the first, links lead on, Back returns.
    void searchFindsTheStrategiesPage() {
        TProgram program;
        TfMain* main = program.main.get();
        // Opens the help window on the APR page.
        main->ShowHelp("apr");
        TfHelp* help = main->HelpWindow();
        // Typing in the search field shows the results list as one types.
        QTest::keyClicks(help->edSearch, "snowball");
        QVERIFY(help->lstResults->isVisible());
        QStringList titles;
        for (int i = 0; i < help->lstResults->count(); ++i) titles << help->lstResults->item(i)->text();
        QVERIFY2(titles.contains(TfHelp::PageTitle("strategies.md")), qPrintable(titles.join(", ")));
        // Search is not case-sensitive here, and a word found nowhere gives no pages.
        QVERIFY(TfHelp::Search("SNOWBALL avalanche").contains("strategies.md"));
        QVERIFY(TfHelp::Search("no-such-word-anywhere").isEmpty());
        // Return opens the first result, the same page Search lists first.
        QTest::keyClick(help->edSearch, Qt::Key_Return);
        const QUrl first("qrc:/manual/" + TfHelp::Search("snowball").first());
        QCOMPARE(help->CurrentSource(), first);
        // Emitting anchorClicked stands for clicking a relative link, resolved against the
        // manual's address.
        emit help->tbPage->anchorClicked(QUrl("compare.md"));
        QCOMPARE(help->CurrentSource(), QUrl("qrc:/manual/compare.md"));
        help->btnBack->click();
        QCOMPARE(help->CurrentSource(), first);
        // Zoom In enlarges the page font.
        const qreal size = help->tbPage->font().pointSizeF();
        help->btnZoomIn->click();
        QVERIFY(help->tbPage->font().pointSizeF() > size);
    }

    // The Goalpost's Help opens its page beside it: the dialog stays open and the help window
    // is lent to it while it is; afterwards the window belongs to the main window again.
    void goalpostHelpKeepsTheDialogOpen() {
        TProgram program;
        TfMain* main = program.main.get();
        TfGoalpost dialog(main);
        // The dialog is owned by the main window, so the help window can be lent to it.
        dialog.InitializeGoalpost(12, QDate(2025, 6, 1));
        bool stayedOpen = false;
        QWidget* parentWhileOpen = nullptr;
        QUrl source;
        // The handler runs once the dialog is shown, inside exec(): it clicks Help, records what
        // it sees, then rejects so exec() returns.
        WhenShown<TfGoalpost>([&](TfGoalpost* shown) {
            QTest::mouseClick(shown->Button3, Qt::LeftButton);
            stayedOpen = shown->isVisible();
            source = main->HelpWindow() ? main->HelpWindow()->CurrentSource() : QUrl();
            parentWhileOpen = main->HelpWindow() ? main->HelpWindow()->parentWidget() : nullptr;
            shown->reject();
        });
        // Blocks until the handler rejects the dialog.
        dialog.exec();
        // While it was open the dialog stayed up, the help window showed debtfreedate.md and was
        // parented to the dialog; afterwards it is the main window's again and still shown.
        QVERIFY(stayedOpen);
        QCOMPARE(source, QUrl("qrc:/manual/debtfreedate.md"));
        QCOMPARE(parentWhileOpen, &dialog);
        QCOMPARE(main->HelpWindow()->parentWidget(), main);
        QVERIFY(main->HelpWindow()->isVisible());
    }
};

KELVO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
