#pragma once
// The database in PostgreSQL, reached over libpq. Statements and transactions run on
// one connection; the rows of open queries are read through server-side cursors on
// a second connection, in a read-only transaction that lasts while any of them is
// open, so that packets are fetched on demand while writes commit call by call.

#include "server/store/Database.h"
#include "server/store/PgConnection.h"

namespace jxc::store {

class PgServerCursor;

class PgDatabase final : public Database {
public:
    // Connects to URI and creates the schema on an empty database (or upgrades ours
    // from an earlier version) in one transaction. A URI that carries a password is
    // refused: libpq reads it from PGPASSFILE or ~/.pgpass.
    static std::unique_ptr<Database> open(const QString &uri);
    ~PgDatabase() override;

    Backend backend() const override { return Backend::Postgres; }
    StatementPtr statement(const QString &sql) override;
    void exec(const char *sql) override;
    int changes() const override { return m_changes; }
    void backupTo(const QString &path) override;

    PgConnection &connection() { return *m_conn; }
    const QString &uri() const { return m_uri; }

    // A cursor over SQL text (no parameters). Inside a transaction it reads what the
    // transaction wrote, on this connection; otherwise on the reading connection.
    std::unique_ptr<PgServerCursor> openCursor(const QByteArray &sql);

    // Called by PgStatement after each run.
    void setChanges(int n) { m_changes = n; }

protected:
    void beginOutermost() override;
    void commitOutermost() override;
    void rollbackOutermost() override;
    void savepoint(const QByteArray &name) override;
    void releaseSavepoint(const QByteArray &name) override;
    void rollbackToSavepoint(const QByteArray &name) override;
    bool transactionAlive() const override;

private:
    friend class PgServerCursor;
    PgDatabase(std::unique_ptr<PgConnection> conn, QString uri);
    PgConnection &reader();
    void cursorClosed(PgConnection &conn);

    std::unique_ptr<PgConnection> m_conn, m_reader;
    QString m_uri;
    int m_changes = 0;
    int m_readerCursors = 0;
    int m_nextCursor = 1;
};

// A server-side cursor: packets of rows on demand. Closed when it goes.
class PgServerCursor {
public:
    ~PgServerCursor();
    // Up to count further rows; fewer (or none) once the last row was read.
    PgResult fetch(int count);

private:
    friend class PgDatabase;
    PgServerCursor(PgDatabase &db, PgConnection &conn, QByteArray name, bool held);
    // Runs a command of the cursor so that its failure leaves the other cursors of the
    // reading transaction usable.
    PgResult guarded(const QByteArray &sql);

    PgDatabase &m_db;
    PgConnection &m_conn;
    QByteArray m_name;
    bool m_held;   // declared WITH HOLD in a writing transaction
    bool m_open = true;
};

} // namespace jxc::store
