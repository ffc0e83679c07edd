/*
 * Seeds a fresh test database with a small, fixed set of rows for the jet tests. fixtureStatements
 * holds the insert statements, and openFixture runs them in list order through an Engine on a new
 * database, then hands the database to the caller. Because the rows go in through the engine, they
 * pass through the same statement handling as the code under test. Several rows point at IDs that
 * no row in the list defines, and some hold Null, empty or quoted text.
 */
#pragma once
// A small business in a new database of the run's back end, written through the
// engine itself. Expected results in the tests are worked out by hand from these rows.

#include "server/jet/Engine.h"
#include "server/store/Database.h"
#include "TestDatabases.h"

#include <QStringList>

namespace jxc::jet::test {

// The list is a function-local static, so it is built once on first call, with initialisation that
// is safe across threads. Every caller gets a reference to the same immutable list.
inline const QStringList &fixtureStatements()
{
    // Rows that point nowhere: KH 3 and YG 2 use DQID or BMID 9, HP 4 uses HPLBID 9, and transfer
    // DB002 uses DRCID 9, none of which exist. 'O''Neil' doubles the quote inside the literal.
    // GYS.ZT uses False/True, while other ZT columns use 0 and -1. CK's XH order runs opposite to
    // its ID order. User 1's mnuB and mnuC tie at UseCount 3. Stock totals: item 1 has JCS
    // 10+5=15, item 2 has 7+0=7.
    static const QStringList statements = {
        "insert into DQ (ID, MC) values (1, '华北')",
        "insert into DQ (ID, MC) values (2, '华南')",
        "insert into KH (ID, BH, MC, DQID, QMJE, YXJE, ZT) values (1, 'k01', '甲客户', 1, 1000, 300, 0)",
        "insert into KH (ID, BH, MC, DQID, QMJE, YXJE, ZT) values (2, 'K02', '乙客户', 2, 500, 0, -1)",
        "insert into KH (ID, BH, MC, DQID, QMJE, YXJE, ZT) values (3, 'k03', '丙客户', 9, 0, 0, 0)",
        "insert into GYS (ID, BH, MC, QMJE, YXJE, ZT) values (1, 'G01', '供应一', 200, 50, False)",
        "insert into GYS (ID, BH, MC, QMJE, YXJE, ZT) values (2, 'G02', 'O''Neil', 0, 0, True)",
        "insert into HPLB (ID, MC) values (1, '食品')",
        "insert into HPLB (ID, MC) values (2, '文具')",
        "insert into HP (ID, BH, HPLBID, PM, DW, HPSXID, ZT) values (1, 'H01', 1, '苹果', '斤', 1, 0)",
        "insert into HP (ID, BH, HPLBID, PM, DW, HPSXID, ZT) values (2, 'H02', 1, '香蕉', '斤', 2, 0)",
        "insert into HP (ID, BH, HPLBID, PM, DW, HPSXID, ZT) values (3, 'H03', 2, '铅笔', '支', 7, 1)",
        "insert into HP (ID, BH, HPLBID, PM, DW, HPSXID, ZT) values (4, 'H04', 9, '无类', '个', 1, 0)",
        "insert into CK (ID, XH, MC) values (1, 2, '主仓')",
        "insert into CK (ID, XH, MC) values (2, 1, '分仓')",
        "insert into CK (ID, XH, MC) values (3, 3, '空仓')",
        "insert into HPKC (CKID, HPID, QCS, JCS) values (1, 1, 10, 10)",
        "insert into HPKC (CKID, HPID, QCS, JCS) values (2, 1, 0, 5)",
        "insert into HPKC (CKID, HPID, QCS, JCS) values (1, 2, 0, 7)",
        "insert into HPKC (CKID, HPID, QCS, JCS) values (3, 2, 0, 0)",
        "insert into AppUser (ID, uCode, uName, gName, uPassword) values (1, 'SYS', '管理员', '系统管理员', 'secret')",
        "insert into AppUser (ID, uCode, uName, gName, uPassword) values (2, 'abc', '张三', '业务组', '')",
        "insert into AppMenu (mName, mCaption, mLevel, mIndex, mIsParent) values ('mnuA', '客户', 1, 1, 0)",
        "insert into AppMenu (mName, mCaption, mLevel, mIndex, mIsParent) values ('mnuB', '货品', 1, 2, 0)",
        "insert into AppMenu (mName, mCaption, mLevel, mIndex, mIsParent) values ('mnuP', '资料', 0, 0, -1)",
        "insert into AppMenu (mName, mCaption, mLevel, mIndex, mIsParent) values ('mnuC', '仓库', 1, 3, 0)",
        "insert into AppInCommonUse (uID, mName, UseCount) values (1, 'mnuA', 5)",
        "insert into AppInCommonUse (uID, mName, UseCount) values (1, 'mnuB', 3)",
        "insert into AppInCommonUse (uID, mName, UseCount) values (1, 'mnuC', 3)",
        "insert into AppInCommonUse (uID, mName, UseCount) values (2, 'mnuA', 1)",
        "insert into AppMenuIcon (mName, mIcon) values ('mnuA', 'a.png')",
        "insert into AppGroupMenu (gName, mName) values ('业务组', 'mnuA')",
        // Sales invoices: 1 on credit, 2 for cash, 3 without a date, 4 in April.
        "insert into XSKDZB (ID, DJBH, RQ, KHID, XSLX, ZHID, YWY, SKQX, JE, YSJE) values (1, 'XS001', #2024-03-01#, 1, 2, 1, '张三', 30, 100, 40)",
        "insert into XSKDZB (ID, DJBH, RQ, KHID, XSLX, ZHID, YWY, SKQX, JE, YSJE) values (2, 'XS002', #2024-03-31#, 2, 1, 1, '', 0, 50, 50)",
        "insert into XSKDZB (ID, DJBH, RQ, KHID, XSLX, ZHID, YWY, SKQX, JE, YSJE) values (3, 'XS003', Null, 1, 2, 1, Null, 10, 20, 0)",
        "insert into XSKDZB (ID, DJBH, RQ, KHID, XSLX, ZHID, YWY, SKQX, JE, YSJE) values (4, 'XS004', #2024-04-02#, 1, 2, 1, '李四', 5, 30, 0)",
        "insert into XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ, CBDJ, NSL, DDID) values (1, 1, #2024-03-01#, 1, 1, 1, 2.5, 2, 100, 1)",
        "insert into XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ, CBDJ, NSL, DDID) values (1, 2, #2024-03-01#, 1, 2, 2, 1.5, 1, 100, 1)",
        "insert into XSKD (ZBID, HH, RQ, CKID, HPID, SL, DJ, CBDJ, NSL, DDID) values (2, 1, #2024-03-31#, 1, 1, 4, 5, 2, 100, 0)",
        "insert into XSTHZB (ID, DJBH, RQ, KHID, THLX, ZHID, YWY, JE) values (1, 'TH001', #2024-03-15#, 1, 2, 1, '张三', 10)",
        "insert into XSTH (ZBID, HH, RQ, CKID, HPID, SL, DJ, CBDJ, NSL) values (1, 1, #2024-03-15#, 1, 1, 1, 2.675, 2, 100)",
        // Sales orders: 1 fully invoiced, 2 with a line nothing was invoiced against.
        "insert into XSDDZB (ID, DJBH, RQ, KHID) values (1, 'DD001', #2024-02-20#, 1)",
        "insert into XSDDZB (ID, DJBH, RQ, KHID) values (2, 'DD002', #2024-02-21#, 2)",
        "insert into XSDD (ZBID, HH, HPID, SL) values (1, 1, 1, 1)",
        "insert into XSDD (ZBID, HH, HPID, SL) values (1, 2, 2, 2)",
        "insert into XSDD (ZBID, HH, HPID, SL) values (2, 1, 3, 2)",
        "insert into BM (ID, MC) values (1, '销售部')",
        "insert into YGLB (ID, MC) values (1, '正式')",
        "insert into YG (ID, BH, XM, BMID, YGLBID, JSFF, YWYBZ, LZ) values (1, 'Y01', '王五', 1, 1, 1, -1, 0)",
        "insert into YG (ID, BH, XM, BMID, YGLBID, JSFF, YWYBZ, LZ) values (2, 'Y02', '赵六', 9, Null, 3, 0, 0)",
        "insert into YG (ID, BH, XM, BMID, YGLBID, JSFF, YWYBZ, LZ) values (3, 'Y03', '钱七', 1, 1, 2, 0, -1)",
        "insert into CKDBZB (ID, DJBH, RQ, DCCID, DRCID, JE) values (1, 'DB001', #2024-03-05#, 1, 2, 0)",
        "insert into CKDBZB (ID, DJBH, RQ, DCCID, DRCID, JE) values (2, 'DB002', #2024-03-06#, 1, 9, 0)",
    };
    // The returned reference stays valid for the whole run, because it points at the static.
    return statements;
}

// Returns a database that already holds every fixture row; the caller owns it.
inline std::unique_ptr<store::Database> openFixture()
{
    auto db = jxc::testdb::openNewDatabase();
    // The engine lives only inside this function. The database outlives it because ownership moves
    // out on return.
    Engine engine(*db);
    for (const QString &s : fixtureStatements())
        engine.execute(s);
    // No check is made on what execute returns, so the loop does not stop on any individual
    // statement's result.
    return db;
}

} // namespace jxc::jet::test
