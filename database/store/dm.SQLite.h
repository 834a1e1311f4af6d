// The plan store: owns the program's one database connection and moves whole plans between the
// working tables (Plan, Debts, OneOffPayments) and the saved plans (hist_*).
#pragma once

#include "u.PlanHistory.h"
#include "u.Sql.h"

#include <QObject>

#include <functional>

// Announces every committed change of the plan data with Changed(): the main window keeps the
// application state in step from it, and the results follow it. It writes no application state.
class TdmSQLite : public QObject {
    Q_OBJECT
public:
    // What a committed change touched.
    enum TChange {
        chPlanSettings = 0x01,  // the plan's name, start month, strategy, pledge or plan type
        chDebts = 0x02,         // the debts
        chOneOffs = 0x04,       // the one-off payments
        chOrder = 0x08,         // the debts' payoff order, by a move or a strategy
        chWholePlan = 0x10,     // the working tables replaced: a plan opened or a new one begun
        chPlanSaved = 0x20,     // the working plan saved (Save, Save As)
        chSavedPlans = 0x40,    // the list of saved plans
        chRestored = 0x80,      // the tables named put back by undo or redo: the screens show them again
    };
    Q_DECLARE_FLAGS(TChanges, TChange)

    // Connects to TAppinfo::DatabaseFileName (or the given file) and starts a new, empty plan.
    TdmSQLite();
    explicit TdmSQLite(const QString& databaseFile);
    ~TdmSQLite();
    TdmSQLite(const TdmSQLite&) = delete;
    TdmSQLite& operator=(const TdmSQLite&) = delete;

    void DataModuleCreate();
    void DataModuleDestroy();

    // Empties the working tables into a new, unnamed plan and clears the unsaved-changes flag.
    void InitializeNewPlan();
    // Replaces the working tables by a copy of saved plan PlanID; an unknown id changes nothing.
    void CopyPlanFromHist(int PlanID);
    // Saves the working plan: PlanID 0 creates a new saved plan and returns its id in PlanID.
    void SavePlan(int& PlanID);

    // The editors' operations of several steps. Each is one transaction with one renumbering of
    // the debts 1..n in the payoff order orderBy: a failure leaves the tables as they were.
    struct TDebtEntry {
        QString DebtType;
        QString CreditorName;
        double APR = 0;
        double Balance = 0;
        double Payment = 0;
    };
    // A creditor name longer than kMaxCreditorName characters is refused with
    // std::invalid_argument (CreditorNameTooLong) and nothing is written; names already stored
    // longer (older files) stay as they are until their debt is edited.
    void AddDebt(const TDebtEntry& debt, const QString& orderBy);
    void UpdateDebt(int rowid, const TDebtEntry& debt, const QString& orderBy);
    void DeleteDebt(int rowid, const QString& orderBy);
    // Moves the debt at priority one place up or down (half way past its neighbour, then the
    // renumbering in the user's own order makes it a swap) and makes the plan's strategy Custom.
    // Answers whether the strategy was something else before.
    bool MoveDebt(int rowid, double priority, bool up);
    // Stores the plan's strategy and renumbers the debts in its order orderBy.
    void ChangeStrategy(const QString& strategy, const QString& orderBy);
    // The plan settings, each one step of the history (none when the value is the stored one).
    void SetPlanName(const QString& name);
    void SetStartMonth(const QDate& start);
    void SetPledgeMoney(double pledge);
    void SetPlanType(const QString& planType);
    // Every setting at once (Save stores what the panel shows); one step when anything changed.
    struct TPlanSettings {
        QString PlanName;
        QDate StartDate;
        QString Strategy;
        double PledgeMoney = 0;
        QString PlanType;
    };
    void SetPlanSettings(const TPlanSettings& settings);
    // The one-off payments; rowid 0 in UpdateOneOff changes nothing.
    void AddOneOff(const QDate& date, double amount);
    void UpdateOneOff(int rowid, const QDate& date, double amount);
    void DeleteOneOff(int rowid);

    // The history of the working plan's edits. Every operation above that changes the working
    // plan is one step; a failed one leaves none. Open, New and Save As begin a fresh history,
    // Save marks where the saved plan stands in it.
    bool CanUndo() const { return FHistory.CanUndo(); }
    bool CanRedo() const { return FHistory.CanRedo(); }
    // What the next undo or redo puts back ("Delete Debt “Visa”"); empty when there is none.
    QString UndoName() const;
    QString RedoName() const;
    // Puts the working tables the step changed back as they were before it (after it), in one
    // transaction, announced with chRestored and the tables' flags. Nothing to do: nothing happens.
    void Undo();
    void Redo();
    // The working plan differs from the one last saved, opened or begun.
    bool Modified() const { return FHistory.Modified(); }
    // A fresh history at the working plan as it stands (the main window's start-up).
    void ClearHistory() { FHistory.Clear(); }

    // Removes saved plan PlanID with its debts and one-offs, all or nothing.
    void DeletePlan(int PlanID);
    // Save As: the working plan becomes a new saved plan, and the working plan is stamped with
    // its id (both saves or neither); PlanID receives the new id.
    void SavePlanAs(int& PlanID);

    static QString FormatISODate(const QDate& date);

    // The working plan's stored strategy and its number of debts.
    QString StoredStrategy();
    int DebtCount();

signals:
    // After each committed change of the working or saved plans (never of the result tables),
    // once per operation, saying what it touched.
    void Changed(TdmSQLite::TChanges what);

public:
    // The creditor name's limit, in characters (the columns are VARCHAR(50)), and the message
    // that refuses a longer one.
    static constexpr int kMaxCreditorName = 50;
    static bool CreditorNameFits(const QString& name);
    static const QString CreditorNameTooLong;

    // Why the connection's database is no usable plan database ("the file is damaged (...)",
    // "tables are missing", a table without a column the program names, a view or trigger that
    // is not the program's own); empty when it is one.
    static QString PlanDatabaseFault(TSqlConnection& connection);

    // The same operations on any plan database connection (kelvo-cli works on an in-memory copy).
    static void CopyPlanFromHist(TSqlConnection& connection, int PlanID);
    // Renumbers the working debts 1..n in the payoff order orderBy ("Avalanche DESC", "Snowball
    // DESC" or "Priority"), all or nothing. Debts whose keys are equal keep their current order.
    static void RenumberPriorities(TSqlConnection& connection, const QString& orderBy);
    // The ORDER BY clause of orderBy with the tie-break that keeps equal debts in their order.
    static QString PayoffOrderClause(const QString& orderBy);

    // Query texts of the datasets the reports read.
    static const QString SqlTablePlan;
    static const QString SqlSumBalance;
    static const QString SqlPaymentCrossTab;
    static const QString SqlBalanceCrossTab;
    static const QString SqlInterestCrossTab;
    static const QString SqlPayoffSummary;

    TSqlConnection conSQLite;

private:
    void Connect();
    void InsertHistPlan(int& PlanID);
    void UpdateHistPlan(int PlanID);
    void SaveHistOneOffPayments(int PlanID);
    void SaveHistDebts(int PlanID);
    // Sets qry to sql with the debt's fields bound as :dt, :cn, :apr, :bal and :pmt.
    void PrepareDebt(const QString& sql, const TDebtEntry& debt);
    // Runs qry's statement and the renumbering in orderBy as one edit that changed what, the
    // history's step named by step from the tables before it.
    using TStepName = std::function<QString(const TWorkingTables& before)>;
    void ExecAndRenumber(const QString& orderBy, TChanges what, const TStepName& step);
    // Stores one plan setting as one step; an unchanged value writes nothing.
    void SetPlanField(const QString& column, const QVariant& value, const QString& step);
    // Ends an edit: its step goes on the history when it changed any working table.
    void Record(const QString& name, TWorkingTables before);

    // One operation of the store: the changes committed during it are announced once, at its
    // successful end, together with what the operation says it did.
    class TOperation {
    public:
        explicit TOperation(TdmSQLite& store) : FStore(store) { ++FStore.FOperations; }
        // An edit of the working plan: the outermost one becomes one step of the history, named
        // `step`, when it changed anything. The working tables are read here, before it writes.
        TOperation(TdmSQLite& store, const QString& step);
        ~TOperation();
        TOperation(const TOperation&) = delete;
        TOperation& operator=(const TOperation&) = delete;
        // The operation has landed: announces it (the outermost operation only), with what its
        // writes touched, less `unsaid` (writes that are no change to the person).
        void Done(TChanges what, TChanges unsaid = {});

        // The step's name, once the operation knows it (from the tables before it, say).
        void SetStep(const QString& step) { FStep = step; }
        // The working tables before the edit (only for an edit).
        const TWorkingTables& Before() const { return FBefore; }

    private:
        TdmSQLite& FStore;
        bool FCounted = true;
        bool FRecorded = false;
        QString FStep;
        TWorkingTables FBefore;
    };
    // The working tables' rows, of the tables flagged (TWorkingTables::TTable).
    TWorkingTables ReadWorkingTables(int tables);
    // Replaces the rows of the tables flagged by those held, rowids included; inside the caller's
    // transaction.
    void WriteWorkingTables(const TWorkingTables& rows, int tables);
    void PutBack(bool undo);
    // The stored columns of each working table, as this file has them (generated ones left out).
    QStringList FColumns[TWorkingTables::kCount];
    void ReadColumns();
    // The field's value in the row of rowid in the rows of table, as text.
    QString FieldOf(const TWorkingTables& rows, int table, int rowid, const QString& column) const;
    TPlanHistory FHistory;
    void TablesCommitted(const QStringList& tables);

    QString FFileName;
    TSqlQuery qry{conSQLite};
    int FOperations = 0;
    TChanges FPending;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TdmSQLite::TChanges)

// The one plan store of the running program (null until start-up created it).
extern TdmSQLite* dmSQLite;
