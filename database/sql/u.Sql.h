// Our thin data-access layer over the SQLite C API: one connection, query objects with named
// parameters and several statements per command, typed field reads, an array insert, and an
// RAII transaction. Every failure throws ESqlError carrying SQLite's message and the statement.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class TSqlQuery;

// The one date conversion of the program: "YYYY-MM-DD" text <-> QDate, whatever the locale.
QString FormatISODate(const QDate& date);
// An invalid QDate for anything that is not a well-formed "YYYY-MM-DD" date.
QDate ParseISODate(const QString& text);

// True where SQLite's SUM over a column adds its values one by one in table order in plain double
// arithmetic (SQLite before 3.43, which sums with error compensation): there a sum of the values
// as they were written, in the order written, is the sum SQLite reads back.
bool SqlSumAddsInOrder();

// SQLite's failures that a person can act on (the file is locked, read-only, or its disk is full)
// read as a sentence about the file: what happened, what to do, and that nothing was lost. Any
// other failure reads as SQLite's message followed by the statement.
class ESqlError : public std::runtime_error {
public:
    ESqlError(const QString& message, const QString& statement = {}, int code = 0, const QString& file = {});
    QString Message() const { return FMessage; }
    QString Statement() const { return FStatement; }
    int Code() const { return FCode; }  // SQLite's primary result code, 0 when not from SQLite
    // Another connection holds the file (busy or locked).
    bool InUse() const;
    // The file is no SQLite database, or a damaged one.
    bool NotADatabase() const;
    QString File() const { return FFile; }  // the database file, empty when not known

    // The sentence for a person about failure `code` on database `file`; empty for a failure
    // that is not the person's to mend.
    static QString PersonText(int code, const QString& file);

private:
    QString FMessage;
    QString FStatement;
    int FCode;
    QString FFile;
};

class TSqlConnection {
public:
    TSqlConnection() = default;
    ~TSqlConnection();
    TSqlConnection(const TSqlConnection&) = delete;
    TSqlConnection& operator=(const TSqlConnection&) = delete;

    // How long a statement waits for another program's lock on the file before it fails.
    static constexpr int DefaultBusyTimeoutMs = 3000;
    static int BusyTimeoutMs;  // tests shorten it
    // How long SQLite may work on one statement before it is stopped (SQLITE_INTERRUPT): a file
    // whose views or triggers never end cannot hang the program. Far above what any statement of
    // a large plan takes (a cross-tab view over the 400,000 schedule rows of 500 debts takes a
    // few seconds on a busy machine); the time the caller spends between the rows of an open
    // result does not count.
    static constexpr int DefaultStatementLimitMs = 30000;
    static int StatementLimitMs;  // tests shorten it

    void SetDatabase(const QString& fileName) { FDatabase = fileName; }
    QString Database() const { return FDatabase; }

    // Opens the file (read-write, created when missing) in exclusive locking mode, DELETE journal,
    // 10000 cache pages, foreign keys on, waiting up to BusyTimeoutMs for a lock. The file's own
    // schema is not trusted (its views and triggers may call only harmless functions), SQLite's
    // defensive mode keeps the schema from being written directly, and every statement is held
    // to StatementLimitMs.
    void Open();
    // Opens an in-memory database holding a copy of fileName, which is only read: never changed
    // and never locked for writing.
    void OpenCopyOf(const QString& fileName);
    void Close();
    bool Connected() const { return FDb != nullptr; }

    // The handle, opening the connection again if it was closed.
    sqlite3* Handle();

    // Runs a command of one or more ';'-separated statements without parameters.
    void ExecSQL(const QString& text);

    bool InTransaction();
    qint64 LastInsertRowId();

    // After a failed statement: a transaction that no TSqlTransaction owns any more (SQLite may
    // leave one open when a write or a commit fails) is rolled back, and a connection that cannot
    // be brought back to autocommit is closed, so the next use opens it afresh. Without this every
    // later change would land inside the dead transaction and be rolled back when the file closes.
    void Settle() noexcept;

    // Hands the text of every statement to trace as it starts to run (tests count them); an
    // empty function stops it. Kept across a reconnect.
    using TTrace = std::function<void(const QString& statement)>;
    void SetTrace(TTrace trace);

    // Hands watch the names of the tables whose rows a write changed, once the write has reached
    // the file: after a statement run outside any transaction, or after the outermost
    // transaction's commit. A rolled-back write is not reported. Kept across a reconnect. (A
    // DELETE without WHERE that empties a table whole is not seen: callers that do that report
    // it themselves.)
    using TCommitWatch = std::function<void(const QStringList& tables)>;
    void SetCommitWatch(TCommitWatch watch);

private:
    friend class TSqlQuery;
    QString FDatabase;
    sqlite3* FDb = nullptr;
    // The queries bound to this connection: Close() closes their result sets first, because a
    // statement left open keeps the closed connection (and its exclusive file lock) alive.
    std::vector<TSqlQuery*> FQueries;
    TTrace FTrace;
    void InstallTrace();
    TCommitWatch FCommitWatch;
    std::vector<QByteArray> FChangedTables;  // by writes not yet committed
    void InstallCommitWatch();
    // A write has ended well: reports the changed tables once nothing more can roll them back.
    void WriteEnded();
    // The TSqlTransaction objects alive on this connection; Settle() leaves their work to them.
    friend class TSqlTransaction;
    int FSavepoints = 0;

    // The time SQLite has spent on the running statement and when it was last looked at (steady
    // clock, ns). Kept by the trace and the progress handler.
    qint64 FStatementBusyNs = 0;
    qint64 FStatementSeenNs = 0;
    void StatementStarted();
    // The statement goes on after the caller took a row: the time between is not its own.
    void StatementResumed();
    // Adds the time since the last look; true once the running statement has had its time.
    bool StatementOverLimit();

    // Statements kept prepared from one use to the next, finalized by Close(): the result-table
    // inserts, whose many-row form costs more to prepare than a small schedule costs to write.
    friend class TSqlInsert;
    struct TPrepared {
        sqlite3_stmt* Stmt = nullptr;
        bool InUse = false;
        bool Dropped = false;  // by Close() while in use: its user finalizes it
    };
    std::map<QByteArray, std::shared_ptr<TPrepared>> FPrepared;
    // The kept statement of sql, prepared on first use; empty when it is in use already.
    std::shared_ptr<TPrepared> Prepared(const QByteArray& sql);
};

// A query object bound to the connection. SQL may hold several statements; named parameters
// (":pid") are shared by every statement that names them. Open() leaves the rows of the last
// statement that returns rows readable through Eof()/Next()/FieldAs*().
class TSqlQuery {
public:
    explicit TSqlQuery(TSqlConnection& connection);
    ~TSqlQuery();
    TSqlQuery(const TSqlQuery&) = delete;
    TSqlQuery& operator=(const TSqlQuery&) = delete;

    void SetSQL(const QString& text);
    QString SQL() const { return FSQL; }
    // Replaces the text macro "!name" in the SQL before the statements are prepared.
    void SetMacro(const QString& name, const QString& value);
    // QVariant() binds NULL; QDate binds "YYYY-MM-DD"; bool binds 0/1.
    TSqlQuery& Bind(const QString& name, const QVariant& value);
    void ClearParams() { FParams.clear(); }

    // Runs every statement, stepping each to its end.
    void ExecSQL();
    // Runs every statement; the last one that yields a result set stays open for reading.
    void Open();
    void Close();
    bool Active() const { return FCursor != nullptr; }
    bool Eof() const { return !FHasRow; }
    void Next();
    int RowsAffected() const { return FRowsAffected; }

    int FieldCount() const;
    QString FieldName(int index) const;
    bool FieldIsNull(const QString& name) const;
    qint64 FieldAsInteger(const QString& name) const;
    double FieldAsFloat(const QString& name) const;
    QString FieldAsString(const QString& name) const;
    QDate FieldAsDate(const QString& name) const;
    QVariant FieldValue(const QString& name) const;
    QVariant FieldValue(int index) const;

    // Prepares one INSERT and executes it once per row; each row holds the values of the
    // statement's parameters in the order they first appear in the text.
    void ExecArray(const QString& insertSql, const std::vector<std::vector<QVariant>>& rows);

private:
    friend class TSqlConnection;
    int FieldIndex(const QString& name) const;
    QString ExpandedSQL() const;
    void BindTo(sqlite3_stmt* stmt, const QString& sqlText) const;
    void Run(bool keepLastResult);
    void RunArray(const QString& insertSql, const std::vector<std::vector<QVariant>>& rows);
    // Runs step; should it fail, the connection is settled before the failure goes on.
    template <class TStep>
    void Settling(TStep&& step) {
        try {
            step();
        } catch (...) {
            FConnection.Settle();
            throw;
        }
    }
    // Makes stmt the open result set (the query owns it from here).
    void KeepCursor(sqlite3_stmt* stmt, const QString& sql, bool hasRow);

    TSqlConnection& FConnection;
    bool FRegistered = true;  // false once the connection is gone
    QString FSQL;
    QHash<QString, QString> FMacros;
    QHash<QString, QVariant> FParams;
    sqlite3_stmt* FCursor = nullptr;
    QString FCursorSQL;
    QHash<QString, int> FColumns;         // by lower-case name
    QHash<QString, int> FColumnsAsNamed;  // by the name as spelt, to the same column
    bool FHasRow = false;
    int FRowsAffected = 0;
};

// One INSERT of one row, given with its parameters, that takes thousands of rows: the values are
// bound by position and type (no variant, no text conversion per value) and the rows are sent to
// SQLite many at a time, as one statement of many VALUES rows prepared once and reused, which
// costs SQLite far less per row than one execution per row. Give it a transaction: each
// execution is otherwise its own commit.
class TSqlInsert {
public:
    TSqlInsert(TSqlConnection& connection, const QString& insertSql);
    ~TSqlInsert();
    TSqlInsert(const TSqlInsert&) = delete;
    TSqlInsert& operator=(const TSqlInsert&) = delete;

    int ParamCount() const { return FParams; }
    // Parameters count from 1, in the order they first appear in the statement. A value stays
    // bound for the following rows until it is bound again.
    void BindInteger(int index, qint64 value) {
        TValue& v = Slot(index);
        v.Kind = TValue::vkInteger;
        v.Integer = value;
    }
    void BindFloat(int index, double value) {
        TValue& v = Slot(index);
        v.Kind = TValue::vkFloat;
        v.Float = value;
    }
    void BindText(int index, const QByteArray& utf8) {
        TValue& v = Slot(index);
        v.Kind = TValue::vkText;
        v.Text = utf8;
    }
    void BindNull(int index) { Slot(index).Kind = TValue::vkNull; }
    // As "YYYY-MM-DD", the same text FormatISODate gives.
    void BindDate(int index, const QDate& date);
    // Adds the row bound so far. Rows are inserted in the order added, at the latest by Finish();
    // an error of a row may show only then.
    void AddRow();
    // Inserts the rows still waiting. Rows added after the last Finish() are not inserted.
    void Finish();

private:
    struct TValue {
        enum TKind : unsigned char { vkNull, vkInteger, vkFloat, vkDate, vkText } Kind = vkNull;
        union {
            qint64 Integer = 0;
            double Float;
            char Date[10];  // "YYYY-MM-DD", no terminator
        };
        QByteArray Text;  // shared with the caller's text, no copy
    };
    TValue& Slot(int index) {
        if (index < 1 || index > FParams) NoSuchParam(index);
        return FRow[size_t(index - 1)];
    }
    [[noreturn]] void NoSuchParam(int index);
    void Run(sqlite3_stmt* stmt, const TValue* values, int rows);
    [[noreturn]] void Fail();

    // A statement kept by the connection, or one of this insert's own when that one is in use.
    class TStatement {
    public:
        TStatement() = default;
        TStatement(const TStatement&) = delete;
        TStatement& operator=(const TStatement&) = delete;
        ~TStatement();
        // False when preparing failed (the connection has the message).
        bool Prepare(TSqlConnection& connection, const QByteArray& sql);
        sqlite3_stmt* Get() const { return FStmt; }

    private:
        sqlite3_stmt* FStmt = nullptr;
        std::shared_ptr<TSqlConnection::TPrepared> FKept;
    };

    TSqlConnection& FConnection;
    sqlite3* FDb;
    QString FSQL;      // the one-row statement, also for messages
    TStatement FOne;   // the one-row statement
    TStatement FMany;  // FBatchRows rows at a time, prepared when first needed
    QByteArray FManySQL;
    int FParams = 0;
    int FBatchRows = 1;
    // The texts of recent dates: a schedule repeats a few hundred dates thousands of times.
    struct TDateText {
        qint64 Day = 0;  // Julian day; 0 (a day no schedule reaches) for an empty entry
        char Text[10];
    };
    std::vector<TDateText> FDates;
    std::vector<TValue> FRow;      // the row being bound
    std::vector<TValue> FWaiting;  // FBatchRows rows: those added and not yet inserted first
    int FWaitingRows = 0;
};

// Every operation of several statements runs inside one of these: the changes are kept only
// when Commit() is called; otherwise (an exception) they are rolled back. Nests via savepoints.
// Whatever fails, the outermost one leaves the connection outside any transaction: a failed
// Commit() throws with the changes rolled back, never with them pending.
class TSqlTransaction {
public:
    explicit TSqlTransaction(TSqlConnection& connection);
    ~TSqlTransaction();
    TSqlTransaction(const TSqlTransaction&) = delete;
    TSqlTransaction& operator=(const TSqlTransaction&) = delete;
    void Commit();

private:
    void Abandon() noexcept;

    TSqlConnection& FConnection;
    QString FName;
    bool FOutermost = false;  // began the transaction, rather than nesting in one
    bool FDone = false;
};
