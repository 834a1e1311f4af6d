/*
 * Opens one plan database file and checks that it is a plan database before anything writes to it.
 * The checks run in order: an integrity check, the required tables, no virtual tables, the named
 * columns, and views and triggers that match the program's own schema. Each edit of the working
 * plan (Plan, Debts, OneOffPayments) or of the saved plans (the hist_ tables) runs as a TOperation
 * around a TSqlTransaction. The outermost operation snapshots the working tables first; after the
 * commit, Done() records an undo step from the before and after snapshots and emits Changed once.
 * While an operation is open, the connection's commit watch reaches TablesCommitted, which holds
 * the change bits in FPending for that single announcement. Undo and Redo write a stored snapshot
 * back into the tables under the same operation and transaction pair.
 */
#include "dm.SQLite.h"

#include "u.AppInfo.h"
#include "u.Clock.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <stdexcept>

TdmSQLite* dmSQLite = nullptr;

const QString TdmSQLite::SqlTablePlan = QStringLiteral(
    "SELECT PlanID, PlanName, StartDate, Strategy, PledgeMoney, PlanType FROM Plan");
// SUM over an empty Debts table yields NULL, not 0, so a reader of TotalBalance sees a null field
// when there are no debts.
const QString TdmSQLite::SqlSumBalance = QStringLiteral("SELECT SUM(Balance) as TotalBalance FROM Debts");
const QString TdmSQLite::SqlPaymentCrossTab = QStringLiteral("SELECT * FROM viewKTPaymentCrossTab");
const QString TdmSQLite::SqlBalanceCrossTab = QStringLiteral("SELECT * FROM viewKTBalanceCrossTab");
const QString TdmSQLite::SqlInterestCrossTab = QStringLiteral("SELECT * FROM viewKTInterestCrossTab");
const QString TdmSQLite::SqlPayoffSummary = QStringLiteral("SELECT * FROM view_PayoffSummary");

namespace {

// Connect compares PlanDatabaseFault's result with this constant to tell a file that is not a plan
// database from other faults, so both sides must use this one object rather than a copy of its
// text.
const QString kTablesMissing = QStringLiteral("tables are missing");

// A view's or trigger's text with its layout taken out, for comparing with the program's own:
// comments dropped, white space kept only as one space between two words, and everything outside
// quoted texts in lower case (SQL's keywords and names ignore case; its quoted texts do not).
QString SchemaKey(const QString& sql) {
    // Both sides of a comparison pass through here, so only consistency matters. For example,
    // "CREATE VIEW  v AS -- note⏎SELECT  A , 'X y' FROM T;" becomes "create view v as select a,'X
    // y'from t": no space is kept next to a comma or a quote, and the case inside the quotes is
    // kept.
    const qsizetype size = sql.size();
    // A word character is one that can continue a name or keyword. Only between two of these can a
    // removed space change the meaning.
    const auto word = [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; };
    QString key;
    key.reserve(size);
    // Set by white space or a comment. It is only turned into a single space at the next
    // character, and only if that character and the last one kept are both word characters.
    bool gap = false;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = sql[i];
        const QChar next = i + 1 < size ? sql[i + 1] : QChar();
        if (c.isSpace()) {
            gap = true;
            continue;
        }
        // The line comment runs up to the newline, or to the end of the text. The loop's ++i then
        // steps past the newline.
        if (c == '-' && next == '-') {
            while (i < size && sql[i] != '\n') ++i;
            gap = true;
            continue;
        }
        // i lands on the closing '/', which the loop's ++i steps past. An unterminated block
        // comment drops everything after it.
        if (c == '/' && next == '*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? size : end + 1;
            gap = true;
            continue;
        }
        // Because of this rule, "a ,b", "a, b" and "a,b" all give the same key "a,b".
        if (gap && !key.isEmpty() && word(key.back()) && word(c)) key += ' ';
        gap = false;
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            // Quoted to its end as written (a doubled quote stays inside); a bracketed or
            // back-quoted name in lower case.
            const QChar close = c == '[' ? QChar(']') : c;
            // For quotes, a doubled closing character is an escaped quote and is skipped over. For
            // ']' the first one always closes. An unterminated quote runs to the end of the text,
            // and mid() then simply stops there.
            qsizetype j = i + 1;
            for (; j < size; ++j) {
                if (sql[j] != close) continue;
                if (close != ']' && j + 1 < size && sql[j + 1] == close)
                    ++j;
                else
                    break;
            }
            const QString quoted = sql.mid(i, j - i + 1);
            // Single-quoted and double-quoted texts are kept exactly as written. Only bracketed
            // and back-quoted names are lower-cased, so "Debts" and "debts" in double quotes give
            // different keys.
            key += c == '\'' || c == '"' ? quoted : quoted.toLower();
            i = j;
            continue;
        }
        key += c.toLower();
    }
    while (key.endsWith(';')) key.chop(1);
    return key;
}

// A view or trigger of the program's own schema.
struct TOwnObject {
    QString Type;
    QString Name;
    QString Key;  // SchemaKey of its text
};

// The views and triggers of the program's own schema, by lower-case name.
const QHash<QString, TOwnObject>& OwnViewsAndTriggers() {
    // Built once, on the first call. If the initializer throws (for example, the resource is
    // absent), the static is not set and the next call tries again. The bundled schema runs in a
    // private in-memory database so that the own texts are read back from sqlite_master, in the
    // same stored form as the file's own.
    static const QHash<QString, TOwnObject> own = [] {
        QFile file(QStringLiteral(":/PLAN_SCHEMA"));
        if (!file.open(QIODevice::ReadOnly))
            throw ESqlError(QStringLiteral("The program's own schema is missing. Please install Kelvo Standard again."));
        TSqlConnection memory;
        memory.SetDatabase(QStringLiteral(":memory:"));
        memory.ExecSQL(QString::fromUtf8(file.readAll()));
        TSqlQuery query(memory);
        query.SetSQL(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('view', 'trigger');"));
        query.Open();
        QHash<QString, TOwnObject> objects;
        for (; !query.Eof(); query.Next()) {
            const QString name = query.FieldAsString("name");
            // The hash key is the lower-case name, because SQLite names ignore case. The stored
            // Name keeps its spelling for messages.
            objects.insert(name.toLower(), {query.FieldAsString("type"), name, SchemaKey(query.FieldAsString("sql"))});
        }
        return objects;
    }();
    return own;
}

// Views that files made by earlier releases carry and that nothing reads: their text is not
// known, and never runs.
bool IsLeftoverView(const QString& name) {
    // Compared without regard to case. The caller accepts these names only as views; a trigger
    // with one of these names is still a fault.
    return name.compare(QLatin1String("vTempKTDebts"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("viewTempKTDebts"), Qt::CaseInsensitive) == 0;
}

// Why the file's views and triggers are not the program's own (a trigger, a view changed, added
// or missing); empty when they are. Nothing of theirs is run to find out.
QString SchemaObjectsFault(TSqlConnection& connection) {
    // Every view and trigger in the file must match one of the program's by name, type and
    // SchemaKey. Every one of the program's must then have been seen. The first difference found
    // is returned as a sentence fragment, which Connect embeds in its message.
    const QHash<QString, TOwnObject>& own = OwnViewsAndTriggers();
    QSet<QString> seen;
    TSqlQuery check(connection);
    // ORDER BY makes the reported fault the same on every run. Triggers sort before views, so a
    // stray trigger is named before a changed view.
    check.SetSQL(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('view', 'trigger') "
                                "ORDER BY type, name;"));
    check.Open();
    for (; !check.Eof(); check.Next()) {
        const QString type = check.FieldAsString("type");
        const QString name = check.FieldAsString("name");
        const auto mine = own.constFind(name.toLower());
        if (mine == own.cend()) {
            if (type == QLatin1String("view") && IsLeftoverView(name)) continue;
            return QStringLiteral("it holds a %1 (\"%2\") that Kelvo Standard does not write").arg(type, name);
        }
        // A view with the same name as one of the program's triggers, or the reverse, fails here
        // on type, even if the text matches.
        if (type != mine->Type || SchemaKey(check.FieldAsString("sql")) != mine->Key)
            return QStringLiteral("the %1 \"%2\" is not as Kelvo Standard writes it").arg(type, name);
        seen.insert(name.toLower());
    }
    check.Close();
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        if (!seen.contains(it.key())) return QStringLiteral("the %1 \"%2\" is missing").arg(it->Type, it->Name);
    return {};
}

}  // namespace

// Opens the database file named by TAppinfo::DatabaseFileName.
TdmSQLite::TdmSQLite() : TdmSQLite(TAppinfo::DatabaseFileName) {}

// Construction opens and checks the file, then resets the working plan. A file that fails the
// checks makes the constructor throw the std::runtime_error built by Connect.
TdmSQLite::TdmSQLite(const QString& databaseFile) : FFileName(databaseFile) { DataModuleCreate(); }

TdmSQLite::~TdmSQLite() { DataModuleDestroy(); }

// Closing the query and the connection first lets this run again on a live object and start from a
// fresh connection. The commit watch is installed before Connect, so every write after opening
// reaches TablesCommitted. InitializeNewPlan then empties the working plan on each creation.
void TdmSQLite::DataModuleCreate() {
    qry.Close();
    conSQLite.Close();
    conSQLite.SetDatabase(FFileName);
    conSQLite.SetCommitWatch([this](const QStringList& tables) { TablesCommitted(tables); });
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
    // The absolute path with native separators is used only in the messages below.
    const QString shown = QDir::toNativeSeparators(QFileInfo(FFileName).absoluteFilePath());
    try {
        // All checks run before ReadColumns and before any write, so a rejected file is closed
        // without having been changed.
        conSQLite.Open();
        const QString fault = PlanDatabaseFault(conSQLite);
        if (fault == kTablesMissing)
            throw ESqlError(QStringLiteral("it is not a plan database (%1)").arg(fault), {}, SQLITE_CORRUPT);
        if (!fault.isEmpty()) throw ESqlError(fault, {}, SQLITE_CORRUPT);
        ReadColumns();
    } catch (const ESqlError& e) {
        // Closing here releases the exclusive lock that Open took, so another program, or a later
        // start, can open the file.
        conSQLite.Close();
        // A statement stopped by the time limit: the person's sentence names the file.
        if (e.Code() == SQLITE_INTERRUPT) throw std::runtime_error(e.what());
        // InUse() covers busy and locked: another connection already held the file when the
        // BusyTimeoutMs wait ran out.
        if (e.InUse())
            throw std::runtime_error(
                QStringLiteral("The plan database \"%1\" is in use by another program.\r\n"
                               "Close the other program and start Kelvo Standard again.")
                    .arg(shown)
                    .toStdString());
        // For example, a file lacking Debts.APR gives: The plan database "<path>" cannot be
        // opened: the table "Debts" has no column "APR". The restore-or-move advice follows it.
        throw std::runtime_error(QStringLiteral("The plan database \"%1\" cannot be opened: %2.\r\n"
                                                "The file was left as it is. Restore it from a backup, or move it "
                                                "out of its folder to start with a new plan database.")
                                     .arg(shown, e.Message())
                                     .toStdString());
    }
}

// Returns an empty string for a plan database. Otherwise it returns a fragment naming the first
// fault found. The cheap checks come first, and nothing is read from a table until virtual tables
// have been excluded.
QString TdmSQLite::PlanDatabaseFault(TSqlConnection& connection) {
    TSqlQuery check(connection);
    check.SetSQL(QStringLiteral("PRAGMA quick_check;"));
    check.Open();
    // quick_check returns one row, "ok", for a sound file, or one row per problem found. Only the
    // first row is shown. An empty result leaves verdict empty, which also counts as damage.
    const QString verdict = check.Eof() ? QString() : check.FieldValue(0).toString();
    if (verdict != QLatin1String("ok")) return QStringLiteral("the file is damaged (%1)").arg(verdict);
    check.SetSQL(QStringLiteral(
        "SELECT COUNT(*) AS n FROM sqlite_master WHERE type IN ('table', 'view') AND name IN "
        "('Plan', 'Debts', 'OneOffPayments', 'Debts_Temp', 'hist_Plan', 'hist_Debts', "
        "'hist_OneOffPayments', 'tblMinPaymentsFromArray', 'tblKTPaymentsFromArray', 'vPlanChooser');"));
    check.Open();
    // sqlite_master names are unique, so each of the ten listed names counts at most once. A count
    // of 10 means every one exists as a table or a view. IN compares with the column's binary
    // collation, so a name spelt in another case does not count.
    if (check.FieldAsInteger("n") != 10) return kTablesMissing;
    // Before any table is looked into: a virtual table's columns come from its module's code.
    check.SetSQL(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE 'CREATE VIRTUAL%';"));
    check.Open();
    if (!check.Eof())
        return QStringLiteral("the table \"%1\" is a virtual table, which Kelvo Standard does not write")
            .arg(check.FieldAsString("name"));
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
    // A table with no entry gives an empty set, so its first expected column is reported missing.
    QHash<QString, QSet<QString>> found;  // names compare without regard to case, as in SQLite
    for (; !check.Eof(); check.Next())
        found[check.FieldAsString("tbl").toLower()].insert(check.FieldAsString("col").toLower());
    check.Close();
    // The first absent column, in the order of the list, is the one reported.
    for (const auto& [table, columns] : expected)
        for (const QString& column : columns)
            if (!found.value(table.toLower()).contains(column.toLower()))
                return QStringLiteral("the table \"%1\" has no column \"%2\"").arg(table, column);
    // After the columns: renaming a column renames it in the views too, and the column is the
    // clearer message.
    return SchemaObjectsFault(connection);
}

// FOperations counts the operations nested on the store. Only the outermost one snapshots every
// working table into FBefore and sets FRecorded. If that read throws, the destructor will not run,
// because the constructor did not finish, so the count and FPending are restored here before the
// exception goes on.
TdmSQLite::TOperation::TOperation(TdmSQLite& store, const QString& step) : FStore(store), FStep(step) {
    ++FStore.FOperations;
    if (FStore.FOperations > 1) return;  // part of a larger edit, which is the step
    try {
        FBefore = FStore.ReadWorkingTables(TWorkingTables::wtAll);
    } catch (...) {
        --FStore.FOperations;
        FStore.FPending = {};
        throw;
    }
    FRecorded = true;
}

// Done() clears FCounted, so only an operation left by an exception decrements here. When the last
// one leaves, bits gathered from its rolled-back work are discarded.
TdmSQLite::TOperation::~TOperation() {
    // A failed operation: what it wrote was rolled back, nothing to announce.
    if (FCounted && --FStore.FOperations == 0) FStore.FPending = {};
}

// unsaid removes bits that the commit watch put into FPending for writes the caller does not want
// announced. An inner operation adds its bits to FPending for the outer one. The outermost merges
// FPending into what, records the undo step, and only then emits. A SavePlan inside SavePlanAs
// traces this way: the inner Done adds chPlanSaved|chSavedPlans to FPending. The outer commit's
// watch adds chPlanSettings and chSavedPlans. The outer Done strips chPlanSettings and emits
// chPlanSaved|chSavedPlans.
void TdmSQLite::TOperation::Done(TChanges what, TChanges unsaid) {
    FCounted = false;
    FStore.FPending &= ~unsaid;
    if (--FStore.FOperations > 0) {
        FStore.FPending |= what;  // the outer operation announces it
        return;
    }
    what |= FStore.FPending;
    FStore.FPending = {};
    if (FRecorded) FStore.Record(FStep, std::move(FBefore));
    if (what) emit FStore.Changed(what);
}

// ---------------------------------------------------------------------------------------------
// The history

namespace {

// The position is the table's index everywhere: the bit 1<<t in a table mask, FColumns[t], and
// Rows[t]. Callers pass 1 for Debts and 2 for OneOffPayments.
const QString kWorkingTables[TWorkingTables::kCount] = {QStringLiteral("Plan"), QStringLiteral("Debts"),
                                                        QStringLiteral("OneOffPayments")};

// Doubles any double quote inside the name, so a"b becomes "a""b".
QString QuotedName(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Shortest round-trip digits with no exponent, so 1250.5 gives "1250.5" and 100 gives "100".
QString AmountText(double value) { return QString::number(value, 'f', QLocale::FloatingPointShortest); }

QString MonthText(const QDate& date) {
    // A fixed English locale, so step names read the same on any system: the full month name, then
    // the four-digit year.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMMM yyyy"));
}

}  // namespace

// FColumns[t] fixes the column order that ReadWorkingTables selects and that WriteWorkingTables
// binds. Snapshots and inserts line up only because both use this list. It is filled after the
// checks in Connect, so it has to be read again if the file's tables change.
void TdmSQLite::ReadColumns() {
    // Every stored column, so a file with columns of its own gets them back too; the generated
    // ones (hidden 2 and 3) follow from the others.
    TSqlQuery query(conSQLite);
    for (int t = 0; t < TWorkingTables::kCount; ++t) {
        query.ClearParams();
        // Binding the table name avoids building it into the SQL text. hidden = 0 keeps only the
        // ordinary stored columns.
        query.SetSQL(QStringLiteral("SELECT name FROM pragma_table_xinfo(:t) WHERE hidden = 0 ORDER BY cid;"));
        query.Bind(QStringLiteral(":t"), kWorkingTables[t]);
        query.Open();
        FColumns[t].clear();
        for (; !query.Eof(); query.Next()) FColumns[t] << query.FieldAsString(QStringLiteral("name"));
        query.Close();
    }
}

// tables is a bit mask; bit t selects kWorkingTables[t]. Each row is the rowid followed by the
// FColumns[t] values. ORDER BY rowid makes two snapshots of unchanged tables compare equal in
// Record. Rows of unselected tables are left empty.
TWorkingTables TdmSQLite::ReadWorkingTables(int tables) {
    TWorkingTables rows;
    TSqlQuery query(conSQLite);
    for (int t = 0; t < TWorkingTables::kCount; ++t) {
        if (!(tables & (1 << t))) continue;
        QStringList columns{QStringLiteral("rowid")};
        for (const QString& column : FColumns[t]) columns << QuotedName(column);
        query.SetSQL(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid;").arg(columns.join(QStringLiteral(", ")),
                                                                            QuotedName(kWorkingTables[t])));
        query.Open();
        const int count = query.FieldCount();
        for (; !query.Eof(); query.Next()) {
            std::vector<QVariant> row(static_cast<size_t>(count));
            for (int c = 0; c < count; ++c) row[size_t(c)] = query.FieldValue(c);
            rows.Rows[t].push_back(std::move(row));
        }
        query.Close();
    }
    return rows;
}

// Each selected table is emptied and then filled from the snapshot with the rowids it held, so
// rowids that screens refer to survive undo and redo. Run it inside a transaction: if it stops
// partway, a table is left empty.
void TdmSQLite::WriteWorkingTables(const TWorkingTables& rows, int tables) {
    TSqlQuery query(conSQLite);
    for (int t = 0; t < TWorkingTables::kCount; ++t) {
        if (!(tables & (1 << t))) continue;
        const QString table = QuotedName(kWorkingTables[t]);
        // The commit watch does not see a DELETE without WHERE. PutBack therefore names the
        // restored tables in the changes it announces itself.
        query.SetSQL(QStringLiteral("DELETE FROM %1;").arg(table));
        query.ExecSQL();
        if (rows.Rows[t].empty()) continue;
        QStringList columns{QStringLiteral("rowid")};
        // Parameters are named by position. Before each append, params.size() is the next number,
        // so the rowid is :c0 and the first column is :c1.
        QStringList params{QStringLiteral(":c0")};
        for (const QString& column : FColumns[t]) {
            columns << QuotedName(column);
            params << QStringLiteral(":c%1").arg(params.size());
        }
        TSqlInsert insert(conSQLite, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                                         .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
        for (const std::vector<QVariant>& row : rows.Rows[t]) {
            // A snapshot row has the rowid plus one value per column, which matches ParamCount
            // when FColumns has not changed since the read. A longer row fails in Slot.
            for (size_t c = 0; c < row.size(); ++c) {
                const QVariant& value = row[c];
                const int index = int(c) + 1;
                // Long longs are written as integers, doubles as floats, and strings as UTF-8
                // text. Any other variant type, null included, is written as NULL.
                switch (value.typeId()) {
                    case QMetaType::LongLong:
                        insert.BindInteger(index, value.toLongLong());
                        break;
                    case QMetaType::Double:
                        insert.BindFloat(index, value.toDouble());
                        break;
                    case QMetaType::QString:
                        insert.BindText(index, value.toString().toUtf8());
                        break;
                    default:
                        insert.BindNull(index);
                }
            }
            insert.AddRow();
        }
        // Without Finish() the rows still waiting in the batch would never be inserted.
        insert.Finish();
    }
}

// An exact undo step is built by comparing each working table before and after the edit. Only the
// tables whose rows differ are kept, with bit 1<<t set in step.Tables. An edit of just the one-off
// payments stores only index 2, for example.
void TdmSQLite::Record(const QString& name, TWorkingTables before) {
    TWorkingTables after;
    try {
        after = ReadWorkingTables(TWorkingTables::wtAll);
    } catch (const std::exception&) {
        // The edit has landed but what it did cannot be read back: no undo could be exact now.
        FHistory.Clear();
        // The history is emptied, and marked unclean so the plan does not pass as saved.
        FHistory.MarkUnclean();
        return;
    }
    TPlanHistory::TStep step;
    step.Name = name;
    for (int t = 0; t < TWorkingTables::kCount; ++t) {
        if (before.Rows[t] == after.Rows[t]) continue;
        step.Tables |= 1 << t;
        step.Before.Rows[t] = std::move(before.Rows[t]);
        step.After.Rows[t] = std::move(after.Rows[t]);
    }
    // An UPDATE whose WHERE matched nothing leaves every table equal, so no step is pushed.
    if (step.Tables) FHistory.Push(std::move(step));  // an edit that changed nothing is no step
}

// The position in FColumns plus one skips the leading rowid; a column it does not list gives 0
// here. For example, with Debts columns Priority, DebtType, CreditorName, the name sits at row[3].
// The result is empty when the column or the rowid is not there, and the match on the column name
// is case-sensitive.
QString TdmSQLite::FieldOf(const TWorkingTables& rows, int table, int rowid, const QString& column) const {
    const qsizetype index = FColumns[table].indexOf(column, 0) + 1;
    if (index <= 0) return {};
    for (const std::vector<QVariant>& row : rows.Rows[table])
        if (!row.empty() && row[0].toLongLong() == rowid && size_t(index) < row.size()) return row[size_t(index)].toString();
    return {};
}

// Empty when there is nothing to undo, and the same rule holds for redo.
QString TdmSQLite::UndoName() const { return CanUndo() ? FHistory.UndoStep()->Name : QString(); }
QString TdmSQLite::RedoName() const { return CanRedo() ? FHistory.RedoStep()->Name : QString(); }

void TdmSQLite::Undo() { PutBack(true); }
void TdmSQLite::Redo() { PutBack(false); }

// The stored snapshot is written back inside one transaction. The history pointer moves only after
// the commit, so a failed write leaves both the file and the history as they were. The change bits
// are then announced through the operation.
void TdmSQLite::PutBack(bool undo) {
    const TPlanHistory::TStep* step = undo ? FHistory.UndoStep() : FHistory.RedoStep();
    if (!step) return;
    TOperation operation(*this);
    TSqlTransaction transaction(conSQLite);
    const bool plan = step->Tables & TWorkingTables::wtPlan;
    QVariant planId;
    if (plan) {
        // The saved plan the working plan belongs to stays the one it is: a save between the
        // step and its undo is not undone.
        TSqlQuery query(conSQLite);
        // The PlanID is read before the snapshot overwrites the Plan row, because the snapshot may
        // carry the id from before a later save.
        query.SetSQL(QStringLiteral("SELECT PlanID FROM Plan WHERE RowID = 1;"));
        query.Open();
        if (!query.Eof()) planId = query.FieldValue(0);
        query.Close();
    }
    WriteWorkingTables(undo ? step->Before : step->After, step->Tables);
    if (plan && planId.isValid()) {
        qry.ClearParams();
        // Suppose the plan was saved as id 7 after the step was taken. Undo writes the old row,
        // with PlanID 0, and this line sets it back to 7. IS NOT also writes when either value is
        // NULL, and writes nothing when they are equal.
        qry.SetSQL(QStringLiteral("UPDATE Plan SET PlanID = :pid WHERE PlanID IS NOT :pid;"));
        qry.Bind(QStringLiteral(":pid"), planId);
        qry.ExecSQL();
    }
    transaction.Commit();
    TChanges what = chRestored;
    // The restored tables are announced here, because their emptying in WriteWorkingTables is not
    // seen by the commit watch.
    if (plan) what |= chPlanSettings | chOrder;
    if (step->Tables & TWorkingTables::wtDebts) what |= chDebts | chOrder;
    if (step->Tables & TWorkingTables::wtOneOffs) what |= chOneOffs;
    if (undo)
        FHistory.Undone();
    else
        FHistory.Redone();
    operation.Done(what);
}

// Table names are matched without regard to case and mapped to change bits. Any other table adds
// nothing. While an operation is open, the bits wait in FPending for its Done().
void TdmSQLite::TablesCommitted(const QStringList& tables) {
    TChanges what;
    for (const QString& table : tables) {
        const auto is = [&](const char* name) { return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (is("Plan"))
            what |= chPlanSettings;
        else if (is("Debts"))
            what |= chDebts;
        else if (is("OneOffPayments"))
            what |= chOneOffs;
        else if (is("hist_Plan") || is("hist_Debts") || is("hist_OneOffPayments"))
            what |= chSavedPlans;
        // The result tables and the renumbering's scratch table are no plan data.
    }
    if (!what) return;
    if (FOperations > 0) {
        FPending |= what;
        return;
    }
    // A screen's own statement: announced as it lands.
    emit Changed(what);
}

QString TdmSQLite::StoredStrategy() {
    TSqlQuery query(conSQLite);
    // Row 1 is the single working Plan row. The result is empty when that row is absent.
    query.SetSQL(QStringLiteral("SELECT Strategy FROM Plan WHERE RowID = 1;"));
    query.Open();
    return query.Eof() ? QString() : query.FieldAsString(QStringLiteral("Strategy"));
}

int TdmSQLite::DebtCount() {
    TSqlQuery query(conSQLite);
    query.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM Debts;"));
    query.Open();
    return int(query.FieldAsInteger(QStringLiteral("n")));
}

// Leaves exactly one Plan row with PlanID 0, and no debts or one-off payments. SavePlan treats id
// 0 as a plan not yet saved. The undo history is cleared, so there is no step back past a new
// plan.
void TdmSQLite::InitializeNewPlan() {
    TOperation operation(*this);
    TSqlTransaction transaction(conSQLite);
    qry.SetSQL(QStringLiteral(
        "DELETE FROM Plan; INSERT INTO Plan (PlanID) VALUES (0); DELETE FROM OneOffPayments; DELETE FROM Debts;"));
    qry.ExecSQL();
    transaction.Commit();
    FHistory.Clear();
    operation.Done(chWholePlan);
}

// The same copy on the store's own connection, then the undo history is cleared, because the steps
// belong to the plan that was replaced.
void TdmSQLite::CopyPlanFromHist(int PlanID) {
    TOperation operation(*this);
    CopyPlanFromHist(conSQLite, PlanID);
    FHistory.Clear();
    operation.Done(chWholePlan);
}

// Works on any connection, with no history and no announcement. Each working table is emptied and
// refilled from the saved rows of PlanID, all in one transaction, so a failure keeps the previous
// working plan.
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

    // The :pid bound for the count above serves all three commands.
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

// Ties are broken first by Priority and then by rowid, so the order is total. "APR DESC" becomes
// "APR DESC, Priority, rowid", while "Priority" becomes only "Priority, rowid".
QString TdmSQLite::PayoffOrderClause(const QString& orderBy) {
    return orderBy == QLatin1String("Priority") ? orderBy + QStringLiteral(", rowid")
                                                : orderBy + QStringLiteral(", Priority, rowid");
}

namespace {

// Writes the debts back numbered 1..n in the order `order` (an ORDER BY clause, which may use
// the parameters bound on query). Empties Debts first, so it runs inside the caller's transaction.
void RewriteInOrder(TSqlQuery& query, const QString& order) {
    // Each debt's new priority is the rowid of its copy in Debts_Temp. Those rowids follow the
    // order in which the ORDER BY inserted the rows into the emptied table. Debts is then refilled
    // in that order.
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

// Leaves the statement on the shared qry with its five debt values bound. ExecAndRenumber runs it,
// so these two must be called in that order with nothing else using qry in between.
void TdmSQLite::PrepareDebt(const QString& sql, const TDebtEntry& debt) {
    qry.ClearParams();
    qry.SetSQL(sql);
    qry.Bind(QStringLiteral(":dt"), debt.DebtType)
        .Bind(QStringLiteral(":cn"), debt.CreditorName)
        .Bind(QStringLiteral(":apr"), debt.APR)
        .Bind(QStringLiteral(":bal"), debt.Balance)
        .Bind(QStringLiteral(":pmt"), debt.Payment);
}

// Runs the statement left on qry and the renumbering as one undo step and one transaction. The
// step name is built from the before snapshot, so an edit or a delete names the debt as it was.
void TdmSQLite::ExecAndRenumber(const QString& orderBy, TChanges what, const TStepName& step) {
    TOperation operation(*this, QString());
    operation.SetStep(step(operation.Before()));
    TSqlTransaction transaction(conSQLite);
    qry.ExecSQL();
    RenumberPriorities(conSQLite, orderBy);
    transaction.Commit();
    operation.Done(what);
}

const QString TdmSQLite::CreditorNameTooLong = QStringLiteral(
    "Sorry, a creditor name can't be longer than 50 characters.\r\nPlease enter a shorter name and try again.");

// For example, 49 letters and one character outside the basic plane count as 50, although they
// take 51 UTF-16 units.
bool TdmSQLite::CreditorNameFits(const QString& name) {
    // Characters as people count them: a letter outside the basic plane is one, not two.
    qsizetype characters = 0;
    for (const QChar c : name)
        if (!c.isLowSurrogate()) ++characters;
    return characters <= kMaxCreditorName;
}

void TdmSQLite::AddDebt(const TDebtEntry& debt, const QString& orderBy) {
    // The name is checked before anything is written; a name that is too long throws with the
    // user's message.
    if (!CreditorNameFits(debt.CreditorName)) throw std::invalid_argument(CreditorNameTooLong.toStdString());
    // Last in the order it is given, until the renumbering places it.
    PrepareDebt(QStringLiteral("INSERT INTO Debts (Priority, DebtType, CreditorName, APR, Balance, Payment) "
                               "VALUES ((SELECT COUNT(*) FROM Debts) + 1, :dt, :cn, :apr, :bal, :pmt);"),
                debt);
    ExecAndRenumber(orderBy, chDebts,
                    [&](const TWorkingTables&) { return QStringLiteral("Add Debt “%1”").arg(debt.CreditorName); });
}

// :rid is bound after PrepareDebt, because PrepareDebt clears every parameter.
void TdmSQLite::UpdateDebt(int rowid, const TDebtEntry& debt, const QString& orderBy) {
    if (!CreditorNameFits(debt.CreditorName)) throw std::invalid_argument(CreditorNameTooLong.toStdString());
    PrepareDebt(QStringLiteral("UPDATE Debts SET DebtType = :dt, CreditorName = :cn, APR = :apr, Balance = :bal, "
                               "Payment = :pmt WHERE RowID = :rid;"),
                debt);
    qry.Bind(QStringLiteral(":rid"), rowid);
    ExecAndRenumber(orderBy, chDebts, [&](const TWorkingTables& before) {
        return QStringLiteral("Edit Debt “%1”").arg(FieldOf(before, 1, rowid, QStringLiteral("CreditorName")));
    });
}

void TdmSQLite::DeleteDebt(int rowid, const QString& orderBy) {
    qry.ClearParams();
    qry.SetSQL(QStringLiteral("DELETE FROM Debts WHERE RowID = :rid;"));
    qry.Bind(QStringLiteral(":rid"), rowid);
    ExecAndRenumber(orderBy, chDebts, [&](const TWorkingTables& before) {
        return QStringLiteral("Delete Debt “%1”").arg(FieldOf(before, 1, rowid, QStringLiteral("CreditorName")));
    });
}

// A manual move makes the order custom. The result tells the caller whether the strategy had to be
// switched, and chPlanSettings is announced only then.
bool TdmSQLite::MoveDebt(int rowid, double priority, bool up) {
    TOperation operation(*this, QString());
    operation.SetStep(QStringLiteral("Move Debt “%1” %2")
                          .arg(FieldOf(operation.Before(), 1, rowid, QStringLiteral("CreditorName")),
                               up ? QStringLiteral("Up") : QStringLiteral("Down")));
    TSqlTransaction transaction(conSQLite);
    qry.ClearParams();
    qry.SetSQL(QStringLiteral("UPDATE Plan SET Strategy = 'Custom' WHERE Strategy IS NOT 'Custom';"));
    qry.ExecSQL();
    const bool switched = qry.RowsAffected() > 0;
    // Half way past the neighbour, in the user's own order: the debts are written once.
    TSqlQuery query(conSQLite);
    // priority is the debt's current number. With priorities 1, 2, 3, moving 3 up gives it the key
    // 1.5: the order becomes 1, 1.5, 2, which is renumbered 1, 2, 3 with the moved debt second.
    // Moving 1 down gives it 2.5.
    query.Bind(QStringLiteral(":rid"), rowid).Bind(QStringLiteral(":pri"), up ? priority - 1.5 : priority + 1.5);
    RewriteInOrder(query, QStringLiteral("CASE WHEN rowid = :rid THEN :pri ELSE Priority END, rowid"));
    transaction.Commit();
    operation.Done(switched ? chDebts | chOrder | chPlanSettings : chDebts | chOrder);
    return switched;
}

// The UPDATE has no WHERE, so every Plan row takes the strategy. The debts are then renumbered in
// the new order.
void TdmSQLite::ChangeStrategy(const QString& strategy, const QString& orderBy) {
    qry.ClearParams();
    qry.SetSQL(QStringLiteral("UPDATE Plan SET Strategy = :st;"));
    qry.Bind(QStringLiteral(":st"), strategy);
    ExecAndRenumber(orderBy, chPlanSettings | chOrder,
                    [&](const TWorkingTables&) { return QStringLiteral("Payoff Strategy %1").arg(strategy); });
}

// column is pasted into the SQL as a macro, while value is bound. Done passes no bits: the commit
// watch reports the write to Plan as chPlanSettings, so an unchanged value writes nothing and
// announces nothing.
void TdmSQLite::SetPlanField(const QString& column, const QVariant& value, const QString& step) {
    TOperation operation(*this, step);
    TSqlTransaction transaction(conSQLite);
    qry.ClearParams();
    // An unchanged value is not written: no change, no step.
    qry.SetSQL(QStringLiteral("UPDATE Plan SET !col = :v WHERE !col IS NOT :v;"));
    qry.SetMacro(QStringLiteral("col"), column);
    qry.Bind(QStringLiteral(":v"), value);
    qry.ExecSQL();
    transaction.Commit();
    operation.Done({});
}

void TdmSQLite::SetPlanName(const QString& name) {
    SetPlanField(QStringLiteral("PlanName"), name, QStringLiteral("Plan Name “%1”").arg(name));
}

void TdmSQLite::SetStartMonth(const QDate& start) {
    // Stored as "YYYY-MM-DD" text, the form that ParseISODate reads back.
    SetPlanField(QStringLiteral("StartDate"), FormatISODate(start), QStringLiteral("Start Month %1").arg(MonthText(start)));
}

void TdmSQLite::SetPledgeMoney(double pledge) {
    SetPlanField(QStringLiteral("PledgeMoney"), pledge, QStringLiteral("Pledge Money %1").arg(AmountText(pledge)));
}

void TdmSQLite::SetPlanType(const QString& planType) {
    SetPlanField(QStringLiteral("PlanType"), planType, QStringLiteral("Plan Type %1").arg(planType));
}

// All five settings are written as one UPDATE and one undo step. IS treats two NULLs as equal, so
// an unchanged set writes nothing, and then neither a step nor an announcement follows.
void TdmSQLite::SetPlanSettings(const TPlanSettings& settings) {
    TOperation operation(*this, QStringLiteral("Plan Settings"));
    TSqlTransaction transaction(conSQLite);
    qry.ClearParams();
    qry.SetSQL(QStringLiteral(
        "UPDATE Plan SET PlanName = :pn, StartDate = :sd, Strategy = :st, PledgeMoney = :pm, PlanType = :pt "
        "WHERE NOT (PlanName IS :pn AND StartDate IS :sd AND Strategy IS :st AND PledgeMoney IS :pm AND PlanType IS :pt);"));
    qry.Bind(QStringLiteral(":pn"), settings.PlanName)
        .Bind(QStringLiteral(":sd"), FormatISODate(settings.StartDate))
        .Bind(QStringLiteral(":st"), settings.Strategy)
        .Bind(QStringLiteral(":pm"), settings.PledgeMoney)
        .Bind(QStringLiteral(":pt"), settings.PlanType);
    qry.ExecSQL();
    transaction.Commit();
    operation.Done({});
}

void TdmSQLite::AddOneOff(const QDate& date, double amount) {
    TOperation operation(*this, QStringLiteral("Add One-Off Payment %1").arg(AmountText(amount)));
    TSqlTransaction transaction(conSQLite);
    qry.ClearParams();
    qry.SetSQL(QStringLiteral("INSERT INTO OneOffPayments (OneOffDate, OneOffPayment) VALUES (:ood, :oop);"));
    qry.Bind(QStringLiteral(":ood"), FormatISODate(date)).Bind(QStringLiteral(":oop"), amount);
    qry.ExecSQL();
    transaction.Commit();
    operation.Done(chOneOffs);
}

void TdmSQLite::UpdateOneOff(int rowid, const QDate& date, double amount) {
    TOperation operation(*this, QString());
    // The step is named with the amount stored before the edit, read from the before snapshot.
    operation.SetStep(QStringLiteral("Edit One-Off Payment %1")
                          .arg(FieldOf(operation.Before(), 2, rowid, QStringLiteral("OneOffPayment"))));
    TSqlTransaction transaction(conSQLite);
    qry.ClearParams();
    qry.SetSQL(QStringLiteral("UPDATE OneOffPayments SET OneOffDate = :ood, OneOffPayment = :oop WHERE RowID = :rid;"));
    qry.Bind(QStringLiteral(":ood"), FormatISODate(date))
        .Bind(QStringLiteral(":oop"), amount)
        .Bind(QStringLiteral(":rid"), rowid);
    qry.ExecSQL();
    transaction.Commit();
    operation.Done(chOneOffs);
}

void TdmSQLite::DeleteOneOff(int rowid) {
    TOperation operation(*this, QString());
    operation.SetStep(QStringLiteral("Delete One-Off Payment %1")
                          .arg(FieldOf(operation.Before(), 2, rowid, QStringLiteral("OneOffPayment"))));
    TSqlTransaction transaction(conSQLite);
    qry.ClearParams();
    qry.SetSQL(QStringLiteral("DELETE FROM OneOffPayments WHERE RowID = :rid;"));
    qry.Bind(QStringLiteral(":rid"), rowid);
    qry.ExecSQL();
    transaction.Commit();
    operation.Done(chOneOffs);
}

// Only the saved plan's rows go. The working plan stays as it is, even when it carries this
// PlanID.
void TdmSQLite::DeletePlan(int PlanID) {
    TOperation operation(*this);
    TSqlTransaction transaction(conSQLite);
    qry.ClearParams();
    qry.SetSQL(QStringLiteral("DELETE FROM hist_OneOffPayments WHERE PlanId = :pid; DELETE FROM hist_Debts WHERE PlanId "
                              "= :pid; DELETE FROM hist_Plan WHERE PlanId = :pid;"));
    qry.Bind(":pid", PlanID);
    qry.ExecSQL();
    transaction.Commit();
    operation.Done(chSavedPlans);
}

// The first SavePlan, with id 0, inserts a new saved plan and returns its id. The second stamps
// the working Plan row with that id and updates the saved row's DateLastUpdated. Both are nested
// in one transaction, and PlanID is set only after the commit.
void TdmSQLite::SavePlanAs(int& PlanID) {
    TOperation operation(*this);
    TSqlTransaction transaction(conSQLite);
    int id = 0;
    SavePlan(id);  // the new saved plan
    SavePlan(id);  // the working plan stamped with its id
    transaction.Commit();
    FHistory.Clear();
    PlanID = id;
    operation.Done(chPlanSaved | chSavedPlans, chPlanSettings);  // the plan row stamped with its id
}

// An id of 0 means the plan has never been saved, so a new saved plan is created. Any other id
// updates that saved plan. Its one-off payments and debts are then replaced by the working ones.
// MarkClean runs only after the commit has landed.
void TdmSQLite::SavePlan(int& PlanID) {
    TOperation operation(*this);
    TSqlTransaction transaction(conSQLite);
    int id = PlanID;
    if (id != 0)
        UpdateHistPlan(id);
    else
        InsertHistPlan(id);
    SaveHistOneOffPayments(id);
    SaveHistDebts(id);
    transaction.Commit();
    FHistory.MarkClean();
    PlanID = id;  // handed back only once the whole save has landed
    operation.Done(chPlanSaved | chSavedPlans, chPlanSettings);  // the plan row stamped with its id
}

void TdmSQLite::InsertHistPlan(int& PlanID) {
    qry.SetSQL(QStringLiteral("INSERT INTO hist_Plan (PlanName, StartDate, Strategy, PledgeMoney, PlanType) "
                              "SELECT PlanName, StartDate, Strategy, PledgeMoney, PlanType FROM Plan;"));
    qry.ClearParams();
    qry.ExecSQL();
    // sqlite_sequence holds the largest id handed out to hist_Plan, which right after this insert
    // is the new row's id.
    qry.SetSQL(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = :tbl;"));
    qry.Bind(":tbl", QStringLiteral("hist_Plan"));
    qry.Open();
    PlanID = int(qry.FieldAsInteger("seq"));
    qry.Close();
}

void TdmSQLite::UpdateHistPlan(int PlanID) {
    const QString today = FormatISODate(TClock::Today());
    // Every Plan row is stamped first. The following UPDATE then finds the working row through
    // that id.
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
    // No hist_Plan row with this id means nothing is updated, and no error is raised.
    qry.ExecSQL();
}

void TdmSQLite::SaveHistOneOffPayments(int PlanID) {
    // The saved payments are replaced as a whole, so deleting a working payment also removes it
    // from the saved plan.
    qry.SetSQL(QStringLiteral(
        "DELETE FROM hist_OneOffPayments WHERE PlanID = :pid; INSERT INTO hist_OneOffPayments (PlanID, OneOffDate, "
        "OneOffPayment) SELECT :pid, OneOffDate, OneOffPayment FROM OneOffPayments;"));
    qry.ClearParams();
    qry.Bind(":pid", PlanID);
    qry.ExecSQL();
}

void TdmSQLite::SaveHistDebts(int PlanID) {
    // The saved debts are replaced as a whole, the same way as the one-off payments.
    qry.SetSQL(QStringLiteral(
        "DELETE FROM hist_Debts WHERE PlanID = :pid; INSERT INTO hist_Debts (PlanID, Priority, DebtType, "
        "CreditorName, APR, Balance, Payment) SELECT :pid, Priority, DebtType, CreditorName, APR, Balance, Payment "
        "FROM Debts;"));
    qry.ClearParams();
    qry.Bind(":pid", PlanID);
    qry.ExecSQL();
}

// Forwards to the global FormatISODate, so dates stored through the store use the same text.
QString TdmSQLite::FormatISODate(const QDate& date) { return ::FormatISODate(date); }
