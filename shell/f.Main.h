// The main window: hosts every screen, owns the menus and plan commands, the unsaved-changes
// question, the diagnostic log, the tab rules and the theme colours of the embedded screens.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>

#include <memory>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class TdmSQLite;
class TEngineOps;
class TPlanResults;
class TfDebtReduction;
class TfDebts;
class TfOneoffs;
class TfPaymentRec;
class TfHelp;
class TfPlan;
class TfReports;

class TfMain : public QMainWindow {
    Q_OBJECT
public:
    // Works on the plan store's working plan; makes every screen and connects them.
    explicit TfMain(TdmSQLite& store, QWidget* parent = nullptr);
    ~TfMain() override;

    // The one help window, made at its first use and reused: the page of a topic, brought to the
    // front. Every F1 and Help button of the program comes here.
    void ShowHelp(const QString& topic);
    TfHelp* HelpWindow() const;

    // Appends a line to the diagnostic log; with IncludeModified a "Modified = True/False" line.
    void Log(const QString& AValue, bool IncludeModified = false);
    void SetDebtsTabActive();
    // Debt Reduction, Reports and Payment Rec are enabled exactly while the debts grid has rows.
    void UpdateTabs();
    bool IsDebtReductionTabSelected() const;

    // Commands (menu items trigger these).
    void NewPlan();
    void OpenPlan();
    void SaveCurrentPlan();
    void SavePlanAs();
    void ExitProgram();
    // Undoes (redoes) the last plan edit undone (done), after storing any typing not yet stored.
    void UndoPlanStep();
    void RedoPlanStep();
    void ShowAbout();
    // Both schedules of the open plan, recomputed, into one CSV file the person names.
    void ExportSchedules();
    // Asks for the CSV file's name (suggested name given); empty when cancelled. Tests replace it.
    using TFileNameAsker = std::function<QString(QWidget* parent, const QString& suggested)>;
    static TFileNameAsker AskExportFileName;
    // Reloads every screen from the working tables.
    void RefreshFromDatabase();
    // The Debt Reduction and Reports screens are made, placed and wired the first time their tab
    // is selected or a command needs them: the first window shows neither.
    TfDebtReduction* DebtReductionScreen();
    TfReports* ReportsScreen();

    // Menu bar and items.
    QMenuBar* mbMain = nullptr;
    QMenu* mbFile = nullptr;
    QAction* mbNewPaymentPlan = nullptr;
    QAction* mbOpenExistingPlan = nullptr;
    QAction* mbSavePaymentPlan = nullptr;
    QAction* mbPaymentPlanSaveAs = nullptr;
    QAction* mbPrintWorksheet = nullptr;
    QAction* mbExportSchedules = nullptr;
    QAction* mbExit = nullptr;
    QMenu* mbEdit = nullptr;
    QAction* mbUndo = nullptr;
    QAction* mbRedo = nullptr;
    QMenu* mbPrefrences = nullptr;
    QAction* mbDefaultScreenSize = nullptr;
    QMenu* mbMinPmtAllowed = nullptr;
    QAction* mbMPA15 = nullptr;
    QAction* mbMPA20 = nullptr;
    QAction* mbMPA25 = nullptr;
    QAction* mbMPA30 = nullptr;
    QAction* mbMPA35 = nullptr;
    QMenu* mbThemes = nullptr;
    QAction* mbThemeLight = nullptr;
    QAction* mbThemeDark = nullptr;
    QMenu* mbHelp = nullptr;
    QAction* mbHelpContents = nullptr;
    QAction* mbOnlineHelp = nullptr;
    QAction* mbYouTubeVideos = nullptr;
    QAction* mnuSendFeedback = nullptr;
    QAction* mbAbout = nullptr;
    QAction* mbTogglePlan = nullptr;
    QAction* mbToggleOneOffs = nullptr;
    QAction* mbToggleDebts = nullptr;
    QAction* mbToggleLog = nullptr;

    // Layout.
    QLabel* lblNotice = nullptr;
    QVBoxLayout* lytPlan = nullptr;
    QVBoxLayout* lytOneoffs = nullptr;
    QTabWidget* tcRight = nullptr;
    QWidget* tabDebts = nullptr;
    QWidget* tabDebtReduction = nullptr;
    QWidget* tabReports = nullptr;
    QWidget* tabPaymentRec = nullptr;
    QWidget* tabLog = nullptr;
    // The coloured backgrounds of the two result tabs, made with their screens.
    QFrame* tabDebtReductionBG = nullptr;
    QFrame* tabReportsBG = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    // The screens, made once by the main window.
    TfPlan* fPlan = nullptr;
    TfOneoffs* fOneoffs = nullptr;
    TfDebts* fDebts = nullptr;
    TfPaymentRec* fPaymentRec = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Ctrl+Z in a text field goes to the field while it has typing of its own to undo.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenus();
    void CreateLayout();
    // The one place where the screens are connected, in the order of events.
    void ConnectScreens();
    void RefreshDashboardIfShown();
    // The one place where the application state follows the plan store's changes.
    void StoreChanged(int what);
    void InitializeMainForm();
    // The Edit menu's items name the steps they would undo and redo, enabled when there are any.
    void UpdateEditMenu();
    // The screens show the working tables again after an undo or a redo.
    void ShowRestoredTables(int what);
    void ClearPlanFocus();
    void ApplyThemeToScreens();
    // The theme's background colour on a result tab.
    static void ApplyThemeToBackground(QFrame* bg);
    // Asks about unsaved changes; false when the user cancelled the command.
    bool AskToSaveChanges();
    void tcRightChange(int index);

    TdmSQLite& FStore;
    TfDebtReduction* FDebtReduction = nullptr;  // made by DebtReductionScreen()
    TfReports* FReports = nullptr;              // made by ReportsScreen()
    bool FTabsVisible = false;  // the diagnostic tabs Payment Rec and Log
    // The one engine service: the dashboard recomputes through it, the developer panel logs it.
    std::unique_ptr<TEngineOps> FEngine;
    // The one source of current results for the dashboard, the reports and the export.
    std::unique_ptr<TPlanResults> FResults;
    QPointer<TfHelp> FHelp;  // lent to a modal dialog while it is open
};
