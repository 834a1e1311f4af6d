// The plan store: owns the program's one database connection and moves whole plans between the
// working tables (Plan, Debts, OneOffPayments) and the saved plans (hist_*).
#pragma once

#include "u.Sql.h"

class TdmSQLite {
public:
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
    // renumbering in the user's own order makes it a swap) and makes the plan's strategy Custom,
    // with TAppinfo::OrderBy to match. Answers whether the strategy was something else before.
    bool MoveDebt(int rowid, double priority, bool up);
    // Stores the plan's strategy and renumbers the debts in its order orderBy.
    void ChangeStrategy(const QString& strategy, const QString& orderBy);
    // Save As: the working plan becomes a new saved plan, and the working plan is stamped with
    // its id (both saves or neither); PlanID receives the new id.
    void SavePlanAs(int& PlanID);

    static QString FormatISODate(const QDate& date);

    // The creditor name's limit, in characters (the columns are VARCHAR(50)), and the message
    // that refuses a longer one.
    static constexpr int kMaxCreditorName = 50;
    static bool CreditorNameFits(const QString& name);
    static const QString CreditorNameTooLong;

    // Why the connection's database is no usable plan database ("the file is damaged (...)",
    // "tables are missing", a table without a column the program names); empty when it is one.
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
    // Runs qry's statement and the renumbering in orderBy as one transaction.
    void ExecAndRenumber(const QString& orderBy);

    QString FFileName;
    TSqlQuery qry{conSQLite};
};

// The one plan store of the running program (null until start-up created it).
extern TdmSQLite* dmSQLite;
