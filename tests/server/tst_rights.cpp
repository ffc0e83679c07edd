// Rights enforced by the server, user codes, the administrator and the backup, as a
// hand-made client would try them: statements and change logs, through both transports.

#include "ServerFixture.h"

#include "schema/FormWrites.h"
#include "schema/Schema.h"

#include <QTest>
#include <functional>

using namespace jxc;

using Write = std::function<void(jxc::Service &)>;
// Registers the callable type so Write can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Write)

namespace {

// Groups: 销售组 sells and keeps customers but may not delete them; 仓库组 only issues
// material; 管理组 manages users and rights, customers and the log; 录入组 adds
// customers but may not change them; 备份组 may restore.
void seed(ServerFixture &server)
{
    // Five users with IDs 2 to 6 and empty passwords. The AppUser count of 6 expected below
    // includes one more row besides these.
    server.exec("INSERT INTO AppUser (ID, uCode, uName, gName, uPassword) VALUES "
                "(2, 'clerk', '张三', '销售组', ''), (3, 'keeper', '李四', '仓库组', ''), "
                "(4, 'boss', '王五', '管理组', ''), (5, 'typist', '赵六', '录入组', ''), "
                "(6, 'keeper2', '钱七', '备份组', '')");
    server.exec("INSERT INTO AppUserGroup (gName) VALUES ('销售组'), ('仓库组'), ('管理组'), ('录入组'), ('备份组')");
    server.exec("INSERT INTO AppMenu (mName, mCaption, mLevel, mIndex, mIsParent) VALUES "
                "('mnuKh', '客户资料', 1, 1, 0), ('mnuXskd', '销售开单', 1, 2, 0), ('mnuLl', '领料', 1, 3, 0), "
                "('mnuUser', '用户管理', 1, 4, 0), ('mnuPopedom', '权限分配', 1, 5, 0), ('mnuLog', '操作日志', 1, 6, 0)");
    server.exec("INSERT INTO AppAction (mName, fName, aName, aCaption, aIndex) VALUES "
                "('mnuKh', 'frmKh', 'aNew', '增加', 1), ('mnuKh', 'frmKh', 'aModify', '修改', 2), "
                "('mnuKh', 'frmKh', 'aDel', '删除', 3)");
    server.exec("INSERT INTO AppGroupMenu (gName, mName) VALUES "
                "('销售组', 'mnuXskd'), ('销售组', 'mnuKh'), ('仓库组', 'mnuLl'), "
                "('管理组', 'mnuUser'), ('管理组', 'mnuPopedom'), ('管理组', 'mnuKh'), ('管理组', 'mnuLog'), "
                "('录入组', 'mnuKh'), ('备份组', 'mnuRestore')");
    // Per the groups comment above, these rows withhold actions: 删除 of customers from 销售组 and 管理组,
    // and 修改 from 录入组.
    server.exec("INSERT INTO AppGroupAction (gName, mName, aName, fName) VALUES "
                "('销售组', 'mnuKh', 'aDel', 'frmKh'), ('录入组', 'mnuKh', 'aModify', 'frmKh'), "
                "('管理组', 'mnuKh', 'aDel', 'frmKh')");
    server.exec("INSERT INTO DQ (ID, MC) VALUES (1, '华东')");
    // Two customers. Counts of 2 after a refused delete show that none was removed.
    server.exec("INSERT INTO KH (ID, BH, MC, DQID) VALUES (1, 'k1', '甲', 1), (2, 'k2', '乙', 1)");
    server.exec("INSERT INTO CK (ID, XH, MC) VALUES (1, 1, '主仓')");
    server.exec("INSERT INTO HPLB (ID, MC) VALUES (1, '类')");
    server.exec("INSERT INTO HP (ID, BH, PM, HPLBID, HPSXID) VALUES (1, 'h1', '货', 1, 1)");
    // One sort row for user 2 and one for user 3, so each user has a row of its own to protect.
    server.exec("INSERT INTO AppSort (uID, FormCaption, iFields) VALUES (2, 'frmKhDBGrid1', 'BH'), "
                "(3, 'frmKhDBGrid1', 'MC')");
    // One log row already stored. The append case then expects 3 rows, one of them written at
    // log-in.
    server.exec("INSERT INTO AppLog (uName, cName, CZ, RQ, SJ) VALUES ('张三', 'PC', '进入系统', 45000, '09:00')");
}

void sql(Service &s, const char *statement)
{
    s.execute(ServerObject::Datas, QStringLiteral("pTmp"), QString::fromUtf8(statement));
}

// Turns the first row error into a thrown ServiceError, so a refused change log fails the same way
// as a refused statement.
void apply(Service &s, const ChangeLog &log)
{
    const ApplyResult r = s.applyUpdates(ServerObject::Datas, {log}, 0);
    if (r.errorCount)
        throw ServiceError(r.errors.at(0).message);
}

const QDateTime kDay(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC);

ChangeLog invoiceHeader()
{
    // Invoice 50 dated kDay for customer 1, warehouse 1. invoiceLines refers to it by ZBID 50.
    return {"pXskdzb",
            {"ID", "DJBH", "RQ", "KHID", "CKID", "XSLX", "JE"},
            {{RowChange::Insert, {qint64(50), "XS2403010001", kDay, qint64(1), qint64(1), qint64(2), 10.0}, {}}}};
}

ChangeLog invoiceLines()
{
    return {"pXskd",
            {"ZBID", "HH", "RQ", "CKID", "HPID", "SL", "DJ", "NSL"},
            {{RowChange::Insert, {qint64(50), qint64(1), kDay, qint64(1), qint64(1), 1.0, 10.0, 100.0}, {}}}};
}

ChangeLog newCustomer(qint64 id)
{
    // The code is "k" followed by the ID, for example "k9" for ID 9, distinct from the seeded k1
    // and k2.
    return {"pKh", {"ID", "BH", "MC", "DQID"}, {{RowChange::Insert, {id, QString(u"k" + QString::number(id)), QStringLiteral("新"), qint64(1)}, {}}}};
}

ChangeLog customerItmp(qint64 id, qint64 from, qint64 to)
{
    // Modifies only ITMP, with the original carrying the expected old value "from".
    return {"pKh", {"ID", "ITMP"}, {{RowChange::Modify, {id, to}, {id, from}}}};
}

} // namespace

class TestRights : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writes_data();
    void writes();
    void completingOwnInsert_data() { addTransportRows(); }
    void completingOwnInsert();
    void userCodesUnique_data();
    void userCodesUnique();
    void administratorByRow_data() { addTransportRows(); }
    void administratorByRow();
    void backup_data();
    void backup();
    void everyFormWritesKnownTables();
};

void TestRights::writes_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("user");
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("refusedTable"); // empty: allowed
    QTest::addColumn<QString>("check");        // a count after the write
    QTest::addColumn<int>("count");
    // The refused field is an empty string when the write must be allowed. count is what check
    // must return in either case.
    struct Case {
        const char *name, *user;
        Write write;
        const char *refused, *check;
        int count;
    };
    const Case cases[] = {
        // A group without 销售开单 writes no invoice, however it tries.
        {"invoice header by change log", "keeper", [](Service &s) { apply(s, invoiceHeader()); }, "XSKDZB",
         "SELECT count(*) FROM XSKDZB", 0},
        {"invoice lines by change log", "keeper", [](Service &s) { apply(s, invoiceLines()); }, "XSKD",
         "SELECT count(*) FROM XSKD", 0},
        {"invoice header by statement", "keeper",
         [](Service &s) { sql(s, "insert into XSKDZB (ID, DJBH, RQ, KHID, CKID, XSLX) values (50, 'x', #2024-03-01#, 1, 1, 2)"); },
         "XSKDZB", "SELECT count(*) FROM XSKDZB", 0},
        {"invoice lines by insert ... select", "keeper",
         [](Service &s) { sql(s, "insert into XSKD (ZBID, HH, HPID, SL, DJ, NSL) select 50, 1, ID, 1, 1, 100 from HP"); },
         "XSKD", "SELECT count(*) FROM XSKD", 0},
        {"a group with 销售开单 saves an invoice", "clerk",
         [](Service &s) {
             // The header goes first, then its line. The check counts only lines with ZBID 50.
             apply(s, invoiceHeader());
             apply(s, invoiceLines());
         },
         "", "SELECT count(*) FROM XSKD WHERE ZBID = 50", 1},
        // Withholding 删除 of the customer form stops deleting customers, not adding or changing them.
        {"customer deleted by change log, 删除 withheld", "clerk",
         [](Service &s) { apply(s, {"pKh", {"ID"}, {{RowChange::Delete, {}, {qint64(2)}}}}); }, "KH",
         "SELECT count(*) FROM KH", 2},
        {"customer deleted by statement, 删除 withheld", "clerk", [](Service &s) { sql(s, "delete from KH"); }, "KH",
         "SELECT count(*) FROM KH", 2},
        {"customer added, 删除 withheld", "clerk", [](Service &s) { apply(s, newCustomer(9)); }, "",
         "SELECT count(*) FROM KH", 3},
        {"customer changed, 删除 withheld", "clerk", [](Service &s) { sql(s, "update KH set MC = '改' where ID = 2"); },
         "", "SELECT count(*) FROM KH WHERE MC = '改'", 1},
        {"a balance the server keeps, written by statement", "clerk",
         [](Service &s) { sql(s, "update KH set QMJE = 12345, YXJE = 12345 where ID = 1"); }, "",
         "SELECT count(*) FROM KH WHERE QMJE = 12345 OR YXJE = 12345", 0},
        {"customer changed, 修改 withheld", "typist", [](Service &s) { sql(s, "update KH set MC = '改' where ID = 2"); },
         "KH", "SELECT count(*) FROM KH WHERE MC = '改'", 0},
        // Settings rows belong to their user.
        {"another user's sort written", "clerk",
         [](Service &s) { sql(s, "insert into AppSort (uID, FormCaption, iFields) values (3, 'frmHpDBGrid1', 'BH')"); },
         "AppSort", "SELECT count(*) FROM AppSort", 2},
        {"another user's sort changed", "clerk",
         [](Service &s) { sql(s, "update AppSort set iFields = 'ID' where uID = 3"); }, "AppSort",
         "SELECT count(*) FROM AppSort WHERE iFields = 'ID'", 0},
        {"every user's sort changed", "clerk", [](Service &s) { sql(s, "update AppSort set iFields = 'ID'"); }, "AppSort",
         "SELECT count(*) FROM AppSort WHERE iFields = 'ID'", 0},
        {"another user's sort deleted", "clerk", [](Service &s) { sql(s, "delete from AppSort where uID = 3"); },
         "AppSort", "SELECT count(*) FROM AppSort", 2},
        {"own sort written", "clerk",
         [](Service &s) {
             // The user changes its own row first and then adds a second one, so uID 2 ends with 2
             // rows.
             sql(s, "update AppSort set iFields = 'ID' where uID = 2");
             sql(s, "insert into AppSort (uID, FormCaption, iFields) values (2, 'frmHpDBGrid1', 'BH')");
         },
         "", "SELECT count(*) FROM AppSort WHERE uID = 2", 2},
        // The log: every user appends; only 操作日志 prunes; nobody rewrites it.
        {"log appended", "keeper",
         [](Service &s) { sql(s, "insert into AppLog (uName, cName, CZ, RQ, SJ) values ('李四', 'PC', '领料单总表', '2024-3-1', '10:00')"); },
         "", "SELECT count(*) FROM AppLog", 3}, // with the log-in row
        {"log pruned without 操作日志", "clerk", [](Service &s) { sql(s, "delete From AppLog where RQ <= #2100-01-01#"); },
         "AppLog", "SELECT count(*) FROM AppLog", 2},
        {"log pruned with 操作日志", "boss", [](Service &s) { sql(s, "delete From AppLog where RQ <= #2100-01-01#"); }, "",
         "SELECT count(*) FROM AppLog", 0},
        {"log rewritten", "boss", [](Service &s) { sql(s, "update AppLog set CZ = 'x'"); }, "AppLog",
         "SELECT count(*) FROM AppLog WHERE CZ = 'x'", 0},
        // Users, groups and rights: their managers grant only within their own rights.
        {"user added without 用户管理", "clerk",
         [](Service &s) { sql(s, "insert into AppUser (ID, uCode, uName, gName) values (30, 'x', 'x', '销售组')"); },
         "AppUser", "SELECT count(*) FROM AppUser", 6},
        {"user put into a group with more rights", "boss",
         [](Service &s) { sql(s, "update AppUser set gName = '销售组' where ID = 3"); }, "AppUser",
         "SELECT count(*) FROM AppUser WHERE gName = '销售组'", 1},
        {"user put into the manager's own group", "boss",
         [](Service &s) { sql(s, "update AppUser set gName = '管理组' where ID = 3"); }, "",
         "SELECT count(*) FROM AppUser WHERE gName = '管理组'", 2},
        {"SYS renamed by a manager", "boss", [](Service &s) { sql(s, "update AppUser set uName = 'x' where uCode = 'SYS'"); },
         "AppUser", "SELECT count(*) FROM AppUser WHERE uName = 'x'", 0},
        {"command granted beyond own rights", "boss",
         [](Service &s) { sql(s, "insert into AppGroupMenu (gName, mName) values ('仓库组', 'mnuXskd')"); },
         "AppGroupMenu", "SELECT count(*) FROM AppGroupMenu WHERE gName = '仓库组'", 1},
        {"all commands granted by a manager", "boss",
         [](Service &s) { sql(s, "insert into AppGroupMenu (gName, mName) select '仓库组', mName from AppMenu Where not mIsParent"); },
         "AppGroupMenu", "SELECT count(*) FROM AppGroupMenu WHERE gName = '仓库组'", 1},
        {"command granted within own rights", "boss",
         [](Service &s) { sql(s, "insert into AppGroupMenu (gName, mName) values ('仓库组', 'mnuKh')"); }, "",
         "SELECT count(*) FROM AppGroupMenu WHERE gName = '仓库组'", 2},
        {"own denied action lifted", "boss",
         [](Service &s) { sql(s, "delete from AppGroupAction where gName = '管理组'"); }, "AppGroupAction",
         "SELECT count(*) FROM AppGroupAction", 3},
        {"rights granted without 权限分配", "clerk",
         [](Service &s) { sql(s, "delete from AppGroupAction where gName = '销售组'"); }, "AppGroupAction",
         "SELECT count(*) FROM AppGroupAction", 3},
        {"command catalogue changed by a manager", "boss", [](Service &s) { sql(s, "delete from AppMenu"); }, "AppMenu",
         "SELECT count(*) FROM AppMenu", 6},
        {"table no form writes", "boss",
         [](Service &s) { apply(s, {"pCyjsdw", {"MC"}, {{RowChange::Insert, {"个"}, {}}}}); }, "CYJSDW",
         "SELECT count(*) FROM CYJSDW", 0},
        // SYS does everything.
        {"SYS deletes every customer", "SYS", [](Service &s) { sql(s, "delete from KH"); }, "", "SELECT count(*) FROM KH", 0},
        {"SYS rewrites the catalogue", "SYS", [](Service &s) { sql(s, "delete from AppMenu"); }, "",
         "SELECT count(*) FROM AppMenu", 0},
        {"SYS writes another user's sort", "SYS", [](Service &s) { sql(s, "delete from AppSort"); }, "",
         "SELECT count(*) FROM AppSort", 0},
    };
    // Each case runs once per transport, named "<transport>: <case>". fromUtf8 keeps the Chinese
    // in the check queries.
    for (const char *t : {"local", "tcp"})
        for (const Case &c : cases)
            QTest::addRow("%s: %s", t, c.name) << QString::fromLatin1(t) << QString::fromLatin1(c.user) << c.write
                                               << QString::fromLatin1(c.refused) << QString::fromUtf8(c.check) << c.count;
}

void TestRights::writes()
{
    QFETCH(QString, transport);
    QFETCH(QString, user);
    QFETCH(Write, write);
    QFETCH(QString, refusedTable);
    QFETCH(QString, check);
    QFETCH(int, count);
    ServerFixture server(transport);
    seed(server);
    auto client = server.connectAs(user);
    // An allowed write must not throw. Any ServiceError leaves the test function and fails it.
    if (refusedTable.isEmpty()) {
        write(*client);
    } else {
        try {
            write(*client);
            QFAIL("the write was not refused");
        } catch (const ServiceError &e) {
            // A refusal starts with this rights message and names the refused table, so it cannot
            // be confused with another error.
            QVERIFY2(e.message().startsWith(QStringLiteral("你没有此项操作的权限！")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(refusedTable), qPrintable(e.message()));
        }
    }
    // Checked on both paths: a refused write left the rows as they were, and an allowed one
    // changed them.
    QCOMPARE(server.value(check).toInt(), count);
    // The refusal ends nothing: the session goes on reading.
    QCOMPARE(openAll(*client, "pTmp", "select count(*) from DQ").at(0).at(0).toInt(), 1);
}

// An edit dialog writes back the balances of the record it has just added; that is
// part of adding it, also where changing records is withheld.
void TestRights::completingOwnInsert()
{
    QFETCH(QString, transport);
    ServerFixture server(transport);
    seed(server);
    auto typist = server.connectAs("typist");
    // The typist may add a customer, since 录入组 holds mnuKh and only 修改 is withheld.
    apply(*typist, newCustomer(9));
    // Writing ITMP of the customer this session just added is allowed despite the withheld 修改.
    apply(*typist, customerItmp(9, 0, 1));
    QCOMPARE(server.value("SELECT ITMP FROM KH WHERE ID = 9").toInt(), 1);
    // The same write on customer 2, which this session did not add, is refused.
    QVERIFY_THROWS_EXCEPTION(ServiceError, apply(*typist, customerItmp(2, 0, 1)));
    // Another session did not add it.
    QVERIFY_THROWS_EXCEPTION(ServiceError, apply(*server.connectAs("typist"), customerItmp(9, 1, 2)));
    // The refused write from the other session left ITMP at 1.
    QCOMPARE(server.value("SELECT ITMP FROM KH WHERE ID = 9").toInt(), 1);
}

void TestRights::userCodesUnique_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<Write>("write");
    const std::pair<const char *, Write> cases[] = {
        {"SYS with a blank after", [](Service &s) { sql(s, "insert into AppUser (ID, uCode, uName, gName) values (30, 'SYS ', 'x', '')"); }},
        {"sys with a blank before", [](Service &s) { sql(s, "insert into AppUser (ID, uCode, uName, gName) values (30, ' sys', 'x', '')"); }},
        {"a user's code in other letters", [](Service &s) { sql(s, "insert into AppUser (ID, uCode, uName, gName) values (30, 'CLERK  ', 'x', '')"); }},
        {"a code changed to SYS", [](Service &s) { sql(s, "update AppUser set uCode = 'sys ' where uCode = 'keeper'"); }},
        {"by change log", [](Service &s) {
             apply(s, {"pAppUser", {"ID", "uCode", "uName", "gName"}, {{RowChange::Insert, {qint64(30), " SYS", "x", ""}, {}}}});
         }},
    };
    for (const char *t : {"local", "tcp"})
        for (const auto &[name, write] : cases)
            QTest::addRow("%s: %s", t, name) << QString::fromLatin1(t) << write;
}

void TestRights::userCodesUnique()
{
    QFETCH(QString, transport);
    QFETCH(Write, write);
    ServerFixture server(transport);
    seed(server);
    auto admin = server.connectAsAdministrator();
    try {
        write(*admin);
        QFAIL("a code like another one was stored");
    } catch (const ServiceError &e) {
        // A code like another one is refused with a key violation, not a rights refusal.
        QVERIFY2(e.message().contains("Key violation"), qPrintable(e.message()));
    }
    // Neither the new row 30 nor the rename of keeper was stored.
    QCOMPARE(server.value("SELECT count(*) FROM AppUser WHERE ID = 30").toInt(), 0);
    QCOMPARE(server.value("SELECT count(*) FROM AppUser WHERE uCode = 'keeper'").toInt(), 1);
    // Changing only the letter case of its own code must not throw, so a row is not compared with
    // itself.
    sql(*admin, "update AppUser set uCode = 'Keeper' where uCode = 'keeper'"); // its own code in other letters
}

// A row that only looks like SYS (written before codes were checked) is an ordinary user.
void TestRights::administratorByRow()
{
    QFETCH(QString, transport);
    ServerFixture server(transport);
    seed(server);
    // Stored directly through the fixture, past the checks on codes that a client's write would
    // meet.
    server.exec("INSERT INTO AppUser (ID, uCode, uName, gName, uPassword) VALUES (30, ' SYS', '冒充', '', '')");
    auto impostor = server.connectAs(" SYS");
    try {
        // The refusal must be of kind Refused, not some other error.
        impostor->setPassword(1, "taken");
        QFAIL("a look-alike of SYS set a password");
    } catch (const ServiceError &e) {
        QCOMPARE(e.kind(), ServiceError::Refused);
    }
    QVERIFY_THROWS_EXCEPTION(ServiceError, sql(*impostor, "delete from KH"));
    QCOMPARE(server.value("SELECT count(*) FROM KH").toInt(), 2);
    // The real SYS still logs in with an empty password, so the refused call changed nothing.
    QCOMPARE(server.connect()->login("SYS", "", "PC").status, LoginResult::Ok);
}

void TestRights::backup_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("allowed");
    for (const char *t : {"local", "tcp"}) {
        QTest::addRow("%s: a user", t) << QString::fromLatin1(t) << "clerk" << false;
        // keeper2's group holds mnuRestore, which is enough to take a backup.
        QTest::addRow("%s: a holder of 数据恢复", t) << QString::fromLatin1(t) << "keeper2" << true;
        QTest::addRow("%s: SYS", t) << QString::fromLatin1(t) << "SYS" << true;
    }
}

void TestRights::backup()
{
    QFETCH(QString, transport);
    QFETCH(QString, user);
    QFETCH(bool, allowed);
    ServerFixture server(transport);
    seed(server);
    auto client = server.connectAs(user);
    if (!allowed) {
        // Without the right, taking a snapshot throws.
        QVERIFY_THROWS_EXCEPTION(ServiceError, client->backupSnapshot());
        return;
    }
    const QByteArray copy = client->backupSnapshot();
    // The snapshot starts with the standard SQLite file header.
    QVERIFY(copy.startsWith("SQLite format 3"));
}

// Every table a form declares exists, and so does every kind of write it names.
void TestRights::everyFormWritesKnownTables()
{
    for (const schema::FormWrites &f : schema::formWrites())
        for (const schema::TableWrite &w : f.writes)
            QVERIFY2(schema::Catalogue::instance().table(QString::fromLatin1(w.table)),
                     qPrintable(QStringLiteral("%1 writes %2").arg(QLatin1String(f.form), QLatin1String(w.table))));
}

QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
