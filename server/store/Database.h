#pragma once
// Creates and opens the database file (SQLite, WAL mode) and owns its connection.
// Dates are stored as REAL serial numbers (days since 1899-12-30), yes/no as 0/1,
// text as UTF-8 under one case-insensitive, pinyin-ordered collation.

#include "server/api/Service.h"
#include "server/store/StatementCache.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace jxc::store {

class Database {
public:
    // Opens FILE; creates the schema when the file is new or empty and upgrades one
    // of an earlier version in one transaction. A file of a newer schema version,
    // not ours, or that the upgrade cannot take is refused with ServiceError and
    // left untouched.
    static std::unique_ptr<Database> open(const QString &path);
    // A private in-memory database with the schema (tests).
    static std::unique_ptr<Database> openInMemory();
    ~Database();

    // How long a statement waits for another connection's write lock before it fails.
    static constexpr int kBusyTimeoutMs = 10000;

    sqlite3 *handle() const { return m_db; }
    // Nesting depth of begin() calls not yet committed or rolled back (0: none).
    int transactionDepth() const { return m_depth; }
    QString path() const { return m_path; }

    // Runs plain SQLite text (no results); throws ServiceError mapped to the client's texts.
    void exec(const char *sql);

    // Prepared statements kept for reuse on this connection.
    StatementCache &statements() { return m_statements; }

    // Transactions nest by savepoints; the outermost one is BEGIN IMMEDIATE.
    void begin();
    void commit();
    void rollback();

    // Runs inside the outermost transaction just before COMMIT, in order of registration.
    // A hook may write (the postings do) and may throw to roll the whole transaction back.
    void addCommitHook(std::function<void(Database &)> hook);
    // Runs after ROLLBACK of the outermost transaction (hooks drop what they collected).
    void addRollbackHook(std::function<void(Database &)> hook);

    // Writes a consistent snapshot of the live database to a file (SQLite online backup).
    void backupTo(const QString &path);

    // Turns the last SQLite error into the message the client's error table knows
    // ("Key violation", "Field value required", ...).
    [[noreturn]] void throwLastError(const QString &context = {}) const;

private:
    Database(sqlite3 *db, QString path);
    void finishRollback();
    sqlite3 *m_db = nullptr;
    StatementCache m_statements{m_db};
    QString m_path;
    int m_depth = 0;
    std::vector<std::function<void(Database &)>> m_commitHooks, m_rollbackHooks;
};

// Transaction guard: rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database &db) : m_db(db) { m_db.begin(); }
    ~Transaction() { if (!m_done) m_db.rollback(); }
    void commit() { m_db.commit(); m_done = true; }
private:
    Database &m_db;
    bool m_done = false;
};

} // namespace jxc::store
