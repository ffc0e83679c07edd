// Providers through both transports: packets, SetFilter, execute and apply updates.

#include "ServerFixture.h"
#include "TestDatabases.h"

#include "server/net/SqlValues.h"
#include "server/store/Database.h"

#include <QFile>

#include <QTest>
#include <atomic>
#include <thread>

using namespace jxc;

// Tests the server's data providers over the "local" and "tcp" transports. Each test builds a
// ServerFixture, seeds tables with SQL through server.exec, connects as administrator and drives
// the client's open, fetch, fetchInto, setFilter, execute and applyUpdates calls. It then checks
// the outcome in the database through server.value. The helpers in the anonymous namespace build
// ChangeLog and RowChange values for applyUpdates, and RecordingSink rebuilds rows from what
// fetchInto hands it so they can be compared with fetch. These two macros let ServerObject and
// RowChange serve as QTest data-table columns.
Q_DECLARE_METATYPE(jxc::ServerObject)
Q_DECLARE_METATYPE(jxc::RowChange)

namespace {

// The recursive CTE counts i from 1 up to the %1 argument and inserts one DQ row per value, with
// ID i and MC built by appending i; for example, arg(3) inserts IDs 1, 2 and 3.
const QString kSeedDistricts =
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                   "INSERT INTO DQ (ID, MC) SELECT i, '地区' || i FROM n");

// Bundles a provider name, the field list that every row's values follow by position, and the row
// changes into one ChangeLog for applyUpdates.
ChangeLog log(const QString &provider, const QStringList &fields, QList<RowChange> rows)
{
    return ChangeLog{provider, fields, std::move(rows)};
}

RowChange insert(Row values)
{
    // An insert carries only new values and leaves the original row empty.
    return {RowChange::Insert, std::move(values), {}};
}

// The original comes first in the arguments but second in the RowChange, after the new values.
RowChange modify(Row original, Row values)
{
    return {RowChange::Modify, std::move(values), std::move(original)};
}

// A delete carries only the original row that locates the record, with no new values.
RowChange remove(Row original)
{
    return {RowChange::Delete, {}, std::move(original)};
}

QDateTime day(int y, int m, int d)
{
    // Midnight UTC, matching how RecordingSink turns wire milliseconds back into UTC date-times,
    // so QCOMPARE sees equal values.
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC);
}

// Rows rebuilt from what a sink is handed, by the wire conventions.
class RecordingSink : public RowSink {
public:
    // One completed Row per endRow call, in arrival order.
    QList<Row> rows;
    void addNull() override { m_row << QVariant(); }
    void addInteger(qint64 v) override { m_row << v; }
    void addDouble(double v) override { m_row << v; }
    void addBoolean(bool v) override { m_row << v; }
    // Date-times arrive as milliseconds since the epoch and are rebuilt in UTC, the same zone
    // fetch is compared against.
    void addDateTime(qint64 msecs) override { m_row << QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC); }
    void addText(QUtf8StringView utf8) override { m_row << QString::fromUtf8(utf8); }
    void addText(const QString &text) override { m_row << text; }
    void addValue(const QVariant &v) override { m_row << v; }
    // std::exchange moves the finished row out and leaves m_row empty, so values of the next row
    // do not pile onto this one.
    void endRow() override { rows << std::exchange(m_row, {}); }

private:
    // Collects the values of the row in progress until endRow.
    Row m_row;
};

} // namespace

// Each test whose _data slot calls addTransportRows gets its transport column from that call;
// applyDeletionsFirst has no data slot and pins the "local" transport itself.
class TestProviders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void packets_data();
    void packets();
    void fetchIntoGivesTheSameValues_data() { addTransportRows(); }
    void fetchIntoGivesTheSameValues();
    void filter_data();
    void filter();
    void filterKeepsOrder_data() { addTransportRows(); }
    void filterKeepsOrder();
    void badFilterRefused_data() { addTransportRows(); }
    void badFilterRefused();
    void execute_data() { addTransportRows(); }
    void execute();
    void applyWrites_data() { addTransportRows(); }
    void applyWrites();
    void applyFailingRowWritesNothing_data();
    void applyFailingRowWritesNothing();
    void applyDeletionsFirst();
    void applyHeaderAndLines_data() { addTransportRows(); }
    void applyHeaderAndLines();
    void cursorOutlivesWrites_data() { addTransportRows(); }
    void cursorOutlivesWrites();
    void concurrentWriters_data() { addTransportRows(); }
    void concurrentWriters();
    void maintenance_data() { addTransportRows(); }
    void maintenance();
    void pickers_data();
    void pickers();
    void unknownProviderRefused_data() { addTransportRows(); }
    void unknownProviderRefused();
};

// Each case gives the total rows seeded and the expected size of the first packet that open
// returns with a packet argument of 0; the empty-table case expects a first packet of 0 rows.
void TestProviders::packets_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("firstPacket");
    const QString stock = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12) "
        "INSERT INTO HPKC (CKID, HPID, QCS) SELECT 1, i, 0 FROM n");
    for (const char *t : {"local", "tcp"}) {
        const QString transport = QString::fromLatin1(t);
        QTest::addRow("%s: 120 districts in packets of 50", t) << transport << "pDq" << kSeedDistricts.arg(120) << 120 << 50;
        QTest::addRow("%s: 50 districts, one packet", t) << transport << "pDq" << kSeedDistricts.arg(50) << 50 << 50;
        QTest::addRow("%s: stock in packets of 5", t) << transport << "pHpkc" << stock << 12 << 5;
        QTest::addRow("%s: empty table", t) << transport << "pDq" << QString() << 0 << 0;
    }
}

// With 120 rows and a first packet of 50, more is true, the cursor must be nonzero and a fetch of
// 3 returns min(3, 70) = 3 rows. With exactly 50 rows the one packet already reports eof and no
// cursor is kept.
void TestProviders::packets()
{
    QFETCH(QString, transport);
    QFETCH(QString, provider);
    QFETCH(QString, seed);
    QFETCH(int, rows);
    QFETCH(int, firstPacket);
    ServerFixture server(transport);
    // An empty seed leaves the table as the fixture created it, for the empty-table case.
    if (!seed.isEmpty())
        server.exec(seed);
    auto client = server.connectAsAdministrator();

    const OpenResult opened = client->open(ServerObject::Datas, provider, {}, 0);
    QCOMPARE(opened.first.rows.size(), firstPacket);
    const bool more = rows > firstPacket;
    QCOMPARE(opened.first.eof, !more);
    QCOMPARE(opened.cursor != 0, more);
    if (more) {
        const Packet next = client->fetch(opened.cursor, 3);
        QCOMPARE(next.rows.size(), std::min(3, rows - firstPacket));
    }
    // A fresh open is counted because the first cursor has already been partly read.
    QCOMPARE(allRows(*client, client->open(ServerObject::Datas, provider, {}, 0)).size(), rows);
}

// Packets handed to a sink carry the values that fetch returns, type for type.
void TestProviders::fetchIntoGivesTheSameValues()
{
    // Both cursors pass 10 as the last argument of open, and only rows from later fetch or
    // fetchInto calls are collected. Of the 130 seeded rows, 120 are expected that way.
    QFETCH(QString, transport);
    ServerFixture server(transport);
    server.exec(kSeedDistricts.arg(130));
    auto client = server.connectAsAdministrator();
    const QString sql = QStringLiteral(
        "select ID, iif(ID > 100, null, MC) as T, ID / 8 as N, ID > 60 as B, "
        "iif(ID < 20, null, #2024-02-28# + ID / 4) as D, ID * 100000000 as I from DQ order by ID");
    const OpenResult viaFetch = client->open(ServerObject::Datas, QStringLiteral("pTmp"), sql, 10);
    const OpenResult viaSink = client->open(ServerObject::Datas, QStringLiteral("pTmp"), sql, 10);
    QList<Row> fetched, sunk;
    // Loops on the packet's eof flag rather than on the row count, so a final short or empty
    // packet still ends the loop.
    for (bool more = true; more;) {
        const Packet p = client->fetch(viaFetch.cursor, 50);
        fetched << p.rows;
        more = !p.eof;
    }
    RecordingSink sink;
    // fetchInto is called until it returns true, which this loop takes as the end of the rows.
    while (!client->fetchInto(viaSink.cursor, 50, sink)) {
    }
    sunk = sink.rows;
    // The two cursors are read differently, so comparing sizes before values guards the index loop
    // below against running past either list.
    QCOMPARE(sunk.size(), 120);
    QCOMPARE(fetched.size(), 120);
    for (int r = 0; r < fetched.size(); ++r) {
        for (int c = 0; c < fetched[r].size(); ++c) {
            const QVariant &a = fetched[r][c], &b = sunk[r][c];
            // Requiring equal type ids as well as equal values catches a sink that would, for
            // example, hand an integer where fetch gives a double.
            QVERIFY2(a.typeId() == b.typeId() && a == b, qPrintable(QStringLiteral("row %1 column %2").arg(r).arg(c)));
        }
    }
    // Rows 11 to 130: Nulls and values of every kind, dates with a time of day.
    QVERIFY(!fetched[0][4].isValid() && !fetched[119][1].isValid() && fetched[0][1].isValid());
    // Row index 11 is ID 22, and 22 / 4 gives 5.5 days here. Counting the 2024 leap day, 5.5 days
    // after February 28 lands on March 4 at noon.
    QCOMPARE(fetched[11][4].toDateTime(), QDateTime(QDate(2024, 3, 4), QTime(12, 0), Qt::UTC));
}

// The provider opened is 'p' followed by the table name. filtered is the row count with the
// condition set, and all is the count without it or seen from another session.
void TestProviders::filter_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<ServerObject>("object");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("commandText");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("filtered");
    QTest::addColumn<int>("all");
    for (const char *t : {"local", "tcp"}) {
        const QString tr = QString::fromLatin1(t);
        // Of DQ IDs 1 to 20, the condition keeps 1 to 5.
        QTest::addRow("%s: own query", t) << tr << ServerObject::Datas << "Dq" << QString() << "ID <= 5" << 5 << 20;
        QTest::addRow("%s: computed column", t)
            << tr << ServerObject::Datas << "Kh" << QString() << "aSJJE > 200" << 6 << 10;
        QTest::addRow("%s: joined column", t)
            << tr << ServerObject::Datas << "Kh" << QString() << "aDQMC = '地区2'" << 5 << 10;
        // The filter is combined with the command text's own where clause: the text keeps IDs 11
        // to 20, and ID <= 12 leaves 11 and 12.
        QTest::addRow("%s: lookup command text", t) << tr << ServerObject::Datas << "Dq"
                                                    << "select * from DQ where ID > 10" << "ID <= 12" << 2 << 10;
        // Opened as a DatasBb object; of KH IDs 1 to 10, IDs 8, 9 and 10 pass.
        QTest::addRow("%s: report command text", t) << tr << ServerObject::DatasBb << "KhXsHz"
                                                    << "select ID, MC from KH" << "ID > 7" << 3 << 10;
    }
}

void TestProviders::filter()
{
    QFETCH(QString, transport);
    QFETCH(ServerObject, object);
    QFETCH(QString, table);
    QFETCH(QString, commandText);
    QFETCH(QString, condition);
    QFETCH(int, filtered);
    QFETCH(int, all);
    ServerFixture server(transport);
    server.exec(kSeedDistricts.arg(20));
    // Customers 1..10: districts 1 and 2 alternate, balances 50, 100, ... 500.
    server.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
        "INSERT INTO KH (ID, BH, MC, DQID, QMJE, YXJE) SELECT i, 'K' || i, '客户' || i, 1 + (i % 2), i * 50, 0 FROM n"));
    auto client = server.connectAsAdministrator();
    const QString provider = u'p' + table;

    // The filter is stored for this session under the object and table, and it affects later opens
    // of the matching provider.
    client->setFilter(object, table, condition);
    QCOMPARE(allRows(*client, client->open(object, provider, commandText, 0)).size(), filtered);
    // Another session does not see this session's filter.
    auto other = server.connectAsAdministrator();
    QCOMPARE(allRows(*other, other->open(object, provider, commandText, 0)).size(), all);

    // An empty condition clears the filter and brings back every row.
    client->setFilter(object, table, QString());
    QCOMPARE(allRows(*client, client->open(object, provider, commandText, 0)).size(), all);
}

void TestProviders::filterKeepsOrder()
{
    QFETCH(QString, transport);
    ServerFixture server(transport);
    // Inserted in ID order, the XH values are 3, 1, 4, 2, so sorting by XH gives a, b, c, d. The
    // filter then drops b while keeping that order.
    server.exec(QStringLiteral("INSERT INTO CK (ID, XH, MC) VALUES (1, 3, 'c'), (2, 1, 'a'), (3, 4, 'd'), (4, 2, 'b')"));
    auto client = server.connectAsAdministrator();
    // HpCkXx lists the warehouses by XH.
    client->setFilter(ServerObject::Datas, QStringLiteral("HpCkXx"), QStringLiteral("MC <> 'b'"));
    QStringList names;
    for (const Row &r : openAll(*client, QStringLiteral("pHpCkXx")))
        names << r.at(0).toString();
    QCOMPARE(names, (QStringList{"a", "c", "d"}));

    // A text key in the table's collation (letter case ignored, Chinese after Latin), descending.
    server.exec(QStringLiteral("INSERT INTO DQ (ID, MC) VALUES (1, 'b'), (2, 'A'), (3, '北京'), (4, 'c'), (5, 'x')"));
    client->setFilter(ServerObject::Datas, QStringLiteral("Dq"), QStringLiteral("MC <> 'x'"));
    names.clear();
    for (const Row &r : allRows(*client, client->open(ServerObject::Datas, QStringLiteral("pDq"),
                                                      QStringLiteral("select MC from DQ order by MC desc"), 0)))
        names << r.at(0).toString();
    // The expected order shows the collation at work: case is ignored, so A sorts as a, and the
    // Chinese name sorts after every Latin name, all in descending order.
    QCOMPARE(names, (QStringList{"北京", "c", "b", "A"}));
}

void TestProviders::badFilterRefused()
{
    QFETCH(QString, transport);
    ServerFixture server(transport);
    server.exec(kSeedDistricts.arg(3));
    auto client = server.connectAsAdministrator();
    // The cases are an unknown column, broken syntax, and a condition that appends a second
    // statement; each must throw when set rather than at a later open.
    for (const char *condition : {"NOSUCHCOLUMN = 1", "ID = = 1", "1; delete from DQ"}) {
        QVERIFY_THROWS_EXCEPTION(ServiceError,
                                 client->setFilter(ServerObject::Datas, "Dq", QString::fromLatin1(condition)));
    }
    // All 3 rows still exist and open unfiltered, so no refused condition ran or stayed in effect.
    QCOMPARE(openAll(*client, "pDq").size(), 3);
}

void TestProviders::execute()
{
    QFETCH(QString, transport);
    ServerFixture server(transport);
    server.exec(kSeedDistricts.arg(5));
    auto client = server.connectAsAdministrator();
    // execute returns the number of rows the statement changed: IDs 1 to 3 here.
    QCOMPARE(client->execute(ServerObject::Datas, "pTmp", "update DQ set MC = 'x' where ID <= 3"), 3);
    QCOMPARE(server.value("SELECT count(*) FROM DQ WHERE MC = 'x'").toInt(), 3);
    QCOMPARE(client->execute(ServerObject::Datas, "pTmp", "delete from DQ where ID = 5"), 1);
    // A statement that drops a table is refused with a ServiceError.
    QVERIFY_THROWS_EXCEPTION(ServiceError, client->execute(ServerObject::Datas, "pTmp", "drop table DQ"));
    // Of the 5 seeded rows one was deleted, so 4 remain and the refused drop left the table in
    // place.
    QCOMPARE(server.value("SELECT count(*) FROM DQ").toInt(), 4);
}

void TestProviders::applyWrites()
{
    if (testdb::onPostgres())
        QSKIP("its fixture rows and the backup's file format are SQLite's");
    QFETCH(QString, transport);
    ServerFixture server(transport);
    server.exec(kSeedDistricts.arg(3));
    server.exec("INSERT INTO HPKC (CKID, HPID, QCS) VALUES (1, 1, 5), (1, 2, 6)");
    server.exec("INSERT INTO AppLog (uName, cName, CZ, RQ, SJ) VALUES ('张三', 'PC1', '销售开单', 45000, '09:00')");
    auto client = server.connectAsAdministrator();
    // Counted after connecting, so any row that connecting writes is already included. The final
    // check then shows applyUpdates adds no AppLog row of its own.
    const int logsBefore = server.value("SELECT count(*) FROM AppLog").toInt();

    // aDQMC, cJE and NOSUCH have values in every row, yet the apply reports no error. Only ID and
    // MC reach the checks below.
    const QStringList dq{"ID", "MC", "aDQMC", "cJE", "NOSUCH"};
    const QList<ChangeLog> logs{
        log("pDq", dq,
            {insert({qint64(10), QString(), "computed", 1.5, "x"}),
             modify({qint64(2), "地区2", {}, {}, {}}, {qint64(2), "华东", "a", 2.0, "y"}),
             remove({qint64(3), "地区3", {}, {}, {}})}),
        // Composite key (CKID, HPID).
        log("pHpkc", {"CKID", "HPID", "QCS"}, {modify({qint64(1), qint64(2), 6.0}, {qint64(1), qint64(2), 7.5})}),
        // No key: located by every original value.
        log("pAppLog", {"uName", "cName", "CZ", "RQ", "SJ"},
            {modify({"张三", "PC1", "销售开单", day(2023, 3, 15), "09:00"},
                    {"张三", "PC1", "销售退货", day(2023, 3, 15), "09:00"})}),
    };
    // A maximum of 0 errors is passed; this case must succeed with none.
    const ApplyResult result = client->applyUpdates(ServerObject::Datas, logs, 0);
    QCOMPARE(result.errorCount, 0);

    // The null QString for MC is stored as empty text, not as NULL, which typeof shows as "text:".
    QCOMPARE(server.value("SELECT typeof(MC) || ':' || MC FROM DQ WHERE ID = 10").toString(), "text:");
    QCOMPARE(server.value("SELECT MC FROM DQ WHERE ID = 2").toString(), "华东");
    QCOMPARE(server.value("SELECT count(*) FROM DQ WHERE ID = 3").toInt(), 0);
    QCOMPARE(server.value("SELECT QCS FROM HPKC WHERE CKID = 1 AND HPID = 2").toDouble(), 7.5);
    // Only the row matching both parts of the composite key changed; the other HPKC row keeps 5.
    QCOMPARE(server.value("SELECT QCS FROM HPKC WHERE CKID = 1 AND HPID = 1").toDouble(), 5.0);
    QCOMPARE(server.value("SELECT count(*) FROM AppLog WHERE CZ = '销售退货'").toInt(), 1);
    // The AppLog modify changed the seeded row in place rather than adding one, so the count is
    // unchanged.
    QCOMPARE(server.value("SELECT count(*) FROM AppLog").toInt(), logsBefore);
}

// Every failing change is the second row of its log. DQ holds IDs 1 to 3, so inserting ID 1 breaks
// the key and ID 99 has no row to modify or delete.
void TestProviders::applyFailingRowWritesNothing_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<RowChange>("failing");
    QTest::addColumn<QString>("message");
    for (const char *t : {"local", "tcp"}) {
        const QString tr = QString::fromLatin1(t);
        QTest::addRow("%s: duplicate key", t) << tr << insert({qint64(1), "重复"}) << "Key violation";
        QTest::addRow("%s: deleted before a change", t)
            << tr << modify({qint64(99), "无"}, {qint64(99), "新名称"}) << "changed by another user";
        QTest::addRow("%s: deleted by another user", t) << tr << remove({qint64(99), "无"}) << "changed by another user";
    }
}

void TestProviders::applyFailingRowWritesNothing()
{
    QFETCH(QString, transport);
    QFETCH(RowChange, failing);
    QFETCH(QString, message);
    ServerFixture server(transport);
    server.exec(kSeedDistricts.arg(3));
    auto client = server.connectAsAdministrator();

    // The maximum of 0 errors makes one failing row undo the whole call, including the insert
    // before it and the modify after it.
    const ApplyResult result = client->applyUpdates(
        ServerObject::Datas,
        {log("pDq", {"ID", "MC"}, {insert({qint64(100), "新地区"}), failing, modify({qint64(1), "地区1"}, {qint64(1), "改"})})},
        0);
    QCOMPARE(result.errorCount, 1);
    QCOMPARE(result.errors.size(), 1);
    QCOMPARE(result.errors.at(0).log, 0);
    // Errors are located by log index and row index within that log, both counted from 0, so the
    // second row of the first log is (0, 1).
    QCOMPARE(result.errors.at(0).row, 1);
    QVERIFY2(result.errors.at(0).message.contains(message), qPrintable(result.errors.at(0).message));
    QCOMPARE(server.value("SELECT count(*) FROM DQ WHERE ID = 100").toInt(), 0);
    QCOMPARE(server.value("SELECT MC FROM DQ WHERE ID = 1").toString(), "地区1");

    // Allowing any number of errors keeps the rows that could be written.
    const ApplyResult lenient = client->applyUpdates(
        ServerObject::Datas, {log("pDq", {"ID", "MC"}, {insert({qint64(100), "新地区"}), failing})}, -1);
    QCOMPARE(lenient.errorCount, 1);
    QCOMPARE(server.value("SELECT count(*) FROM DQ WHERE ID = 100").toInt(), 1);
}

void TestProviders::applyDeletionsFirst()
{
    ServerFixture server(QStringLiteral("local"));
    server.exec(kSeedDistricts.arg(3));
    auto client = server.connectAsAdministrator();
    // The new row takes the key of a row deleted in the same log, listed after it.
    const ApplyResult result = client->applyUpdates(
        ServerObject::Datas, {log("pDq", {"ID", "MC"}, {insert({qint64(3), "新三"}), remove({qint64(3), "地区3"})})}, 0);
    QCOMPARE(result.errorCount, 0);
    QCOMPARE(server.value("SELECT MC FROM DQ WHERE ID = 3").toString(), "新三");
}

void TestProviders::applyHeaderAndLines()
{
    QFETCH(QString, transport);
    ServerFixture server(transport);
    server.exec("INSERT INTO DQ (ID, MC) VALUES (1, '华东')");
    server.exec("INSERT INTO KH (ID, BH, MC, DQID) VALUES (1, 'K1', '客户一', 1)");
    server.exec("INSERT INTO CK (ID, XH, MC) VALUES (1, 1, '主仓')");
    auto client = server.connectAsAdministrator();

    const QStringList headerFields{"ID", "DJBH", "RQ", "KHID", "CKID", "XSLX", "JE", "aKHMC"};
    const Row header{qint64(1), "XS2412150001", day(2024, 12, 15), qint64(1), qint64(1), qint64(2), 30.0, "客户一"};
    const QStringList lineFields{"ZBID", "HH", "RQ", "CKID", "HPID", "SL", "DJ", "NSL", "cJE", "aPM"};
    const Row line1{qint64(1), qint64(1), day(2024, 12, 15), qint64(1), qint64(1), 1.0, 10.0, 100.0, 10.0, "货品"};
    // SL holds text here where the other line has a number.
    const Row badLine{qint64(1), qint64(2), day(2024, 12, 15), qint64(1), qint64(1), "两个", 10.0, 100.0, {}, {}};

    // A value no column can hold refuses the whole call.
    QVERIFY_THROWS_EXCEPTION(
        ServiceError,
        client->applyUpdates(
            ServerObject::Datas,
            {log("pXskdzb", headerFields, {insert(header)}), log("pXskd", lineFields, {insert(line1), insert(badLine)})},
            -1));
    QCOMPARE(server.value("SELECT count(*) FROM XSKDZB").toInt(), 0);
    QCOMPARE(server.value("SELECT count(*) FROM XSKD").toInt(), 0);

    // The line keeps the first line's header and values but takes HH 2 and SL 2, so the sum over
    // both lines is 1 + 2 = 3.
    Row goodLine = line1;
    goodLine[1] = qint64(2);
    goodLine[5] = 2.0;
    // The header log comes before the line log in the same call.
    const ApplyResult saved = client->applyUpdates(
        ServerObject::Datas,
        {log("pXskdzb", headerFields, {insert(header)}), log("pXskd", lineFields, {insert(line1), insert(goodLine)})},
        0);
    QCOMPARE(saved.errorCount, 0);
    QCOMPARE(server.value("SELECT count(*) FROM XSKDZB").toInt(), 1);
    QCOMPARE(server.value("SELECT sum(SL) FROM XSKD WHERE ZBID = 1").toDouble(), 3.0);
}

void TestProviders::cursorOutlivesWrites()
{
    QFETCH(QString, transport);
    ServerFixture server(transport);
    server.exec(kSeedDistricts.arg(120));
    auto client = server.connectAsAdministrator();
    const OpenResult opened = client->open(ServerObject::Datas, "pDq", {}, 0);
    // 120 rows exceed the first packet, so a cursor stays open.
    QVERIFY(opened.cursor != 0);
    // A failed apply and a statement of the same session while the cursor is open.
    client->applyUpdates(ServerObject::Datas, {log("pDq", {"ID", "MC"}, {insert({qint64(1), "重复"})})}, 0);
    // IDs 101 to 120 match, so 20 rows change.
    QCOMPARE(client->execute(ServerObject::Datas, "pTmp", "update DQ set MC = 'x' where ID > 100"), 20);
    // The cursor still yields all 120 rows after the failed apply and the update by the same
    // session.
    QCOMPARE(allRows(*client, opened).size(), 120);
    client->closeCursor(opened.cursor);
    // Once closed, the cursor id is refused with a ServiceError.
    QVERIFY_THROWS_EXCEPTION(ServiceError, client->fetch(opened.cursor, 10));
}

void TestProviders::concurrentWriters()
{
    QFETCH(QString, transport);
    ServerFixture server(transport);
    // IDs are c * 1000 + r, so the four threads write 0 to 14, 1000 to 1014, 2000 to 2014 and 3000
    // to 3014, with no key shared between them.
    constexpr int kClients = 4, kRows = 15;
    // Each workstation's client lives on its own thread.
    std::vector<std::unique_ptr<Service>> clients(kClients);
    std::vector<std::thread> threads;
    // Atomic because all threads add to it at once. It counts both reported row errors and thrown
    // ServiceErrors.
    std::atomic_int errors = 0;
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            clients[size_t(c)] = server.connectAsAdministrator();
            for (int r = 0; r < kRows; ++r) {
                const qint64 id = c * 1000 + r;
                try {
                    const ApplyResult result = clients[size_t(c)]->applyUpdates(
                        ServerObject::Datas, {log("pDq", {"ID", "MC"}, {insert({id, "并发"})})}, 0);
                    errors += result.errorCount;
                    // Reads the whole table between writes, so readers and writers of different
                    // sessions interleave.
                    openAll(*clients[size_t(c)], "pDq");
                } catch (const ServiceError &) {
                    ++errors;
                }
            }
            // The client is destroyed on the thread that created it, before the join.
            clients[size_t(c)].reset();
        });
    }
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(errors.load(), 0);
    // 4 clients times 15 rows gives 60 rows, with no failure hidden by the error count.
    QCOMPARE(server.value("SELECT count(*) FROM DQ").toInt(), kClients * kRows);
}

void TestProviders::maintenance()
{
    if (testdb::onPostgres())
        QSKIP("its fixture rows and the backup's file format are SQLite's");
    QFETCH(QString, transport);
    ServerFixture server(transport);
    server.exec(kSeedDistricts.arg(7));
    auto client = server.connectAsAdministrator();
    // Freshly seeded data yields an empty list from checkPostings with false passed.
    QCOMPARE(client->checkPostings(false).size(), 0);

    const QByteArray snapshot = client->backupSnapshot();
    // The 16 bytes compared include the terminating NUL of the literal, the full SQLite file
    // header.
    QVERIFY(snapshot.startsWith(QByteArray("SQLite format 3", 16)));
    QTemporaryDir dir;
    QFile file(dir.filePath("copy.db"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(snapshot);
    file.close();
    // The snapshot written to disk opens as a database on its own and holds the 7 seeded rows.
    auto copy = store::Database::open(file.fileName());
    net::Statement count(*copy, "SELECT count(*) FROM DQ");
    QVERIFY(count.step());
    QCOMPARE(count.column(0).toInt(), 7);
}

// Each picker is expected to offer only the header with ID 1 from the rows pickers inserts.
void TestProviders::pickers_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QList<qint64>>("offered");
    QTest::newRow("sales orders: open, not stopped, not fully delivered") << "pXsddHelp" << QList<qint64>{1};
    QTest::newRow("purchase orders: open, not stopped, not fully received") << "pCgddHelp" << QList<qint64>{1};
    QTest::newRow("invoices: no opening item") << "pXskdHelp" << QList<qint64>{1};
    QTest::newRow("purchase receipts: no opening item") << "pCgshHelp" << QList<qint64>{1};
}

void TestProviders::pickers()
{
    if (testdb::onPostgres())
        QSKIP("its fixture rows and the backup's file format are SQLite's");
    QFETCH(QString, provider);
    QFETCH(QList<qint64>, offered);
    ServerFixture server(QStringLiteral("local"));
    // For both order kinds, order 1 has 5 ordered and 2 taken, order 2 has all 5 taken, and order
    // 3 has ZT 1. For both document kinds, headers 1 and -1 exist, and -1 has a NULL RQ.
    for (const char *sql : {
             "INSERT INTO KH (ID, BH, MC) VALUES (1, 'K1', '甲')",
             "INSERT INTO GYS (ID, BH, MC) VALUES (1, 'G1', '乙')",
             "INSERT INTO CK (ID, XH, MC) VALUES (1, 1, '主仓')",
             // Orders 1: 5 ordered, 2 taken; 2: all 5 taken; 3: stopped.
             "INSERT INTO XSDDZB (ID, DJBH, RQ, KHID, ZT) VALUES (1, 'D1', 46000, 1, 0), (2, 'D2', 46000, 1, 0), (3, 'D3', 46000, 1, 1)",
             "INSERT INTO XSDD (ZBID, HH, HPID, SL) VALUES (1, 1, 7, 5), (2, 1, 7, 5), (3, 1, 7, 5)",
             "INSERT INTO XSKDZB (ID, DJBH, RQ, KHID, XSLX, CKID, JE) VALUES (1, 'S1', 46001, 1, 2, 1, 0), (-1, '期初应收', NULL, 1, 2, 1, 90)",
             "INSERT INTO XSKD (ZBID, HH, HPID, SL, DDID) VALUES (1, 1, 7, 2, 1), (1, 2, 7, 5, 2)",
             "INSERT INTO CGDDZB (ID, DJBH, RQ, GYSID, ZT) VALUES (1, 'C1', 46000, 1, 0), (2, 'C2', 46000, 1, 0), (3, 'C3', 46000, 1, 1)",
             "INSERT INTO CGDD (ZBID, HH, HPID, SL) VALUES (1, 1, 7, 5), (2, 1, 7, 5), (3, 1, 7, 5)",
             "INSERT INTO CGSHZB (ID, DJBH, RQ, GYSID, CGLX, CKID, JE) VALUES (1, 'P1', 46001, 1, 2, 1, 0), (-1, '期初应付', NULL, 1, 2, 1, 80)",
             "INSERT INTO CGSH (ZBID, HH, HPID, SL, DDID) VALUES (1, 1, 7, 2, 1), (1, 2, 7, 5, 2)",
         })
        server.exec(QString::fromUtf8(sql));
    auto client = server.connectAsAdministrator();
    const OpenResult opened = client->open(ServerObject::Datas, provider, {}, 0);
    // The ID column is located by name, so the test does not rely on its position in the picker's
    // field list.
    const int id = columnIndex(opened, QStringLiteral("ID"));
    QList<qint64> ids;
    for (const Row &row : allRows(*client, opened))
        ids << row.at(id).toLongLong();
    QCOMPARE(ids, offered);
}

void TestProviders::unknownProviderRefused()
{
    QFETCH(QString, transport);
    ServerFixture server(transport);
    auto client = server.connectAsAdministrator();
    // An unknown provider name is refused.
    QVERIFY_THROWS_EXCEPTION(ServiceError, client->open(ServerObject::Datas, "pNoSuchThing", {}, 0));
    // pKhXsHz is a DatasBb provider in filter; asked for as Datas, it is refused.
    QVERIFY_THROWS_EXCEPTION(ServiceError, client->open(ServerObject::Datas, "pKhXsHz", "select * from DQ", 0));
    // pTmp runs only given command text, so an empty text is refused.
    QVERIFY_THROWS_EXCEPTION(ServiceError, client->open(ServerObject::Datas, "pTmp", {}, 0));
    // pTmp is refused as the target of applyUpdates, by throwing rather than by a per-row error.
    QVERIFY_THROWS_EXCEPTION(ServiceError,
                             client->applyUpdates(ServerObject::Datas, {log("pTmp", {"ID"}, {insert({qint64(1)})})}, 0));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestProviders)
#include "tst_providers.moc"
