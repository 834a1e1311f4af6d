// Compare strategies and Export Schedules, driven as a person would: the dialog from the
// dashboard, a strategy applied through the plan settings, and the schedules saved as CSV.
#include "KelvoGuiTestUtil.h"
#include "f.Compare.h"
#include "f.DebtReduction.h"
#include "f.Plan.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStatusBar>
#include <QScopeGuard>
#include <QStyleFactory>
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

    // Opened from the keyboard (Enter as Space on the focused button), in either theme: screen
    // readers hear each row by its strategy or debt, and the Close button's icon stands out from
    // the button it is drawn on.
    void readByScreenReadersInEitherTheme_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("dark");
        QTest::newRow("Enter, Light") << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter, Dark") << int(Qt::Key_Enter) << true;
        QTest::newRow("Space, Dark") << int(Qt::Key_Space) << true;
    }
    void readByScreenReadersInEitherTheme() {
        QFETCH(int, key);
        QFETCH(bool, dark);
        // Dialog buttons with icons, as on a desktop (the test platform shows none).
        struct TIconsOnButtons : QProxyStyle {
            TIconsOnButtons() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
            int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* answer) const override {
                if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
                return QProxyStyle::styleHint(hint, option, widget, answer);
            }
        };
        const QString style = QApplication::style()->name();
        QApplication::setStyle(new TIconsOnButtons);
        auto restore = qScopeGuard([&style] { QApplication::setStyle(style); });
        (dark ? P->main->mbThemeDark : P->main->mbThemeLight)->trigger();
        auto rowHeaders = [](QTableWidget* table) {
            QStringList heard;
            QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(table);
            for (int r = 0; r < table->rowCount(); ++r) {
                QAccessibleTableCellInterface* cell = grid->tableInterface()->cellAt(r, 1)->tableCellInterface();
                const QList<QAccessibleInterface*> headers = cell->rowHeaderCells();
                heard << (headers.isEmpty() ? QString() : headers.first()->text(QAccessible::Name));
            }
            return heard;
        };
        QStringList strategies, debts, firstColumn;
        double iconLightness = -1, buttonLightness = -1;
        WhenShown<TfCompare>([&](TfCompare* dialog) {
            strategies = rowHeaders(dialog->sgStrategies);
            debts = rowHeaders(dialog->sgPayoffMonths);
            for (int r = 0; r < dialog->sgPayoffMonths->rowCount(); ++r)
                firstColumn << dialog->sgPayoffMonths->item(r, 0)->text();
            // The icon's drawn pixels against the button's face beside the caption.
            const QImage icon = dialog->btnClose->icon().pixmap(dialog->btnClose->iconSize()).toImage();
            double sum = 0;
            int count = 0;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x)
                    if (qAlpha(icon.pixel(x, y)) > 128) {
                        sum += QColor(icon.pixel(x, y)).lightnessF();
                        ++count;
                    }
            iconLightness = count ? sum / count : -1;
            buttonLightness = dialog->btnClose->grab().toImage().pixelColor(3, dialog->btnClose->height() / 2).lightnessF();
            dialog->reject();
        });
        fDebtReduction->btnCompare->setFocus();
        QTest::keyClick(fDebtReduction->btnCompare, Qt::Key(key));
        P->main->mbThemeLight->trigger();
        QCOMPARE(strategies, (QStringList{"Minimum payments", "Avalanche", "Snowball", "Your own order (your plan)"}));
        QCOMPARE(debts.size(), 6);
        QCOMPARE(debts, firstColumn);
        // The icon stands out: light on the dark theme's dark buttons.
        QVERIFY2(qAbs(iconLightness - buttonLightness) > 0.4,
                                         qPrintable(QString("icon %1, button %2").arg(iconLightness).arg(buttonLightness)));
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
