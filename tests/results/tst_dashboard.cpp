// The debt reduction dashboard and the Goalpost dialog, driven as a person would: the figures of
// the sample plan, the theme, the "Debt Free Date" heading, the Goalpost flow, the donut picture
// and a plan that never ends.
#include "KelvoGuiTestUtil.h"
#include "f.DebtReduction.h"
#include "f.Goalpost.h"
#include "f.Oneoffs.h"
#include "f.Plan.h"
#include "u.ChartViews.h"
#include "u.DashboardCharts.h"
#include "u.Modules.h"
#include "u.PrintPreview.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>

using namespace kelvotest;

namespace {

const QString kKelvoMonths = "SELECT MAX(PaymentNumber) FROM tblKTPaymentsFromArray";

QLabel* Figure(const char* name) {
    return fDebtReduction->findChild<QLabel*>(QLatin1String(name));
}

// Every row of the plan and of both result tables, as text: what Cancel must leave untouched.
QString TablesDump(TProgram& p) {
    QString dump;
    for (const char* table : {"Plan", "Debts", "OneOffPayments", "tblMinPaymentsFromArray",
                              "tblKTPaymentsFromArray"})
        for (const QVariantList& row : p.Rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table))) {
            QStringList fields;
            for (const QVariant& v : row) fields << v.toString();
            dump += QLatin1String(table) + ": " + fields.join('|') + '\n';
        }
    return dump;
}

QColor PixelAt(QWidget* w, QPoint p) {
    return w->grab().toImage().pixelColor(p);
}

}  // namespace

class TestDashboard : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgram> P;
    std::unique_ptr<TMessageRecorder> D;

    void ShowDashboard() { P->main->tcRight->setCurrentWidget(P->main->tabDebtReduction); }

private slots:
    // A German desktop: the dashboard and the Goalpost dialog stay English and US-formatted.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() {
        D = std::make_unique<TMessageRecorder>();
        P = std::make_unique<TProgram>();
        TAppinfo::GoalpostMonths = 0;
        TAppinfo::GoalpostPledgeMoney = 0;
    }
    void cleanup() {
        P.reset();
        QVERIFY2(D->shown.isEmpty(), qPrintable(D->Texts().join('|')));
        D.reset();
    }

    // A module cut short or changed after the build would kill the planner as it is mapped: it
    // is refused with a message before that, and the planner goes on. (First in this suite: a
    // chart module loaded by an earlier test would stay loaded.)
    void damagedChartModuleShowsTheMessage() {
        const QString built = qEnvironmentVariable("KELVO_BUILD_DIR");
        if (QLibrary(built + "/libkelvo_charts.so").isLoaded()) QSKIP("the chart module is loaded already");
        QTemporaryDir folder;
        kelvotest::WriteAll(folder.filePath("libkelvo_charts.so"),
                            kelvotest::ReadAll(built + "/libkelvo_charts.so").left(30 * 1024));
        SetExtraModuleFolders({folder.path()});
        P->Open(3);
        ShowDashboard();
        QCOMPARE(D->shown.size(), 1);
        QCOMPARE(D->shown[0].type, 1);
        const QString& text = D->shown[0].text;
        QVERIFY2(text.startsWith("Sorry, the charts cannot be shown") &&
                     text.contains("libkelvo_charts.so could not be loaded (it is damaged: it has 30,720 bytes") &&
                     text.endsWith("Please install Kelvo Standard again."),
                 qPrintable(text));
        // Mended, the next visit shows the dashboard.
        UseTheBuildsModules();
        P->main->tcRight->setCurrentWidget(P->main->tabDebts);
        ShowDashboard();
        QCOMPARE(D->shown.size(), 1);
        QVERIFY(fDebtReduction->DonutChart);
        QCOMPARE(Figure("lblR2C3")->text(), QString("190,742"));
        D->shown.clear();
    }

    // Each way a module can be damaged is found before it is loaded; an intact copy loads.
    void moduleIsCheckedBeforeItIsLoaded_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("keep");  // bytes kept; -1: every byte, one of them changed
        QTest::addColumn<QString>("says");
        QTest::newRow("charts cut to 30 KB") << "kelvo_charts" << 30 * 1024 << "it is damaged: it has 30,720 bytes instead of";
        QTest::newRow("print preview cut to 10 KB") << "kelvo_print" << 10 * 1024 << "it is damaged: it has 10,240 bytes instead of";
        QTest::newRow("print preview empty") << "kelvo_print" << 0 << "it is damaged: it has 0 bytes instead of";
        QTest::newRow("charts with one byte changed") << "kelvo_charts" << -1 << "(it is damaged)";
        QTest::newRow("print preview intact") << "kelvo_print" << int(INT_MAX) << "";
    }
    void moduleIsCheckedBeforeItIsLoaded() {
        QFETCH(QString, module);
        QFETCH(int, keep);
        QFETCH(QString, says);
        const QString file = "lib" + module + ".so";
        QByteArray bytes = kelvotest::ReadAll(qEnvironmentVariable("KELVO_BUILD_DIR") + "/" + file);
        if (keep >= 0)
            bytes.truncate(keep);
        else
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
        QTemporaryDir folder;
        kelvotest::WriteAll(folder.filePath(file), bytes);
        SetExtraModuleFolders({folder.path()});
        const char* function = module == "kelvo_charts" ? KELVO_MAKE_DONUT_VIEW : KELVO_SHOW_PRINT_PREVIEW;
        try {
            QVERIFY(ModuleFunction(module, function, "the part"));
            QVERIFY2(says.isEmpty(), "a damaged module was loaded");
        } catch (const std::runtime_error& e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(!says.isEmpty() && text.contains(says) && text.contains(folder.filePath(file)), qPrintable(text));
            QVERIFY(!QLibrary(folder.filePath(file)).isLoaded());
        }
        UseTheBuildsModules();
    }

    void samplePlanFigures() {
        P->Open(3);
        ShowDashboard();
        const QList<std::pair<const char*, QString>> expected{
            {"lblR2C2", "6"},        {"lblR3C2", "6"},           {"lblR2C3", "190,742"},
            {"lblR3C3", "190,742"},  {"lblR2C4", "33,888"},      {"lblR3C4", "19,206"},
            {"lblR4C4", "14,682"},   {"lblSavingsInterest", "14,682"},
            {"lblR2C5", "194"},      {"lblR3C5", "88"},          {"lblR4C5", "106"},
            {"lblR2C6", "July 2041"}, {"lblR3C6", "September 2032"},
            {"lblR4C6", "8 Years 10 Months"}, {"lblSavingsMonths", "8 Yr 10 Mo"}};
        for (const auto& [name, text] : expected) {
            QLabel* label = Figure(name);
            QVERIFY2(label, name);
            QCOMPARE(label->text(), text);
            // A screen reader gets the value along with the figure's name.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(), name);
            QCOMPARE(a->text(QAccessible::Description), text);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(fDebtReduction->lblR3C4)->text(QAccessible::Name),
                 QString("Kelvo Payment Plan interest"));
        QCOMPARE(fDebtReduction->DonutChart->Values(), QList<double>({190742, 14682, 19206}));
        QCOMPARE(fDebtReduction->DonutChart->Names(), QStringList({"Debt", "Savings", "Interest"}));
        QCOMPARE(fDebtReduction->DonutChart->Colors(),
                 QList<QColor>({QColor(0xB2, 0x22, 0x22), QColor(0x2E, 0x8B, 0x57), QColor(0x46, 0x82, 0xB4)}));
        QCOMPARE(fDebtReduction->DonutChart->HoleSize(), 0.5);
        QCOMPARE(fDebtReduction->BarChartInterest->Values(), QList<double>({33888, 19206}));
        QCOMPARE(fDebtReduction->BarChart->Values(), QList<double>({194, 88}));
        QCOMPARE(fDebtReduction->BarChart->Title(), QString("Months"));
        QCOMPARE(fDebtReduction->BarChart->Colors(),
                 QList<QColor>({QColor(0xA9, 0xA9, 0xA9), QColor(0x3E, 0x7A, 0xA7)}));
        QCOMPARE(QAccessible::queryAccessibleInterface(fDebtReduction->DonutChart)->text(QAccessible::Description),
                 QString("Debt 190,742; Savings 14,682; Interest 19,206"));
        QCOMPARE(QAccessible::queryAccessibleInterface(fDebtReduction->BarChartInterest)->text(QAccessible::Description),
                 QString("Min Pmt 33,888; Kelvo 19,206"));
        QVERIFY(fDebtReduction->lblWarnings->isHidden());
        QCOMPARE(fDebtReduction->lblDebtFreeDate->toolTip(), QString("Click to use the Goalpost feature"));
    }


    // Dragging the pledge slider: every figure follows the thumb from memory, without one
    // statement; the plan panel shows the pledge; letting go stores it as if typed there: the
    // same rows in every table, the unsaved-changes state, and the figures the drag showed.
    void pledgeSliderDrag_data() {
        QTest::addColumn<QList<double>>("moves");  // pledges the thumb passes; the last is let go
        QTest::newRow("up to 300") << QList<double>{40, 120, 300};
        QTest::newRow("down to 0") << QList<double>{500, 20, 0};
        QTest::newRow("to the end") << QList<double>{900, 20000, -1};  // -1: the scale's end
        QTest::newRow("large pledge") << QList<double>{2500, 7777};
    }
    void pledgeSliderDrag() {
        QFETCH(QList<double>, moves);
        P->Open(3);
        ShowDashboard();
        TPledgeSlider* slider = fDebtReduction->sldPledge;
        QVERIFY(slider->isEnabled());
        const double end = slider->MaximumPledge();
        QVERIFY(end > 100000);
        QList<TDashboardTexts> shown;
        QStringList statements;
        TAppinfo::SetModified(false);
        dmSQLite->conSQLite.SetTrace([&](const QString& sql) { statements << sql.simplified(); });
        slider->setSliderDown(true);
        double pledge = 0;
        for (double move : moves) {
            pledge = move < 0 ? end : move;
            slider->setSliderPosition(slider->PositionOf(pledge));
            pledge = slider->Pledge();  // the whole pledge under the thumb
            QCOMPARE(fDebtReduction->lblPledgeAmount->text(), WholeNumberText(pledge));
            QCOMPARE(fDebtReduction->lblPledgeAmount->accessibleDescription(), WholeNumberText(pledge));
            QCOMPARE(fPlan->edPledgeMoney->text(), QString::number(pledge, 'f', 0));
            QCOMPARE(Figure("lblR3C6")->text(), fDebtReduction->Texts().KelvoDebtFreeDate);
            QCOMPARE(Figure("lblR3C6")->accessibleDescription(), fDebtReduction->Texts().KelvoDebtFreeDate);
            shown << fDebtReduction->Texts();
        }
        QVERIFY2(statements.isEmpty(), qPrintable(statements.join('\n')));
        QVERIFY(!TAppinfo::GetModified());
        QVERIFY(fDebtReduction->lblWhatMore->text().startsWith("What would more do? +50: "));
        slider->setSliderDown(false);  // let go
        dmSQLite->conSQLite.SetTrace({});
        QCOMPARE(P->Rows("SELECT PledgeMoney FROM Plan").value(0).value(0).toDouble(), pledge);
        QVERIFY(TAppinfo::GetModified());
        // The stored plan's figures are those the drag showed last.
        const TDashboardTexts& after = fDebtReduction->Texts();
        const TDashboardTexts& last = shown.last();
        QCOMPARE(QStringList({after.KelvoMonths, after.KelvoInterest, after.KelvoDebtFreeDate, after.InterestSaved,
                              after.TimeSaved, after.MinPmtInterest}),
                 QStringList({last.KelvoMonths, last.KelvoInterest, last.KelvoDebtFreeDate, last.InterestSaved,
                              last.TimeSaved, last.MinPmtInterest}));
        QCOMPARE(slider->Pledge(), pledge);
        const QString dragged = TablesDump(*P);
        // The whole drag is one step: its undo gives the plan as opened.
        QCOMPARE(dmSQLite->UndoName(), "Pledge Money " + QString::number(pledge, 'f', 0));
        dmSQLite->Undo();
        QVERIFY(!dmSQLite->CanUndo());
        QCOMPARE(P->Value("SELECT PledgeMoney FROM Plan").toInt(), 232);
        QCOMPARE(fPlan->edPledgeMoney->text(), QString("232"));
        QVERIFY(!TAppinfo::GetModified());

        // The same pledge typed into the plan panel of a fresh program.
        P.reset();
        P = std::make_unique<TProgram>();
        P->Open(3);
        ShowDashboard();
        TAppinfo::SetModified(false);
        Type(fPlan->edPledgeMoney, QString::number(pledge, 'f', 0));
        QTest::keyClick(fPlan->edPledgeMoney, Qt::Key_Return);
        QVERIFY(TAppinfo::GetModified());
        QCOMPARE(TablesDump(*P), dragged);
    }

    // The keys step the pledge (1, 25, the ends) and store it once they rest; a screen reader
    // finds a slider named for the pledge whose value is the pledge, and hears the new debt-free
    // date once the keys rest, not at every step.
    void pledgeSliderKeys() {
        P->Open(3);
        ShowDashboard();
        TPledgeSlider* slider = fDebtReduction->sldPledge;
        const double stored = P->Rows("SELECT PledgeMoney FROM Plan").value(0).value(0).toDouble();
        QCOMPARE(slider->Pledge(), stored);
        // What a screen reader hears when the change settles: unchanged while the keys step.
        const QString before = slider->accessibleDescription();
        QCOMPARE(before, "Debt-free date " + fDebtReduction->Texts().KelvoDebtFreeDate);
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::keyClick(slider, Qt::Key_Right);
        for (int i = 0; i < 8; ++i) QTest::keyClick(slider, Qt::Key_PageUp);
        QTest::keyClick(slider, Qt::Key_Left);
        const double tried = stored + 201;
        QCOMPARE(slider->Pledge(), tried);
        QCOMPARE(fPlan->edPledgeMoney->text(), QString::number(tried, 'f', 0));
        QCOMPARE(P->Rows("SELECT PledgeMoney FROM Plan").value(0).value(0).toDouble(), stored);  // not yet
        QVERIFY(before != "Debt-free date " + fDebtReduction->Texts().KelvoDebtFreeDate);
        QCOMPARE(slider->accessibleDescription(), before);
        QTRY_COMPARE(P->Rows("SELECT PledgeMoney FROM Plan").value(0).value(0).toDouble(), tried);
        QCOMPARE(slider->accessibleDescription(), "Debt-free date " + fDebtReduction->Texts().KelvoDebtFreeDate);

        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(slider);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Slider);
        QCOMPARE(a->text(QAccessible::Name), QString("Monthly pledge"));
        QCOMPARE(a->text(QAccessible::Value), WholeNumberText(tried));
        QVERIFY(a->valueInterface());
        QCOMPARE(a->valueInterface()->currentValue().toDouble(), tried);
        QCOMPARE(a->valueInterface()->maximumValue().toDouble(), slider->MaximumPledge());

        QTest::keyClick(slider, Qt::Key_Home);
        QCOMPARE(slider->Pledge(), 0.0);
        QCOMPARE(slider->value(), 0);
        QTest::keyClick(slider, Qt::Key_PageDown);
        QCOMPARE(slider->Pledge(), 0.0);
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(slider->Pledge(), slider->MaximumPledge());
        QCOMPARE(slider->value(), TPledgeSlider::kPositions);
        QCOMPARE(Figure("lblR3C5")->text(), QString("1"));  // paid off in one month
        QTRY_COMPARE(P->Rows("SELECT PledgeMoney FROM Plan").value(0).value(0).toDouble(), slider->MaximumPledge());
    }

    // One change on the plan panel or in the one-off editor, with the dashboard shown,
    // recomputes and redraws it exactly once.
    void oneRefreshPerChange_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("pledge typed") << 0;
        QTest::newRow("plan type") << 1;
        QTest::newRow("strategy") << 2;
        QTest::newRow("one-off added") << 3;
    }
    void oneRefreshPerChange() {
        QFETCH(int, change);
        P->Open(3);
        ShowDashboard();
        QStringList statements;
        dmSQLite->conSQLite.SetTrace([&](const QString& sql) { statements << sql.simplified(); });
        switch (change) {
            case 0:
                Type(fPlan->edPledgeMoney, "300");
                QTest::keyClick(fPlan->edPledgeMoney, Qt::Key_Return);
                break;
            case 1:
                QTest::mouseClick(fPlan->rbDeferred, Qt::LeftButton);
                break;
            case 2:
                fPlan->cbPayoffStrategy->setCurrentText("Snowball");
                break;
            default:
                Type(fOneoffs->dtOneOffDate, "03/30/2026");
                Type(fOneoffs->nbOneOffAmount, "750");
                QTest::mouseClick(fOneoffs->btnAddUpdate, Qt::LeftButton);
        }
        dmSQLite->conSQLite.SetTrace({});
        QCOMPARE(statements.filter(QRegularExpression("^DELETE FROM tblMinPaymentsFromArray")).size(), 1);
        QCOMPARE(statements.filter(QRegularExpression("^DELETE FROM tblKTPaymentsFromArray")).size(), 1);
        QVERIFY(TAppinfo::GetModified());
    }

    void themeColours_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("Dark") << true;
        QTest::newRow("Light") << false;
    }
    void themeColours() {
        QFETCH(bool, dark);
        P->Open(3);
        ShowDashboard();
        // Start from the other theme, so the switch is what changes the colours.
        (dark ? P->main->mbThemeLight : P->main->mbThemeDark)->trigger();
        (dark ? P->main->mbThemeDark : P->main->mbThemeLight)->trigger();
        const QColor background = dark ? QColor(0x33, 0x33, 0x33) : QColor(Qt::white);
        const QColor text = dark ? QColor(Qt::white) : QColor(Qt::black);
        QCOMPARE(fDebtReduction->DonutChart->Background(), background);
        for (TBarChart* chart : {fDebtReduction->BarChart, fDebtReduction->BarChartInterest}) {
            QCOMPARE(chart->Background(), background);
            QCOMPARE(chart->TitleColor(), text);
            QCOMPARE(chart->AxisLabelColor(), text);
            QCOMPARE(chart->ValueLabelColor(), text);
        }
        // The coloured rows keep their colours; their texts stay white.
        QCOMPARE(PixelAt(fDebtReduction->lblR2C1, {1, 1}), QColor(0xA9, 0xA9, 0xA9));
        QCOMPARE(PixelAt(fDebtReduction->lblR3C6, {1, 1}), QColor(0x46, 0x82, 0xB4));
        QCOMPARE(PixelAt(fDebtReduction->lblR4C1, {1, 1}), QColor(0x2E, 0x8B, 0x57));
        QCOMPARE(fDebtReduction->lblR2C2->palette().color(QPalette::WindowText), QColor(Qt::white));
        // The lines between the cells stay white in either theme.
        for (QLabel* cell : {fDebtReduction->lblR2C2, fDebtReduction->lblR3C4, fDebtReduction->lblR4C5}) {
            QWidget* row = cell->parentWidget();
            QCOMPARE(PixelAt(row, {cell->geometry().left() - 1, cell->height() / 2}), QColor(Qt::white));
        }
        if (dark) P->main->mbThemeLight->trigger();
    }

    void debtFreeDateHover() {
        QLabel* heading = fDebtReduction->lblDebtFreeDate;
        QVERIFY(!heading->font().underline());
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(heading, &enter);
        QVERIFY(heading->font().underline());
        QCOMPARE(heading->cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(heading, &leave);
        QVERIFY(!heading->font().underline());
        QCOMPARE(heading->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(heading->focusPolicy(), Qt::StrongFocus);
    }

    // The dashboard at the window sizes people use, in both themes: it fills the tab with no
    // sideways scrolling, every text whole, the comparison button inside the tab, and the
    // charts and table growing with the window.
    void layoutFitsTheWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::newRow("smallest, Light") << QSize(926, 520) << false;
        QTest::newRow("default, Light") << QSize(1070, 601) << false;
        QTest::newRow("default, Dark") << QSize(1070, 601) << true;
        QTest::newRow("laptop maximised, Dark") << QSize(1366, 705) << true;
        QTest::newRow("desktop maximised, Light") << QSize(1920, 1017) << false;
    }
    void layoutFitsTheWindow() {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        (dark ? P->main->mbThemeDark : P->main->mbThemeLight)->trigger();
        auto light = qScopeGuard([this] { P->main->mbThemeLight->trigger(); });
        P->Open(3);
        ShowDashboard();
        P->main->resize(size);
        QTRY_COMPARE(P->main->size(), size);
        QTRY_VERIFY(!fDebtReduction->scrDebtReduction->horizontalScrollBar()->isVisible());
        for (QLabel* label : fDebtReduction->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) continue;
            const QString shown = QString(label->text()).remove(QRegularExpression("&(?=[^&])"));
            QVERIFY2(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width(),
                     qPrintable(label->objectName() + ": " + label->text()));
        }
        QWidget* viewport = fDebtReduction->scrDebtReduction->viewport();
        const QRect compare(fDebtReduction->btnCompare->mapTo(viewport, QPoint()), fDebtReduction->btnCompare->size());
        QVERIFY(viewport->rect().contains(compare));
        QVERIFY(compare.width() >= fDebtReduction->btnCompare->sizeHint().width());
        // Wider than at the default size by at least half the extra room, up to the table's limit.
        const int extra = size.width() - 1070;
        if (extra >= 0) {
            QVERIFY(fDebtReduction->DonutChart->width() >= 316 && fDebtReduction->DonutChart->height() >= 296);
            QVERIFY(fDebtReduction->BarChart->width() >= 169 && fDebtReduction->BarChart->height() >= 265);
        }
        if (extra > 0) {
            QVERIFY(fDebtReduction->DonutChart->width() + fDebtReduction->BarChart->width() +
                        fDebtReduction->BarChartInterest->width() >= 316 + 169 + 169 + extra / 2);
            QVERIFY(fDebtReduction->lytTop->width() >= std::min(676 + extra / 2, 1070));
            QVERIFY(fDebtReduction->DonutChart->height() > 296 + (size.height() - 601) / 2);
        }
        // The columns line up in every row.
        QCOMPARE(fDebtReduction->lblDebtFreeDate->mapTo(fDebtReduction->lytTop, QPoint()).x(),
                 fDebtReduction->lblR2C6->mapTo(fDebtReduction->lytTop, QPoint()).x());
        QCOMPARE(fDebtReduction->lblR4C4->mapTo(fDebtReduction->lytTop, QPoint()).x(),
                 fDebtReduction->lblR3C4->mapTo(fDebtReduction->lytTop, QPoint()).x());
        QCOMPARE(fDebtReduction->lblR4C1->width(), fDebtReduction->lblR4C4->x() - 1);
    }

    // A figure longer than its column widens the column rather than being cut.
    void longFigureWidensItsColumn() {
        P->Open(3);
        ShowDashboard();
        P->main->resize(1070, 601);
        QApplication::processEvents();
        const int before = fDebtReduction->lblR2C4->width();
        fDebtReduction->lblR2C4->setText("5,118,890,341,849,498");
        fDebtReduction->lblR2C6->setText("Not paid off in 1,000 months");
        P->main->resize(1071, 601);  // any change of the room fits the table again
        QApplication::processEvents();
        QVERIFY(fDebtReduction->lblR2C4->width() > before);
        for (QLabel* label : {fDebtReduction->lblR2C4, fDebtReduction->lblR3C4, fDebtReduction->lblR2C6, fDebtReduction->lblDebtFreeDate})
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                     qPrintable(label->objectName()));
        QCOMPARE(fDebtReduction->lblR3C4->width(), fDebtReduction->lblR2C4->width());
    }

    // Screen readers hear "Debt Free Date" as a button, and pressing it opens the Goalpost.
    void debtFreeDateIsAButton() {
        P->Open(3);
        ShowDashboard();
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(fDebtReduction->lblDebtFreeDate);
        QVERIFY(heard);
        QCOMPARE(heard->role(), QAccessible::Button);
        QCOMPARE(heard->text(QAccessible::Name), QString("Debt Free Date"));
        QVERIFY(!heard->text(QAccessible::Description).startsWith("Click"));
        QAccessibleActionInterface* actions = heard->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        bool shown = false;
        WhenShown<TfGoalpost>([&](TfGoalpost* dialog) {
            shown = true;
            dialog->reject();
        });
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(shown);
        QCOMPARE(fPlan->edPledgeMoney->text(), QString("232"));
    }

    // Sample 3, "May 2030 (60 months)" and OK: the pledge 1212 is stored and the dashboard shows
    // the plan it makes.
    void goalpostChoosesAPledge() {
        P->Open(3);
        ShowDashboard();
        QStringList entries;
        WhenShown<TfGoalpost>([&](TfGoalpost* dialog) {
            for (int i = 0; i < dialog->cbDebtFreeDate->count(); ++i) entries << dialog->cbDebtFreeDate->itemText(i);
            QCOMPARE(dialog->cbDebtFreeDate->currentIndex(), 0);
            dialog->cbDebtFreeDate->setCurrentIndex(dialog->cbDebtFreeDate->findText("May 2030 (60 months)"));
            QTest::mouseClick(dialog->Button1, Qt::LeftButton);
        });
        QTest::mouseClick(fDebtReduction->lblDebtFreeDate, Qt::LeftButton);
        QCOMPARE(entries.size(), 98);
        QCOMPARE(entries.first(), QString("Jun 2025 (1 month)"));
        QCOMPARE(entries.at(1), QString("Jul 2025 (2 months)"));
        QCOMPARE(entries.last(), QString("Jul 2033 (98 months)"));
        QCOMPARE(TAppinfo::GoalpostMonths, 60);
        QCOMPARE(TAppinfo::GoalpostPledgeMoney, 1212.0);
        QCOMPARE(fPlan->edPledgeMoney->text(), QString("1212"));
        QCOMPARE(P->Value("SELECT PledgeMoney FROM Plan").toDouble(), 1212.0);
        QVERIFY(TAppinfo::GetModified());
        QCOMPARE(fDebtReduction->lblR3C5->text(), QString("60"));
        QCOMPARE(fDebtReduction->lblR3C6->text(), QString("May 2030"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // Enter takes the Goalpost's first entry, overwriting the pledge; Ctrl+Z with a grid focused
    // gives the pledge 232 back and the figures with it, and Ctrl+Y the Goalpost's pledge again.
    void goalpostIsUndone() {
        P->Open(3);
        ShowDashboard();
        QCOMPARE(fDebtReduction->lblR3C5->text(), QString("88"));
        WhenShown<TfGoalpost>([&](TfGoalpost* dialog) {
            QWidget* focused = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            QTest::keyClick(focused, Qt::Key_Return);
        });
        QTest::mouseClick(fDebtReduction->lblDebtFreeDate, Qt::LeftButton);
        const QString chosen = fPlan->edPledgeMoney->text();
        QVERIFY(chosen != "232");
        QCOMPARE(fDebtReduction->lblR3C5->text(), QString("1"));
        QCOMPARE(P->main->mbUndo->text(), "Undo Pledge Money " + chosen);
        QVERIFY(TAppinfo::GetModified());

        P->main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(P->main.get()));
        fOneoffs->sgPayments->setFocus();
        QTest::keyClick(fOneoffs->sgPayments, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(P->Value("SELECT PledgeMoney FROM Plan").toInt(), 232);
        QCOMPARE(fPlan->edPledgeMoney->text(), QString("232"));
        QCOMPARE(fDebtReduction->lblR3C5->text(), QString("88"));
        QVERIFY(!TAppinfo::GetModified());
        QVERIFY(!P->main->mbUndo->isEnabled());
        QCOMPARE(P->main->mbRedo->text(), "Redo Pledge Money " + chosen);

        QTest::keyClick(fOneoffs->sgPayments, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(fPlan->edPledgeMoney->text(), chosen);
        QCOMPARE(fDebtReduction->lblR3C5->text(), QString("1"));
        QVERIFY(TAppinfo::GetModified());
    }

    // A deferred plan that already pledges 1212: the search answers the same pledge (it pays from
    // month 1), so nothing changes in the plan, and the figures still show the plan's own
    // schedule of 61 months rather than the search's 60.
    void goalpostFindingThePledgeThePlanHas() {
        P->Open(3);
        dmSQLite->conSQLite.ExecSQL("UPDATE Plan SET PledgeMoney = 1212, PlanType = 'Deferred';");
        P->main->RefreshFromDatabase();
        ShowDashboard();
        QCOMPARE(fDebtReduction->lblR3C5->text(), QString("61"));
        WhenShown<TfGoalpost>([&](TfGoalpost* dialog) {
            dialog->cbDebtFreeDate->setCurrentIndex(59);
            QTest::mouseClick(dialog->Button1, Qt::LeftButton);
        });
        QTest::mouseClick(fDebtReduction->lblDebtFreeDate, Qt::LeftButton);
        QCOMPARE(TAppinfo::GoalpostPledgeMoney, 1212.0);
        QCOMPARE(P->Value(kKelvoMonths).toInt(), 61);
        QCOMPARE(fDebtReduction->lblR3C5->text(), QString("61"));
    }

    // Cancel, or closing the window, changes nothing; the heading opens the dialog by mouse or
    // by keyboard.
    void goalpostCancelChangesNothing_data() {
        QTest::addColumn<int>("openBy");  // 0 mouse, 1 Enter, 2 Space
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("mouse, Cancel") << 0 << false;
        QTest::newRow("Enter, close window") << 1 << true;
        QTest::newRow("Space, Cancel") << 2 << false;
    }
    void goalpostCancelChangesNothing() {
        QFETCH(int, openBy);
        QFETCH(bool, closeWindow);
        P->Open(3);
        ShowDashboard();
        TAppinfo::GoalpostMonths = 7;
        TAppinfo::GoalpostPledgeMoney = 77;
        const bool modified = TAppinfo::GetModified();
        const QString before = TablesDump(*P);
        bool shown = false;
        WhenShown<TfGoalpost>([&](TfGoalpost* dialog) {
            shown = true;
            dialog->cbDebtFreeDate->setCurrentIndex(5);
            if (closeWindow)
                dialog->close();
            else
                QTest::mouseClick(dialog->Button2, Qt::LeftButton);
        });
        QLabel* heading = fDebtReduction->lblDebtFreeDate;
        if (openBy == 0) {
            QTest::mouseClick(heading, Qt::LeftButton);
        } else {
            heading->setFocus();
            QTest::keyClick(heading, openBy == 1 ? Qt::Key_Return : Qt::Key_Space);
        }
        QVERIFY(shown);
        QCOMPARE(TAppinfo::GoalpostMonths, 7);
        QCOMPARE(TAppinfo::GoalpostPledgeMoney, 77.0);
        QCOMPARE(TAppinfo::GetModified(), modified);
        QCOMPARE(TablesDump(*P), before);
        QCOMPARE(fPlan->edPledgeMoney->text(), QString("232"));
    }

    void goalpostHelpKeepsTheDialogOpen() {
        P->Open(3);
        ShowDashboard();
        THelpRecorder help;
        bool stillOpen = false;
        WhenShown<TfGoalpost>([&](TfGoalpost* dialog) {
            QTest::mouseClick(dialog->Button3, Qt::LeftButton);
            stillOpen = dialog->isVisible();
            QVERIFY(!dialog->Button3->hasFocus());
            dialog->reject();
        });
        QTest::mouseClick(fDebtReduction->lblDebtFreeDate, Qt::LeftButton);
        QVERIFY(stillOpen);
        QCOMPARE(help.topics, QStringList("debtfreedate"));
    }

    void goalpostDialog() {
        TfGoalpost dialog;
        QCOMPARE(dialog.windowTitle(), QString("Goalpost\u2122"));
        QCOMPARE(dialog.size(), QSize(584, 314));
        QCOMPARE(dialog.Label1->text(), QString("Take Control of Your Debt-Free Journey"));
        QCOMPARE(dialog.Label2->text(), QString("Choose your debt-free date, and we\u2019ll handle the rest."));
        QCOMPARE(dialog.Label3->text(),
                 QString("We calculate the Pledge Money amount you\u2019ll need and design a personalized "
                         "repayment plan to help you achieve freedom from debt by your chosen date."));
        QCOMPARE(dialog.Label4->text(), QString("Reminder: A shorter timeline requires higher monthly pledge amounts."));
        QCOMPARE(dialog.Label5->text(), QString("Debt Free Date"));
        QCOMPARE(dialog.Button1->text(), QString("OK"));
        QCOMPARE(dialog.Button2->text(), QString("Cancel"));
        QCOMPARE(dialog.Button3->text(), QString("Help"));
    }

    void goalpostMonthList_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("maxMonths");
        QTest::addColumn<QStringList>("first");
        QTest::newRow("November start")
            << QDate(2025, 11, 1) << 3 << QStringList{"Nov 2025 (1 month)", "Dec 2025 (2 months)", "Jan 2026 (3 months)"};
        QTest::newRow("start on the 31st")
            << QDate(2025, 1, 31) << 4
            << QStringList{"Jan 2025 (1 month)", "Feb 2025 (2 months)", "Mar 2025 (3 months)", "Apr 2025 (4 months)"};
        QTest::newRow("paid off in a month") << QDate(2025, 6, 1) << 0 << QStringList();
    }
    void goalpostMonthList() {
        QFETCH(QDate, start);
        QFETCH(int, maxMonths);
        QFETCH(QStringList, first);
        TfGoalpost dialog;
        dialog.InitializeGoalpost(maxMonths, start);
        QStringList entries;
        for (int i = 0; i < dialog.cbDebtFreeDate->count(); ++i) entries << dialog.cbDebtFreeDate->itemText(i);
        QCOMPARE(entries, first);
        // With nothing to choose OK stays off, and the dialog says why.
        QCOMPARE(dialog.Button1->isEnabled(), !first.isEmpty());
        QCOMPARE(dialog.lblNoDates->isHidden(), !first.isEmpty());
        QCOMPARE(dialog.cbDebtFreeDate->currentIndex(), first.isEmpty() ? -1 : 0);
    }

    void goalpostWithAnEmptyList() {
        // A plan paid off in its first month even without pledge money.
        P->Open(3);
        dmSQLite->conSQLite.ExecSQL("DELETE FROM Debts WHERE Priority > 1; UPDATE Debts SET Payment = 500;");
        fDebts->RefreshDebtGridWithData();
        ShowDashboard();
        bool okEnabled = true;
        WhenShown<TfGoalpost>([&](TfGoalpost* dialog) {
            okEnabled = dialog->Button1->isEnabled();
            QTest::keyClick(dialog, Qt::Key_Return);  // the default button is off: nothing happens
            QVERIFY(dialog->isVisible());
            dialog->reject();
        });
        const QString before = TablesDump(*P);
        QTest::mouseClick(fDebtReduction->lblDebtFreeDate, Qt::LeftButton);
        QVERIFY(!okEnabled);
        QCOMPARE(TablesDump(*P), before);
    }

    // The donut on white as DonutChart.png in the data folder; the theme's background returns.
    void donutClickSavesAPicture() {
        P->Open(3);
        ShowDashboard();
        P->main->mbThemeDark->trigger();
        const QString path = QDir(TAppinfo::GetDataFolder()).filePath("DonutChart.png");
        QFile::remove(path);
        const int mark = P->LogMark();
        QTest::mouseClick(fDebtReduction->DonutChart->findChild<QAbstractScrollArea*>()->viewport(),
                          Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QImage picture(path);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.pixelColor(2, 2), QColor(Qt::white));
        QCOMPARE(fDebtReduction->DonutChart->Background(), QColor(0x33, 0x33, 0x33));
        QCOMPARE(P->LogSince(mark), QStringList("fDebtReduction --> Donut chart saved as " + QDir::toNativeSeparators(path)));
        P->main->mbThemeLight->trigger();
    }

    // A loan whose payment never covers its interest: a warning names it under both plans, and no
    // debt-free date is made up.
    // The stuck plan: a title loan whose payment never covers its interest, beside a card that
    // is paid off. No number on the tab pretends the plan ends: dashes where a figure would be,
    // no bar or slice for what cannot be counted (and the screen reader told why), the warning
    // strip saying what would fix it. Paying enough brings every figure back.
    void neverEndingPlan() {
        P->Open(3);
        dmSQLite->conSQLite.ExecSQL(
            "DELETE FROM OneOffPayments; DELETE FROM Debts;"
            "UPDATE Plan SET PlanName = 'Stuck plan', Strategy = 'Avalanche', PledgeMoney = 0, "
            "StartDate = '2026-01-01';"
            "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) VALUES "
            "(1, 'Loan', 'Title Loan', 36, 8000, 200), (2, 'Credit Card', 'Visa', 19.9, 2500, 75);");
        fDebts->RefreshDebtGridWithData();
        fOneoffs->SQLDataToGrid();
        ShowDashboard();
        QVERIFY(fDebtReduction->lblWarnings->isVisible());
        QCOMPARE(fDebtReduction->lblWarnings->text(),
                 QString("Minimum Payments: Title Loan is never paid off. A payment of at least 241 a month "
                         "would cover its interest.\n"
                         "Kelvo Payment Plan: Title Loan is never paid off. A payment of at least 241 a month "
                         "would cover its interest.\n"
                         "Minimum Payments and Kelvo Payment Plan never pay these debts off: no total "
                         "interest, time or debt-free date can be shown for them, and no savings."));
        QCOMPARE(QAccessible::queryAccessibleInterface(fDebtReduction->lblWarnings)->text(QAccessible::Description),
                 fDebtReduction->lblWarnings->text());
        const QString dash("\u2014");
        const QList<std::pair<const char*, QString>> expected{
            {"lblR2C3", "10,500"}, {"lblR2C4", dash}, {"lblR2C5", dash}, {"lblR2C6", "Not paid off"},
            {"lblR3C3", "10,500"}, {"lblR3C4", dash}, {"lblR3C5", dash}, {"lblR3C6", "Not paid off"},
            {"lblR4C4", dash},     {"lblR4C5", dash}, {"lblR4C6", dash},
            {"lblSavingsInterest", dash}, {"lblSavingsMonths", dash}};
        for (const auto& [name, text] : expected) QCOMPARE(Figure(name)->text(), text);
        // Only the debt is drawn.
        const QList<double> donut = fDebtReduction->DonutChart->Values();
        QCOMPARE(donut, QList<double>({10500, 0, 0}));
        QCOMPARE(fDebtReduction->BarChartInterest->Values(), QList<double>({0, 0}));
        const QString why = "Not drawn: Minimum Payments and Kelvo Payment Plan never pay these debts off, so "
                            "their interest and months cannot be counted.";
        QCOMPARE(QAccessible::queryAccessibleInterface(fDebtReduction->DonutChart)->text(QAccessible::Description),
                 "Debt 10,500; Savings not drawn; Interest not drawn. " + why);
        QCOMPARE(QAccessible::queryAccessibleInterface(fDebtReduction->BarChart)->text(QAccessible::Description),
                 "Min Pmt not drawn; Kelvo not drawn. " + why);
        // An empty chart says so on screen too, and the strip is tall enough for all its lines
        // without making the page taller than the tab.
        auto notDrawn = [](TBarChart* chart) { return chart->findChild<QLabel*>("lblNotDrawn"); };
        for (TBarChart* chart : {fDebtReduction->BarChart, fDebtReduction->BarChartInterest}) {
            QVERIFY(notDrawn(chart) && notDrawn(chart)->isVisible());
            QCOMPARE(notDrawn(chart)->geometry(), chart->rect());
        }
        QLabel* strip = fDebtReduction->lblWarnings;
        QVERIFY(strip->height() >= strip->heightForWidth(strip->width()));

        // Paying enough clears the warning.
        dmSQLite->conSQLite.ExecSQL("UPDATE Debts SET Payment = 400;");
        fDebtReduction->UpdateDataLabels();
        QVERIFY(fDebtReduction->lblWarnings->isHidden());
        QVERIFY(fDebtReduction->lblR3C6->text() != "Not paid off");
        QVERIFY(fDebtReduction->lblR4C4->text() != dash);
        QVERIFY(!fDebtReduction->DonutChart->accessibleDescription().contains("not drawn"));
        QVERIFY(notDrawn(fDebtReduction->BarChart)->isHidden());
    }

    // The same figures give the same value axis, whatever the chart showed before (a theme
    // switch or a Goalpost redraws it with other values first).
    void monthsAxisFollowsOnlyTheFigures() {
        P->Open(3);
        ShowDashboard();
        TBarChart* chart = fDebtReduction->BarChart;
        const double top = chart->AxisMaximum();
        QVERIFY(top >= 194 * 1.15);
        for (const QList<double>& other : {QList<double>{50, 20}, QList<double>{1000, 3}, QList<double>{194, 88}}) {
            chart->SetValues(other);
            chart->SetValues({194, 88});
            QCOMPARE(chart->AxisMaximum(), top);
        }
        P->main->mbThemeDark->trigger();
        QCOMPARE(chart->AxisMaximum(), top);
        P->main->mbThemeLight->trigger();
    }

    // Every figure whole in its cell, at every window size, with the largest amounts the editors
    // accept: 60 debts at the balance limit and the highest rate.
    void figuresFitTheirCells_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("plan");
        for (const QSize& size : {QSize(1070, 601), QSize(800, 500), QSize(1366, 768), QSize(1920, 1080)}) {
            const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable("sample " + at)) << size << "sample";
            QTest::newRow(qPrintable("largest " + at)) << size << "largest";
            QTest::newRow(qPrintable("stuck " + at)) << size << "stuck";
        }
    }
    void figuresFitTheirCells() {
        QFETCH(QSize, window);
        QFETCH(QString, plan);
        P->Open(3);
        if (plan == "largest") {
            QString values;
            for (int i = 1; i <= 60; ++i)
                values += QStringLiteral("%1(%2, 'Credit Card', 'Card %2', 60, 1000000000, 60000000)")
                              .arg(i > 1 ? "," : "").arg(i);
            dmSQLite->conSQLite.ExecSQL("DELETE FROM OneOffPayments; DELETE FROM Debts; UPDATE Plan SET PledgeMoney = 0;"
                                        "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) VALUES " +
                                        values + ";");
        } else if (plan == "stuck") {
            dmSQLite->conSQLite.ExecSQL(
                "DELETE FROM OneOffPayments; DELETE FROM Debts; UPDATE Plan SET PledgeMoney = 0;"
                "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) VALUES "
                "(1, 'Loan', 'Title Loan', 36, 8000, 200), (2, 'Credit Card', 'Visa', 19.9, 2500, 75);");
        }
        fDebts->RefreshDebtGridWithData();
        fOneoffs->SQLDataToGrid();
        P->main->resize(window);
        ShowDashboard();
        fDebtReduction->UpdateDataLabels();
        QCoreApplication::processEvents();
        int checked = 0;
        for (QLabel* label : fDebtReduction->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) continue;
            // A buddy's mnemonic marker is not drawn.
            QString shown = label->text();
            if (label->buddy()) shown.remove(QRegularExpression("&(?!&)"));
            const int need = label->fontMetrics().horizontalAdvance(shown);
            QVERIFY2(need <= label->contentsRect().width(),
                     qPrintable(QStringLiteral("%1 \"%2\": %3 > %4")
                                    .arg(label->objectName(), label->text())
                                    .arg(need)
                                    .arg(label->contentsRect().width())));
            ++checked;
        }
        QVERIFY(checked > 15);
        // With room enough, the whole tab shows without scrolling: a warning strip of several
        // lines does not make the page taller than it needs.
        if (window.height() >= 768)
            QVERIFY2(!fDebtReduction->scrDebtReduction->verticalScrollBar()->isVisible(),
                     qPrintable(QString::number(fDebtReduction->scrDebtReduction->widget()->height())));
    }
};

KELVO_TEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
