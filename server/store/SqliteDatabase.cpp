#include "server/store/SqliteDatabase.h"

#include "server/store/FileIdentity.h"
#include "server/store/JetCollation.h"
#include "server/store/JetFunctions.h"
#include "server/store/SchemaDdl.h"
#include "server/store/SchemaUpgrade.h"
#include "server/store/SqliteErrors.h"
#include "server/store/SqliteStatement.h"
#include "server/store/ValueGuards.h"

#include <QFile>
#include <QSet>
#include <QtGlobal>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace jxc::store {

namespace {

// Settings of every connection: nothing in the file is trusted to run code, the
// file format is checked as pages are read, and a writer waits for another one.
void configure(sqlite3 *db)
{
    // Extended codes let errorText tell a unique violation from a NOT NULL one. Turning off
    // double-quoted string literals makes a misspelt quoted identifier an error rather than a
    // string.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_busy_timeout(db, SqliteDatabase::kBusyTimeoutMs);
    // The collation must be registered before createSchema runs, since every text column's
    // definition names it.
    registerJetCollation(db);
    registerJetFunctions(db);
}

void run(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    // The message is freed unused; lastError rebuilds the error from the connection.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message);
        throw lastError(db);
    }
}

// Collects every name in sqlite_schema, tables, indexes and triggers alike, for comparison with
// the SchemaObject names.
QSet<QByteArray> existingObjects(sqlite3 *db)
{
    QSet<QByteArray> names;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema", -1, &st, nullptr) != SQLITE_OK)
        throw lastError(db);
    while (sqlite3_step(st) == SQLITE_ROW)
        names.insert(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    return names;
}

// Creates what the catalogue has and the file lacks, in one transaction:
// everything on a new file; on our own file the tables and indexes added since
// its version (the upgrade), which then becomes this program's version.
void createSchema(sqlite3 *db, const QString &path)
{
    const auto objects = schemaObjects(schema::Catalogue::instance());
    const QSet<QByteArray> existing = existingObjects(db);
    const bool complete = std::all_of(objects.begin(), objects.end(), [&](const SchemaObject &o) {
        return existing.contains(QByteArray::fromStdString(o.name));
    });
    if (complete && !existing.isEmpty())
        return;
    // The write lock is taken before the duplicate check, so no other connection can add a
    // repeated value between the check and the CREATE statements.
    run(db, "BEGIN IMMEDIATE");
    try {
        refuseUnbuildableUniqueIndexes(db, existing, path);
        for (const SchemaObject &object : objects)
            run(db, object.sql.c_str());
        // The application id and schema version are written in the same transaction, so the file
        // claims the new version only if every object was created.
        run(db, QByteArray("PRAGMA application_id = " + QByteArray::number(kApplicationId)).constData());
        run(db, QByteArray("PRAGMA user_version = " + QByteArray::number(schema::kSchemaVersion)).constData());
        run(db, "COMMIT");
    } catch (...) {
        // The ROLLBACK result is ignored so that the original exception is the one rethrown.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

SqliteDatabase::SqliteDatabase(sqlite3 *db, QString path) : Database(std::move(path)), m_db(db) {}

// Transactions are abandoned and cached statements cleared before the close. sqlite3_close_v2
// would otherwise keep the connection alive until every prepared statement is finalized.
SqliteDatabase::~SqliteDatabase()
{
    abandonTransactions();
    m_statements.clear();
    sqlite3_close_v2(m_db);
}

std::unique_ptr<Database> SqliteDatabase::open(const QString &path)
{
    inspectDatabaseFile(path); // refuses a foreign, newer or too old file before anything is written
    // Recorded before opening, because sqlite3_open_v2 creates the file. Only a file this call
    // created is deleted when setup fails.
    const bool existed = QFile::exists(path);

    sqlite3 *db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // The error text is read before sqlite3_close releases the handle. A null handle means
        // SQLite could not allocate one.
        ServiceError error(QStringLiteral("无法打开数据库“%1”：%2 (cannot open the database)")
                               .arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory")),
                           ServiceError::Refused);
        sqlite3_close(db);
        throw error;
    }
    std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(db, path));
    try {
        configure(db);
        // WAL lets readers go on during a write; FULL synchronous syncs the log at each commit.
        database->exec("PRAGMA journal_mode = WAL");
        database->exec("PRAGMA synchronous = FULL");
        database->exec("PRAGMA cell_size_check = ON");
        // On our own file this adds only the tables and indexes that the
        // catalogue gained since the file's version.
        createSchema(db, path);
        installValueGuards(db);
    } catch (...) {
        // The connection is closed first, so the file and its -wal and -shm companions can be
        // removed.
        database.reset();
        if (!existed) {
            for (const char *suffix : {"", "-wal", "-shm"})
                QFile::remove(path + QLatin1String(suffix));
        }
        throw;
    }
    return database;
}

std::unique_ptr<Database> SqliteDatabase::openInMemory()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw ServiceError(QStringLiteral("内存不足。(Out of memory)"), ServiceError::General);
    }
    std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(db, QString()));
    configure(db);
    createSchema(db, QString());
    installValueGuards(db);
    return database;
}

StatementPtr SqliteDatabase::statement(const QString &sql)
{
    // Each call prepares a new SqliteStatement on this connection from the UTF-8 SQL.
    return std::make_unique<SqliteStatement>(*this, sql.toUtf8());
}

void SqliteDatabase::exec(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message);
        throwLastError();
    }
}

int SqliteDatabase::changes() const
{
    return sqlite3_changes(m_db);
}

void SqliteDatabase::beginOutermost() { exec("BEGIN IMMEDIATE"); }
void SqliteDatabase::commitOutermost() { exec("COMMIT"); }
void SqliteDatabase::savepoint(const QByteArray &name) { exec(QByteArray("SAVEPOINT " + name).constData()); }
void SqliteDatabase::releaseSavepoint(const QByteArray &name) { exec(QByteArray("RELEASE " + name).constData()); }
void SqliteDatabase::rollbackToSavepoint(const QByteArray &name)
{
    // ROLLBACK TO leaves the savepoint on the stack, so RELEASE follows in the same exec to remove
    // it.
    exec(QByteArray("ROLLBACK TO " + name + "; RELEASE " + name).constData());
}
void SqliteDatabase::rollbackOutermost() { exec("ROLLBACK"); }
// SQLite rolls the whole transaction back by itself on a disk full or I/O error.
bool SqliteDatabase::transactionAlive() const { return !sqlite3_get_autocommit(m_db); }

void SqliteDatabase::backupTo(const QString &path)
{
    // Written beside the target first, so that a failed backup never leaves a half file in its place.
    const QString partial = path + QLatin1String(".partial");
    QFile::remove(partial);
    sqlite3 *target = nullptr;
    const QByteArray file = QFile::encodeName(partial);
    int rc = sqlite3_open_v2(file.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", m_db, "main");
        if (backup) {
            do {
                // A step of -1 copies all remaining pages at once. BUSY or LOCKED waits 20 ms and
                // retries; any other code ends the loop.
                rc = sqlite3_backup_step(backup, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(20);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            sqlite3_backup_finish(backup);
            // SQLITE_DONE counts as success; any other code goes on to the error branch.
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else {
            rc = sqlite3_extended_errcode(target);
        }
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_close(target) == SQLITE_OK ? SQLITE_OK : SQLITE_IOERR;
    else {
        // The error text is taken before the handle is closed, and the partial file is removed
        // before the throw.
        const QString message = QString::fromUtf8(target ? sqlite3_errmsg(target) : "out of memory");
        sqlite3_close(target);
        QFile::remove(partial);
        throw ServiceError(QStringLiteral("备份失败：%1 (backup failed)").arg(errorText(rc, message)),
                           ServiceError::General);
    }
    // Old -wal and -shm files at the target path are removed so that SQLite does not pair them
    // with the new copy.
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    if (rc != SQLITE_OK || std::rename(file.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        throw ServiceError(QStringLiteral("备份文件“%1”写入失败。(The backup could not be written.)").arg(path),
                           ServiceError::General);
    }
}

void SqliteDatabase::throwLastError(const QString &context) const
{
    throw lastError(m_db, context);
}

SqliteDatabase &sqlite(Database &db)
{
    // The back end is checked before the static_cast, so another back end gets a Refused error
    // rather than a wrong cast.
    if (db.backend() != Backend::Sqlite)
        throw ServiceError(QStringLiteral("此操作只适用于 SQLite 数据库文件。(This works on an SQLite database file only.)"),
                           ServiceError::Refused);
    return static_cast<SqliteDatabase &>(db);
}

sqlite3 *sqliteHandle(Database &db)
{
    return sqlite(db).handle();
}

} // namespace jxc::store
