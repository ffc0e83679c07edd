#pragma once
// The database in an SQLite file (WAL mode): dates stored as REAL serial numbers,
// yes/no as 0/1, text as UTF-8 under one case-insensitive, pinyin-ordered collation.

#include "server/store/Database.h"
#include "server/store/StatementCache.h"

struct sqlite3;

namespace jxc::store {

class SqliteDatabase final : public Database {
public:
    // Opens FILE; creates the schema when the file is new or empty and upgrades one
    // of an earlier version in one transaction. A file of a newer schema version,
    // not ours, or that the upgrade cannot take is refused with ServiceError and
    // left untouched.
    static std::unique_ptr<Database> open(const QString &path);
    // A private in-memory database with the schema (tests).
    static std::unique_ptr<Database> openInMemory();
    ~SqliteDatabase() override;

    // How long a statement waits for another connection's write lock before it fails.
    static constexpr int kBusyTimeoutMs = 10000;

    Backend backend() const override { return Backend::Sqlite; }
    sqlite3 *handle() const { return m_db; }

    StatementPtr statement(const QString &sql) override;
    void exec(const char *sql) override;
    int changes() const override;
    void backupTo(const QString &path) override;

    // Prepared statements kept for reuse on this connection.
    StatementCache &statements() { return m_statements; }

    // Turns the last SQLite error into the message the client's error table knows
    // ("Key violation", "Field value required", ...).
    [[noreturn]] void throwLastError(const QString &context = {}) const;

protected:
    void beginOutermost() override;
    void commitOutermost() override;
    void rollbackOutermost() override;
    void savepoint(const QByteArray &name) override;
    void releaseSavepoint(const QByteArray &name) override;
    void rollbackToSavepoint(const QByteArray &name) override;
    bool transactionAlive() const override;

private:
    SqliteDatabase(sqlite3 *db, QString path);
    sqlite3 *m_db = nullptr;
    StatementCache m_statements{m_db};
};

// The SQLite connection of a database that lives in a file; throws ServiceError on
// another back end. For the few places whose work is SQLite's own (tests, file checks).
SqliteDatabase &sqlite(Database &db);
sqlite3 *sqliteHandle(Database &db);

} // namespace jxc::store
