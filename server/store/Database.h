#pragma once
// The database behind the server: an SQLite file (SqliteDatabase) or a PostgreSQL
// database (PgDatabase), one connection each. The schema comes from the catalogue
// on a new database; the storage rules are the same on both: dates read as Jet's
// serial numbers (days since 1899-12-30), yes/no as 0/1, text compared without
// regard to letter case and ordered Latin first, Chinese by pinyin.
//
// Server code speaks to either through the same few calls: statements kept for
// reuse, transactions that nest by savepoints, and hooks run before COMMIT.

#include "server/api/Service.h"
#include "server/store/Statement.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace jxc::store {

enum class Backend { Sqlite, Postgres };

class Database {
public:
    virtual ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens LOCATION: a PostgreSQL connection URI (postgresql://... or postgres://...)
    // or else the path of an SQLite file. Creates the schema on a new or empty
    // database and upgrades one of an earlier version in one transaction. A database
    // of a newer schema version, not ours, or that the upgrade cannot take is refused
    // with ServiceError and left untouched.
    static std::unique_ptr<Database> open(const QString &location);
    // A private in-memory SQLite database with the schema (tests).
    static std::unique_ptr<Database> openInMemory();
    // Whether LOCATION names a PostgreSQL database rather than a file.
    static bool isPostgresLocation(const QString &location);

    virtual Backend backend() const = 0;
    // The file path, or the connection URI without any password (for messages).
    QString path() const { return m_location; }

    // A statement for this text (SQL of this back end; ?N or ? parameters on both),
    // ready to bind: kept by the connection and reused for the same text. Throws
    // ServiceError when the text does not prepare.
    virtual StatementPtr statement(const QString &sql) = 0;
    // Runs SQL text without parameters or results (several statements allowed).
    virtual void exec(const char *sql) = 0;
    // Rows changed by the last INSERT, UPDATE or DELETE run on this connection.
    virtual int changes() const = 0;

    // Transactions nest by savepoints. The outermost one takes the database's write
    // lock on SQLite; on PostgreSQL it runs at READ COMMITTED and the postings lock
    // what they recompute.
    void begin();
    void commit();
    void rollback();
    // Nesting depth of begin() calls not yet committed or rolled back (0: none).
    int transactionDepth() const { return m_depth; }

    // Runs inside the outermost transaction just before COMMIT, in order of registration.
    // A hook may write (the postings do) and may throw to roll the whole transaction back.
    void addCommitHook(std::function<void(Database &)> hook);
    // Runs after ROLLBACK of the outermost transaction (hooks drop what they collected).
    void addRollbackHook(std::function<void(Database &)> hook);

    // Writes a consistent snapshot of the live database to a file: an SQLite file,
    // or on PostgreSQL an archive of pg_dump's custom format.
    virtual void backupTo(const QString &path) = 0;

protected:
    explicit Database(QString location);

    virtual void beginOutermost() = 0;
    virtual void commitOutermost() = 0;
    virtual void rollbackOutermost() = 0;
    virtual void savepoint(const QByteArray &name) = 0;
    virtual void releaseSavepoint(const QByteArray &name) = 0;
    virtual void rollbackToSavepoint(const QByteArray &name) = 0;
    // False when the database already ended the outermost transaction itself
    // (SQLite after a disk full or I/O error).
    virtual bool transactionAlive() const { return true; }
    // Ends every transaction still open (destructors of the subclasses).
    void abandonTransactions();

private:
    void finishRollback();
    QString m_location;
    int m_depth = 0;
    std::vector<std::function<void(Database &)>> m_commitHooks, m_rollbackHooks;
};

// A table or column name quoted as db spells it (PostgreSQL's names are lower case).
QString quotedIdentifier(const Database &db, const QString &name);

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
