// The PostgreSQL database: the schema on first use and its refusals, the storage
// rules the SQLite file keeps (yes/no, document dates, IDs, text without letter
// case and in pinyin order), transactions that nest, packets read through a cursor
// while others write, and a backup restored. Runs on the throwaway cluster only.
#include "TestDatabases.h"
#include "TextOrderCases.h"

#include "server/store/PgConnection.h"
#include "server/store/PgDatabase.h"
#include "server/store/PgSchema.h"
#include "server/store/PgTools.h"

#include <QTemporaryDir>
#include <QtTest>

#include <libpq-fe.h>

using jxc::ServiceError;
using jxc::store::Database;
using jxc::store::PgDatabase;

namespace {

// Binds values to the positions 1 to n and returns every row as a list of its column values.
QList<QVariantList> rows(Database &db, const QString &sql, const QVariantList &values = {})
{
    jxc::store::StatementPtr st = db.statement(sql);
    for (int i = 0; i < values.size(); ++i)
        st->bind(i + 1, values[i]);
    QList<QVariantList> out;
    while (st->next()) {
        QVariantList row;
        for (int c = 0; c < st->columnCount(); ++c)
            row << st->value(c);
        out << row;
    }
    return out;
}

// A missing row and a Null first column both give a null QVariant.
QVariant value(Database &db, const QString &sql, const QVariantList &values = {})
{
    const auto r = rows(db, sql, values);
    return r.isEmpty() ? QVariant() : r[0][0];
}

int run(Database &db, const QString &sql, const QVariantList &values = {})
{
    jxc::store::StatementPtr st = db.statement(sql);
    for (int i = 0; i < values.size(); ++i)
        st->bind(i + 1, values[i]);
    return st->run();
}

// What a refused open says, or empty when the database opened.
QString refusalOf(const QString &uri)
{
    try {
        // The opened database is discarded at once; only the refusal matters.
        Database::open(uri);
        return {};
    } catch (const ServiceError &e) {
        return e.message();
    }
}

// Counts tables in the current schema over a bare PgConnection, without Database::open. The count
// comes back as the text libpq returns.
QString tableCount(const QString &uri)
{
    jxc::store::PgConnection conn(uri);
    jxc::store::PgResult r = conn.exec("SELECT count(*) FROM pg_tables WHERE schemaname = current_schema()");
    return QString::fromLatin1(PQgetvalue(r.get(), 0, 0));
}

} // namespace

class PostgresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void emptyDatabaseGetsTheSchemaOnce();
    void refusals_data();
    void refusals();
    void storedValues_data();
    void storedValues();
    void rowWithoutIdIsNumbered();
    void textOrder_data();
    void textOrder();
    void keysIgnoreLetterCase();
    void nestedTransactions();
    void failedCommitHookRollsBackEverything();
    void cursorPacketsWhileOthersWrite();
    void backupRestores();
    void restoreRefusesWhatIsNoArchive();
};

// Every slot is skipped unless testdb reports a PostgreSQL cluster.
void PostgresTest::initTestCase()
{
    if (!jxc::testdb::onPostgres())
        QSKIP("no PostgreSQL cluster in this run");
}

// The first session creates the schema and writes a row, then closes at the end of its scope. The
// second open must add no tables and must still find the row.
void PostgresTest::emptyDatabaseGetsTheSchemaOnce()
{
    const QString uri = jxc::testdb::emptyDatabaseLocation({});
    {
        auto db = Database::open(uri);
        QCOMPARE(db->backend(), jxc::store::Backend::Postgres);
        run(*db, QStringLiteral("INSERT INTO DQ (ID, MC) VALUES (1, '华北')"));
    }
    const QString tables = tableCount(uri);
    auto again = Database::open(uri);
    QCOMPARE(tableCount(uri), tables);
    QCOMPARE(value(*again, QStringLiteral("SELECT MC FROM DQ WHERE ID = 1")).toString(), QStringLiteral("华北"));
}

void PostgresTest::refusals_data()
{
    QTest::addColumn<QString>("setup");   // SQL run on a new empty database first
    QTest::addColumn<QString>("suffix");  // appended to its URI
    QTest::addColumn<QString>("message"); // part of what the refusal says
    QTest::newRow("another program's tables") << "CREATE TABLE orders (id integer)" << "" << "已有别的表";
    QTest::newRow("identity of another program") << "CREATE TABLE jxc_identity (application text, version integer); "
                                                     "INSERT INTO jxc_identity VALUES ('OTHER', 1)"
                                              << "" << "不是本系统的数据库";
    QTest::newRow("newer schema") << "CREATE TABLE jxc_identity (application text, version integer); "
                                     "INSERT INTO jxc_identity VALUES ('JXC', 9999)"
                              << "" << "较新版本";
    QTest::newRow("password in the query") << "" << "&password=secret" << "口令";
}

// setup runs over a bare connection, so the database holds these tables without the schema. An
// unchanged table count afterwards shows the refused open created nothing.
void PostgresTest::refusals()
{
    QFETCH(QString, setup);
    QFETCH(QString, suffix);
    QFETCH(QString, message);
    const QString uri = jxc::testdb::emptyDatabaseLocation({});
    if (!setup.isEmpty()) {
        jxc::store::PgConnection conn(uri);
        conn.exec(setup.toUtf8());
    }
    const QString before = tableCount(uri);
    const QString refusal = refusalOf(uri + suffix);
    QVERIFY2(refusal.contains(message), qPrintable(refusal));
    QVERIFY2(!refusal.contains(QLatin1String("secret")), qPrintable(refusal));
    QCOMPARE(tableCount(uri), before); // left as it was
}

void PostgresTest::storedValues_data()
{
    QTest::addColumn<QString>("column"); // of GYS (ZT yes/no) or XSKDZB (RQ a document date)
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("stored");
    // The yes/no column stores any non-zero value as 1 and Null as 0.
    QTest::newRow("yes/no Jet true -1") << "GYS.ZT" << QVariant(qint64(-1)) << QVariant(qint64(1));
    QTest::newRow("yes/no 7") << "GYS.ZT" << QVariant(qint64(7)) << QVariant(qint64(1));
    QTest::newRow("yes/no 0") << "GYS.ZT" << QVariant(qint64(0)) << QVariant(qint64(0));
    QTest::newRow("yes/no Null is No") << "GYS.ZT" << QVariant() << QVariant(qint64(0));
    // The date column keeps only the whole day: 45382.75 and 45382.9999 become 45382.0, and 0.25
    // becomes 0.0. An integer comes back as a double.
    QTest::newRow("afternoon of 2024-03-31") << "XSKDZB.RQ" << QVariant(45382.75) << QVariant(45382.0);
    QTest::newRow("just before midnight") << "XSKDZB.RQ" << QVariant(45382.9999) << QVariant(45382.0);
    QTest::newRow("integer date") << "XSKDZB.RQ" << QVariant(qint64(45382)) << QVariant(45382.0);
    QTest::newRow("1899-12-30 is 0") << "XSKDZB.RQ" << QVariant(0.25) << QVariant(0.0);
    QTest::newRow("before 1899-12-30") << "XSKDZB.RQ" << QVariant(-1.0) << QVariant(-1.0);
    QTest::newRow("Null date stays Null") << "XSKDZB.RQ" << QVariant() << QVariant();
}

void PostgresTest::storedValues()
{
    QFETCH(QString, column);
    QFETCH(QVariant, written);
    QFETCH(QVariant, stored);
    // "GYS.ZT" splits into table GYS and column ZT.
    const QString table = column.section(QLatin1Char('.'), 0, 0), name = column.section(QLatin1Char('.'), 1);
    // A fresh database for each row keeps ID 1 free.
    auto db = jxc::testdb::openNewDatabase();
    // Written by an insert ...
    run(*db, QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (1, ?)").arg(table, name), {written});
    const QString read = QStringLiteral("SELECT %1 FROM %2 WHERE ID = 1").arg(name, table);
    QCOMPARE(value(*db, read), stored);
    // ... and by an update.
    run(*db, QStringLiteral("UPDATE %1 SET %2 = Null").arg(table, name));
    run(*db, QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, name), {written});
    QCOMPARE(value(*db, read), stored);
}

// An insert without an ID gets 1 in the empty table. After an explicit ID 5, the next one gets 6,
// one above the highest ID, not 2.
void PostgresTest::rowWithoutIdIsNumbered()
{
    auto db = jxc::testdb::openNewDatabase();
    run(*db, QStringLiteral("INSERT INTO AppUser (uCode, uName) VALUES ('SYS', '管理员')"));
    QCOMPARE(value(*db, QStringLiteral("SELECT ID FROM AppUser WHERE uCode = 'SYS'")), QVariant(qint64(1)));
    run(*db, QStringLiteral("INSERT INTO AppUser (ID, uCode) VALUES (5, 'A')"));
    run(*db, QStringLiteral("INSERT INTO AppUser (uCode) VALUES ('B')"));
    QCOMPARE(value(*db, QStringLiteral("SELECT ID FROM AppUser WHERE uCode = 'B'")), QVariant(qint64(6)));
}

void PostgresTest::textOrder_data()
{
    storetest::addTextOrderRows();
    // NULLS FIRST keeps Null and empty text apart: Null sorts first, then "", then "a".
    QTest::newRow("Null before empty") << QStringList{"a", "", QString()} << QStringList{QString(), "", "a"};
}

void PostgresTest::textOrder()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, expected);
    auto db = jxc::testdb::openNewDatabase();
    int id = 0;
    // A null QString is written as SQL Null, and any other word as text.
    for (const QString &w : words)
        run(*db, QStringLiteral("INSERT INTO DQ (ID, MC) VALUES (?, ?)"),
            {qint64(++id), w.isNull() ? QVariant() : QVariant(w)});
    QStringList sorted;
    for (const auto &row : rows(*db, QStringLiteral("SELECT MC FROM DQ ORDER BY MC NULLS FIRST")))
        sorted << (row[0].isNull() ? QString() : row[0].toString());
    QCOMPARE(sorted, expected);
}

// uCode matches regardless of case. Looking up 'sys' finds 'SYS', and inserting 'Sys' raises
// ServiceError and leaves one row.
void PostgresTest::keysIgnoreLetterCase()
{
    auto db = jxc::testdb::openNewDatabase();
    run(*db, QStringLiteral("INSERT INTO AppUser (ID, uCode, uName) VALUES (1, 'SYS', '管理员')"));
    QCOMPARE(value(*db, QStringLiteral("SELECT uName FROM AppUser WHERE uCode = 'sys'")).toString(),
             QStringLiteral("管理员"));
    QVERIFY_THROWS_EXCEPTION(ServiceError, run(*db, QStringLiteral("INSERT INTO AppUser (ID, uCode) VALUES (2, 'Sys')")));
    QCOMPARE(value(*db, QStringLiteral("SELECT count(*) FROM AppUser")), QVariant(qint64(1)));
}

// On PostgreSQL a failed statement spoils the whole transaction unless it runs under a savepoint.
// Here the duplicate key must undo only the inner level, which is left uncommitted, so ID 2 goes
// while 1 and 3 stay.
void PostgresTest::nestedTransactions()
{
    auto db = jxc::testdb::openNewDatabase();
    jxc::store::Transaction outer(*db);
    run(*db, QStringLiteral("INSERT INTO DQ (ID, MC) VALUES (1, 'kept')"));
    {
        jxc::store::Transaction inner(*db);
        run(*db, QStringLiteral("INSERT INTO DQ (ID, MC) VALUES (2, 'undone')"));
        // A failing statement spoils only the inner transaction.
        QVERIFY_THROWS_EXCEPTION(ServiceError, run(*db, QStringLiteral("INSERT INTO DQ (ID, MC) VALUES (1, 'twice')")));
    }
    run(*db, QStringLiteral("INSERT INTO DQ (ID, MC) VALUES (3, 'after')"));
    outer.commit();
    QCOMPARE(db->transactionDepth(), 0);
    QCOMPARE(rows(*db, QStringLiteral("SELECT ID FROM DQ ORDER BY ID")),
             (QList<QVariantList>{{qint64(1)}, {qint64(3)}}));
}

// The hook runs inside commit and writes its own row. When it throws, both the transaction's row
// and the hook's row are undone, giving count 0. The hook stays registered, so the second commit
// keeps row 1 and the hook's row 100, giving 2.
void PostgresTest::failedCommitHookRollsBackEverything()
{
    auto db = jxc::testdb::openNewDatabase();
    bool fail = true;
    db->addCommitHook([&fail](Database &d) {
        d.exec("INSERT INTO DQ (ID, MC) VALUES (100, 'by the hook')");
        if (fail)
            throw ServiceError(QStringLiteral("refused by the hook"));
    });
    {
        jxc::store::Transaction t(*db);
        run(*db, QStringLiteral("INSERT INTO DQ (ID, MC) VALUES (1, 'a')"));
        QVERIFY_THROWS_EXCEPTION(ServiceError, t.commit());
    }
    QCOMPARE(value(*db, QStringLiteral("SELECT count(*) FROM DQ")), QVariant(qint64(0)));
    fail = false;
    jxc::store::Transaction t(*db);
    run(*db, QStringLiteral("INSERT INTO DQ (ID, MC) VALUES (1, 'a')"));
    t.commit();
    QCOMPARE(value(*db, QStringLiteral("SELECT count(*) FROM DQ")), QVariant(qint64(2)));
}

// 120 rows are read 50 at a time while this session inserts and the other session deletes between
// packets. The cursor still yields 50, 50, 20 ending at ID 120, the rows as they were when it
// opened. The table ends at 120 + 2 inserts (IDs 1001 and 1002) - 1 delete = 121.
void PostgresTest::cursorPacketsWhileOthersWrite()
{
    const QString uri = jxc::testdb::newDatabaseLocation({});
    auto db = Database::open(uri);
    db->exec("INSERT INTO DQ (ID, MC) SELECT g, 'r' || g FROM generate_series(1, 120) g");
    // The cast holds only because initTestCase skipped unless the run is on PostgreSQL. openCursor
    // belongs to PgDatabase.
    auto &pg = static_cast<PgDatabase &>(*db);
    auto cursor = pg.openCursor("SELECT ID FROM DQ ORDER BY ID");
    auto other = Database::open(uri);
    QList<int> packets;
    int last = 0;
    for (;;) {
        jxc::store::PgResult r = cursor->fetch(50);
        const int n = PQntuples(r.get());
        packets << n;
        // An empty packet leaves last unchanged.
        if (n)
            last = std::atoi(PQgetvalue(r.get(), n - 1, 0));
        // A packet shorter than 50 is the last one.
        if (n < 50)
            break;
        // Writes of this and another session commit between packets; the list reads
        // the rows as they were when it opened.
        run(*db, QStringLiteral("INSERT INTO DQ (ID, MC) VALUES (?, 'new')"), {qint64(1000 + packets.size())});
        jxc::store::Transaction t(*other);
        run(*other, QStringLiteral("DELETE FROM DQ WHERE ID = 120"));
        t.commit();
    }
    QCOMPARE(packets, (QList<int>{50, 50, 20}));
    QCOMPARE(last, 120);
    QCOMPARE(value(*other, QStringLiteral("SELECT count(*) FROM DQ")), QVariant(qint64(121)));
}

// The session takes a backup with two rows, then deletes one, renames the other, and closes before
// the restore. The restore must bring back both original rows.
void PostgresTest::backupRestores()
{
    QTemporaryDir dir;
    const QString uri = jxc::testdb::newDatabaseLocation({});
    const QString archive = dir.filePath(QStringLiteral("books.backup"));
    {
        auto db = Database::open(uri);
        run(*db, QStringLiteral("INSERT INTO DQ (ID, MC) VALUES (1, '华北'), (2, '华南')"));
        db->backupTo(archive);
        run(*db, QStringLiteral("DELETE FROM DQ WHERE ID = 1"));
        run(*db, QStringLiteral("UPDATE DQ SET MC = 'changed'"));
    }
    jxc::store::restoreDatabase(uri, archive);
    auto db = Database::open(uri);
    QCOMPARE(rows(*db, QStringLiteral("SELECT ID, MC FROM DQ ORDER BY ID")),
             (QList<QVariantList>{{qint64(1), QStringLiteral("华北")}, {qint64(2), QStringLiteral("华南")}}));
    // The restored database keeps its rules: keys still ignore letter case.
    run(*db, QStringLiteral("INSERT INTO AppUser (ID, uCode) VALUES (1, 'SYS')"));
    QVERIFY_THROWS_EXCEPTION(ServiceError, run(*db, QStringLiteral("INSERT INTO AppUser (ID, uCode) VALUES (2, 'sys')")));
}

// A file holding a plain SQL statement and a path that does not exist must both be refused. The
// earlier row must survive, which shows the DROP TABLE in that file never ran.
void PostgresTest::restoreRefusesWhatIsNoArchive()
{
    QTemporaryDir dir;
    const QString uri = jxc::testdb::newDatabaseLocation({});
    {
        auto db = Database::open(uri);
        run(*db, QStringLiteral("INSERT INTO DQ (ID, MC) VALUES (1, '华北')"));
    }
    const QString bogus = dir.filePath(QStringLiteral("not-a-backup"));
    QFile f(bogus);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("DROP TABLE dq;\n");
    f.close();
    QVERIFY_THROWS_EXCEPTION(ServiceError, jxc::store::restoreDatabase(uri, bogus));
    QVERIFY_THROWS_EXCEPTION(ServiceError, jxc::store::restoreDatabase(uri, dir.filePath(QStringLiteral("missing"))));
    auto db = Database::open(uri);
    QCOMPARE(value(*db, QStringLiteral("SELECT MC FROM DQ WHERE ID = 1")).toString(), QStringLiteral("华北"));
}

QTEST_GUILESS_MAIN(PostgresTest)
#include "tst_postgres.moc"
