#include "u.Sql.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

// Writes "YYYY-MM-DD" for a valid date of the years 1 to 9999 into out (10 characters) and
// answers true; other dates are left to the general formatting.
bool ISODateChars(const QDate& date, char* out) {
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (!date.isValid() || y < 1 || y > 9999) return false;
    out[0] = char('0' + y / 1000);
    out[1] = char('0' + y / 100 % 10);
    out[2] = char('0' + y / 10 % 10);
    out[3] = char('0' + y % 10);
    out[4] = '-';
    out[5] = char('0' + m / 10);
    out[6] = char('0' + m % 10);
    out[7] = '-';
    out[8] = char('0' + d / 10);
    out[9] = char('0' + d % 10);
    return true;
}

}  // namespace

QString FormatISODate(const QDate& date) {
    if (!date.isValid()) return {};
    char text[10];
    if (ISODateChars(date, text)) return QString::fromLatin1(text, 10);
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QDate ParseISODate(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

bool SqlSumAddsInOrder() { return sqlite3_libversion_number() < 3043000; }

namespace {

QString Described(const QString& message, const QString& statement, int code, const QString& file) {
    const QString person = ESqlError::PersonText(code, file);
    if (!person.isEmpty()) return person;
    return statement.isEmpty() ? message : message + "\n" + statement;
}

}  // namespace

ESqlError::ESqlError(const QString& message, const QString& statement, int code, const QString& file)
    : std::runtime_error(Described(message, statement, code, file).toStdString()),
      FMessage(message),
      FStatement(statement),
      FCode(code),
      FFile(file) {}

QString ESqlError::PersonText(int code, const QString& file) {
    // The file's name follows "The plan database" when it is known (an in-memory one has none).
    const QString shown = file.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(QDir::toNativeSeparators(file));
    // Every change of several statements runs in one transaction, which SQLite undoes when a
    // statement fails: the file is as it was before the failed step.
    const QString kept = QStringLiteral("Nothing was lost: the file is as it was before.");
    switch (code) {
        case SQLITE_BUSY:
            return QStringLiteral("The plan database%1 is in use by another program.\r\n"
                                  "Close the other program and try again. %2")
                .arg(shown, kept);
        case SQLITE_READONLY:
            return QStringLiteral("The plan database%1 cannot be changed: the file or its folder is read-only.\r\n"
                                  "Allow yourself to write to both and try again. %2")
                .arg(shown, kept);
        case SQLITE_FULL:
            return QStringLiteral("The disk that holds the plan database%1 is full.\r\n"
                                  "Free some space on it and try again. %2")
                .arg(shown, kept);
        case SQLITE_INTERRUPT:
            // Only the statement limit interrupts: a statement of the file's own views or
            // triggers that would never have ended.
            return QStringLiteral("The plan database%1 did not answer: a query on it ran for more than %2 "
                                  "seconds and was stopped. The file may hold views or triggers that Kelvo "
                                  "Standard did not write.\r\nRestore the file from a backup. %3")
                .arg(shown, QString::number(TSqlConnection::StatementLimitMs / 1000.0), kept);
        default:
            return {};
    }
}

bool ESqlError::InUse() const { return FCode == SQLITE_BUSY || FCode == SQLITE_LOCKED; }

bool ESqlError::NotADatabase() const { return FCode == SQLITE_NOTADB || FCode == SQLITE_CORRUPT; }

namespace {

// The file of the connection's main database; empty for an in-memory one.
QString FileOf(sqlite3* db) {
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    return file ? QString::fromUtf8(file) : QString();
}

[[noreturn]] void Fail(sqlite3* db, const QString& statement) {
    const int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_ERROR;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database");
    throw ESqlError(message, statement.trimmed(), code, FileOf(db));
}

QString Tail(const char* from, const char* end) { return QString::fromUtf8(from, int(end - from)); }

// Runs fn over each statement of a command text, skipping empty ones (comments, stray ';').
template <typename Fn>
void ForEachStatement(sqlite3* db, const QByteArray& utf8, Fn fn) {
    const char* sql = utf8.constData();
    const char* end = sql + utf8.size();
    while (sql < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, sql, int(end - sql), &stmt, &tail) != SQLITE_OK)
            Fail(db, Tail(sql, tail && tail > sql ? tail : end));
        const QString text = Tail(sql, tail);
        sql = tail;
        if (!stmt) continue;
        fn(stmt, text);
    }
}

struct StmtGuard {
    sqlite3_stmt* stmt;
    ~StmtGuard() { sqlite3_finalize(stmt); }
};

int BindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (v.isNull()) return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::Long:
            return sqlite3_bind_int64(stmt, index, v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(stmt, index, v.toDouble());
        case QMetaType::QDate: {
            const QByteArray d = FormatISODate(v.toDate()).toUtf8();
            return sqlite3_bind_text(stmt, index, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            return sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
}

// Before the library's first use: no count of the memory it holds, which would otherwise take a
// process-wide lock on every allocation. Nothing of ours reads that count.
void ConfigureLibrary() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);  // refused harmlessly once the library runs
        return true;
    }();
    (void)configured;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
int TSqlConnection::BusyTimeoutMs = TSqlConnection::DefaultBusyTimeoutMs;
int TSqlConnection::StatementLimitMs = TSqlConnection::DefaultStatementLimitMs;

namespace {

// The progress handler looks at the clock every this many virtual-machine steps: a few
// microseconds of work, so a stopped statement overruns its limit by next to nothing.
constexpr int kStepsPerLook = 1000;
// The most that one interval between two looks adds to a statement's time: what SQLite does in
// a few thousand steps takes far less, unless it waits (for another program's lock).
constexpr qint64 kLongestIntervalNs = 100'000'000;

qint64 NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TSqlConnection::~TSqlConnection() {
    Close();
    for (TSqlQuery* query : FQueries) query->FRegistered = false;
}

void TSqlConnection::Open() {
    if (FDb) return;
    if (FDatabase.isEmpty()) throw ESqlError(QStringLiteral("No database file is set."));
    ConfigureLibrary();
    sqlite3* db = nullptr;
    // A connection is only ever used by the thread that opened it: it needs no lock of its own
    // around every call (a result-table write makes a dozen calls per row).
    const int rc = sqlite3_open_v2(FDatabase.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw ESqlError(message, {}, rc & 0xff, FDatabase);
    }
    FDb = db;
    sqlite3_extended_result_codes(FDb, 0);
    sqlite3_busy_timeout(FDb, BusyTimeoutMs);
    // A plan file may come from anyone: its views and triggers may call only the functions SQLite
    // deems harmless (no table-valued pragma functions), and no statement may write the schema
    // or the pages directly.
    int defensive = 0, trusted = 1;
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive);
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted);
    if (defensive != 1 || trusted != 0) {
        Close();
        throw ESqlError(QStringLiteral("The SQLite library cannot protect the program from the file's schema "
                                       "(SQLite %1; 3.31 or later is needed).")
                            .arg(QString::fromUtf8(sqlite3_libversion())),
                        {}, SQLITE_ERROR, FDatabase);
    }
    sqlite3_progress_handler(
        FDb, kStepsPerLook,
        [](void* context) { return static_cast<TSqlConnection*>(context)->StatementOverLimit() ? 1 : 0; }, this);
    InstallTrace();
    InstallCommitWatch();
    try {
        ExecSQL(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = DELETE; "
                               "PRAGMA cache_size = 10000; PRAGMA foreign_keys = ON;"));
    } catch (...) {
        Close();
        throw;
    }
}

void TSqlConnection::SetTrace(TTrace trace) {
    FTrace = std::move(trace);
    if (FDb) InstallTrace();
}

void TSqlConnection::InstallTrace() {
    // Always on: each statement's start restarts its clock for StatementLimitMs (a trigger's
    // start, given as "-- TRIGGER name", is part of the statement that fired it), and each row it
    // yields adds the time spent on it so far, before the caller takes its turn.
    sqlite3_trace_v2(
        FDb, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW,
        [](unsigned type, void* context, void*, void* text) {
            auto* self = static_cast<TSqlConnection*>(context);
            if (type == SQLITE_TRACE_ROW) {
                self->StatementOverLimit();
                return 0;
            }
            const char* sql = static_cast<const char*>(text);
            if (std::strncmp(sql, "-- TRIGGER ", 11) != 0) self->StatementStarted();
            if (self->FTrace) self->FTrace(QString::fromUtf8(sql));
            return 0;
        },
        this);
}

void TSqlConnection::SetCommitWatch(TCommitWatch watch) {
    FCommitWatch = std::move(watch);
    FChangedTables.clear();
    if (FDb) InstallCommitWatch();
}

void TSqlConnection::InstallCommitWatch() {
    if (!FCommitWatch) {
        sqlite3_update_hook(FDb, nullptr, nullptr);
        sqlite3_rollback_hook(FDb, nullptr, nullptr);
        return;
    }
    // Called for every row written: a result table's thousands of rows cost one comparison each.
    sqlite3_update_hook(
        FDb,
        [](void* context, int, const char*, const char* table, sqlite3_int64) {
            auto& changed = static_cast<TSqlConnection*>(context)->FChangedTables;
            if (!changed.empty() && changed.back() == table) return;
            for (const QByteArray& known : changed)
                if (known == table) return;
            changed.emplace_back(table);
        },
        this);
    sqlite3_rollback_hook(FDb, [](void* context) { static_cast<TSqlConnection*>(context)->FChangedTables.clear(); },
                          this);
}

void TSqlConnection::WriteEnded() {
    if (FChangedTables.empty() || !FDb || !sqlite3_get_autocommit(FDb)) return;
    QStringList tables;
    for (const QByteArray& table : FChangedTables) tables << QString::fromUtf8(table);
    FChangedTables.clear();
    if (FCommitWatch) FCommitWatch(tables);
}

namespace {

// Whether the file's header says it is kept with a write-ahead log.
bool HeaderSaysWal(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith(QByteArrayLiteral("SQLite format 3\0")) && header[18] == 2;
}

bool IsFile(const QString& path) { return QFileInfo(path).isFile(); }

}  // namespace

void TSqlConnection::StatementStarted() {
    FStatementBusyNs = 0;
    FStatementSeenNs = NowNs();
}

void TSqlConnection::StatementResumed() { FStatementSeenNs = NowNs(); }

bool TSqlConnection::StatementOverLimit() {
    if (StatementLimitMs <= 0) return false;
    const qint64 now = NowNs();
    FStatementBusyNs += std::min(now - FStatementSeenNs, kLongestIntervalNs);
    FStatementSeenNs = now;
    return FStatementBusyNs > qint64(StatementLimitMs) * 1'000'000;
}

void TSqlConnection::OpenCopyOf(const QString& fileName) {
    // A file kept with a write-ahead log is read without leaving anything beside it. SQLite's
    // reader would make the "-wal" and "-shm" files it needs and, being read-only, never remove
    // them: with no log beside the file there is nothing to apply and the file is read as it is;
    // with a log but no shared index (no one has the file open) the file and its log are read
    // from a private copy; with both, another program has it open and they are used as they are.
    const QString wal = fileName + QStringLiteral("-wal");
    std::unique_ptr<QTemporaryDir> privateCopy;
    QByteArray openName = fileName.toUtf8();
    int flags = SQLITE_OPEN_READONLY;
    if (IsFile(wal) && !IsFile(fileName + QStringLiteral("-shm"))) {
        privateCopy = std::make_unique<QTemporaryDir>();
        const QString copy = privateCopy->filePath(QStringLiteral("copy.db"));
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        if (!privateCopy->isValid() || !QFile::copy(fileName, copy) || !QFile::copy(wal, copy + QStringLiteral("-wal")) ||
            !QFile::setPermissions(copy, ownerOnly) || !QFile::setPermissions(copy + QStringLiteral("-wal"), ownerOnly))
            throw ESqlError(QStringLiteral("the file's write-ahead log could not be read through a copy in \"%1\"")
                                .arg(QDir::toNativeSeparators(QDir::tempPath())),
                            {}, SQLITE_CANTOPEN);
        openName = copy.toUtf8();
    } else if (!IsFile(wal) && HeaderSaysWal(fileName)) {
        openName = "file:" + QUrl::toPercentEncoding(QFileInfo(fileName).absoluteFilePath(), "/") + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    struct TSource {
        sqlite3* db = nullptr;
        ~TSource() { sqlite3_close_v2(db); }
    } source;  // closed before the private copy goes
    ConfigureLibrary();
    int rc = sqlite3_open_v2(openName.constData(), &source.db, flags, nullptr);
    if (rc != SQLITE_OK) throw ESqlError(QString::fromUtf8(sqlite3_errstr(rc)), {}, rc & 0xff);
    // Another program's write takes a moment; a running planner holds its file for good.
    sqlite3_busy_timeout(source.db, 1000);

    // The copy keeps the source's page size: read it first (this also meets a lock).
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(source.db, "PRAGMA page_size;", -1, &stmt, nullptr);
    int pageSize = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            pageSize = sqlite3_column_int(stmt, 0);
            rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_OK) throw ESqlError(QString::fromUtf8(sqlite3_errmsg(source.db)), {}, rc & 0xff);

    Close();
    SetDatabase(QStringLiteral(":memory:"));
    Open();
    if (pageSize > 0) ExecSQL(QStringLiteral("PRAGMA page_size = %1;").arg(pageSize));
    sqlite3_backup* backup = sqlite3_backup_init(FDb, "main", source.db, "main");
    if (!backup) Fail(FDb, {});
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw ESqlError(QString::fromUtf8(sqlite3_errstr(rc)), {}, rc & 0xff);
}

std::shared_ptr<TSqlConnection::TPrepared> TSqlConnection::Prepared(const QByteArray& sql) {
    std::shared_ptr<TPrepared>& kept = FPrepared[sql];
    if (!kept) {
        auto fresh = std::make_shared<TPrepared>();
        if (sqlite3_prepare_v3(Handle(), sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &fresh->Stmt, nullptr) != SQLITE_OK ||
            !fresh->Stmt) {
            sqlite3_finalize(fresh->Stmt);
            FPrepared.erase(sql);
            return {};  // the caller prepares it again and reports the failure
        }
        kept = fresh;
    }
    if (kept->InUse) return {};
    kept->InUse = true;
    return kept;
}

void TSqlConnection::Close() {
    if (!FDb) return;
    for (TSqlQuery* query : FQueries) query->Close();
    for (const auto& [sql, kept] : FPrepared) {
        if (kept->InUse)
            kept->Dropped = true;
        else
            sqlite3_finalize(kept->Stmt);
    }
    FPrepared.clear();
    FChangedTables.clear();  // closing rolls back whatever was not committed
    sqlite3_close_v2(FDb);
    FDb = nullptr;
}

sqlite3* TSqlConnection::Handle() {
    if (!FDb) Open();
    return FDb;
}

void TSqlConnection::ExecSQL(const QString& text) {
    sqlite3* db = Handle();
    try {
        ForEachStatement(db, text.toUtf8(), [db](sqlite3_stmt* stmt, const QString& sql) {
            StmtGuard guard{stmt};
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) Fail(db, sql);
        });
    } catch (...) {
        Settle();
        throw;
    }
    WriteEnded();
}

bool TSqlConnection::InTransaction() { return sqlite3_get_autocommit(Handle()) == 0; }

void TSqlConnection::Settle() noexcept {
    if (!FDb || FSavepoints > 0 || sqlite3_get_autocommit(FDb)) return;
    sqlite3_exec(FDb, "ROLLBACK;", nullptr, nullptr, nullptr);
    // Still inside a transaction: closing rolls it back (the journal undoes it at the next open).
    if (!sqlite3_get_autocommit(FDb)) Close();
}

qint64 TSqlConnection::LastInsertRowId() { return sqlite3_last_insert_rowid(Handle()); }

// ---------------------------------------------------------------------------------------------
TSqlQuery::TSqlQuery(TSqlConnection& connection) : FConnection(connection) { FConnection.FQueries.push_back(this); }

TSqlQuery::~TSqlQuery() {
    Close();
    if (FRegistered) std::erase(FConnection.FQueries, this);
}

void TSqlQuery::SetSQL(const QString& text) {
    Close();
    FSQL = text;
}

void TSqlQuery::SetMacro(const QString& name, const QString& value) { FMacros.insert(name, value); }

TSqlQuery& TSqlQuery::Bind(const QString& name, const QVariant& value) {
    FParams.insert(name.startsWith(':') ? name.mid(1) : name, value);
    return *this;
}

QString TSqlQuery::ExpandedSQL() const {
    QString text = FSQL;
    for (auto it = FMacros.cbegin(); it != FMacros.cend(); ++it)
        text.replace('!' + it.key(), it.value());
    return text;
}

void TSqlQuery::BindTo(sqlite3_stmt* stmt, const QString& sqlText) const {
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        if (!raw) continue;
        const QString name = QString::fromUtf8(raw + 1);  // drop the ':' prefix
        const auto it = FParams.constFind(name);
        if (it == FParams.cend())
            throw ESqlError(QStringLiteral("No value for parameter :%1").arg(name), sqlText.trimmed());
        if (BindValue(stmt, i, it.value()) != SQLITE_OK) Fail(FConnection.Handle(), sqlText);
    }
}

void TSqlQuery::KeepCursor(sqlite3_stmt* stmt, const QString& sql, bool hasRow) {
    if (FCursor) sqlite3_finalize(FCursor);
    FCursor = stmt;
    FCursorSQL = sql;
    FHasRow = hasRow;
    FColumns.clear();
    FColumnsAsNamed.clear();
    const int count = sqlite3_column_count(stmt);
    for (int c = 0; c < count; ++c)
        FColumns.insert(QString::fromUtf8(sqlite3_column_name(stmt, c)).toLower(), c);
    // The names as the statement spells them, which is how callers mostly ask: found without
    // making a lower-case copy of the name on every read.
    for (int c = 0; c < count; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        FColumnsAsNamed.insert(name, FColumns.value(name.toLower()));
    }
}

void TSqlQuery::Run(bool keepLastResult) {
    Close();
    sqlite3* db = FConnection.Handle();
    FRowsAffected = 0;
    const QString text = ExpandedSQL();
    // Statements are prepared one after the other, so a later one sees what an earlier one did.
    ForEachStatement(db, text.toUtf8(), [&](sqlite3_stmt* stmt, const QString& sql) {
        StmtGuard guard{stmt};
        BindTo(stmt, sql);
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW && keepLastResult) {
            guard.stmt = nullptr;
            KeepCursor(stmt, sql, true);
            return;
        }
        while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) Fail(db, sql);
        if (keepLastResult && sqlite3_column_count(stmt) > 0) {
            // A SELECT without rows: keep its columns so callers see an empty, open result.
            guard.stmt = nullptr;
            KeepCursor(stmt, sql, false);
            return;
        }
        FRowsAffected += sqlite3_changes(db);
    });
}

void TSqlQuery::ExecSQL() {
    Settling([this] { Run(false); });
    FConnection.WriteEnded();
}

void TSqlQuery::Open() {
    Settling([this] { Run(true); });
    FConnection.WriteEnded();
}

void TSqlQuery::Close() {
    if (FCursor) sqlite3_finalize(FCursor);
    FCursor = nullptr;
    FHasRow = false;
    FColumns.clear();
    FColumnsAsNamed.clear();
}

void TSqlQuery::Next() {
    if (!FCursor || !FHasRow) return;
    FConnection.StatementResumed();  // the time since the last row was the caller's
    const int rc = sqlite3_step(FCursor);
    if (rc == SQLITE_ROW) return;
    FHasRow = false;
    if (rc != SQLITE_DONE) Settling([this] { Fail(FConnection.Handle(), FCursorSQL); });
}

int TSqlQuery::FieldCount() const { return FCursor ? sqlite3_column_count(FCursor) : 0; }

QString TSqlQuery::FieldName(int index) const {
    return FCursor ? QString::fromUtf8(sqlite3_column_name(FCursor, index)) : QString();
}

int TSqlQuery::FieldIndex(const QString& name) const {
    if (!FCursor) throw ESqlError(QStringLiteral("The query is not open."), FSQL);
    auto it = FColumnsAsNamed.constFind(name);
    if (it == FColumnsAsNamed.cend()) {
        it = FColumns.constFind(name.toLower());
        if (it == FColumns.cend())
            throw ESqlError(QStringLiteral("Field '%1' not found").arg(name), FCursorSQL.trimmed());
    }
    if (!FHasRow) throw ESqlError(QStringLiteral("No current record for field '%1'").arg(name), FCursorSQL.trimmed());
    return it.value();
}

bool TSqlQuery::FieldIsNull(const QString& name) const {
    return sqlite3_column_type(FCursor, FieldIndex(name)) == SQLITE_NULL;
}

qint64 TSqlQuery::FieldAsInteger(const QString& name) const {
    const int i = FieldIndex(name);
    if (sqlite3_column_type(FCursor, i) == SQLITE_FLOAT) return qint64(sqlite3_column_double(FCursor, i));
    return sqlite3_column_int64(FCursor, i);
}

double TSqlQuery::FieldAsFloat(const QString& name) const { return sqlite3_column_double(FCursor, FieldIndex(name)); }

QString TSqlQuery::FieldAsString(const QString& name) const {
    const int i = FieldIndex(name);
    if (sqlite3_column_type(FCursor, i) == SQLITE_NULL) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(FCursor, i)),
                             sqlite3_column_bytes(FCursor, i));
}

QDate TSqlQuery::FieldAsDate(const QString& name) const { return ParseISODate(FieldAsString(name)); }

QVariant TSqlQuery::FieldValue(const QString& name) const { return FieldValue(FieldIndex(name)); }

QVariant TSqlQuery::FieldValue(int index) const {
    if (!FCursor || !FHasRow) throw ESqlError(QStringLiteral("No current record"), FSQL);
    switch (sqlite3_column_type(FCursor, index)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(FCursor, index)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(FCursor, index));
        case SQLITE_NULL:
            return QVariant();
        default:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(FCursor, index)),
                                              sqlite3_column_bytes(FCursor, index)));
    }
}

void TSqlQuery::ExecArray(const QString& insertSql, const std::vector<std::vector<QVariant>>& rows) {
    Settling([&] { RunArray(insertSql, rows); });
    FConnection.WriteEnded();
}

void TSqlQuery::RunArray(const QString& insertSql, const std::vector<std::vector<QVariant>>& rows) {
    Close();
    sqlite3* db = FConnection.Handle();
    const QByteArray utf8 = insertSql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) Fail(db, insertSql);
    StmtGuard guard{stmt};
    const int count = sqlite3_bind_parameter_count(stmt);
    FRowsAffected = 0;
    for (const auto& row : rows) {
        if (int(row.size()) != count)
            throw ESqlError(QStringLiteral("Array insert row has %1 values for %2 parameters").arg(row.size()).arg(count),
                            insertSql);
        for (int i = 0; i < count; ++i) {
            if (BindValue(stmt, i + 1, row[size_t(i)]) != SQLITE_OK) Fail(db, insertSql);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) Fail(db, insertSql);
        FRowsAffected += sqlite3_changes(db);
        sqlite3_reset(stmt);
    }
}

// ---------------------------------------------------------------------------------------------
namespace {

// How many rows one execution of the many-row statement carries. Beyond a few dozen the time per
// row hardly falls, while preparing the statement costs more.
constexpr int kInsertBatchRows = 32;

// "INSERT INTO T (A, B) VALUES (:a, :b);" as the same INSERT of `rows` rows with positional
// parameters; empty for any other form (a literal or a numbered parameter among the values, a
// parameter named twice), which is then run one row at a time.
QByteArray ManyRowsInsert(const QString& oneRow, int params, int rows) {
    static const QRegularExpression form(
        QStringLiteral("^(.*\\bVALUES)\\s*(\\([^()'\"?]*\\))\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression param(QStringLiteral("[:@$][A-Za-z_][A-Za-z0-9_]*"));
    const auto m = form.match(oneRow);
    if (!m.hasMatch()) return {};
    QString tuple = m.captured(2);
    tuple.replace(param, QStringLiteral("?"));
    if (tuple.count('?') != params) return {};
    QString text = m.captured(1);
    text.reserve(text.size() + rows * (tuple.size() + 1));
    for (int r = 0; r < rows; ++r) text += (r ? QStringLiteral(",") : QStringLiteral(" ")) + tuple;
    return text.toUtf8();
}

}  // namespace

TSqlInsert::TStatement::~TStatement() {
    if (FKept && !FKept->Dropped) {
        // Back to the connection, unbound: the texts bound last belong to the insert.
        sqlite3_reset(FStmt);
        sqlite3_clear_bindings(FStmt);
        FKept->InUse = false;
    } else {
        sqlite3_finalize(FStmt);
    }
}

bool TSqlInsert::TStatement::Prepare(TSqlConnection& connection, const QByteArray& sql) {
    if ((FKept = connection.Prepared(sql))) {
        FStmt = FKept->Stmt;
        return true;
    }
    if (sqlite3_prepare_v2(connection.Handle(), sql.constData(), int(sql.size()), &FStmt, nullptr) ==
        SQLITE_OK)
        return true;
    sqlite3_finalize(FStmt);
    FStmt = nullptr;
    return false;
}

TSqlInsert::TSqlInsert(TSqlConnection& connection, const QString& insertSql)
    : FConnection(connection), FDb(connection.Handle()), FSQL(insertSql) {
    if (!FOne.Prepare(connection, insertSql.toUtf8())) Fail();
    if (!FOne.Get()) throw ESqlError(QStringLiteral("No statement to insert with"), insertSql);
    FParams = sqlite3_bind_parameter_count(FOne.Get());
    FRow.resize(size_t(FParams));
    const int limit = sqlite3_limit(FDb, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    if (FParams > 0 && sqlite3_stmt_readonly(FOne.Get()) == 0) {
        FBatchRows = std::max(1, std::min(kInsertBatchRows, limit / FParams));
        if (FBatchRows > 1) FManySQL = ManyRowsInsert(insertSql, FParams, FBatchRows);
        if (FManySQL.isEmpty()) FBatchRows = 1;
    }
    FWaiting.resize(size_t(FBatchRows) * size_t(FParams));
    FDates.resize(1024);  // over 80 years of months
}

TSqlInsert::~TSqlInsert() = default;

void TSqlInsert::Fail() {
    try {
        ::Fail(FDb, FSQL);
    } catch (...) {
        FConnection.Settle();
        throw;
    }
}

void TSqlInsert::NoSuchParam(int index) {
    throw ESqlError(QStringLiteral("No parameter %1 to bind").arg(index), FSQL);
}

void TSqlInsert::BindDate(int index, const QDate& date) {
    TValue& v = Slot(index);
    const qint64 day = date.isValid() ? date.toJulianDay() : 0;
    // One entry per month or so: the dates of a schedule are a month apart.
    TDateText& known = FDates[size_t(day / 28) % FDates.size()];
    if (day != 0 && known.Day == day) {
        std::memcpy(v.Date, known.Text, sizeof v.Date);
        v.Kind = TValue::vkDate;
    } else if (day != 0 && ISODateChars(date, v.Date)) {
        v.Kind = TValue::vkDate;
        known.Day = day;
        std::memcpy(known.Text, v.Date, sizeof v.Date);
    } else {
        v.Kind = TValue::vkText;
        v.Text = FormatISODate(date).toUtf8();
    }
}

void TSqlInsert::Run(sqlite3_stmt* stmt, const TValue* values, int rows) {
    int rc = SQLITE_OK;
    const int count = rows * FParams;
    // The texts stay where they are until the step below: they are bound without a copy.
    for (int i = 0; i < count && rc == SQLITE_OK; ++i) {
        const TValue& v = values[i];
        switch (v.Kind) {
            case TValue::vkNull:
                rc = sqlite3_bind_null(stmt, i + 1);
                break;
            case TValue::vkInteger:
                rc = sqlite3_bind_int64(stmt, i + 1, v.Integer);
                break;
            case TValue::vkFloat:
                rc = sqlite3_bind_double(stmt, i + 1, v.Float);
                break;
            case TValue::vkDate:
                rc = sqlite3_bind_text(stmt, i + 1, v.Date, 10, SQLITE_STATIC);
                break;
            case TValue::vkText:
                rc = sqlite3_bind_text(stmt, i + 1, v.Text.constData(), int(v.Text.size()),
                                       SQLITE_STATIC);
                break;
        }
    }
    if (rc != SQLITE_OK) Fail();
    rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) Fail();
}

void TSqlInsert::AddRow() {
    if (FBatchRows == 1) {
        Run(FOne.Get(), FRow.data(), 1);
        return;
    }
    TValue* to = FWaiting.data() + qsizetype(FWaitingRows) * FParams;
    for (const TValue& from : FRow) {
        to->Kind = from.Kind;
        std::memcpy(to->Date, from.Date, sizeof to->Date);  // whichever of the three it holds
        if (from.Kind == TValue::vkText) to->Text = from.Text;
        ++to;
    }
    if (++FWaitingRows < FBatchRows) return;
    FWaitingRows = 0;  // whatever happens, these rows are done with
    if (!FMany.Get() && !FMany.Prepare(FConnection, FManySQL)) Fail();
    Run(FMany.Get(), FWaiting.data(), FBatchRows);
}

void TSqlInsert::Finish() {
    const int waiting = FWaitingRows;
    FWaitingRows = 0;
    for (int r = 0; r < waiting; ++r) Run(FOne.Get(), FWaiting.data() + qsizetype(r) * FParams, 1);
    FConnection.WriteEnded();
}

// ---------------------------------------------------------------------------------------------
TSqlTransaction::TSqlTransaction(TSqlConnection& connection) : FConnection(connection) {
    static std::atomic<int> counter{0};
    FName = QStringLiteral("kt%1").arg(++counter);
    FOutermost = !FConnection.InTransaction();
    FConnection.ExecSQL(QStringLiteral("SAVEPOINT %1;").arg(FName));
    ++FConnection.FSavepoints;
}

TSqlTransaction::~TSqlTransaction() {
    if (!FDone) Abandon();
}

void TSqlTransaction::Commit() {
    try {
        FConnection.ExecSQL(QStringLiteral("RELEASE %1;").arg(FName));
    } catch (...) {
        // Releasing the outermost savepoint is the commit: a full disk or an I/O error there
        // leaves the transaction open in SQLite, with every change still pending.
        Abandon();
        throw;
    }
    FDone = true;
    --FConnection.FSavepoints;
    if (FOutermost) FConnection.WriteEnded();
}

void TSqlTransaction::Abandon() noexcept {
    FDone = true;
    --FConnection.FSavepoints;
    if (!FConnection.Connected()) return;
    sqlite3* db = FConnection.FDb;
    if (FOutermost) {
        // The whole transaction goes. ROLLBACK TO and RELEASE would commit the restored pages,
        // which is a write again and fails the same way on a full disk, leaving the transaction
        // open for every later change to vanish into. A transaction SQLite already rolled back
        // makes ROLLBACK fail harmlessly.
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    } else if (sqlite3_exec(db, QStringLiteral("ROLLBACK TO %1; RELEASE %1;").arg(FName).toUtf8().constData(),
                            nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The savepoint is gone with a transaction SQLite rolled back on its own; the outer
        // ones find it gone too and settle the connection.
    }
    FConnection.Settle();
}
