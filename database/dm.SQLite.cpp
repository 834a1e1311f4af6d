/*
 * Owns the plan database connection and carries whole plans between the working tables (Plan,
 * Debts, OneOffPayments) and the saved hist_* tables. Construction opens the file and checks it
 * with PlanDatabaseFault before any write, then empties the working tables into a new plan. The
 * debt editors bind a statement on the shared qry and run it together with RenumberPriorities in
 * one transaction, and the renumbering rewrites Debts through Debts_Temp in payoff order. Saving
 * writes hist_Plan first to learn or confirm the plan id, then replaces that id's one-off payments
 * and debts in hist_*.
 */
#include "dm.SQLite.h"

#include "u.AppInfo.h"
#include "u.Clock.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <stdexcept>

TdmSQLite* dmSQLite = nullptr;

// Query texts the report datasets read; the cross-tab and summary ones select every column of
// their views.
const QString TdmSQLite::SqlTablePlan = QStringLiteral(
    "SELECT PlanID, PlanName, StartDate, Strategy, PledgeMoney, PlanType FROM Plan");
const QString TdmSQLite::SqlSumBalance = QStringLiteral("SELECT SUM(Balance) as TotalBalance FROM Debts");
const QString TdmSQLite::SqlPaymentCrossTab = QStringLiteral("SELECT * FROM viewKTPaymentCrossTab");
const QString TdmSQLite::SqlBalanceCrossTab = QStringLiteral("SELECT * FROM viewKTBalanceCrossTab");
const QString TdmSQLite::SqlInterestCrossTab = QStringLiteral("SELECT * FROM viewKTInterestCrossTab");
const QString TdmSQLite::SqlPayoffSummary = QStringLiteral("SELECT * FROM view_PayoffSummary");

namespace {

// Connect compares the fault text against this constant by value to tell missing tables apart from
// damage, so PlanDatabaseFault must return this same constant.
const QString kTablesMissing = QStringLiteral("tables are missing");

}  // namespace

// Delegates, so both constructors share one start-up path through DataModuleCreate.
TdmSQLite::TdmSQLite() : TdmSQLite(TAppinfo::DatabaseFileName) {}

TdmSQLite::TdmSQLite(const QString& databaseFile) : FFileName(databaseFile) { DataModuleCreate(); }

TdmSQLite::~TdmSQLite() { DataModuleDestroy(); }

// Closing the query and the connection first lets a second call reopen the file cleanly. Every
// call ends in InitializeNewPlan, so the working tables are emptied each time the store is built.
void TdmSQLite::DataModuleCreate() {
    qry.Close();
    conSQLite.Close();
    conSQLite.SetDatabase(FFileName);
    Connect();
    InitializeNewPlan();
}

void TdmSQLite::DataModuleDestroy() {
    qry.Close();
    conSQLite.Close();
}

// Opens the file and makes sure it is a plan database before anything is written to it, so a
// foreign or damaged file is reported and left exactly as it was.
void TdmSQLite::Connect() {
    // The absolute, native path is built before opening, so both error messages can name the file
    // the user will look for.
    const QString shown = QDir::toNativeSeparators(QFileInfo(FFileName).absoluteFilePath());
    try {
        conSQLite.Open();
        const QString fault = PlanDatabaseFault(conSQLite);
        if (fault == kTablesMissing)
            throw ESqlError(QStringLiteral("it is not a plan database (%1)").arg(fault), {}, SQLITE_CORRUPT);
        if (!fault.isEmpty()) throw ESqlError(fault, {}, SQLITE_CORRUPT);
    } catch (const ESqlError& e) {
        // Closed before the exception leaves, so a refused file keeps no open handle.
        conSQLite.Close();
        // A file locked by another program gets its own message, since restoring or moving the
        // file would not help.
        if (e.InUse())
            throw std::runtime_error(
                QStringLiteral("The plan database \"%1\" is in use by another program.\r\n"
                               "Close the other program and start Kelvo Standard again.")
                    .arg(shown)
                    .toStdString());
        throw std::runtime_error(QStringLiteral("The plan database \"%1\" cannot be opened: %2.\r\n"
                                                "The file was left as it is. Restore it from a backup, or move it "
                                                "out of its folder to start with a new plan database.")
                                     .arg(shown, e.Message())
                                     .toStdString());
    }
}

// The checks run from coarse to fine: integrity first, then the presence of the ten named tables
// and views, then every column. The method returns at the first fault, so only one problem is
// reported.
QString TdmSQLite::PlanDatabaseFault(TSqlConnection& connection) {
    TSqlQuery check(connection);
    check.SetSQL(QStringLiteral("PRAGMA quick_check;"));
    check.Open();
    // With no row the verdict is empty, which still fails the "ok" test and is reported as damage
    // with empty parentheses.
    const QString verdict = check.Eof() ? QString() : check.FieldValue(0).toString();
    if (verdict != QLatin1String("ok")) return QStringLiteral("the file is damaged (%1)").arg(verdict);
    check.SetSQL(QStringLiteral(
        "SELECT COUNT(*) AS n FROM sqlite_master WHERE type IN ('table', 'view') AND name IN "
        "('Plan', 'Debts', 'OneOffPayments', 'Debts_Temp', 'hist_Plan', 'hist_Debts', "
        "'hist_OneOffPayments', 'tblMinPaymentsFromArray', 'tblKTPaymentsFromArray', 'vPlanChooser');"));
    check.Open();
    // Names in sqlite_master are unique, so a count of exactly 10 means each listed table or view
    // is present.
    if (check.FieldAsInteger("n") != 10) return kTablesMissing;
    check.Close();

    // Every table the program reads or writes, with the columns it names in its statements.
    static const QList<QPair<QString, QStringList>> expected = {
        {"Plan", {"PlanID", "PlanName", "StartDate", "Strategy", "PledgeMoney", "PlanType"}},
        {"Debts", {"Priority", "DebtType", "CreditorName", "APR", "Balance", "Payment", "OMI", "Snowball", "Avalanche"}},
        {"OneOffPayments", {"OneOffDate", "OneOffPayment"}},
        {"Debts_Temp", {"Priority", "DebtType", "CreditorName", "APR", "Balance", "Payment"}},
        {"hist_Plan",
         {"PlanID", "PlanName", "StartDate", "Strategy", "PledgeMoney", "PlanType", "DateCreated", "DateLastUpdated"}},
        {"hist_Debts",
         {"PlanID", "Priority", "DebtType", "CreditorName", "APR", "Balance", "Payment", "OMI", "Snowball",
          "Avalanche"}},
        {"hist_OneOffPayments", {"PlanId", "OneOffDate", "OneOffPayment"}},
        {"tblMinPaymentsFromArray",
         {"CreditorName", "Debt", "PmtNumber", "PmtDate", "Balance", "Payment", "Interest", "Principal", "NewBalance"}},
        {"tblKTPaymentsFromArray",
         {"RecordNum", "PaymentNumber", "PaymentDate", "Priority", "CreditorName", "StartBalance", "PaymentAmount",
          "Interest", "Principal", "NewBalance"}},
    };
    // table_xinfo also lists the generated columns, which table_info leaves out.
    check.SetSQL(QStringLiteral("SELECT m.name AS tbl, c.name AS col FROM sqlite_master AS m, "
                                "pragma_table_xinfo(m.name) AS c WHERE m.type = 'table';"));
    check.Open();
    QHash<QString, QSet<QString>> found;  // names compare without regard to case, as in SQLite
    for (; !check.Eof(); check.Next())
        found[check.FieldAsString("tbl").toLower()].insert(check.FieldAsString("col").toLower());
    check.Close();
    // vPlanChooser is only checked for existence above; this loop covers the nine tables in
    // expected. A table absent from found yields an empty set, so its first expected column is the
    // one reported.
    for (const auto& [table, columns] : expected)
        for (const QString& column : columns)
            if (!found.value(table.toLower()).contains(column.toLower()))
                return QStringLiteral("the table \"%1\" has no column \"%2\"").arg(table, column);
    return {};
}

// PlanID 0 marks the working plan as never saved; SavePlan treats 0 as "insert a new saved plan".
void TdmSQLite::InitializeNewPlan() {
    TSqlTransaction transaction(conSQLite);
    qry.SetSQL(QStringLiteral(
        "DELETE FROM Plan; INSERT INTO Plan (PlanID) VALUES (0); DELETE FROM OneOffPayments; DELETE FROM Debts;"));
    qry.ExecSQL();
    transaction.Commit();
    // Cleared only after the commit, so a reset that throws leaves the flag as it was.
    TAppinfo::SetModified(false);
}

void TdmSQLite::CopyPlanFromHist(int PlanID) { CopyPlanFromHist(conSQLite, PlanID); }

// The existence check and all three copies share one transaction. The throw comes before Commit,
// so an unknown id never commits anything.
void TdmSQLite::CopyPlanFromHist(TSqlConnection& connection, int PlanID) {
    TSqlTransaction transaction(connection);
    TSqlQuery query(connection);
    query.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM hist_Plan WHERE PlanId = :pid;"));
    query.Bind(":pid", PlanID);
    query.Open();
    const bool exists = query.FieldAsInteger("n") > 0;
    query.Close();
    // Copying a plan that is not there would leave the working tables without their Plan row.
    if (!exists) throw std::runtime_error(QStringLiteral("Sorry, the saved plan %1 does not exist.").arg(PlanID).toStdString());

    // Each statement empties one working table and refills it from the saved rows of :pid; Debts
    // is filled in the saved Priority order.
    const QString commands[] = {
        QStringLiteral("DELETE FROM Plan; INSERT INTO Plan (PlanId, PlanName, StartDate, Strategy, PledgeMoney, "
                       "PlanType) SELECT PlanId, PlanName, StartDate, Strategy, PledgeMoney, PlanType FROM hist_Plan "
                       "WHERE PlanId = :pid;"),
        QStringLiteral("DELETE FROM OneOffPayments; INSERT INTO OneOffPayments (OneOffDate, OneOffPayment) SELECT "
                       "OneOffDate, OneOffPayment FROM hist_OneOffPayments WHERE PlanId = :pid;"),
        QStringLiteral("DELETE FROM Debts; INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, "
                       "Payment) SELECT Priority, DebtType, CreditorName, APR, Balance, Payment FROM hist_Debts "
                       "WHERE PlanId = :pid ORDER BY Priority;"),
    };
    for (const QString& command : commands) {
        query.SetSQL(command);
        query.ExecSQL();
    }
    transaction.Commit();
}

// Appends tie-breaks so that equal keys keep a stable order: "Priority" becomes "Priority, rowid",
// and "Avalanche DESC" becomes "Avalanche DESC, Priority, rowid".
QString TdmSQLite::PayoffOrderClause(const QString& orderBy) {
    return orderBy == QLatin1String("Priority") ? orderBy + QStringLiteral(", rowid")
                                                : orderBy + QStringLiteral(", Priority, rowid");
}

namespace {

// Writes the debts back numbered 1..n in the order `order` (an ORDER BY clause, which may use
// the parameters bound on query). Empties Debts first, so it runs inside the caller's transaction.
void RewriteInOrder(TSqlQuery& query, const QString& order) {
    // The !ob macro is replaced by the ORDER BY text itself, not bound, so the text must be a
    // valid ordering expression. Priority then takes each Debts_Temp row's RowID, which rises in
    // that insertion order, before Debts is refilled from it.
    query.SetSQL(QStringLiteral(
        "DELETE FROM Debts_Temp;"
        "INSERT INTO Debts_Temp (Priority, DebtType, CreditorName, APR, Balance, Payment) "
        "SELECT Priority, DebtType, CreditorName, APR, Balance, Payment FROM Debts ORDER BY !ob;"
        "UPDATE Debts_Temp SET Priority = RowID;"
        "DELETE FROM Debts;"
        "INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) "
        "SELECT Priority, DebtType, CreditorName, APR, Balance, Payment FROM Debts_Temp ORDER BY Priority;"));
    query.SetMacro(QStringLiteral("ob"), order);
    query.ExecSQL();
}

}  // namespace

// The existence check runs before any transaction is opened, so an empty plan costs a single read.
void TdmSQLite::RenumberPriorities(TSqlConnection& connection, const QString& orderBy) {
    TSqlQuery query(connection);
    // No debts, nothing to number: the file stays untouched. A new plan (every start) would
    // otherwise write and wait for the disk for nothing.
    query.SetSQL(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Debts) AS HasDebts;"));
    query.Open();
    const bool hasDebts = query.FieldAsInteger(QStringLiteral("HasDebts")) != 0;
    query.Close();
    if (!hasDebts) return;
    // Empties Debts before writing it back in order, so it must never stop half-way.
    TSqlTransaction transaction(connection);
    RewriteInOrder(query, PayoffOrderClause(orderBy));
    transaction.Commit();
}

// ClearParams comes first so that no binding from the previous statement on the shared qry carries
// over.
void TdmSQLite::PrepareDebt(const QString& sql, const TDebtEntry& debt) {
    qry.ClearParams();
    qry.SetSQL(sql);
    qry.Bind(QStringLiteral(":dt"), debt.DebtType)
        .Bind(QStringLiteral(":cn"), debt.CreditorName)
        .Bind(QStringLiteral(":apr"), debt.APR)
        .Bind(QStringLiteral(":bal"), debt.Balance)
        .Bind(QStringLiteral(":pmt"), debt.Payment);
}

void TdmSQLite::ExecAndRenumber(const QString& orderBy) {
    // The edit and the renumbering commit together; an exception from either one leaves Commit
    // unreached.
    TSqlTransaction transaction(conSQLite);
    qry.ExecSQL();
    RenumberPriorities(conSQLite, orderBy);
    transaction.Commit();
}

const QString TdmSQLite::CreditorNameTooLong = QStringLiteral(
    "Sorry, a creditor name can't be longer than 50 characters.\r\nPlease enter a shorter name and try again.");

bool TdmSQLite::CreditorNameFits(const QString& name) {
    // Characters as people count them: a letter outside the basic plane is one, not two.
    qsizetype characters = 0;
    // Example: 49 letters plus one emoji, which is a surrogate pair of 51 QChars in all, count as
    // 50 characters and fit.
    for (const QChar c : name)
        if (!c.isLowSurrogate()) ++characters;
    return characters <= kMaxCreditorName;
}

// The name is checked before PrepareDebt touches qry, so a refused debt writes nothing.
void TdmSQLite::AddDebt(const TDebtEntry& debt, const QString& orderBy) {
    if (!CreditorNameFits(debt.CreditorName)) throw std::invalid_argument(CreditorNameTooLong.toStdString());
    // Last in the order it is given, until the renumbering places it.
    PrepareDebt(QStringLiteral("INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) "
                               "VALUES ((SELECT COUNT(*) FROM Debts) + 1, :dt, :cn, :apr, :bal, :pmt);"),
                debt);
    ExecAndRenumber(orderBy);
}

void TdmSQLite::UpdateDebt(int rowid, const TDebtEntry& debt, const QString& orderBy) {
    if (!CreditorNameFits(debt.CreditorName)) throw std::invalid_argument(CreditorNameTooLong.toStdString());
    PrepareDebt(QStringLiteral("UPDATE Debts SET DebtType = :dt, CreditorName = :cn, APR = :apr, Balance = :bal, "
                               "Payment = :pmt WHERE RowID = :rid;"),
                debt);
    // Bound after PrepareDebt, whose ClearParams would otherwise drop it.
    qry.Bind(QStringLiteral(":rid"), rowid);
    ExecAndRenumber(orderBy);
}

void TdmSQLite::DeleteDebt(int rowid, const QString& orderBy) {
    qry.ClearParams();
    qry.SetSQL(QStringLiteral("DELETE FROM Debts WHERE RowID = :rid;"));
    qry.Bind(QStringLiteral(":rid"), rowid);
    ExecAndRenumber(orderBy);
}

// Example: with priorities 1, 2 and 3, moving debt 3 up gives it 1.5. The order becomes 1, 1.5, 2,
// and the renumbering writes 1, 2, 3, so debt 3 is now second.
bool TdmSQLite::MoveDebt(int rowid, double priority, bool up) {
    TSqlTransaction transaction(conSQLite);
    qry.ClearParams();
    // IS NOT also matches a NULL strategy, so only a plan that is already Custom reports no
    // switch.
    qry.SetSQL(QStringLiteral("UPDATE Plan SET Strategy = 'Custom' WHERE Strategy IS NOT 'Custom';"));
    qry.ExecSQL();
    const bool switched = qry.RowsAffected() > 0;
    // Half way past the neighbour, in the user's own order: the debts are written once.
    TSqlQuery query(conSQLite);
    // The parameters go on a fresh query because RewriteInOrder runs its statement on the query it
    // is given, and the CASE reads :rid and :pri from it.
    query.Bind(QStringLiteral(":rid"), rowid).Bind(QStringLiteral(":pri"), up ? priority - 1.5 : priority + 1.5);
    RewriteInOrder(query, QStringLiteral("CASE WHEN rowid = :rid THEN :pri ELSE Priority END, rowid"));
    transaction.Commit();
    // Set only after Commit returns, so a move that throws keeps the previous order.
    TAppinfo::OrderBy = QStringLiteral("Priority");
    return switched;
}

void TdmSQLite::ChangeStrategy(const QString& strategy, const QString& orderBy) {
    qry.ClearParams();
    // Updates every row of Plan, the working plan's table, so no WHERE is needed.
    qry.SetSQL(QStringLiteral("UPDATE Plan SET Strategy = :st;"));
    qry.Bind(QStringLiteral(":st"), strategy);
    ExecAndRenumber(orderBy);
}

// Example: the first call, with id 0, inserts into hist_Plan and receives, say, 7. The second
// call, with 7, stamps Plan with 7 and rewrites saved plan 7. Both calls run inside the outer
// transaction.
void TdmSQLite::SavePlanAs(int& PlanID) {
    TSqlTransaction transaction(conSQLite);
    int id = 0;
    SavePlan(id);  // the new saved plan
    SavePlan(id);  // the working plan stamped with its id
    transaction.Commit();
    PlanID = id;
}

void TdmSQLite::SavePlan(int& PlanID) {
    TSqlTransaction transaction(conSQLite);
    // Works on a copy, so an exception midway leaves the caller's PlanID unchanged.
    int id = PlanID;
    if (id != 0)
        UpdateHistPlan(id);
    else
        InsertHistPlan(id);
    SaveHistOneOffPayments(id);
    SaveHistDebts(id);
    transaction.Commit();
    PlanID = id;  // handed back only once the whole save has landed
}

void TdmSQLite::InsertHistPlan(int& PlanID) {
    qry.SetSQL(QStringLiteral("INSERT INTO hist_Plan (PlanName, StartDate, Strategy, PledgeMoney, PlanType) "
                              "SELECT PlanName, StartDate, Strategy, PledgeMoney, PlanType FROM Plan;"));
    qry.ClearParams();
    qry.ExecSQL();
    // sqlite_sequence holds the last AUTOINCREMENT value of hist_Plan, which right after the
    // insert is the new plan's id.
    qry.SetSQL(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = :tbl;"));
    qry.Bind(":tbl", QStringLiteral("hist_Plan"));
    qry.Open();
    PlanID = int(qry.FieldAsInteger("seq"));
    qry.Close();
}

void TdmSQLite::UpdateHistPlan(int PlanID) {
    // Today's date, written as ISO text, becomes the saved plan's DateLastUpdated.
    const QString today = FormatISODate(TClock::Today());
    qry.SetSQL(QStringLiteral("UPDATE Plan SET PlanId = :pid;"));
    qry.ClearParams();
    qry.Bind(":pid", PlanID);
    qry.ExecSQL();
    // The inner SELECT finds the Plan row only because it was just stamped with the id.
    qry.SetSQL(QStringLiteral(
        "UPDATE hist_Plan SET (PlanName, StartDate, Strategy, PledgeMoney, PlanType, DateLastUpdated) = "
        "(SELECT P.PlanName, P.StartDate, P.Strategy, P.PledgeMoney, P.PlanType, :today FROM Plan AS P "
        "WHERE P.PlanId = hist_Plan.PlanId) WHERE hist_Plan.PlanId = :pid;"));
    qry.Bind(":today", today);
    qry.ExecSQL();
}

void TdmSQLite::SaveHistOneOffPayments(int PlanID) {
    // This plan's saved rows are deleted first, so a repeated save replaces them instead of adding
    // duplicates.
    qry.SetSQL(QStringLiteral(
        "DELETE FROM hist_OneOffPayments WHERE PlanID = :pid; INSERT INTO hist_OneOffPayments (PlanID, OneOffDate, "
        "OneOffPayment) SELECT :pid, OneOffDate, OneOffPayment FROM OneOffPayments;"));
    qry.ClearParams();
    qry.Bind(":pid", PlanID);
    qry.ExecSQL();
}

void TdmSQLite::SaveHistDebts(int PlanID) {
    // The saved debts of this id are replaced by the current Debts rows, keeping their Priority as
    // numbered.
    qry.SetSQL(QStringLiteral(
        "DELETE FROM hist_Debts WHERE PlanID = :pid; INSERT INTO hist_Debts (PlanID, Priority, DebtType, "
        "CreditorName, APR, Balance, Payment) SELECT :pid, Priority, DebtType, CreditorName, APR, Balance, Payment "
        "FROM Debts;"));
    qry.ClearParams();
    qry.Bind(":pid", PlanID);
    qry.ExecSQL();
}

// The leading :: reaches the free function, which the member's own name would otherwise hide.
QString TdmSQLite::FormatISODate(const QDate& date) { return ::FormatISODate(date); }
