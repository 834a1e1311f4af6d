// Debts editor: the entry strip, the debts grid in payoff order and the summary bar. It also owns
// the payoff order: every refresh renumbers the debts' priorities 1..n in the order of the
// current strategy, and the engine pays debts by priority alone.
#pragma once

#include "u.Grid.Utils.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class TdmSQLite;
class TSqlQuery;

class TfDebts : public QWidget {
    Q_OBJECT
public:
    explicit TfDebts(TdmSQLite& store, QWidget* parent = nullptr);
    ~TfDebts() override;
    // Loads the working plan into the screen; run once its signals are connected.
    void FormCreate();

    // Renumbers the priorities in the current payoff order, then shows the debts.
    void RefreshDebtGridWithData();
    // Reloads the grid in payoff order with no row selected, returns the editor to Add mode, and
    // updates the summary bar; announces the number of rows.
    void ShowDebtsInOrder();
    void UpdateSummaryInformation(bool GetData);
    void MakeThemeAdjustments();

    // The smallest payment the editor accepts for a debt: interest plus 1 % for a credit card,
    // interest plus 5 for anything else, never below the minimum payment allowed.
    static double RequiredMinimumPayment(const QString& debtType, double APR, double Balance);

    int RowID() const { return FRowID; }
    TEditorMode Mode() const { return FMode; }

    // Column indexes of sgDebts.
    enum { colDelete, colRowID, colPriority, colDebtType, colCreditorName, colAPR, colBalance, colPayment,
           colMoveUp, colMoveDown, colEdit };

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* edDebtType = nullptr;
    QLineEdit* edCreditorName = nullptr;
    TNumberBox* edAPR = nullptr;
    TNumberBox* edBalance = nullptr;
    TNumberBox* edPayment = nullptr;
    QToolButton* btnAddUpdate = nullptr;
    QToolButton* btnCancel = nullptr;
    QWidget* pnlEntry = nullptr;
    QTableWidget* sgDebts = nullptr;
    QFrame* pnlSummary = nullptr;
    QLabel* lblBalanceValue = nullptr;
    QLabel* lblPaymentValue = nullptr;
    QLabel* lblCardsValue = nullptr;
    QLabel* lblLoansValue = nullptr;

signals:
    // A line for the diagnostic log.
    void LogLine(const QString& text);
    // The grid was loaded; rows is its number of rows.
    void DebtsShown(int rows);
    // A move made the plan's order the user's own: the strategy is now "Custom" (already stored).
    void StrategySwitchedToCustom();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    // Places each entry field over its grid column, the buttons over the action columns.
    void AlignEntryStrip();
    void ResetEditor(TEditorMode mode);
    void LoadEditorFromRow(int row);
    int LoadDebtGrid();
    void btnAddUpdateClick();
    void btnCancelClick();
    // A key press or paste that would make the creditor name too long was refused.
    void CreditorNameRejected();
    void GridCellClick(const QString& column, int row);
    void GridHeaderClick(int column);
    void MoveDebt(int row, bool up, const QString& sender);
    void SetModifiedToTrue(const QString& sender);
    void WriteLog(const QString& text);
    QString OrderClause() const;

    TdmSQLite& FStore;
    std::unique_ptr<TSqlQuery> qryD;
    int FRowID = 0;
    TEditorMode FMode = TEditorMode::Add;
    bool FNameFitted = true;  // the creditor name's text, as last changed, is within the limit
    bool FNameMessagePending = false;
    bool FLoadingName = false;  // the editor is showing a stored name, not taking typing
};
