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

    static QString FormatISODate(const QDate& date);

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

    QString FFileName;
    TSqlQuery qry{conSQLite};
};

// The one plan store of the running program (null until start-up created it).
extern TdmSQLite* dmSQLite;
