/*
 * The PostgreSQL back end of `Database`. `open` refuses a URI holding a password, connects, then
 * creates, upgrades or refuses the schema in one locked transaction. Statements get their `?`
 * placeholders rewritten and run on the main connection; transactions map onto BEGIN, SAVEPOINT
 * and COMMIT. Cursors opened inside a transaction are WITH HOLD cursors on the main connection.
 * Other cursors share a second, lazily opened connection in a read-only transaction, which is
 * committed when the count of open reader cursors drops to zero.
 */
#include "server/store/PgDatabase.h"

#include "server/store/PgSchema.h"
#include "server/store/PgStatement.h"
#include "server/store/PgTools.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>
#include <libpq-fe.h>

namespace jxc::store {

namespace {

// Serialises the creation of the schema among servers opening the same empty database.
constexpr const char *kSchemaLock = "SELECT pg_advisory_xact_lock(4928467)"; // "JXC" in a number

// Both places a libpq URI can carry a password are checked: the user part and a password query
// item.
bool carriesPassword(const QString &uri)
{
    const QUrl url(uri);
    return !url.password().isEmpty() || QUrlQuery(url).hasQueryItem(QStringLiteral("password"));
}

// An empty text stands for no row or a null first value. `to_regclass` of a missing table
// therefore reads as empty.
QString scalarText(PgConnection &conn, const QByteArray &sql)
{
    PgResult r = conn.exec(sql);
    return PQntuples(r.get()) > 0 && !PQgetisnull(r.get(), 0, 0) ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0))
                                                                  : QString();
}

// The helper objects are created before the tables. This runs both on a new database and when
// upgrading one.
void createObjects(PgConnection &conn)
{
    for (const QByteArray &sql : pgHelperObjects())
        conn.exec(sql);
    for (const schema::Table &t : schema::Catalogue::instance().tables())
        for (const QByteArray &sql : pgTableObjects(t))
            conn.exec(sql);
}

// Creates the schema on an empty database, upgrades ours from an earlier version,
// and refuses any other, all in one transaction.
void prepareSchema(PgConnection &conn, const QString &location)
{
    conn.exec("BEGIN");
    try {
        // The advisory lock lasts until COMMIT or ROLLBACK. A second server opening the same empty
        // database waits here, then finds the identity table and takes the upgrade branch.
        conn.exec(kSchemaLock);
        const bool ours = !scalarText(conn, QByteArray("SELECT to_regclass('") + kPgIdentityTable + "')").isEmpty();
        if (ours) {
            PgResult r = conn.exec(QByteArray("SELECT application, version FROM ") + kPgIdentityTable);
            // An identity table with no row reads as application "" and version 0, and is refused
            // as not ours.
            const QString application = PQntuples(r.get()) ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
            const int version = PQntuples(r.get()) ? std::atoi(PQgetvalue(r.get(), 0, 1)) : 0;
            if (application != QLatin1String(kPgApplication))
                throw ServiceError(QStringLiteral("数据库“%1”不是本系统的数据库。(not a JXC database)").arg(location),
                                   ServiceError::Refused);
            // The order is: a newer version is refused, one below the oldest upgradable is
            // refused, and one in between is upgraded.
            if (version > schema::kSchemaVersion)
                throw ServiceError(QStringLiteral("数据库“%1”由较新版本的程序建立（版本 %2），请升级本程序。"
                                                  "(The database was made by a newer version.)")
                                       .arg(location)
                                       .arg(version),
                                   ServiceError::Refused);
            if (version < schema::kOldestUpgradableVersion)
                throw ServiceError(QStringLiteral("数据库“%1”的版本 %2 太旧，无法升级。(The database is too old.)")
                                       .arg(location)
                                       .arg(version),
                                   ServiceError::Refused);
            if (version < schema::kSchemaVersion) {
                createObjects(conn);
                conn.exec(QByteArray("UPDATE ") + kPgIdentityTable
                          + " SET version = " + QByteArray::number(schema::kSchemaVersion));
            }
        } else {
            // Counts tables, views, materialised views, partitioned tables, foreign tables and
            // sequences in the current schema. Indexes and types alone do not make the database
            // foreign.
            const int objects = scalarText(conn, "SELECT count(*) FROM pg_class c JOIN pg_namespace n "
                                                 "ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
                                                 "AND c.relkind IN ('r', 'v', 'm', 'p', 'f', 'S')")
                                    .toInt();
            if (objects > 0)
                throw ServiceError(QStringLiteral("数据库“%1”不是本系统的数据库：其中已有别的表。"
                                                  "(The database holds tables of another program.)")
                                       .arg(location),
                                   ServiceError::Refused);
            createObjects(conn);
            // The identity table is written last, inside the same transaction. A failure before
            // COMMIT leaves the database without it, so the next open starts again.
            conn.exec(QByteArray("CREATE TABLE ") + kPgIdentityTable
                      + " (application text NOT NULL, version integer NOT NULL)");
            conn.exec(QByteArray("INSERT INTO ") + kPgIdentityTable + " VALUES ('" + kPgApplication + "', "
                      + QByteArray::number(schema::kSchemaVersion) + ")");
        }
        conn.exec("COMMIT");
    } catch (...) {
        // PQexec is called directly so that a failing ROLLBACK throws nothing over the original
        // error.
        PQclear(PQexec(conn.handle(), "ROLLBACK"));
        throw;
    }
}

} // namespace

// The base receives the password-free URI for messages. `m_uri` keeps the full text, which the
// reader connection and the dump reconnect with.
PgDatabase::PgDatabase(std::unique_ptr<PgConnection> conn, QString uri)
    : Database(uriWithoutPassword(uri)), m_conn(std::move(conn)), m_uri(std::move(uri))
{
}

PgDatabase::~PgDatabase()
{
    abandonTransactions();
}

std::unique_ptr<Database> PgDatabase::open(const QString &uri)
{
    if (carriesPassword(uri))
        throw ServiceError(QStringLiteral("连接地址中不能写口令：请把口令写在 PGPASSFILE 或 ~/.pgpass 文件中。"
                                          "(No password in the URI: libpq reads it from ~/.pgpass.)"),
                           ServiceError::Refused);
    auto conn = std::make_unique<PgConnection>(uri);
    prepareSchema(*conn, uriWithoutPassword(uri));
    return std::unique_ptr<Database>(new PgDatabase(std::move(conn), uri));
}

StatementPtr PgDatabase::statement(const QString &sql)
{
    // The placeholders are rewritten on every call, before the text reaches `PgStatement`.
    return std::make_unique<PgStatement>(*this, dollarParameters(sql.toUtf8()));
}

void PgDatabase::exec(const char *sql)
{
    PgResult r = m_conn->exec(QByteArray(sql));
    // This holds the rows affected by the last command, or 0 for a command that reports no count.
    m_changes = std::atoi(PQcmdTuples(r.get()));
}

void PgDatabase::beginOutermost() { m_conn->exec("BEGIN"); }
void PgDatabase::savepoint(const QByteArray &name) { m_conn->exec("SAVEPOINT " + name); }
void PgDatabase::releaseSavepoint(const QByteArray &name) { m_conn->exec("RELEASE SAVEPOINT " + name); }
void PgDatabase::rollbackToSavepoint(const QByteArray &name)
{
    // After the rollback, the savepoint is released too, leaving the stack as a successful release
    // would.
    m_conn->exec("ROLLBACK TO SAVEPOINT " + name + "; RELEASE SAVEPOINT " + name);
}

void PgDatabase::commitOutermost()
{
    PgResult r = m_conn->exec("COMMIT");
    // COMMIT of a failed transaction rolls it back and says so.
    if (qstrcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0)
        throw ServiceError(QStringLiteral("事务已被数据库撤销，数据未保存。(The transaction was rolled back.)"),
                           ServiceError::Sql);
}

void PgDatabase::rollbackOutermost()
{
    // ROLLBACK is sent only while libpq reports a transaction block, so an idle connection is left
    // alone.
    if (m_conn->inTransaction())
        m_conn->exec("ROLLBACK");
}

// A transaction in which a statement failed is still there: rolling back to a
// savepoint recovers it, and its COMMIT rolls it back and says so. Only a lost
// connection ends it.
bool PgDatabase::transactionAlive() const { return m_conn->inTransaction(); }

// The reader is a separate session, opened with the full URI on first use. It therefore does not
// see the main connection's uncommitted writes.
PgConnection &PgDatabase::reader()
{
    if (!m_reader)
        m_reader = std::make_unique<PgConnection>(m_uri);
    return *m_reader;
}

std::unique_ptr<PgServerCursor> PgDatabase::openCursor(const QByteArray &sql)
{
    const QByteArray name = "jxc_c" + QByteArray::number(m_nextCursor++);
    // Inside a transaction the cursor must run on the main connection to see its writes. WITH HOLD
    // keeps it usable after the commit.
    if (transactionDepth() > 0) {
        // Reads what the transaction wrote; kept past its commit.
        m_conn->exec("DECLARE " + name + " NO SCROLL CURSOR WITH HOLD FOR " + sql);
        return std::unique_ptr<PgServerCursor>(new PgServerCursor(*this, *m_conn, name, true));
    }
    PgConnection &conn = reader();
    // Only the first reader cursor begins the read-only block, and later ones share it. A non-held
    // cursor needs a transaction block to exist.
    if (m_readerCursors == 0 && !conn.inTransaction())
        conn.exec("BEGIN READ ONLY");
    ++m_readerCursors; // before the first command: a failure closes it again
    std::unique_ptr<PgServerCursor> cursor(new PgServerCursor(*this, conn, name, false));
    cursor->guarded("DECLARE " + name + " NO SCROLL CURSOR FOR " + sql);
    return cursor;
}

void PgDatabase::cursorClosed(PgConnection &conn)
{
    // Held cursors live on the main connection and take no part in the reader count.
    if (&conn != m_reader.get())
        return;
    // Committing the reader's transaction also closes any non-held cursor still open on it.
    if (--m_readerCursors == 0 && conn.inTransaction())
        PQclear(PQexec(conn.handle(), "COMMIT")); // read only: nothing to lose
}

void PgDatabase::backupTo(const QString &path)
{
    dumpDatabase(m_uri, path);
}

PgServerCursor::PgServerCursor(PgDatabase &db, PgConnection &conn, QByteArray name, bool held)
    : m_db(db), m_conn(conn), m_name(std::move(name)), m_held(held)
{
}

PgServerCursor::~PgServerCursor()
{
    // A non-held cursor whose transaction has ended was already closed by it, so no CLOSE is sent
    // for it.
    if (m_open && (m_held || m_conn.inTransaction()))
        PQclear(PQexec(m_conn.handle(), QByteArray("CLOSE " + m_name).constData()));
    m_db.cursorClosed(m_conn);
}

// On the reader, each command runs inside the savepoint `jxc_cursor`. A failure rolls back to it,
// so the shared read-only transaction and the other cursors in it survive. Held cursors run their
// commands plainly on the main connection.
PgResult PgServerCursor::guarded(const QByteArray &sql)
{
    if (m_held)
        return m_conn.exec(sql);
    m_conn.exec("SAVEPOINT jxc_cursor");
    try {
        PgResult r = m_conn.exec(sql);
        m_conn.exec("RELEASE SAVEPOINT jxc_cursor");
        return r;
    } catch (...) {
        // The cursor that failed cannot run again; the others can.
        m_open = false;
        PQclear(PQexec(m_conn.handle(), "ROLLBACK TO SAVEPOINT jxc_cursor; RELEASE SAVEPOINT jxc_cursor"));
        throw;
    }
}

// Returns at most `count` rows. A shorter result means the cursor is exhausted, which is how
// `RowReader` detects the end.
PgResult PgServerCursor::fetch(int count)
{
    if (!m_open)
        throw ServiceError(QStringLiteral("Cursor not open"));
    return guarded("FETCH FORWARD " + QByteArray::number(count) + " FROM " + m_name);
}

} // namespace jxc::store
