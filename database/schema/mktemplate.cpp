// Build step: turns the schema and the template rows into the database file that the program
// carries as its start-up template. Usage: kelvo-mktemplate OUT.db schema.sql rows.sql...
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Runs every statement in sql; on failure it prints what and SQLite's message to stderr, frees
// that message and answers false.
static bool Exec(sqlite3* db, const std::string& sql, const char* what) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "kelvo-mktemplate: %s: %s\n", what, error ? error : "unknown error");
    sqlite3_free(error);
    return false;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kelvo-mktemplate OUT.db FILE.sql...\n");
        return 2;
    }
    const std::string out = argv[1];
    // The old output goes first, so a failed build leaves no stale template behind.
    std::remove(out.c_str());
    // The file is built as OUT.db.tmp and renamed only after everything is committed.
    const std::string tmp = out + ".tmp";
    std::remove(tmp.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(tmp.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "kelvo-mktemplate: cannot create %s\n", tmp.c_str());
        return 1;
    }
    // These come before BEGIN, since encoding and page size take hold only before the first table
    // is written.
    bool ok = Exec(db, "PRAGMA page_size = 4096; PRAGMA encoding = 'UTF-8'; PRAGMA journal_mode = DELETE;",
                   "settings");
    ok = ok && Exec(db, "BEGIN;", "begin");
    // The files run in command-line order, each as one text, within one transaction; the first
    // failure stops the rest.
    for (int i = 2; ok && i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "kelvo-mktemplate: cannot read %s\n", argv[i]);
            ok = false;
            break;
        }
        std::stringstream text;
        text << in.rdbuf();
        ok = Exec(db, text.str(), argv[i]);
    }
    // VACUUM cannot run inside a transaction, so it follows COMMIT.
    ok = ok && Exec(db, "COMMIT; VACUUM;", "commit");
    sqlite3_close(db);
    if (!ok || std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
