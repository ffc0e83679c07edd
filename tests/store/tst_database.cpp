// Database files: creation, reopening, refusal of files that are not ours,
// transactions with their hooks, error texts and backups.
#include "StoreTestSupport.h"

#include "server/store/FileIdentity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using jxc::ServiceError;
using jxc::store::Database;
using namespace storetest;

namespace {

// Gives the SHA-256 of the file's bytes, or an empty array if it cannot be read. It is used to
// prove a refused file was left unchanged.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Makes a plain SQLite file with the given identity and one table.
void makeSqliteFile(const QString &path, int applicationId, int version)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // The table is created first so the file has tables, then the application_id and user_version
    // header fields receive the identity under test.
    const QByteArray sql = "CREATE TABLE notes(x TEXT); INSERT INTO notes VALUES ('kept');"
                           "PRAGMA application_id = " + QByteArray::number(applicationId) + ";"
                           "PRAGMA user_version = " + QByteArray::number(version) + ";";
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

int tableCount(Database &db)
{
    // Counts the tables listed in sqlite_schema.
    return value(db, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table'")).toInt();
}

// Counts catalogue tables that have at least one stored column; break counts each table once
// however many columns it stores.
int storedTableCount()
{
    int n = 0;
    for (const auto &t : jxc::schema::Catalogue::instance().tables())
        for (const auto &c : t.columns)
            if (c.isStored()) {
                ++n;
                break;
            }
    return n;
}

} // namespace

// Tests for opening and creating store files, refusing files that belong to something else,
// transactions with their hooks, error messages and backups.
class DatabaseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createsEveryStoredColumn();
    void reopensItsOwnFile();
    void refusesFilesThatAreNotOurs_data();
    void refusesFilesThatAreNotOurs();
    void usesWriteAheadLog();
    void mapsErrorsToClientTexts_data();
    void mapsErrorsToClientTexts();
    void requiredColumnsRefuseNull();
    void keysRefuseDuplicates();
    void nestedRollbackKeepsOuterWork();
    void throwingCommitHookRollsBack();
    void commitHookMayWrite();
    void backupOpensAsDatabase();
    void secondWriterWaitsForTheFirst();
};

void DatabaseTest::createsEveryStoredColumn()
{
    // An in-memory database starts out holding the catalogue's tables.
    auto db = Database::openInMemory();
    for (const auto &table : jxc::schema::Catalogue::instance().tables()) {
        QStringList stored;
        for (const auto &c : table.columns)
            if (c.isStored())
                stored << QLatin1String(c.name);
        QStringList actual;
        for (const auto &row : run(*db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {QLatin1String(table.name)}))
            actual << row[0].toString();
        QCOMPARE(actual, stored);
    }
}

void DatabaseTest::reopensItsOwnFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.jxc"));
    {
        auto db = Database::open(path);
        // A new file holds exactly one table per catalogue table with stored columns.
        QCOMPARE(tableCount(*db), storedTableCount());
        // A table outside the catalogue that survives the reopen shows the file is reused, not
        // rebuilt.
        run(*db, QStringLiteral("CREATE TABLE probe(x)"));
        run(*db, QStringLiteral("INSERT INTO probe VALUES ('还在')"));
    }
    auto db = Database::open(path);
    QCOMPARE(value(*db, QStringLiteral("SELECT x FROM probe")).toString(), QStringLiteral("还在"));
    // Both identity stamps are written when the file is created.
    QCOMPARE(value(*db, QStringLiteral("PRAGMA application_id")).toInt(), jxc::store::kApplicationId);
    QCOMPARE(value(*db, QStringLiteral("PRAGMA user_version")).toInt(), jxc::schema::kSchemaVersion);
}

void DatabaseTest::refusesFilesThatAreNotOurs_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("newer schema version") << QByteArray("newer");
    QTest::newRow("other application's SQLite file") << QByteArray("foreign");
    QTest::newRow("SQLite file without identity but with tables") << QByteArray("anonymous");
    QTest::newRow("not an SQLite file") << QByteArray("text");
}

void DatabaseTest::refusesFilesThatAreNotOurs()
{
    QFETCH(QByteArray, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.db"));
    // Builds a file of the chosen kind: the right identity with a schema version one too high, a
    // different application id, zero identity with a table, or plain text that is not SQLite.
    if (kind == "newer")
        makeSqliteFile(path, jxc::store::kApplicationId, jxc::schema::kSchemaVersion + 1);
    else if (kind == "foreign")
        makeSqliteFile(path, 0x12345678, 1);
    else if (kind == "anonymous")
        makeSqliteFile(path, 0, 0);
    else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("这不是数据库\n").repeated(40));
    }
    // Both the hash and the directory listing are taken beforehand, so a refusal that wrote to the
    // file or left a side file such as a WAL would fail the test.
    const QByteArray before = fileHash(path);
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);
    try {
        Database::open(path);
        QFAIL("the file was opened");
    } catch (const ServiceError &e) {
        QCOMPARE(e.kind(), ServiceError::Refused);
        // The message must name the file's path and contain the expected wording saying nothing
        // was changed.
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("未做任何改动")), qPrintable(e.message()));
        if (kind == "newer")
            QVERIFY(e.message().contains(QStringLiteral("newer")));
    }
    QCOMPARE(fileHash(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), filesBefore);
}

void DatabaseTest::usesWriteAheadLog()
{
    QTemporaryDir dir;
    auto db = Database::open(dir.filePath(QStringLiteral("wal.jxc")));
    // A file opened from disk is in WAL journal mode with trusted_schema off.
    QCOMPARE(value(*db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QCOMPARE(value(*db, QStringLiteral("PRAGMA trusted_schema")).toInt(), 0);
}

void DatabaseTest::mapsErrorsToClientTexts_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    QTest::newRow("duplicate unique value") << "INSERT INTO t (k, r) VALUES ('A', 1)" << "Key violation";
    // Column k uses the JET collation, under which 'a' matches the existing 'A', so the UNIQUE
    // constraint rejects it.
    QTest::newRow("duplicate in other case") << "INSERT INTO t (k, r) VALUES ('a', 1)" << "Key violation";
    QTest::newRow("duplicate primary key") << "INSERT INTO p (id) VALUES (1)" << "Key violation";
    QTest::newRow("missing required value") << "INSERT INTO t (k, r) VALUES ('B', NULL)" << "Field value required";
    // Clearing a NOT NULL column through an UPDATE maps to the same text as inserting a NULL into
    // it.
    QTest::newRow("required value cleared") << "UPDATE t SET r = NULL" << "Field value required";
}

void DatabaseTest::mapsErrorsToClientTexts()
{
    QFETCH(QString, statement);
    QFETCH(QString, message);
    auto db = Database::openInMemory();
    // TEMP tables keep these constraint tests out of the catalogue's tables.
    run(*db, QStringLiteral("CREATE TEMP TABLE t (k TEXT COLLATE JET UNIQUE, r INTEGER NOT NULL)"));
    run(*db, QStringLiteral("CREATE TEMP TABLE p (id INTEGER PRIMARY KEY)"));
    run(*db, QStringLiteral("INSERT INTO t VALUES ('A', 1)"));
    run(*db, QStringLiteral("INSERT INTO p VALUES (1)"));
    try {
        run(*db, statement);
        QFAIL("the statement ran");
    } catch (const ServiceError &e) {
        // The raw SQLite error must be replaced by exactly this client text.
        QCOMPARE(e.message(), message);
    }
}

void DatabaseTest::requiredColumnsRefuseNull()
{
    int checked = 0;
    for (const auto &table : jxc::schema::Catalogue::instance().tables()) {
        for (const auto &c : table.columns) {
            // YesNo columns, non-stored columns and optional columns are left out of the check.
            if (!c.required || !c.isStored() || c.type == jxc::schema::Type::YesNo)
                continue;
            // A new database for each column keeps earlier rows from causing a key violation
            // instead.
            auto db = Database::openInMemory();
            try {
                // The explicit null counts as given, so insertRow does not replace it with a
                // sample value.
                insertRow(*db, table, {{QLatin1String(c.name), QVariant()}});
                QFAIL(qPrintable(QStringLiteral("%1.%2 took Null").arg(table.name, c.name)));
            } catch (const ServiceError &e) {
                QCOMPARE(e.message(), QStringLiteral("Field value required"));
            }
            ++checked;
        }
    }
    if (checked == 0)
        QSKIP("no required column in the catalogue yet");
}

void DatabaseTest::keysRefuseDuplicates()
{
    // One database is shared, but each table receives only its own two rows.
    auto db = Database::openInMemory();
    int checked = 0;
    for (const auto &table : jxc::schema::Catalogue::instance().tables()) {
        if (table.key.empty())
            continue;
        // Both inserts use seed 7, so every key column gets the same sample values and the second
        // insert repeats the key.
        insertRow(*db, table, {}, 7);
        try {
            insertRow(*db, table, {}, 7);
            QFAIL(qPrintable(QStringLiteral("%1 took a duplicate key").arg(table.name)));
        } catch (const ServiceError &e) {
            QCOMPARE(e.message(), QStringLiteral("Key violation"));
        }
        ++checked;
    }
    if (checked == 0)
        QSKIP("no keyed table in the catalogue yet");
}

// Transactions nest: an inner one that goes out of scope without commit undoes only its own
// insert, and a committed inner one keeps its work inside the outer transaction.
void DatabaseTest::nestedRollbackKeepsOuterWork()
{
    auto db = Database::openInMemory();
    run(*db, QStringLiteral("CREATE TEMP TABLE t (x)"));
    {
        jxc::store::Transaction outer(*db);
        run(*db, QStringLiteral("INSERT INTO t VALUES (1)"));
        {
            jxc::store::Transaction inner(*db);
            run(*db, QStringLiteral("INSERT INTO t VALUES (2)"));
            QCOMPARE(db->transactionDepth(), 2);
        } // rolled back
        QCOMPARE(db->transactionDepth(), 1);
        {
            jxc::store::Transaction inner(*db);
            run(*db, QStringLiteral("INSERT INTO t VALUES (3)"));
            inner.commit();
        }
        outer.commit();
    }
    QCOMPARE(db->transactionDepth(), 0);
    // The ORDER BY in the subquery fixes the order group_concat sees, so the result is exactly
    // "1,3".
    QCOMPARE(value(*db, QStringLiteral("SELECT group_concat(x) FROM (SELECT x FROM t ORDER BY x)")).toString(),
             QStringLiteral("1,3"));
}

void DatabaseTest::throwingCommitHookRollsBack()
{
    auto db = Database::openInMemory();
    run(*db, QStringLiteral("CREATE TABLE t (x)"));
    int rollbacks = 0;
    bool refuse = true;
    // The hook throws only while refuse is true, so the same hook can block one commit and allow
    // the next.
    db->addCommitHook([&](Database &) {
        if (refuse)
            throw ServiceError(QStringLiteral("库存不足"));
    });
    db->addRollbackHook([&](Database &) { ++rollbacks; });
    jxc::store::Transaction tx(*db);
    run(*db, QStringLiteral("INSERT INTO t VALUES (1)"));
    // A commit refused by its hook rolls back: the rollback hook runs once, the depth returns to 0
    // and the inserted row is gone.
    QVERIFY_THROWS_EXCEPTION(ServiceError, tx.commit());
    QCOMPARE(rollbacks, 1);
    QCOMPARE(db->transactionDepth(), 0);
    QCOMPARE(value(*db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    refuse = false;
    // The hooks stay registered after the refused commit. This commit succeeds, and the rollback
    // count stays at 1.
    db->begin();
    run(*db, QStringLiteral("INSERT INTO t VALUES (2)"));
    db->commit();
    QCOMPARE(value(*db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    QCOMPARE(rollbacks, 1);
}

void DatabaseTest::commitHookMayWrite()
{
    auto db = Database::openInMemory();
    run(*db, QStringLiteral("CREATE TABLE t (x)"));
    run(*db, QStringLiteral("CREATE TABLE total (n)"));
    // The hook opens a nested transaction and writes from inside it. The count of 2 shows it sees
    // the rows from the transaction being committed.
    db->addCommitHook([](Database &d) {
        jxc::store::Transaction nested(d);
        run(d, QStringLiteral("INSERT INTO total SELECT count(*) FROM t"));
        nested.commit();
    });
    jxc::store::Transaction tx(*db);
    run(*db, QStringLiteral("INSERT INTO t VALUES (1), (2)"));
    tx.commit();
    QCOMPARE(value(*db, QStringLiteral("SELECT n FROM total")).toInt(), 2);
}

void DatabaseTest::backupOpensAsDatabase()
{
    QTemporaryDir dir;
    auto db = Database::open(dir.filePath(QStringLiteral("live.jxc")));
    run(*db, QStringLiteral("CREATE TABLE probe(x)"));
    run(*db, QStringLiteral("INSERT INTO probe VALUES ('备份')"));
    const QString copy = dir.filePath(QStringLiteral("copy.jxc"));
    // The second backup goes to the same path, so backupTo must replace an existing copy.
    db->backupTo(copy);
    db->backupTo(copy); // replacing an earlier copy
    // The copy passes the identity checks on open, keeps the data and has a clean integrity check.
    auto restored = Database::open(copy);
    QCOMPARE(value(*restored, QStringLiteral("SELECT x FROM probe")).toString(), QStringLiteral("备份"));
    QCOMPARE(value(*restored, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // No intermediate ".partial" file is left beside the copy.
    QVERIFY(!QFile::exists(copy + QStringLiteral(".partial")));
}

void DatabaseTest::secondWriterWaitsForTheFirst()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.jxc"));
    auto first = Database::open(path);
    // Two connections share one file. The first holds a write transaction while the second writes
    // from a thread.
    auto second = Database::open(path);
    run(*first, QStringLiteral("CREATE TABLE t (x)"));
    first->begin();
    run(*first, QStringLiteral("INSERT INTO t VALUES (1)"));
    QString failure;
    QThread *writer = QThread::create([&] {
        try {
            jxc::store::Transaction tx(*second); // waits for the first writer's lock
            run(*second, QStringLiteral("INSERT INTO t VALUES (2)"));
            tx.commit();
        } catch (const ServiceError &e) {
            failure = e.message();
        }
    });
    writer->start();
    // The pause gives the thread time to reach the lock; the test does not prove the thread is
    // already waiting.
    QThread::msleep(200); // the second writer is now waiting on the lock
    first->commit();
    // The writer gets up to twice the busy timeout to finish. Because the thread has been joined,
    // it is safe to read failure afterwards.
    QVERIFY(writer->wait(2 * jxc::store::SqliteDatabase::kBusyTimeoutMs));
    delete writer;
    // An empty failure means the second writer waited and committed instead of failing as busy, so
    // both rows end up in the table.
    QCOMPARE(failure, QString());
    QCOMPARE(value(*first, QStringLiteral("SELECT group_concat(x) FROM (SELECT x FROM t ORDER BY x)")).toString(),
             QStringLiteral("1,2"));
}

QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
