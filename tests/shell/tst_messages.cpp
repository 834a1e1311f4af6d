// Message dialogs as the user meets them (real message boxes answered with keys and buttons) and
// F1 help routed to the help site.
#include "KelvoGuiTestUtil.h"
#include "u.GetHelp.h"
#include "u.SlotGuard.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace kelvotest;

// These tests are arranged so that each WhenShown handler is registered before the call that opens
// the message box, because the handler is what answers the box, with a key or a button click, and
// records what the box showed.
class TestMessages : public QObject {
    Q_OBJECT

private slots:
    // Type codes 0 to 3 map to the four message icons; the last row checks that a code outside
    // that range, 7, falls back to the information icon.
    void dialogTypes_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("icon");
        QTest::newRow("warning") << 0 << int(QMessageBox::Warning);
        QTest::newRow("error") << 1 << int(QMessageBox::Critical);
        QTest::newRow("information") << 2 << int(QMessageBox::Information);
        QTest::newRow("confirmation") << 3 << int(QMessageBox::Question);
        QTest::newRow("unknown shows as information") << 7 << int(QMessageBox::Information);
    }
    void dialogTypes() {
        QFETCH(int, type);
        QFETCH(int, icon);
        // -1 is not a QMessageBox icon value, so if no box appears the icon comparison fails
        // instead of matching by chance.
        int seenIcon = -1;
        QString seenText;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            seenIcon = box->icon();
            seenText = box->text();
            // Every type, confirmation included, offers only an OK button, so Return closes the
            // box.
            QCOMPARE(box->standardButtons(), QMessageBox::Ok);
            QTest::keyClick(box, Qt::Key_Return);
        });
        // The %s placeholder takes "26.50", giving the full sentence checked below.
        KtMsgDialogFmt("Sorry, the minimum payment is %s", type, "26.50");
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenText, QString("Sorry, the minimum payment is 26.50"));
    }

    // An error thrown in a guarded slot ends that operation with the error dialog; the signal's
    // sender carries on and the arguments reach the slot.
    void errorsStopAtTheSlot_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("database error") << 1 << "Sorry, the plan database is busy.";
        QTest::newRow("anything else") << 2 << "An unexpected error occurred.";
    }
    // Two slots are connected to the same signal; the second setting after shows that the first
    // slot's exception did not escape emit and skip later receivers.
    void errorsStopAtTheSlot() {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        TMessageRecorder dialogs;
        QTableWidget grid(2, 3);
        QList<int> reached;
        QObject::connect(&grid, &QTableWidget::cellClicked, &grid, Guarded([&](int row, int column) {
                             reached << row << column;
                             if (kind == 1) throw std::runtime_error("Sorry, the plan database is busy.");
                             // An int is not a std exception, so this row reaches the catch-all
                             // that shows the generic text.
                             if (kind == 2) throw 42;
                         }));
        bool after = false;
        QObject::connect(&grid, &QTableWidget::cellClicked, &grid, [&] { after = true; });
        emit grid.cellClicked(1, 2);
        QCOMPARE(reached, (QList<int>{1, 2}));
        QVERIFY(after);
        // Kind 0 throws nothing and records no dialog; the other rows record exactly one, with
        // type 1, the error code used in dialogTypes.
        QCOMPARE(dialogs.Texts(), shown.isEmpty() ? QStringList() : QStringList(shown));
        if (!shown.isEmpty()) QCOMPARE(dialogs.shown.first().type, 1);
    }

    // In these rows Enter picks Yes, and Escape picks Cancel when that button exists and No when
    // it does not, so the two-button form reports No rather than Cancel.
    void questionAnswers_data() {
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<int>("key");        // 0: press the button named below
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("YNC Enter is Yes") << true << int(Qt::Key_Return) << 0 << mrYes;
        QTest::newRow("YNC No") << true << 0 << int(QMessageBox::No) << mrNo;
        QTest::newRow("YNC Cancel") << true << 0 << int(QMessageBox::Cancel) << mrCancel;
        QTest::newRow("YNC Escape is Cancel") << true << int(Qt::Key_Escape) << 0 << mrCancel;
        QTest::newRow("YN Enter is Yes") << false << int(Qt::Key_Return) << 0 << mrYes;
        QTest::newRow("YN Escape is No") << false << int(Qt::Key_Escape) << 0 << mrNo;
    }
    void questionAnswers() {
        QFETCH(bool, withCancel);
        QFETCH(int, key);
        QFETCH(int, button);
        QString text;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            if (key)
                QTest::keyClick(box, Qt::Key(key));
            else
                box->button(QMessageBox::StandardButton(button))->click();
        });
        // The question text uses \r\n breaks, and the comparison below expects the box to show
        // them as a plain \n.
        const int answer = withCancel ? KtMsgDialogYNC("Information has changed.\r\nWould you like to save these changes?", 3)
                                      : KtMsgDialogYN("Delete?", 0);
        // QTEST reads the answer column of the current row itself, so that column needs no QFETCH.
        QTEST(answer, "answer");
        if (withCancel) QCOMPARE(text, QString("Information has changed.\nWould you like to save these changes?"));
    }

    // Topics are matched on the exact object name: "EdAPR" differs from "edAPR" only in letter
    // case and gets the general topic, as does a name with no entry.
    void f1OpensTheControlsTopic_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("topic");
        QTest::newRow("APR") << "edAPR" << "apr";
        QTest::newRow("one-offs grid") << "sgPayments" << "one-offs";
        QTest::newRow("plan type radio") << "rbDeferred" << "pledge-money";
        QTest::newRow("letter case differs") << "EdAPR" << "general";
        QTest::newRow("dashboard layout") << "lytDebtReduction" << "general";
    }
    void f1OpensTheControlsTopic() {
        QFETCH(QString, control);
        QFETCH(QString, topic);
        TUrlRecorder urls;
        QLineEdit edit;
        edit.setObjectName(control);
        // The edit is shown only after the help key is attached; F1 then opens the topic while the
        // typed letters still reach the edit, so its text ends as "ab".
        AttachHelpKey({&edit});
        edit.show();
        QTest::keyClick(&edit, Qt::Key_F1);
        QTest::keyClicks(&edit, "ab");  // other keys reach the control as usual
        // One address is expected; for the edAPR row it is HelpBaseURL followed by
        // "help.php?topic=apr".
        QCOMPARE(urls.opened, QStringList{TAppinfo::HelpBaseURL + "help.php?topic=" + topic});
        QCOMPARE(edit.text(), QString("ab"));
    }

    // A desktop that takes no address: the message names it so it can be copied.
    void refusedAddressIsNamed() {
        TMessageRecorder messages;
        // Clearing the responder lets OpenURL reach the desktop opener. Both earlier hooks are put
        // back before any comparison, so a failing check cannot leave them replaced for later
        // tests.
        const TUrlResponder previousResponder = SetUrlResponder(nullptr);
        QStringList asked;
        const TDesktopOpener previous = SetDesktopOpener([&asked](const QUrl& url) {
            asked << url.toString();
            // Returning false means the desktop refused the address, the case that leads to the
            // message.
            return false;
        });
        OpenURL("https://www.example.com/videos?list=1");
        SetDesktopOpener(previous);
        SetUrlResponder(previousResponder);
        QCOMPARE(asked, QStringList{"https://www.example.com/videos?list=1"});
        QCOMPARE(messages.shown.size(), 1);
        // The address ends the message after a blank line; QVERIFY2 prints the whole text if this
        // check fails.
        QVERIFY2(messages.shown[0].text.endsWith("\r\n\r\nhttps://www.example.com/videos?list=1"),
                 qPrintable(messages.shown[0].text));
    }

    void failedHelpPageIsReported() {
        TMessageRecorder messages;
        const TUrlResponder previous = SetUrlResponder([](const QString&) { throw std::runtime_error("no browser"); });
        int key = Qt::Key_F1;
        // With no control given, the key is still handled and set to 0 although opening failed,
        // and the thrown text is appended to the "Unable to open help page: " message.
        HelpKeyDown(nullptr, key);
        SetUrlResponder(previous);
        QCOMPARE(key, 0);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, QString("Unable to open help page: no browser"));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each test once for every
// data row.
QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
