// The reports screen driven as a person does: hovering shows the page pictures, clicking opens
// the preview of the report prepared afresh, the File menu opens the worksheet, and the PDF export.
#include "KelvoGuiTestUtil.h"
#include "f.Reports.h"
#include "u.EngineOps.h"
#include "u.Modules.h"
#include "u.ReportPreview.h"
#include "u.Reports.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <QScopeGuard>

using namespace kelvotest;

namespace {

// Records the previews instead of showing them.
struct TPreviewRecorder {
    TPreviewRecorder() {
        previous = SetPreviewResponder([this](const rpt::TDocument& doc, const QString& title) {
            documents.push_back(doc);
            titles << title;
        });
    }
    ~TPreviewRecorder() { SetPreviewResponder(previous); }
    QString Text(size_t i, const QString& name) const {
        for (const rpt::TPage& page : documents.at(i).Pages)
            for (const rpt::TObject& o : page.Items)
                if (o.Name == name) return o.Text;
        return {};
    }
    std::vector<rpt::TDocument> documents;
    QStringList titles;
    TPreviewResponder previous;
};

void Hover(QWidget* w, QEvent::Type type) {
    QEvent event(type);
    QApplication::sendEvent(w, &event);
}

}  // namespace

class TestReportsScreen : public QObject {
    Q_OBJECT

private slots:
    // First of the suite, while no test has loaded the chart module: without it the dashboard
    // cannot be shown, yet the reports print the current figures.
    void reportsNeedNoChartModule() {
        TMessageRecorder messages;
        TProgram program;
        SetExtraModuleFolders({});  // the build's modules out of reach
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ModuleFunction("kelvo_charts", "no such entry", "the charts"));
        TPreviewRecorder previews;
        program.Open(3);
        program.main->tcRight->setCurrentWidget(program.main->tabReports);
        QTest::mouseClick(program.main->ReportsScreen()->btnPayoffSavingsReport, Qt::LeftButton);
        QCOMPARE(previews.Text(0, "R3C5"), QString("88"));
        QCOMPARE(previews.Text(0, "R3C6"), QString("September 2032"));
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.Texts().join('|')));
        UseTheBuildsModules();
    }

    // Tag 1 (summary) shows the second picture and Tag 2 (savings) the first; each picture is
    // scaled to fit the area and centred, and leaving brings the instructions back.
    void hoverShowsThePicture_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::newRow("savings") << "btnPayoffSavingsReport" << "Image1.png";
        QTest::newRow("summary") << "btnPayoffSummaryReport" << "Image2.png";
        QTest::newRow("interest") << "btnMonthlyInterestReport" << "Image5.png";
        QTest::newRow("worksheet") << "btnDataEntryWorksheet" << "Image6.png";
    }
    void hoverShowsThePicture() {
        QFETCH(QString, button);
        QFETCH(QString, file);
        TProgram program;
        program.Open(3);
        program.main->tcRight->setCurrentWidget(program.main->tabReports);
        TfReports* screen = program.main->ReportsScreen();
        QVERIFY(screen->isVisible());
        auto* b = screen->findChild<QPushButton*>(button);
        QVERIFY(b);
        Hover(b, QEvent::Enter);
        QVERIFY(screen->txtInstructions->isHidden());
        const QImage expected(QDir(TAppinfo::ImagesFolder).filePath(file));
        QVERIFY(!expected.isNull());
        QCOMPARE(screen->Image1->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));

        const QRect area = screen->Layout3->rect(), shown = screen->Image1->geometry();
        QVERIFY(area.contains(shown));
        QVERIFY(shown.width() == area.width() || shown.height() == area.height() ||
                shown.width() == area.width() - 1 || shown.height() == area.height() - 1);
        QVERIFY(qAbs(shown.center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(shown.center().y() - area.center().y()) <= 1);
        QVERIFY(qAbs(double(shown.width()) / shown.height() - double(expected.width()) / expected.height()) < 0.02);

        Hover(b, QEvent::Leave);
        QVERIFY(!screen->txtInstructions->isHidden());
        QCOMPARE(screen->Image1->size(), QSize(0, 0));
        QVERIFY(screen->Image1->pixmap().isNull());
    }

    // The keyboard as the mouse: a button with the focus shows its picture, Enter (as Space)
    // opens its report and the focus stays for the next Tab.
    void keyboardFocusShowsThePictureAndEnterOpens_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void keyboardFocusShowsThePictureAndEnterOpens() {
        QFETCH(int, key);
        TProgram program;
        TPreviewRecorder previews;
        program.Open(3);
        program.main->tcRight->setCurrentWidget(program.main->tabReports);
        TfReports* screen = program.main->ReportsScreen();
        screen->btnPayoffSummaryReport->setFocus(Qt::TabFocusReason);
        QVERIFY(screen->txtInstructions->isHidden());
        QCOMPARE(screen->Image1->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                 QImage(QDir(TAppinfo::ImagesFolder).filePath("Image2.png")).convertToFormat(QImage::Format_ARGB32));
        QTest::keyClick(screen->btnPayoffSummaryReport, Qt::Key(key));
        QCOMPARE(previews.titles, QStringList{"Payoff Summary Report"});
        QVERIFY(screen->btnPayoffSummaryReport->hasFocus());
        program.main->fPlan->edPlanName->setFocus(Qt::TabFocusReason);
        QVERIFY(!screen->txtInstructions->isHidden());
        QVERIFY(screen->Image1->pixmap().isNull());
    }

    // Every caption whole and every icon inside its button, in either theme.
    void buttonsShowTheirWholeCaptions_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("Light") << false;
        QTest::newRow("Dark") << true;
    }
    void buttonsShowTheirWholeCaptions() {
        QFETCH(bool, dark);
        TProgram program;
        program.Open(3);
        (dark ? program.main->mbThemeDark : program.main->mbThemeLight)->trigger();
        auto light = qScopeGuard([&program] { program.main->mbThemeLight->trigger(); });
        program.main->tcRight->setCurrentWidget(program.main->tabReports);
        TfReports* screen = program.main->ReportsScreen();
        QApplication::processEvents();
        for (QPushButton* b : screen->Layout2->findChildren<QPushButton*>()) {
            QVERIFY2(b->width() >= b->sizeHint().width() && b->height() >= b->sizeHint().height(),
                     qPrintable(b->text()));
            QVERIFY2(screen->Layout2->rect().contains(b->geometry()), qPrintable(b->text()));
        }
    }

    void missingPictureLeavesTheAreaEmpty() {
        TProgram program;
        TfReports* fReports = program.main->ReportsScreen();
        QVERIFY(QFile::remove(QDir(TAppinfo::ImagesFolder).filePath(QStringLiteral("Image3.png"))));
        Hover(fReports->btnMonthlyPaymentReport, QEvent::Enter);
        QVERIFY(fReports->Image1->pixmap().isNull());
        QVERIFY(fReports->txtInstructions->isHidden());
    }

    // A picture that could not be written at start (a full disk) is shown from the program.
    void pictureNotWrittenAtStartIsShownFromTheProgram() {
        TProgram program;
        TfReports* fReports = program.main->ReportsScreen();
        QVERIFY(QFile::remove(QDir(TAppinfo::ImagesFolder).filePath(QStringLiteral("Image3.png"))));
        {
            kelvotest::TFileSizeLimit limit(16);
            TAppinfo::ExtractStartupFiles();
        }
        QVERIFY(!QFileInfo::exists(QDir(TAppinfo::ImagesFolder).filePath(QStringLiteral("Image3.png"))));
        Hover(fReports->btnMonthlyPaymentReport, QEvent::Enter);
        QCOMPARE(fReports->Image1->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                 QImage(":/STARTUP_IMAGE3").convertToFormat(QImage::Format_ARGB32));
        QVERIFY(fReports->txtInstructions->isHidden());
    }

    void instructionsFollowTheTheme_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QColor>("color");
        QTest::newRow("light") << 0 << QColor(Qt::black);
        QTest::newRow("dark") << 1 << QColor(Qt::white);
    }
    void instructionsFollowTheTheme() {
        QFETCH(int, theme);
        QFETCH(QColor, color);
        TProgram program;
        TfReports* fReports = program.main->ReportsScreen();
        TAppinfo::ThemeStyle = quint8(theme);
        fReports->UpdateInstructionTextAppearance();
        TAppinfo::ThemeStyle = 0;
        QCOMPARE(fReports->txtInstructions->text(),
                 QStringLiteral("\U0001F5B1 Hover to preview.\n\U0001F5A8 Click to print.\n\n\n"));
        QCOMPARE(fReports->txtInstructions->palette().color(QPalette::WindowText), color);
    }

    // Without a recorder the real preview opens, from the module loaded on its first use, with
    // the export command added to its tool bar.
    void previewOpensWithItsExportCommand() {
        TProgram program;
        program.Open(3);
        program.main->tcRight->setCurrentWidget(program.main->tabReports);
        QString seen;
        WhenShown<QDialog>([&seen](QDialog* preview) {
            const QAction* exportPdf = preview->findChild<QAction*>("actExportPdf");
            seen = preview->objectName() + '|' + preview->windowTitle() + '|' + (exportPdf ? exportPdf->text() : "");
            preview->reject();
        });
        QTest::mouseClick(program.main->ReportsScreen()->btnMonthlyBalanceReport, Qt::LeftButton);
        QCOMPARE(seen, QString("frxPreview|Monthly Balance Report|Export to PDF..."));
    }

    // The preview opens within the screen it opens on, frame included, however small the screen.
    void previewFitsTheScreen() {
        TProgram program;
        program.Open(3);
        program.main->tcRight->setCurrentWidget(program.main->tabReports);
        QRect outer, area;
        WhenShown<QDialog>([&](QDialog* preview) {
            QTest::qWait(50);
            outer = preview->frameGeometry();
            area = preview->screen()->availableGeometry();
            preview->reject();
        });
        QTest::mouseClick(program.main->ReportsScreen()->btnPayoffSavingsReport, Qt::LeftButton);
        QVERIFY(!area.isEmpty());
        QVERIFY2(area.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6").arg(outer.x()).arg(outer.y())
                                                      .arg(outer.width()).arg(outer.height()).arg(area.width()).arg(area.height())));
        QVERIFY(outer.width() >= std::min(area.width(), 1000) - 1);
    }

    // With the keyboard alone: Tab from the Reports tab to a report's button, Space opens its
    // preview, Tab reaches every command of the preview (zoom, page navigation, print, export),
    // Ctrl+P prints and Enter confirms the print dialog; Escape closes a preview.
    void keyboardAlonePrintsAReport() {
        TProgram program;
        program.Open(3);
        program.main->tcRight->setCurrentWidget(program.main->tabReports);
        TfReports* screen = program.main->ReportsScreen();
        program.main->tcRight->tabBar()->setFocus();
        for (int i = 0; i < 40 && !screen->btnMonthlyPaymentReport->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(screen->btnMonthlyPaymentReport->hasFocus());

        QTemporaryDir dir;
        const QString file = dir.filePath("printed.pdf");
        QStringList reached;
        bool printDialogSeen = false;
        WhenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
            for (int i = 0; i < 60; ++i) {
                QWidget* focus = QApplication::focusWidget();
                if (auto* button = qobject_cast<QToolButton*>(focus))
                    reached << (button->defaultAction() ? button->defaultAction()->text() : button->text());
                else if (focus && !focus->accessibleName().isEmpty())
                    reached << focus->accessibleName();
                else if (focus && focus->parentWidget() && !focus->parentWidget()->accessibleName().isEmpty())
                    reached << focus->parentWidget()->accessibleName();
                QTest::keyClick(focus ? focus : preview, Qt::Key_Tab);
            }
            // Where the pages go is the printer's business; here a PDF file stands in for it.
            preview->printer()->setOutputFileName(file);
            WhenShown<QPrintDialog>([&](QPrintDialog* dialog) {
                printDialogSeen = true;
                // The printer list has the focus; its last entry prints to a file.
                QWidget* printers = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
                QTest::keyClick(printers, Qt::Key_End);
                QTest::keyClick(printers, Qt::Key_Return);
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        });
        QTest::keyClick(screen->btnMonthlyPaymentReport, Qt::Key_Space);
        QVERIFY(printDialogSeen);
        for (const char* command : {"Print", "Export to PDF...", "Next page", "Last page", "Zoom in", "Zoom out", "Zoom",
                                    "Page number", "Portrait"})
            QVERIFY2(reached.contains(QLatin1String(command)), qPrintable(command + QStringLiteral(" not in ") + reached.join('|')));
        const QByteArray pdf = ReadAll(file);
        QVERIFY2(pdf.startsWith("%PDF-"), qPrintable(file));
        QCOMPARE(int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ") +
                     pdf.count("/Type /Page/")),
                 2);

        bool open = false;
        WhenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog*) {
            open = true;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        screen->btnPayoffSummaryReport->setFocus();
        QTest::keyClick(screen->btnPayoffSummaryReport, Qt::Key_Space);
        QVERIFY(open);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Each click prepares its report from the current plan and opens the preview.
    void clickOpensThePreview() {
        TProgram program;
        TfReports* fReports = program.main->ReportsScreen();
        TPreviewRecorder previews;
        program.Open(3);
        TEngineOps ops(program.store->conSQLite);
        ops.MinimumPayments(25);
        ops.KelvoPayments();
        QTest::mouseClick(fReports->btnMonthlyBalanceReport, Qt::LeftButton);
        QCOMPARE(previews.titles, QStringList{"Monthly Balance Report"});
        QCOMPARE(previews.Text(0, "rtTitle"), QStringLiteral("  Monthly Balance Report: Sample 3"));
        QCOMPARE(fReports->ReportName(), QStringLiteral("  Monthly Balance Report: "));
        QVERIFY(!fReports->btnMonthlyBalanceReport->hasFocus());

        program.store->conSQLite.ExecSQL("UPDATE Plan SET PlanName = 'Renamed';");
        QTest::mouseClick(fReports->btnPayoffSavingsReport, Qt::LeftButton);
        QCOMPARE(previews.Text(1, "rtTitle"), QStringLiteral("  Payoff Savings Report: Renamed"));
        QCOMPARE(previews.Text(1, "SavingsInterest"), QStringLiteral("14,682"));
        QCOMPARE(previews.Text(1, "SavingsMonths"), QStringLiteral("8 Yr 10 Mo"));
    }

    // A report printed right after a change shows that change, whichever tab is shown: the
    // results are made current when the report is made, not when a tab is chosen.
    void printedReportShowsTheLatestChange() {
        TProgram program;
        TPreviewRecorder previews;
        program.Open(3);
        program.main->tcRight->setCurrentWidget(program.main->tabReports);
        TfReports* fReports = program.main->ReportsScreen();
        QTest::mouseClick(fReports->btnPayoffSummaryReport, Qt::LeftButton);
        QCOMPARE(previews.Text(0, "rtPledgeMoney"), QString("232"));
        QCOMPARE(previews.Text(0, "rsKTTime"), QString("7 Years 4 Months"));

        program.main->fPlan->SetPledgeMoney("2000");  // stored as if typed and left
        QTest::mouseClick(fReports->btnPayoffSummaryReport, Qt::LeftButton);
        QCOMPARE(previews.Text(1, "rtPledgeMoney"), QString("2000"));
        QCOMPARE(previews.Text(1, "rsKTTime"), QString("4 Years 1 Month"));
        QTest::mouseClick(fReports->btnPayoffSavingsReport, Qt::LeftButton);
        QCOMPARE(previews.Text(2, "R3C5"), QString("49"));
        QTest::mouseClick(fReports->btnMonthlyPaymentReport, Qt::LeftButton);
        QCOMPARE(program.Value("SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray").toInt(), 49);
    }

    void menuCommandOpensTheWorksheet() {
        TProgram program;
        TPreviewRecorder previews;
        program.main->mbPrintWorksheet->trigger();
        QCOMPARE(previews.titles, QStringList{"Data Entry Worksheet"});
        QCOMPARE(previews.Text(0, "rtTitle"), QStringLiteral(" Data Entry Worksheet"));
    }

    // The export writes the PDF and hands it to the desktop; a file that cannot be written is
    // reported and nothing is opened.
    void exportToPdf() {
        TProgram program;
        TUrlRecorder urls;
        TMessageRecorder messages;
        QTemporaryDir dir;
        const rpt::TDocument doc = PrepareWorksheet({QDate(2026, 1, 15), "notice", "https://example.invalid/"});
        const QString file = dir.filePath("worksheet.pdf");
        QVERIFY(ExportReportPdf(doc, file));
        QVERIFY(ReadAll(file).startsWith("%PDF-"));
        QCOMPARE(urls.opened, QStringList{QUrl::fromLocalFile(file).toString()});

        QVERIFY(!ExportReportPdf(doc, dir.filePath("missing/folder/w.pdf")));
        QCOMPARE(urls.opened.size(), 1);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown[0].text.startsWith("Sorry, "));
        QCOMPARE(messages.shown[0].type, 1);
    }
};

KELVO_TEST_MAIN(TestReportsScreen)
#include "tst_reportsscreen.moc"
