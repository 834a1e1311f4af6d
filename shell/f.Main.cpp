#include "f.Main.h"

#include "dm.SQLite.h"
#include "f.About.h"
#include "f.Chooser.h"
#include "f.DebtReduction.h"
#include "f.Debts.h"
#include "f.Help.h"
#include "f.Oneoffs.h"
#include "f.PaymentRec.h"
#include "f.Plan.h"
#include "f.Reports.h"
#include "f.SaveAs.h"
#include "u.AccessibleTabs.h"
#include "u.AppInfo.h"
#include "u.AppWindow.h"
#include "u.EngineOps.h"
#include "u.GetHelp.h"
#include "u.Messages.h"
#include "u.OpenURL.h"
#include "u.PaymentPlan.h"
#include "u.PlanResults.h"
#include "u.ScheduleExport.h"
#include "u.SlotGuard.h"

#include <QAction>
#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QWidget* Page(QWidget* parent, const char* name) {
    auto* page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

// A page whose whole area is a plain coloured rectangle holding the screen.
QFrame* Background(QWidget* page, const char* name, QWidget* screen) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bg = new QFrame(page);
    bg->setObjectName(QString::fromLatin1(name));
    bg->setFrameShape(QFrame::NoFrame);
    bg->setAutoFillBackground(true);
    outer->addWidget(bg);
    auto* inner = new QVBoxLayout(bg);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(screen);
    return bg;
}

}  // namespace

TfMain::TfMain(TdmSQLite& store, QWidget* parent) : QMainWindow(parent), FStore(store) {
    setObjectName(QStringLiteral("fMain"));
    TAppWindow::MainWindow = this;
    FEngine = std::make_unique<TEngineOps>(FStore.conSQLite);
    FResults = std::make_unique<TPlanResults>(*FEngine);
    InstallAccessibleTabs();  // disabled and hidden tabs reported as they are
    SetHelpPageOpener([this](const QString& topic) { ShowHelp(topic); });
    CreateMenus();
    CreateLayout();  // creates the embedded screens in their order
    ConnectScreens();
    // Each loads the working plan in the order they were made, writing its start-up lines.
    fPlan->FormCreate();
    fOneoffs->FormCreate();
    fDebts->FormCreate();

    InitializeMainForm();
    TAppinfo::SetPlanID(0);
    fPlan->SQLControlsToDatabase();
    RefreshFromDatabase();
    // Whatever start-up stored is where the person begins, not a step to undo.
    FStore.ClearHistory();
    UpdateEditMenu();
    qApp->installEventFilter(this);
}

TfMain::~TfMain() {
    qApp->removeEventFilter(this);
    // The screens go after the engine service: none may reach it any more.
    FEngine->SetObserver(nullptr);
    if (TAppWindow::MainWindow == this) TAppWindow::MainWindow = nullptr;
    SetHelpPageOpener(nullptr);
}

TfHelp* TfMain::HelpWindow() const { return FHelp; }

void TfMain::ShowHelp(const QString& topic) {
    if (!FHelp) FHelp = new TfHelp(this);
    FHelp->ShowTopic(topic);
}

void TfMain::CreateMenus() {
    mbMain = menuBar();
    mbMain->setObjectName(QStringLiteral("mbMain"));
    mbMain->setAccessibleName(QStringLiteral("Main menu"));

    mbFile = mbMain->addMenu(QStringLiteral("&File"));
    mbFile->setObjectName(QStringLiteral("mbFile"));
    mbNewPaymentPlan = AddItem(mbFile, "mbNewPaymentPlan", QStringLiteral("New Payment Plan"));
    mbOpenExistingPlan = AddItem(mbFile, "mbOpenExistingPlan", QStringLiteral("Open Existing Plan..."));
    mbFile->addSeparator()->setObjectName(QStringLiteral("mbSpacer1"));
    mbSavePaymentPlan = AddItem(mbFile, "mbSavePaymentPlan", QStringLiteral("Save Payment Plan"));
    mbPaymentPlanSaveAs = AddItem(mbFile, "mbPaymentPlanSaveAs", QStringLiteral("Payment Plan Save As..."));
    mbFile->addSeparator()->setObjectName(QStringLiteral("mbSpacer2"));
    mbPrintWorksheet = AddItem(mbFile, "mbPrintWorksheet", QStringLiteral("Print Data Entry Worksheet..."));
    mbExportSchedules = AddItem(mbFile, "mbExportSchedules", QStringLiteral("Export Schedules..."));
    mbFile->addSeparator()->setObjectName(QStringLiteral("mbSpacer3"));
    mbExit = AddItem(mbFile, "mbExit", QStringLiteral("Exit"));
    mbNewPaymentPlan->setShortcut(QKeySequence::New);
    mbOpenExistingPlan->setShortcut(QKeySequence::Open);
    mbSavePaymentPlan->setShortcut(QKeySequence::Save);

    mbEdit = mbMain->addMenu(QStringLiteral("&Edit"));
    mbEdit->setObjectName(QStringLiteral("mbEdit"));
    mbUndo = AddItem(mbEdit, "mbUndo", QStringLiteral("Undo"));
    mbRedo = AddItem(mbEdit, "mbRedo", QStringLiteral("Redo"));
    mbUndo->setShortcut(QKeySequence::Undo);
    mbRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(mbUndo, &QAction::triggered, this, Guarded([this] { UndoPlanStep(); }));
    connect(mbRedo, &QAction::triggered, this, Guarded([this] { RedoPlanStep(); }));

    mbPrefrences = mbMain->addMenu(QStringLiteral("&Prefrences"));
    mbPrefrences->setObjectName(QStringLiteral("mbPrefrences"));
    mbDefaultScreenSize = AddItem(mbPrefrences, "mbDefaultScreenSize", QStringLiteral("Reset Screen to Original Size"));
    mbMinPmtAllowed = mbPrefrences->addMenu(QStringLiteral("Minimum Payment Allowed"));
    mbMinPmtAllowed->setObjectName(QStringLiteral("mbMinPmtAllowed"));
    auto* mpaGroup = new QActionGroup(this);
    QAction** mpaItems[] = {&mbMPA15, &mbMPA20, &mbMPA25, &mbMPA30, &mbMPA35};
    const int mpaValues[] = {15, 20, 25, 30, 35};
    for (int i = 0; i < 5; ++i) {
        QAction* item = AddItem(mbMinPmtAllowed, "", QString::number(mpaValues[i]) + QStringLiteral(".00"));
        item->setObjectName(QStringLiteral("mbMPA%1").arg(mpaValues[i]));
        item->setCheckable(true);
        mpaGroup->addAction(item);
        const int value = mpaValues[i];
        // Another floor gives another minimum-payment schedule: a dashboard in view follows.
        connect(item, &QAction::triggered, this, Guarded([this, value] {
                    TAppinfo::SetMinPmtAllowed(value);
                    RefreshDashboardIfShown();
                }));
        *mpaItems[i] = item;
    }
    mbThemes = mbPrefrences->addMenu(QStringLiteral("Themes"));
    mbThemes->setObjectName(QStringLiteral("mbThemes"));
    auto* themeGroup = new QActionGroup(this);
    mbThemeLight = AddItem(mbThemes, "mbThemeLight", QStringLiteral("Light"));
    mbThemeDark = AddItem(mbThemes, "mbThemeDark", QStringLiteral("Dark"));
    for (QAction* item : {mbThemeLight, mbThemeDark}) {
        item->setCheckable(true);
        themeGroup->addAction(item);
    }
    // A group that allows no tick at all: a theme value from config.ini that is neither 0 nor 1
    // leaves both items unticked.
    themeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    connect(mbThemeLight, &QAction::triggered, this, Guarded([this] {
        TAppWindow::SetThemeStyle(0);
        ApplyThemeToScreens();
    }));
    connect(mbThemeDark, &QAction::triggered, this, Guarded([this] {
        TAppWindow::SetThemeStyle(1);
        ApplyThemeToScreens();
    }));

    mbHelp = mbMain->addMenu(QStringLiteral("&Help"));
    mbHelp->setObjectName(QStringLiteral("mbHelp"));
    mbHelpContents = AddItem(mbHelp, "mbHelpContents", QStringLiteral("Contents"));
    // F1 where no field has a page of its own: the fields take it first.
    mbHelpContents->setShortcut(QKeySequence::HelpContents);
    mbOnlineHelp = AddItem(mbHelp, "mbOnlineHelp", QStringLiteral("Online Help"));
    mbYouTubeVideos = AddItem(mbHelp, "mbYouTubeVideos", QStringLiteral("YouTube Videos"));
    mbHelp->addSeparator()->setObjectName(QStringLiteral("mnuHelpSpacer"));
    mnuSendFeedback = AddItem(mbHelp, "mnuSendFeedback", QStringLiteral("Send Feedback"));
    mbAbout = AddItem(mbHelp, "mbAbout", QStringLiteral("About"));
    // Diagnostic aids: never shown in the menu, reachable through their actions.
    mbTogglePlan = AddItem(mbHelp, "mbTogglePlan", QStringLiteral("Toggle Plan"));
    mbToggleOneOffs = AddItem(mbHelp, "mbToggleOneOffs", QStringLiteral("Toggle One Offs"));
    mbToggleDebts = AddItem(mbHelp, "mbToggleDebts", QStringLiteral("Toggle Debts"));
    mbToggleLog = AddItem(mbHelp, "mbToggleLog", QStringLiteral("Toggle Log"));
    for (QAction* item : {mbTogglePlan, mbToggleOneOffs, mbToggleDebts, mbToggleLog}) item->setVisible(false);

    connect(mbNewPaymentPlan, &QAction::triggered, this, Guarded([this] { NewPlan(); }));
    connect(mbOpenExistingPlan, &QAction::triggered, this, Guarded([this] { OpenPlan(); }));
    connect(mbSavePaymentPlan, &QAction::triggered, this, Guarded([this] { SaveCurrentPlan(); }));
    connect(mbPaymentPlanSaveAs, &QAction::triggered, this, Guarded([this] { SavePlanAs(); }));
    connect(mbPrintWorksheet, &QAction::triggered, this, Guarded([this] { ReportsScreen()->PrintWorksheet(); }));
    connect(mbExportSchedules, &QAction::triggered, this, Guarded([this] { ExportSchedules(); }));
    connect(mbExit, &QAction::triggered, this, Guarded([this] { ExitProgram(); }));
    connect(mbDefaultScreenSize, &QAction::triggered, this, [this] {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
        resize(1070, 601);
    });
    connect(mbHelpContents, &QAction::triggered, this, Guarded([this] { ShowHelp(QStringLiteral("general")); }));
    connect(mbOnlineHelp, &QAction::triggered, this, Guarded([] { OpenURL(TAppinfo::HelpBaseURL); }));
    connect(mbYouTubeVideos, &QAction::triggered, this, Guarded([] { OpenURL(TAppinfo::VideosURL); }));
    connect(mnuSendFeedback, &QAction::triggered, this, Guarded([] { OpenURL(TAppinfo::FeedbackMailTo); }));
    connect(mbAbout, &QAction::triggered, this, Guarded([this] { ShowAbout(); }));
    connect(mbTogglePlan, &QAction::triggered, this, [this] { fPlan->setVisible(!fPlan->isVisible()); });
    connect(mbToggleOneOffs, &QAction::triggered, this, [this] { fOneoffs->setVisible(!fOneoffs->isVisible()); });
    connect(mbToggleDebts, &QAction::triggered, this, [this] { tcRight->setVisible(!tcRight->isVisible()); });
    connect(mbToggleLog, &QAction::triggered, this, [this] {
        FTabsVisible = !FTabsVisible;
        tcRight->setTabVisible(tcRight->indexOf(tabLog), FTabsVisible);
        tcRight->setTabVisible(tcRight->indexOf(tabPaymentRec), FTabsVisible);
        UpdateTabs();
    });

    connect(&TAppinfo::Signals(), &TAppSignals::MinPmtAllowedTicked, this, [this](int value) {
        for (QAction* item : {mbMPA15, mbMPA20, mbMPA25, mbMPA30, mbMPA35})
            if (item->objectName() == QStringLiteral("mbMPA%1").arg(value)) item->setChecked(true);
    });
    connect(&TAppinfo::Signals(), &TAppSignals::ThemeStyleTicked, this,
            [this](int value) { (value == 1 ? mbThemeDark : mbThemeLight)->setChecked(true); });
}

void TfMain::CreateLayout() {
    auto* lytMain = new QWidget(this);
    lytMain->setObjectName(QStringLiteral("lytMain"));
    setCentralWidget(lytMain);
    auto* row = new QHBoxLayout(lytMain);
    row->setContentsMargins(4, 4, 4, 0);
    row->setSpacing(4);

    auto* lytLeft = new QWidget(lytMain);
    lytLeft->setObjectName(QStringLiteral("lytLeft"));
    lytLeft->setFixedWidth(230);
    auto* left = new QVBoxLayout(lytLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    lytPlan = new QVBoxLayout();
    lytPlan->setObjectName(QStringLiteral("lytPlan"));
    lytOneoffs = new QVBoxLayout();
    lytOneoffs->setObjectName(QStringLiteral("lytOneoffs"));
    left->addLayout(lytPlan, 0);
    left->addLayout(lytOneoffs, 1);
    row->addWidget(lytLeft);

    tcRight = new QTabWidget(lytMain);
    tcRight->setObjectName(QStringLiteral("tcRight"));
    tcRight->setAccessibleName(QStringLiteral("Plan pages"));
    row->addWidget(tcRight, 1);

    tabDebts = Page(tcRight, "tabDebts");
    tabDebtReduction = Page(tcRight, "tabDebtReduction");
    tabReports = Page(tcRight, "tabReports");
    tabPaymentRec = Page(tcRight, "tabPaymentRec");
    tabLog = Page(tcRight, "tabLog");
    tcRight->addTab(tabDebts, QStringLiteral("Debts"));
    tcRight->addTab(tabDebtReduction, QStringLiteral("Debt Reduction"));
    tcRight->addTab(tabReports, QStringLiteral("Reports"));
    tcRight->addTab(tabPaymentRec, QStringLiteral("Payment Rec"));
    tcRight->addTab(tabLog, QStringLiteral("Log"));
    tcRight->setTabVisible(3, false);
    tcRight->setTabVisible(4, false);
    // Ctrl+Tab passes over disabled tabs but not over hidden ones: hidden tabs are disabled too.
    tcRight->setTabEnabled(4, false);

    Memo1 = new QPlainTextEdit(tabLog);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Diagnostic log"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* logLayout = new QVBoxLayout(tabLog);
    logLayout->addWidget(Memo1);

    // The screens, in the order they are made; each writes its start-up lines to the log.
    fPlan = new TfPlan(FStore, lytLeft);
    lytPlan->addWidget(fPlan);
    fOneoffs = new TfOneoffs(FStore, lytLeft);
    lytOneoffs->addWidget(fOneoffs);
    // Tab runs down the plan panel and the one-offs, then to the tabs and into the page shown,
    // as a person reads the window (the tab widget was made first, the pages' screens after it).
    QWidget* lastOfLeft = fOneoffs;
    for (QWidget* w = fOneoffs->nextInFocusChain(); fOneoffs->isAncestorOf(w); w = w->nextInFocusChain()) lastOfLeft = w;
    setTabOrder(lastOfLeft, tcRight->tabBar());
    fDebts = new TfDebts(FStore, tabDebts);
    auto* debtsLayout = new QVBoxLayout(tabDebts);
    debtsLayout->setContentsMargins(0, 0, 0, 0);
    debtsLayout->addWidget(fDebts);
    fPaymentRec = new TfPaymentRec(*FEngine, tabPaymentRec);
    auto* recLayout = new QVBoxLayout(tabPaymentRec);
    recLayout->setContentsMargins(0, 0, 0, 0);
    recLayout->addWidget(fPaymentRec);
    // The Debt Reduction and Reports screens come when first needed (DebtReductionScreen,
    // ReportsScreen).

    lblNotice = new QLabel(this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setContentsMargins(4, 0, 0, 0);
    statusBar()->setObjectName(QStringLiteral("sbMain"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(lblNotice, 1);
    // A passing message is painted over the notice; its description carries it to screen readers.
    connect(statusBar(), &QStatusBar::messageChanged, statusBar(),
            [bar = statusBar()](const QString& message) { bar->setAccessibleDescription(message); });

    connect(tcRight, &QTabWidget::currentChanged, this, Guarded([this](int index) { tcRightChange(index); }));
}

void TfMain::ConnectScreens() {
    // Direct connections: each slot runs at once, in the order connected here.
    connect(fPlan, &TfPlan::LogLine, this, [this](const QString& line) { Log(line); });
    connect(fOneoffs, &TfOneoffs::LogLine, this, [this](const QString& line) { Log(line); });
    connect(fDebts, &TfDebts::LogLine, this, [this](const QString& line) { Log(line); });

    // Every committed change of the plan, whichever screen made it: the application state and
    // the results follow it here.
    connect(&FStore, &TdmSQLite::Changed, this, Guarded([this](TdmSQLite::TChanges what) { StoreChanged(int(what)); }));
    // A new strategy: the debts show their new order, and "Custom" brings the debts forward for
    // ordering by hand.
    connect(fPlan, &TfPlan::StrategyChanged, fDebts, Guarded([this] { fDebts->ShowDebtsInOrder(); }));
    connect(fPlan, &TfPlan::StrategyChanged, this, Guarded([this](const QString& strategy) {
                if (strategy == QLatin1String("Custom")) SetDebtsTabActive();
            }));
    // A debt moved by hand: the plan panel shows the strategy the move stored.
    connect(fDebts, &TfDebts::StrategySwitchedToCustom, fPlan, Guarded([this] { fPlan->ShowStrategySwitchedToCustom(); }));
    // The result tabs are open exactly while there are debts.
    connect(fDebts, &TfDebts::DebtsShown, this, [this] { UpdateTabs(); });
    // The dashboard's own connections are made with it, in DebtReductionScreen().
}

TfDebtReduction* TfMain::DebtReductionScreen() {
    if (FDebtReduction) return FDebtReduction;
    FDebtReduction = new TfDebtReduction(*FEngine, *FResults, tabDebtReduction);
    tabDebtReductionBG = Background(tabDebtReduction, "tabDebtReductionBG", FDebtReduction);
    ApplyThemeToBackground(tabDebtReductionBG);  // the screen itself starts in the current theme
    // Shown at once rather than by the layout's queued show, so a tab selected just now never
    // paints without it.
    tabDebtReductionBG->show();
    connect(FDebtReduction, &TfDebtReduction::Logged, this, [this](const QString& line) { Log(line); });
    // The developer panel's Goalpost button searches for the months last chosen.
    connect(FDebtReduction, &TfDebtReduction::GoalpostFound, this, [](int months, double pledge) {
        TAppinfo::GoalpostMonths = months;
        TAppinfo::GoalpostPledgeMoney = pledge;
    });
    // The pledge found by the Goalpost flow goes into the plan settings, whose change handling
    // stores it and refreshes the dashboard.
    connect(FDebtReduction, &TfDebtReduction::PledgeMoneyChosen, fPlan, &TfPlan::SetPledgeMoney);
    // While the pledge slider moves, the plan settings show its pledge without storing it.
    connect(FDebtReduction, &TfDebtReduction::PledgeTried, fPlan, &TfPlan::ShowPledgeMoney);
    // A strategy chosen in the comparison goes through the plan settings like a choice there.
    connect(FDebtReduction, &TfDebtReduction::StrategyChosen, fPlan, &TfPlan::SetStrategy);
    return FDebtReduction;
}

TfReports* TfMain::ReportsScreen() {
    if (FReports) return FReports;
    FReports = new TfReports(FStore, *FResults, tabReports);
    tabReportsBG = Background(tabReports, "tabReportsBG", FReports);
    ApplyThemeToBackground(tabReportsBG);
    tabReportsBG->show();
    return FReports;
}

void TfMain::RefreshDashboardIfShown() {
    if (IsDebtReductionTabSelected()) DebtReductionScreen()->UpdateDataLabels();
}

void TfMain::StoreChanged(int changes) {
    const TdmSQLite::TChanges what(changes);
    const TdmSQLite::TChanges planData = TdmSQLite::chPlanSettings | TdmSQLite::chDebts | TdmSQLite::chOneOffs |
                                         TdmSQLite::chOrder | TdmSQLite::chWholePlan;
    // The history says whether the plan differs from the one saved, opened or begun: undoing
    // back to it leaves nothing unsaved.
    if (what & (planData | TdmSQLite::chPlanSaved)) TAppinfo::SetModified(FStore.Modified());
    // The debts are numbered in the order of the stored strategy.
    if (what & (TdmSQLite::chWholePlan | TdmSQLite::chPlanSettings | TdmSQLite::chOrder)) {
        const QString strategy = FStore.StoredStrategy();
        if (!strategy.isEmpty()) TAppinfo::OrderBy = OrderByForStrategy(strategy);
    }
    if (what & TdmSQLite::chRestored) ShowRestoredTables(changes);
    UpdateEditMenu();
    if (what & planData) {
        FResults->MarkStale();
        RefreshDashboardIfShown();
    }
}

void TfMain::ShowRestoredTables(int changes) {
    const TdmSQLite::TChanges what(changes);
    if (what & TdmSQLite::chPlanSettings) {
        // The plan stays the saved plan it is, whatever its row said before a save.
        const int planId = TAppinfo::GetPlanID();
        fPlan->DisableOnChangeEvents();
        fPlan->SQLDataToControls();
        fPlan->EnableOnChangeEvents();
        TAppinfo::SetPlanID(planId);
    }
    if (what & TdmSQLite::chOneOffs) fOneoffs->SQLDataToGrid();
    // Shown as stored: the debts are already in their order, nothing is renumbered.
    if (what & (TdmSQLite::chDebts | TdmSQLite::chOrder)) fDebts->ShowDebtsInOrder();
    UpdateTabs();
}

void TfMain::UpdateEditMenu() {
    const QString undo = FStore.UndoName();
    const QString redo = FStore.RedoName();
    mbUndo->setText(undo.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + undo);
    mbRedo->setText(redo.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + redo);
    mbUndo->setEnabled(FStore.CanUndo());
    mbRedo->setEnabled(FStore.CanRedo());
}

void TfMain::UndoPlanStep() {
    // Typing not stored yet is the latest change: stored first, it is the step undone.
    fPlan->CommitTyped();
    if (!FStore.CanUndo()) return;
    Log(QStringLiteral("Undo ") + FStore.UndoName());
    FStore.Undo();
}

void TfMain::RedoPlanStep() {
    fPlan->CommitTyped();
    if (!FStore.CanRedo()) return;
    Log(QStringLiteral("Redo ") + FStore.RedoName());
    FStore.Redo();
}

bool TfMain::eventFilter(QObject* watched, QEvent* event) {
    // A text field takes Ctrl+Z and the redo keys for its own typing even when it has none to
    // undo; then they go on to the plan's Undo and Redo. Only the focused field asks.
    if (event->type() == QEvent::ShortcutOverride && watched == QApplication::focusWidget()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        const bool redo = !undo && (mbRedo->shortcuts().contains(QKeySequence(key->keyCombination())) ||
                                    key->matches(QKeySequence::Redo));
        if (undo || redo) {
            auto* field = qobject_cast<QLineEdit*>(watched);
            if (!field && qobject_cast<QAbstractSpinBox*>(watched)) field = watched->findChild<QLineEdit*>();
            if (field && !field->isReadOnly() && !(undo ? field->isUndoAvailable() : field->isRedoAvailable())) {
                event->ignore();
                return true;  // not the field's: the window's shortcut runs
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfMain::InitializeMainForm() {
    setMinimumSize(926, 520);
    setGeometry(40, 40, 974, 547);
    tcRight->setCurrentIndex(0);
    TAppinfo::SetMinPmtAllowed(0);
    TAppWindow::ReadIniSettings();
    setWindowTitle(TAppinfo::AppTitle);
    lblNotice->setText(TAppinfo::NoticeText);
    Log(QStringLiteral("SQL ORDER BY = ") + TAppinfo::OrderBy);
    UpdateTabs();
    ApplyThemeToScreens();
}

void TfMain::Log(const QString& AValue, bool IncludeModified) {
    Memo1->appendPlainText(AValue);
    if (IncludeModified)
        Memo1->appendPlainText(QStringLiteral("Modified = ") +
                               (TAppinfo::GetModified() ? QStringLiteral("True") : QStringLiteral("False")));
}

void TfMain::SetDebtsTabActive() { tcRight->setCurrentWidget(tabDebts); }

void TfMain::UpdateTabs() {
    const bool hasDebts = FStore.DebtCount() > 0;
    for (QWidget* tab : {tabDebtReduction, tabReports}) tcRight->setTabEnabled(tcRight->indexOf(tab), hasDebts);
    tcRight->setTabEnabled(tcRight->indexOf(tabPaymentRec), hasDebts && FTabsVisible);
    tcRight->setTabEnabled(tcRight->indexOf(tabLog), FTabsVisible);
    mbExportSchedules->setEnabled(hasDebts);
}

bool TfMain::IsDebtReductionTabSelected() const { return tcRight->currentWidget() == tabDebtReduction; }

void TfMain::RefreshFromDatabase() {
    fPlan->DisableOnChangeEvents();
    fPlan->SQLDataToControls();
    fPlan->EnableOnChangeEvents();
    fOneoffs->SQLDataToGrid();
    fDebts->RefreshDebtGridWithData();
    TAppinfo::SetModified(false);
    SetDebtsTabActive();
    UpdateTabs();
    ClearPlanFocus();
}

void TfMain::ClearPlanFocus() {
    fPlan->edPlanName->setFocus();
    fPlan->edPlanName->clearFocus();
}

void TfMain::ApplyThemeToBackground(QFrame* bg) {
    const QColor fill = TAppinfo::ThemeStyle != 0 ? QColor::fromRgba(0xFF333333u) : QColor(Qt::white);
    QPalette palette = bg->palette();
    palette.setColor(QPalette::Window, fill);
    bg->setPalette(palette);
    bg->setStyleSheet(QStringLiteral("#%1 { background-color: %2; }").arg(bg->objectName(), fill.name()));
}

void TfMain::ApplyThemeToScreens() {
    fPlan->MakeThemeAdjustments();
    fDebts->MakeThemeAdjustments();
    // Screens not made yet take the theme when they are made.
    if (FDebtReduction) {
        ApplyThemeToBackground(tabDebtReductionBG);
        FDebtReduction->MakeThemeAdjustments();
    }
    if (FReports) {
        ApplyThemeToBackground(tabReportsBG);
        FReports->UpdateInstructionTextAppearance();
    }
}

bool TfMain::AskToSaveChanges() {
    fPlan->CommitTyped();
    // The history knows: typing that put back what was there, or edits undone to the saved
    // state, leave nothing to save.
    TAppinfo::SetModified(FStore.Modified());
    if (!TAppinfo::GetModified()) return true;
    switch (KtMsgDialogYNC(QStringLiteral("Information has changed.\r\nWould you like to save these changes?"), 3)) {
        case mrCancel:
            return false;
        case mrYes:
            SaveCurrentPlan();
            return true;
        default:
            return true;
    }
}

void TfMain::NewPlan() {
    if (!AskToSaveChanges()) return;
    FStore.InitializeNewPlan();
    RefreshFromDatabase();
}

void TfMain::OpenPlan() {
    if (!AskToSaveChanges()) return;
    auto chooser = std::make_unique<TfChooser>(FStore, TAppinfo::GetPlanID(), this);
    if (chooser->exec() != mrOk) return;
    // A plan that fails to open leaves the working tables, and so the open plan's id, as they were.
    const int chosen = chooser->ChosenPlanID();
    FStore.CopyPlanFromHist(chosen);
    TAppinfo::SetPlanID(chosen);
    RefreshFromDatabase();
}

void TfMain::SaveCurrentPlan() {
    fPlan->SQLControlsToDatabase();
    int id = TAppinfo::GetPlanID();
    FStore.SavePlan(id);
    TAppinfo::SetPlanID(id);
}

void TfMain::SavePlanAs() {
    if (!AskToSaveChanges()) return;
    auto dialog = std::make_unique<TfSaveAs>(this);
    dialog->adjustSize();
    dialog->move(frameGeometry().left() + (width() - dialog->width()) / 2, frameGeometry().top() + 96);
    dialog->SetPlanName(fPlan->GetPlanName());
    if (dialog->exec() != mrOk) return;
    fPlan->SetPlanName(dialog->GetPlanName());
    int id = 0;
    FStore.SavePlanAs(id);
    TAppinfo::SetPlanID(id);
}

void TfMain::ExitProgram() {
    if (FStore.conSQLite.Connected()) FStore.conSQLite.Close();
    close();
}

TfMain::TFileNameAsker TfMain::AskExportFileName = [](QWidget* parent, const QString& suggested) {
    // The overwrite question is ours (ExportSchedules), so it reads the same everywhere.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Export Schedules"), suggested,
                                        QStringLiteral("CSV files (*.csv)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
};

void TfMain::ExportSchedules() {
    QString name = fPlan->GetPlanName().trimmed();
    name.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")), QStringLiteral("-"));
    if (name.isEmpty()) name = QStringLiteral("Payment plan");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = AskExportFileName(this, QDir(folder).filePath(name + QStringLiteral(" schedules.csv")));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    if (QFileInfo::exists(path) &&
        KtMsgDialogYN(QStringLiteral("%1 already exists.\r\nDo you want to replace it?")
                          .arg(QDir::toNativeSeparators(path)),
                      3) != mrYes)
        return;
    FResults->Current(TAppinfo::GetMinPmtAllowed());
    WriteSchedulesCsv(FStore.conSQLite, path);
    Log(QStringLiteral("Schedules exported to ") + QDir::toNativeSeparators(path));
    statusBar()->showMessage(QStringLiteral("Schedules saved to %1").arg(QDir::toNativeSeparators(path)), 15000);
}

void TfMain::ShowAbout() {
    auto about = std::make_unique<TfAbout>(this);
    about->exec();
}

void TfMain::tcRightChange(int index) {
    QWidget* tab = tcRight->widget(index);
    if (tab == tabPaymentRec) {
        fPaymentRec->InitializeControls();
    } else if (tab == tabDebtReduction) {
        DebtReductionScreen()->ShowCurrentResults();
    } else if (tab == tabReports) {
        // The reports ask the results when they print: the tab itself computes nothing.
        ReportsScreen();
    }
}

void TfMain::closeEvent(QCloseEvent* event) {
    // Stay open unless everything below succeeds: a save that fails on the way out must not
    // close the window and lose the plan.
    event->ignore();
    if (!AskToSaveChanges()) return;
    event->accept();
    // Only the window geometry and preferences are at stake here: report the failure and close,
    // otherwise a settings file that cannot be written would keep the window open for good.
    try {
        TAppWindow::WriteIniSettings();
    } catch (const std::exception& e) {
        KtMsgDialog(QString::fromUtf8(e.what()), 1);
    }
}
