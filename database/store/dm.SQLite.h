// The plan store: owns the program's one database connection and moves whole plans between the
// working tables (Plan, Debts, OneOffPayments) and the saved plans (hist_*).
#pragma once

#include "u.Sql.h"

#include <QObject>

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
    // Runs qry's statement and the renumbering in orderBy as one operation that changed what.
    void ExecAndRenumber(const QString& orderBy, TChanges what);

    // One operation of the store: the changes committed during it are announced once, at its
    // successful end, together with what the operation says it did.
    class TOperation {
    public:
        explicit TOperation(TdmSQLite& store) : FStore(store) { ++FStore.FOperations; }
        ~TOperation();
        TOperation(const TOperation&) = delete;
        TOperation& operator=(const TOperation&) = delete;
        // The operation has landed: announces it (the outermost operation only), with what its
        // writes touched, less `unsaid` (writes that are no change to the person).
        void Done(TChanges what, TChanges unsaid = {});

    private:
        TdmSQLite& FStore;
        bool FCounted = true;
    };
    void TablesCommitted(const QStringList& tables);

    QString FFileName;
    TSqlQuery qry{conSQLite};
    int FOperations = 0;
    TChanges FPending;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TdmSQLite::TChanges)

// The one plan store of the running program (null until start-up created it).
extern TdmSQLite* dmSQLite;
