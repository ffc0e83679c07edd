// Jet text in, rows out, on the fixture of Fixture.h. Every expected row is
// worked out by hand from the fixture and the Jet meaning of the statement.
#include "Fixture.h"

#include "schema/Datasets.h"

#include <QtTest>
#include <algorithm>

using namespace jxc;
using namespace jxc::jet;

namespace {

// Renders a value the way the expected strings are written. An invalid QVariant, which is Null,
// becomes \N. A date becomes yyyy-MM-dd when its time is midnight and includes seconds otherwise.
// Yes/no becomes -1 or 0, and a double is printed with 15 significant digits.
QString cell(const QVariant &v, schema::Type type)
{
    if (!v.isValid())
        return QStringLiteral("\\N");
    switch (type) {
    case schema::Type::Date: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                         : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case schema::Type::YesNo: return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    // With 15 digits in 'g' form, 2.825 prints as 2.825 rather than as its longer binary
    // expansion, and 0.0000001 prints as 1e-07.
    case schema::Type::Double: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

// The rows of a query as "a|b|c", restricted to the named columns (all when empty).
QStringList rows(Engine &engine, const QString &sql, const QString &columns, const QString &filter = {})
{
    // The filter goes to the engine together with the query and is not applied here.
    auto cursor = engine.query(sql, filter);
    QList<int> which;
    if (columns.isEmpty()) {
        for (int i = 0; i < cursor->columns().size(); ++i)
            which << i;
    } else {
        // Names must match exactly, case included. If a name occurs twice, the last matching
        // column is used. An unknown name throws std::runtime_error.
        for (const QString &name : columns.split(QLatin1Char(','))) {
            int found = -1;
            for (int i = 0; i < cursor->columns().size(); ++i)
                if (cursor->columns()[i].name == name)
                    found = i;
            if (found < 0)
                throw std::runtime_error("no column " + name.toStdString());
            which << found;
        }
    }
    QList<Row> all;
    // Each call appends up to 100 rows and returns true while more may follow. The empty loop
    // keeps fetching until false, so all ends up holding every row.
    while (cursor->fetch(100, all)) {
    }
    QStringList out;
    for (const Row &r : all) {
        QStringList cells;
        for (int i : which)
            cells << cell(r[i], cursor->columns()[i].type);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Sales lines and sales returns within March 2024, as one UNION ALL. Returns carry the quantity
// negated as SL1. %1 comes right after each derived table's alias m, so arg("where YWY = '张三'")
// filters both branches and arg("") leaves both unfiltered.
const QString kSalesLines = QStringLiteral(
    "select * from (select iif(Z.XSLX=1, '现金销售', '挂帐销售') as LX, M.ZBID, Z.DJBH, Z.RQ, Z.KHID, D.MC as DQMC, L.MC as HPLBMC, Z.YWY, M.HPID, M.SL as SL1, M.DJ, M.CBDJ, M.NSL from XSKDZB Z, XSKD M, KH K, DQ D, HP H, HPLB L where Z.ID = M.ZBID and K.ID = Z.KHID and D.ID = K.DQID and H.ID = M.HPID and L.ID = H.HPLBID and M.RQ between  #2024-03-01# and #2024-03-31#) m %1 "
    "union all select * from (select '销售退货' as LX, M.ZBID, Z.DJBH, Z.RQ, Z.KHID, D.MC as DQMC, L.MC as HPLBMC, Z.YWY, M.HPID, -M.SL as SL1, M.DJ, M.CBDJ, M.NSL from XSTHZB Z, XSTH M, KH K, DQ D, HP H, HPLB L where Z.ID = M.ZBID and K.ID = Z.KHID and D.ID = K.DQID and H.ID = M.HPID and L.ID = H.HPLBID and M.RQ between  #2024-03-01# and #2024-03-31#) m %1");

// Date range shared by the three derived tables of the salesperson performance row.
const QString kYwyRange = QStringLiteral("RQ between #2024-03-01# and #2024-03-31#");

} // namespace

// Runs Jet statements against the fixture through one Engine shared by every test function. The
// results are compared as the strings that rows() produces.
class JetQueries : public QObject {
    Q_OBJECT

    std::unique_ptr<store::Database> m_db;
    std::unique_ptr<Engine> m_engine;

private Q_SLOTS:
    // The Engine is built on *m_db, so the database is opened first. The members are declared in
    // the same order, so m_engine is destroyed before m_db.
    void initTestCase()
    {
        m_db = test::openFixture();
        m_engine = std::make_unique<Engine>(*m_db);
    }

    // sql, the comma-separated columns to keep (empty keeps them all), the expected rows written
    // as a|b|c, and whether their order counts. When order does not count, both sides are sorted
    // before the comparison.
    void select_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("ordered");

        // A1, C22, C25: keywords and names in any case; text compares without case, sorts ignoring it.
        QTest::newRow("login finds SYS for sys") << "Select uCode, uName From AppUser Where uCode = 'sys'" << ""
                                                 << QStringList{"SYS|管理员"} << true;
        // Case is ignored when sorting, so 'abc' comes before 'SYS'. A sort by code points would
        // put 'S' first.
        QTest::newRow("order by ignores case") << "select uCode from AppUser order by uCode" << ""
                                               << QStringList{"abc", "SYS"} << true;
        // A2, B16: customer list; a customer whose region is missing is not listed.
        QTest::newRow("customer list") << "select K.*,D.MC as aDQMC, K.QMJE-K.YXJE as aSJJE from KH K inner join DQ D on K.DQID=D.ID"
                                       << "BH,aDQMC,aSJJE" << QStringList{"k01|华北|700", "K02|华南|500"} << false;
        // "not K.ZT" drops K02, whose ZT is True (see the yes/no as -1 row), and leaves k01 from
        // the joined list.
        QTest::newRow("customer lookup, not ZT") << "select K.*,D.MC as aDQMC,K.QMJE-K.YXJE as aSJJE from KH K inner join DQ D on K.DQID=D.ID where not K.ZT order by K.BH"
                                                 << "BH,MC" << QStringList{"k01|甲客户"} << true;
        QTest::newRow("star followed by items") << "select *,QMJE-YXJE as aSJJE from GYS where not ZT order by BH"
                                                << "BH,MC,aSJJE" << QStringList{"G01|供应一|150"} << true;
        // The goods list: scalar subqueries (B12, B7), iif on yes/no (C1, C18), switch (C3).
        const QString goods = QStringLiteral("select H.*, (select top 1 0 from HP ) as Tmp, (select sum(JCS) from HPKC where HPID=H.ID) as aZKCL, iif(ZT,'是','否') as aZT, switch(HPSXID=1,'库存商品', HPSXID=2,'服务/劳务', HPSXID=3,'其它收入', HPSXID=4,'其它支出', HPSXID=5,'折扣') as aHPSX, L.MC as aHPLBMC from HP H inner join HPLB L on H.HPLBID=L.ID ");
        // aZKCL sums JCS per goods item through the correlated subquery, giving 15 for H01 and 7
        // for H02. Tmp is always 0.
        QTest::newRow("goods list in use") << goods + "where not H.ZT order by BH" << "BH,Tmp,aZKCL,aZT,aHPSX,aHPLBMC"
                                           << QStringList{"H01|0|15|否|库存商品|食品", "H02|0|7|否|服务/劳务|食品"} << true;
        // H03 has no stock rows, so sum over no rows is Null. No case of the switch matches its
        // HPSXID, so switch also yields Null.
        QTest::newRow("goods list out of use") << goods + "where H.ZT order by BH" << "BH,aZKCL,aZT,aHPSX,aHPLBMC"
                                               << QStringList{"H03|\\N|是|\\N|文具"} << true;
        // The correlated subquery names the outer table CK without an alias. The warehouse with no
        // HPKC row for goods 1 gets Null.
        QTest::newRow("stock per warehouse, bare table name") << "select MC, (select JCS from HPKC where CKID = CK.ID and HPID = 1) as JCS from CK order by XH"
                                                              << "" << QStringList{"分仓|5", "主仓|10", "空仓|\\N"} << true;
        // An unnamed item gets the Jet name Expr1000. max(XH) is 3 here, so the next number is 3 +
        // 1 = 4.
        QTest::newRow("next number, unnamed column") << "select iif(isnull(max(XH)), 1, max(XH)+1) from CK" << "Expr1000"
                                                     << QStringList{"4"} << true;
        // max over no rows is Null, so isnull is true and iif yields 1.
        QTest::newRow("next id of an empty table") << "select iif(isnull(max(ID)), 1, max(ID)+1) from Chtjzb where ID > 0" << ""
                                                   << QStringList{"1"} << true;
        // Unnamed items are numbered in select-list order, starting at Expr1000.
        QTest::newRow("two unnamed sums") << "select sum(QCS), sum(JCS) from HPKC where HPID=1" << "Expr1000,Expr1001"
                                          << QStringList{"10|15"} << true;
        // B17: staff without department or category are still listed, once.
        QTest::newRow("odd left joins") << "select Y.*, B.MC as aBMMC, L.MC as aYGLBMC, iif(YWYBZ, '是', '否') as aYWYBZ, switch(JSFF=1, '月薪', JSFF=2, '计件') as aJSFF, iif(LZ, '是', '否') as aLZ from YG Y, BM B, YGLB L, Y left join B on Y.BMID = B.ID, Y left join L on Y.YGLBID = L.ID where not Y.LZ order by BH"
                                        << "BH,aBMMC,aYGLBMC,aYWYBZ,aJSFF,aLZ"
                                        << QStringList{"Y01|销售部|正式|是|月薪|否", "Y02|\\N|\\N|否|\\N|否"} << true;
        // B12 with B19, C12: one table under two aliases, text + concatenates, Null gives Null.
        QTest::newRow("transfer names") << "select Z.DJBH, K1.MC + ' -> ' + K2.MC as MC1 from CKDBZB Z,CK K1,CK K2, Z inner join K1 on Z.DCCID = K1.ID, Z left join K2 on Z.DRCID = K2.ID order by Z.DJBH"
                                        << "" << QStringList{"DB001|主仓 -> 分仓", "DB002|\\N"} << true;
        // The inner comma join on DRCID keeps only DB001. DB002 has no matching K2, as the
        // transfer names row shows with its Null.
        QTest::newRow("transfer part, comma join") << "select '仓库调拨' as LX, Z.RQ, Z.ID, Z.DJBH, K1.MC + ' -> ' + K2.MC as MC1, Z.JE, Z.BZ from CKDBZB Z, CK K1, CK K2 where Z.DCCID = K1.ID and Z.DRCID = K2.ID and Z.RQ between #2024-03-01# and #2024-03-31#"
                                                   << "LX,RQ,DJBH,MC1" << QStringList{"仓库调拨|2024-03-05|DB001|主仓 -> 分仓"} << true;
        // B6: TOP n returns the rows tied with the n-th.
        QTest::newRow("top with ties") << "select top 2 * from AppInCommonUse where uID = 1 order by UseCount desc" << "mName,UseCount"
                                       << QStringList{"mnuA|5", "mnuB|3", "mnuC|3"} << false;
        // A limit above the row count returns all three rows.
        QTest::newRow("top 15 of the user") << "select top 15 * from AppInCommonUse where uID = 1 order by UseCount desc" << "mName"
                                            << QStringList{"mnuA", "mnuB", "mnuC"} << false;
        // With no ORDER BY on a single table, rows come in key order.
        QTest::newRow("one table without order by comes in key order") << "select mName from AppMenu" << ""
                                                                        << QStringList{"mnuA", "mnuB", "mnuC", "mnuP"} << true;
        // The warehouse with the smallest XH is 分仓, whose ID is 2.
        QTest::newRow("top 1 lookup") << "select Top 1 ID from CK order by XH" << "" << QStringList{"2"} << true;
        // B18: chained odd join through a non-first alias; missing blanks after a literal and a comma.
        QTest::newRow("guide top 15") << "select top 15 m.*, i.mIcon from AppMenu as m, AppInCommonUse as c, AppMenuIcon as i, m inner join c on m.mName = c.mName,c left join i on c.mName = i.mName where c.uID = 1 order by c.UseCount desc"
                                      << "mName,mCaption,mIcon" << QStringList{"mnuA|客户|a.png", "mnuB|货品|\\N", "mnuC|仓库|\\N"} << false;
        // The closing quote runs straight into "order" with no blank between them.
        QTest::newRow("no blank before order") << "select mName from AppMenu where mCaption = '货品'order by mIndex" << ""
                                               << QStringList{"mnuB"} << true;
        // B7, A8, C7: top in union branches; table-less branches; val(format()) rounds half away from zero.
        QTest::newRow("month list") << "select top 1 1 as YF from AppUser union all select top 1 2 as YF from AppUser union all select top 1 3 as YF from AppUser"
                                    << "" << QStringList{"1", "2", "3"} << true;
        // format rounds half away from zero: 2.675 becomes 2.68 even though its binary value is
        // slightly below 2.675, and -2.5 becomes -3.
        QTest::newRow("chart rows") << "select '0-30天' as MC, val(format(12.345, '0.00')) as JE union all select '31-60天' as MC, val(format(2.675, '0.00')) as JE union all select '61-90天' as MC, val(format(-2.5, '0')) as JE"
                                    << "" << QStringList{"0-30天|12.35", "31-60天|2.68", "61-90天|-3"} << true;
        // B9: TRANSFORM, one column per warehouse in ascending order, Null for an empty cell.
        QTest::newRow("goods location crosstab") << "transform iif(isnull(sum(K.JCS)),0,sum(K.JCS)) select H.BH, L.MC as HPLBMC, H.PM, H.DW, Z.ZKCL from HPKC K, HP H, HPLB L, (select HPID, sum(JCS) as ZKCL from HPKC where JCS <> 0 group by HPID) Z where K.HPID = H.ID and H.HPLBID = L.ID and Z.HPID = H.ID and K.JCS <> 0 group by K.HPID, H.BH, L.MC, H.PM, H.DW, Z.ZKCL order by H.BH pivot K.CKID"
                                                 << "" << QStringList{"H01|食品|苹果|斤|15|10|5", "H02|食品|香蕉|斤|7|7|\\N"} << true;
        // B10, B11, B18, C27: derived tables (one without alias) under left joins; Null propagates.
        const QString x = "select YWY, sum(JE) as XSJE, sum(iif(XSLX = 1, JE, 0) + YSJE) as YSJE1 from XSKDZB where " + kYwyRange + " group by YWY";
        // Return amounts per salesperson within the same March range.
        const QString t = "select YWY, sum(JE) as THJE from XSTHZB where " + kYwyRange + " group by YWY";
        // The union inside y has no alias of its own. Grouping it lists each salesperson from
        // either table once.
        const QString y = "select YWY from (select YWY from XSKDZB where " + kYwyRange + " union all select YWY from XSTHZB where " + kYwyRange + " ) group by YWY";
        // Empty-named salesperson: sales of 50 but no returns, so THJE is Null and MSJE = 50 -
        // Null - 100 is Null. 张三: 100 - 10 - 40 = 50.
        QTest::newRow("salesperson performance") << "select Y.YWY, X.XSJE, T.THJE, X.YSJE1 as YSJE, X.XSJE - T.THJE - X.YSJE1 as MSJE from (" + y + ") Y, (" + x + ") X, (" + t + ") T, Y left join X on Y.YWY = X.YWY, Y left join T on Y.YWY = T.YWY"
                                                 << "" << QStringList{"|50|\\N|100|\\N", "张三|100|10|40|50"} << false;
        // B5, B21, C9: group by month(), a later item uses earlier aliases; twelve-month shape.
        const QString b = QStringLiteral("select month(M.RQ) as YF, sum(M.SL * M.DJ) as JEA, sum(M.SL * M.CBDJ) as CBJE, JEA - CBJE as LRJE from XSKD M group by month(M.RQ)");
        // JEA - CBJE uses aliases defined earlier in the same select list: 25.5 - 12 = 13.5. Every
        // sales line falls in month 3.
        QTest::newRow("margin by month") << b << "" << QStringList{"3|25.5|12|13.5"} << true;
        // Months 1 and 2 have no sales, so the left join fills their margin columns with Null.
        QTest::newRow("margin year table") << "select Y.YF, B.JEA, B.CBJE, B.LRJE from (select top 1 1 as YF from AppUser union all select top 1 2 as YF from AppUser union all select top 1 3 as YF from AppUser) as Y, (" + b + ") as B, Y left join B on Y.YF = B.YF"
                                           << "" << QStringList{"1|\\N|\\N|\\N", "2|\\N|\\N|\\N", "3|25.5|12|13.5"} << false;
        // B22: an alias named like a source column; the source column wins inside later sums.
        const QString ledger = QStringLiteral("select ZHID, RQ, JE as JEA, 0.000 as JEB from XSKDZB union all select ZHID, RQ, 0.000 as JEA, JE as JEB from XSTHZB");
        // QCJE_1 and JEB_1 must read M's source columns JEA and JEB, not the select-list aliases
        // of the same names. JEC_1 repeats JEB_1's expression after the item aliased JEB and must
        // still read the source column.
        QTest::newRow("source column wins over alias") << "select ZHID, sum(iif(RQ < #2024-03-10#, JEA - JEB, 0)) as QCJE_1, iif(isnull(QCJE_1), 0, QCJE_1) as QCJE, sum(iif(RQ >= #2024-03-10#, JEB, 0)) as JEB_1, iif(isnull(JEB_1), 0, JEB_1) as JEB, sum(iif(RQ >= #2024-03-10#, JEB, 0)) as JEC_1 from (" + ledger + ") M group by ZHID"
                                                       << "" << QStringList{"1|100|100|10|10|10"} << true;
        // C14: date arithmetic; day differences; a date plus days is a date.
        QTest::newRow("receivable ageing") << "select *, #2024-03-31# - RQ + 1 as TS_1, iif(isnull(TS_1), 9999, TS_1) as TS, JE - YSJE as JE1 from XSKDZB where XSLX <> 1 and YSJE < JE and (RQ is null or RQ <= #2024-03-31#)"
                                           << "DJBH,TS_1,TS,JE1" << QStringList{"XS001|31|31|60", "XS003|\\N|9999|20"} << false;
        // Date plus days stays a date: XS001 is dated 2024-03-01, and adding its SKQX of 30 gives
        // 2024-03-31. The two tied dates are ordered by DJBH.
        QTest::newRow("overdue by due date") << "select DJBH, RQ + SKQX as aSKQX from XSKDZB where RQ + SKQX < #2024-04-01# order by RQ + SKQX, DJBH"
                                             << "" << QStringList{"XS001|2024-03-31", "XS002|2024-03-31"} << true;
        // For XS001: 2024-03-01 - 2024-03-25 gives -24, then + 30 + 1 gives 7, which passes <= 7
        // exactly.
        QTest::newRow("due within days") << "select Z.DJBH from XSKDZB Z where (Z.RQ - #2024-03-25# + Z.SKQX + 1) <= 7 order by Z.DJBH"
                                         << "" << QStringList{"XS001", "XS002"} << true;
        // Both ends of the range are included.
        QTest::newRow("between is inclusive") << "select DJBH from XSKDZB where RQ between #2024-03-01# and #2024-03-31# order by DJBH"
                                              << "" << QStringList{"XS001", "XS002"} << true;
        // B13, C5-C7: val(format(Null)) is 0, so an order line nothing was invoiced against is open.
        QTest::newRow("sales order status") << "select Z.DJBH, iif( ( select count(*) from XSDD M   where M.ZBID = Z.ID and val(format((select sum(SL) from XSKD where DDID=M.ZBID and HPID=M.HPID), '0.000')) < SL )=0, '执行完毕', '执行中') as ZT1 from XSDDZB Z order by Z.DJBH"
                                            << "" << QStringList{"DD001|执行完毕", "DD002|执行中"} << true;
        // B14: not in (subquery).
        QTest::newRow("not in") << "select mName from AppMenu where not mIsParent and mName not in (select mName from AppGroupMenu where gName = '业务组') order by mIndex"
                                << "" << QStringList{"mnuB", "mnuC"} << true;
        // B15, B24: comma join; an unqualified column found in one FROM item only.
        QTest::newRow("unqualified unique column") << "select F.DJBH from XSKDZB F, XSKD S where F.ID = S.ZBID and HH = 2" << ""
                                                   << QStringList{"XS001"} << true;
        // B4: Null forms one group; '' is not Null; Chinese sorts by pinyin (李 before 张).
        QTest::newRow("group by with null and empty") << "select YWY, count(*) as N from XSKDZB group by YWY order by YWY" << ""
                                                      << QStringList{"\\N|1", "|1", "李四|1", "张三|1"} << true;
        // The two branches unify to one numeric type: 0.000 prints as 0, and QMJE as 1000.
        QTest::newRow("union unifies types") << "select 0.000 as JEA from DQ where ID = 1 union all select QMJE from KH where ID = 1"
                                             << "" << QStringList{"0", "1000"} << true;
        // B20, B23: aliases with and without as; names in any case keep their canonical spelling.
        QTest::newRow("aliases without as") << "select M.SL as SL1, M.DJ DJ1 from XSKD as M where M.ZBID = 2" << ""
                                            << QStringList{"4|5"} << true;
        // The output column keeps the canonical spelling CBDJ, even though the query writes CBDj.
        QTest::newRow("mixed case names") << "select m.CBDj from Xskd M where m.zbid = 2" << "CBDJ" << QStringList{"2"} << true;
        // C10, C11: / divides as floating point; unary plus and minus, written apart too.
        QTest::newRow("division and signs") << "select 7 / 2 as A, M.SL * M.DJ * (M.NSL / 100) as JE, + M.SL as SL1, -M.SL as SL2, - M.SL as SL3, M.SL - -1 as SL4 from XSKD M where M.ZBID = 2"
                                            << "" << QStringList{"3.5|20|4|-4|-4|5"} << true;
        // not binds tighter than and, so (not ID = 1) and ID = 1 is false and F is 'y'. 8 / 2 / 2
        // groups left to 2.
        QTest::newRow("precedence kept") << "select 10 - (4 - 1) as A, 10 - 4 - 1 as B, 2 * (3 + 4) as C, 8 / 2 / 2 as D, 8 / (2 / 2) as E, iif(not ID = 1 and ID = 1, 'x', 'y') as F from DQ where ID = 1"
                                         << "" << QStringList{"7|5|14|2|8|y"} << true;
        // 1 followed by 150 more "+1" terms gives 151.
        QTest::newRow("long flat chain") << "select 1" + QString("+1").repeated(150) + " as N from DQ where ID = 1" << ""
                                         << QStringList{"151"} << true;
        // C21: like with % and _, case-insensitive; * is a plain character.
        QTest::newRow("like begins with") << "select BH from KH where MC like '甲%'" << "" << QStringList{"k01"} << true;
        // like ignores case, so 'K0_' also matches k01 and k03. The sort ignores case as well.
        QTest::newRow("like one character") << "select BH from KH where BH like 'K0_' order by BH" << ""
                                            << QStringList{"k01", "K02", "k03"} << true;
        // * is not a wildcard here, and no BH literally starts with "k*", so the result is empty.
        QTest::newRow("like star is plain") << "select BH from KH where BH like 'k*'" << "" << QStringList{} << true;
        // Both patterns must match: XS00 at the start and 4 at the end.
        QTest::newRow("document number stem") << "select DJBH from XSKDZB where DJBH like 'XS00%' and DJBH like '%4'" << ""
                                              << QStringList{"XS004"} << true;
        // C23, C24: quotes doubled; # inside a literal; line breaks inside a literal; literal shapes type columns.
        QTest::newRow("doubled quote") << "select MC from GYS where MC = 'O''Neil'" << "" << QStringList{"O'Neil"} << true;
        // # inside quotes is text, not the start of a date literal.
        QTest::newRow("hash inside a literal") << "select 'a#b' as T from DQ where ID = 1" << "" << QStringList{"a#b"} << true;
        // A CR LF inside a literal is kept as it is.
        QTest::newRow("line break inside a literal") << "select 'x\r\ny' as T from DQ where ID = 1" << ""
                                                     << QStringList{"x\r\ny"} << true;
        // Through the 15-digit 'g' form, 0.000 prints as 0, 1.5e3 as 1500 and 0.0000001 as 1e-07.
        QTest::newRow("number literals") << "select 0.000 as A, 12 as B, 1.5e3 as C, 0.0000001  as D from DQ where ID = 1" << ""
                                         << QStringList{"0|12|1500|1e-07"} << true;
        // A single trailing semicolon is accepted.
        QTest::newRow("trailing semicolon") << "select MC from DQ where ID = 1;" << "" << QStringList{"华北"} << true;
        // C16: a quoted text compared with a number or date column takes the column's type.
        QTest::newRow("quoted number") << "select BH from KH where QMJE > '600'" << "" << QStringList{"k01"} << true;
        // The text '2024-3-1' is converted to a date before comparing, so the missing zero padding
        // does not matter.
        QTest::newRow("quoted date, unpadded") << "select DJBH from XSKDZB where RQ = '2024-3-1'" << "" << QStringList{"XS001"} << true;
        // C19: True and False; -1 as a yes/no value.
        QTest::newRow("yes/no literals") << "select BH from GYS where ZT = True" << "" << QStringList{"G02"} << true;
        // A stored True equals -1.
        QTest::newRow("yes/no as -1") << "select BH from KH where ZT = -1" << "" << QStringList{"K02"} << true;

        // Sales line builder under a salesperson summary: the salesperson's documents, line amounts rounded first.
        QTest::newRow("salesperson detail") << "select M.LX, M.ZBID, M.RQ, M.DJBH, K.BH, K.MC, sum(val(format(M.SL1 * M.DJ* M.NSL / 100, '0.00'))) as JEA, sum(val(format(M.SL1 * M.DJ * M.NSL / 100, '0.00'))) as JEB, JEA + JEB as JEC from (" + kSalesLines.arg("where YWY = '张三'") + ") M, KH K where K.ID = M.KHID group by M.LX, M.ZBID, M.RQ, M.DJBH, K.BH, K.MC order by M.RQ, M.DJBH"
                                            << "" << QStringList{"挂帐销售|1|2024-03-01|XS001|k01|甲客户|5.5|5.5|11", "销售退货|1|2024-03-15|TH001|k01|甲客户|-2.68|-2.68|-5.36"} << true;
        // Amounts are summed unrounded. For k01: 5.5 from the sale plus -2.675 from the return
        // gives 2.825, and JEC = 2.825 + 2.825 = 5.65.
        QTest::newRow("customer summary") << "select K.ID, K.BH, K.MC, B.JEA, B.JEB, B.JEC from KH K, (select M.KHID, sum(M.SL1 * M.DJ* M.NSL / 100) as JEA, sum(M.SL1 * M.DJ * M.NSL / 100) as JEB, JEA + JEB as JEC from (" + kSalesLines.arg("") + ") M group by M.KHID) as B where K.ID = B.KHID order by K.BH"
                                          << "BH,JEA,JEC" << QStringList{"k01|2.825|5.65", "K02|20|40"} << true;
    }

    // Jet's own errors and conversions where SQLite alone would answer quietly.
    void jetSemantics_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("ordered");

        // Only warehouse 分仓 has an HPKC row with JCS = 5. One row yields its value, and no row
        // yields Null.
        QTest::newRow("scalar subquery, one row without a key") << "select MC, (select HPID from HPKC where CKID = CK.ID and JCS = 5) as H from CK order by XH" << ""
                                                                 << QStringList{"分仓|1", "主仓|\\N", "空仓|\\N"} << true;
        // The same holds when the subquery item is an expression (1 * 10 + 1 = 11) or a constant
        // that reads no column.
        QTest::newRow("scalar subquery, computed and constant items over one row or none")
            << "select MC, (select HPID * 10 + 1 from HPKC where CKID = CK.ID and JCS = 5) as H, "
               "(select 7 from HPKC where CKID = CK.ID and JCS = 5) as C from CK order by XH"
            << "" << QStringList{"分仓|11|7", "主仓|\\N|\\N", "空仓|\\N|\\N"} << true;
        // Numeric text converts in arithmetic: '12' + 1 = 13, and ' 3 ', spaces included, times 2
        // gives 6.
        QTest::newRow("numeric text plus a number") << "select '12' + 1 as N, 2 * ' 3 ' as M from DQ where ID = 1" << "" << QStringList{"13|6"} << true;
        // Dividing ID 4's JE by its SKQX gives 6.
        QTest::newRow("division by a column") << "select DJBH, JE / SKQX as Q from XSKDZB where ID = 4" << "" << QStringList{"XS004|6"} << true;
        // Null divided by zero, since ID - 1 is 0, stays Null and raises no error.
        QTest::newRow("null divided by zero") << "select Null / (ID - 1) as Q from DQ where ID = 1" << "" << QStringList{"\\N"} << true;
        // like on a date matches against its yyyy-MM-dd text.
        QTest::newRow("like on a date") << "select DJBH from XSKDZB where RQ like '2024-03%' order by DJBH" << "" << QStringList{"XS001", "XS002"} << true;
        QTest::newRow("like on a date, day") << "select DJBH from XSKDZB where RQ like '%-02'" << "" << QStringList{"XS004"} << true;
        // Numbers are matched in their shortest text form, so YXJE 300 matches '300'.
        QTest::newRow("like on numbers, shortest form") << "select BH from KH where YXJE like '300' or QMJE like '5%' order by BH" << ""
                                                        << QStringList{"k01", "K02"} << true;
        // The double 2.5 matches '2.5' exactly.
        QTest::newRow("like on a fraction") << "select ZBID, HH from XSKD where DJ like '2.5'" << "" << QStringList{"1|1"} << true;
        // XS001's SKQX of 30 has two digits, so it matches '3_'.
        QTest::newRow("like on an integer") << "select DJBH from XSKDZB where SKQX like '3_'" << "" << QStringList{"XS001"} << true;
        // The derived table's max(ID) column is never read, but the query must still run and
        // return K as 1.
        QTest::newRow("unread column of an aggregate derived table") << "select D.K from (select max(ID) as M, 1 as K from DQ) D" << ""
                                                                       << QStringList{"1"} << true;
        // KHID 1 has four documents across the two tables, and KHID 2 has one.
        QTest::newRow("unread columns of a grouped union") << "select M.KHID, count(*) as N from (select KHID, DJBH, RQ from XSKDZB union all select KHID, DJBH, RQ from XSTHZB) M group by M.KHID"
                                                           << "" << QStringList{"1|4", "2|1"} << false;
        // Integer sums stay exact: 60 times 100000000 gives 6000000000, which is beyond the 32-bit
        // range.
        QTest::newRow("sum of integers is exact") << "select sum(SKQX) as S, sum(SKQX * 100000000) as B, sum(HH) as H from XSKDZB Z, XSKD M where Z.ID = M.ZBID"
                                                  << "" << QStringList{"60|6000000000|4"} << true;
    }

    // Reuses select(). Its QFETCH reads the same four columns that jetSemantics_data defines.
    void jetSemantics() { select(); }

    // Errors that only the rows can show: the statement translates, reading fails.
    void runtimeErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("mentions");

        // Several warehouses hold goods with nonzero stock, so the subquery returns more than one
        // row. The message must contain both the English and the Chinese text.
        QTest::newRow("scalar subquery with several rows") << "select MC, (select HPID from HPKC where CKID = CK.ID and JCS <> 0) as H from CK"
                                                           << QStringList{"At most one record", "子查询"};
        QTest::newRow("several rows inside a condition") << "select MC from CK where ID = (select CKID from HPKC where HPID = 1)"
                                                         << QStringList{"At most one record"};
        // Ascending by UseCount, top 1 with ties returns mnuB and mnuC, which both have 3.
        QTest::newRow("several rows through top with ties") << "select MC, (select top 1 mName from AppInCommonUse where uID = 1 order by UseCount) as M from CK"
                                                            << QStringList{"At most one record"};
        // XS001's SKQX of 30 makes the divisor zero.
        QTest::newRow("division by zero") << "select JE / (SKQX - 30) as Q from XSKDZB" << QStringList{"Division by zero", "除数为零"};
        QTest::newRow("division by a zero literal") << "select JE / 0 as Q from XSKDZB" << QStringList{"Division by zero"};
        // Codes such as 'k01' cannot convert to a number.
        QTest::newRow("text column that is no number") << "select BH + 1 as N from KH" << QStringList{"Data type mismatch"};
        QTest::newRow("negated text that is no number") << "select - MC as N from DQ" << QStringList{"Data type mismatch"};
    }

    // Only ServiceError is caught. If the statement runs without error, message stays empty and
    // the test fails with "no error".
    void runtimeErrors()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, mentions);
        QString message;
        try {
            // rows() fetches every row, which is needed because these errors only appear while
            // reading.
            rows(*m_engine, sql, {});
        } catch (const ServiceError &e) {
            message = e.message();
        }
        QVERIFY2(!message.isEmpty(), "no error");
        for (const QString &m : mentions)
            QVERIFY2(message.contains(m, Qt::CaseInsensitive), qPrintable(message));
    }

    void select()
    {
        QFETCH(QString, sql);
        QFETCH(QString, columns);
        QFETCH(QStringList, expected);
        QFETCH(bool, ordered);
        // Passing columns makes rows() throw for a name the query does not produce.
        QStringList actual = rows(*m_engine, sql, columns);
        if (!ordered) {
            actual.sort();
            expected.sort();
        }
        QCOMPARE(actual, expected);
    }

    // Columns: sql, the filter text passed to the engine, and the expected first cell of each row
    // in order.
    void filter_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");

        // The quoted number is compared with the computed column: k01's 700 passes > 600, while
        // K02's 500 does not.
        QTest::newRow("computed column against a quoted number") << "select BH, QMJE-YXJE as aSJJE from KH order by BH" << "aSJJE > '600'"
                                                                 << QStringList{"k01"};
        // The filter keeps the query's descending order. It drops K02 because text compares
        // without case.
        QTest::newRow("keeps the query's order") << "select BH, MC from KH order by BH desc" << "BH <> 'k02'"
                                                 << QStringList{"k03", "k01"};
        // Only XS002 and XS004 are dated on or after 2024-03-15.
        QTest::newRow("quoted date") << "select DJBH, RQ from XSKDZB order by DJBH" << "(RQ >= '2024-3-15')"
                                     << QStringList{"XS002", "XS004"};
        QTest::newRow("text prefix and computed column") << "select H.BH, (select sum(JCS) from HPKC where HPID=H.ID) as aZKCL, L.MC as aHPLBMC from HP H inner join HPLB L on H.HPLBID=L.ID order by BH"
                                                         << "(aZKCL <> 0) and (aHPLBMC like '食%')" << QStringList{"H01", "H02"};
        // A filter of blanks acts as no filter.
        QTest::newRow("empty filter lifts it") << "select BH from KH order by BH" << "  " << QStringList{"k01", "K02", "k03"};
        // A pivot query's output column can be filtered, and 'h02' matches H02 without case.
        QTest::newRow("crosstab output column") << "transform sum(K.JCS) select H.BH from HPKC K, HP H where K.HPID = H.ID group by H.BH order by H.BH pivot K.CKID"
                                                << "BH = 'h02'" << QStringList{"H02"};
    }

    void filter()
    {
        QFETCH(QString, sql);
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        // Only the first cell of each row is kept for the comparison.
        QStringList actual = rows(*m_engine, sql, {}, filter);
        for (QString &r : actual)
            r = r.section(QLatin1Char('|'), 0, 0);
        QCOMPARE(actual, expected);
    }

    void crosstabColumns()
    {
        auto cursor = m_engine->query("transform iif(isnull(sum(K.JCS)),0,sum(K.JCS)) select H.BH, L.MC as HPLBMC, H.PM, H.DW, Z.ZKCL from HPKC K, HP H, HPLB L, (select HPID, sum(JCS) as ZKCL from HPKC where JCS <> 0 group by HPID) Z where K.HPID = H.ID and H.HPLBID = L.ID and Z.HPID = H.ID and K.JCS <> 0 group by K.HPID, H.BH, L.MC, H.PM, H.DW, Z.ZKCL order by H.BH pivot K.CKID");
        QStringList names;
        for (const ColumnMeta &m : cursor->columns())
            names << m.name;
        // Warehouse 3 has only zero stock: no column for it.
        QCOMPARE(names, (QStringList{"BH", "HPLBMC", "PM", "DW", "ZKCL", "1", "2"}));
        // The pivot cells are typed Double, even though the value expression uses iif.
        QCOMPARE(cursor->columns()[5].type, schema::Type::Double);
    }

    // Each expected entry is a column name and a type name, joined by a colon.
    void resultTypes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected"); // name:type

        // A date plus an integer stays Date, while a date minus a date, plus 1, is Double. month()
        // gives Integer and a comparison gives YesNo.
        QTest::newRow("dates and numbers") << "select RQ, RQ + SKQX as aSKQX, #2024-03-31# - RQ + 1 as TS_1, month(RQ) as YF, SKQX, JE, ZHID, DJBH, XSLX = 1 as B from XSKDZB"
                                           << QStringList{"RQ:Date", "aSKQX:Date", "TS_1:Double", "YF:Integer", "SKQX:Integer", "JE:Double", "ZHID:SmallInt", "DJBH:Text", "B:YesNo"};
        // max keeps the column's Integer type, and so does max(HPID) + 1. sum gives Double.
        QTest::newRow("aggregates") << "select sum(QCS), max(CKID), count(*), max(HPID) + 1 as N from HPKC"
                                    << QStringList{"Expr1000:Double", "Expr1001:Integer", "Expr1002:Integer", "N:Integer"};
        QTest::newRow("typing literals") << "select MC, 0.0000001 as JCS, 0 as SL, '' as DJBH, 7 / 2 as Q from CK"
                                         << QStringList{"MC:Text", "JCS:Double", "SL:Integer", "DJBH:Text", "Q:Double"};
        // Sums of integer columns are typed Double, although their values stay exact, as the
        // jetSemantics row shows.
        QTest::newRow("sums of integers are Double") << "select sum(SKQX), sum(ZHID), sum(HH) as H from XSKD, XSKDZB"
                                                     << QStringList{"Expr1000:Double", "Expr1001:Double", "H:Double"};
        // Types pass through a union inside a derived table. The first branch fixes SL1 as Double.
        QTest::newRow("through derived tables") << "select M.RQ, M.SL1 from (select RQ, SL as SL1 from XSKD union all select RQ, 0.000 from XSTH) M"
                                                << QStringList{"RQ:Date", "SL1:Double"};
    }

    // query() is enough here, because the column metadata is available before any row is fetched.
    void resultTypes()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        auto cursor = m_engine->query(sql);
        QStringList actual;
        for (const ColumnMeta &m : cursor->columns())
            actual << m.name + ':' + schema::typeName(m.type);
        QCOMPARE(actual, expected);
    }

    // Checks the QVariant kinds in a row: dates as QDateTime in UTC at midnight, integers as
    // LongLong, Double, QString and Bool.
    void valueConventions()
    {
        auto cursor = m_engine->query("select RQ, month(RQ) as YF, JE, DJBH, XSLX = 2 as B, YWY from XSKDZB where ID = 1");
        QList<Row> out;
        // With a single row, the first fetch already returns false, together with that row.
        QVERIFY(!cursor->fetch(10, out));
        QCOMPARE(out.size(), 1);
        const Row &r = out.front();
        QCOMPARE(r[0].typeId(), QMetaType::QDateTime);
        QCOMPARE(r[0].toDateTime().timeSpec(), Qt::UTC);
        QCOMPARE(r[0].toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(r[1].typeId(), QMetaType::LongLong);
        QCOMPARE(r[1].toLongLong(), 3);
        QCOMPARE(r[2].typeId(), QMetaType::Double);
        QCOMPARE(r[3].typeId(), QMetaType::QString);
        QCOMPARE(r[4].typeId(), QMetaType::Bool);
        QCOMPARE(r[4].toBool(), true);
        QCOMPARE(r[5].toString(), QStringLiteral("张三"));
    }

    void cursorPages()
    {
        auto cursor = m_engine->query("select ID from CK order by ID");
        QList<Row> out;
        // The first page has two of the three rows and returns true because a row remains.
        QVERIFY(cursor->fetch(2, out));
        QCOMPARE(out.size(), 2);
        QVERIFY(!cursor->fetch(2, out)); // the last row comes with the end
        QCOMPARE(out.size(), 3);
        // out keeps accumulating across calls, so its last row is ID 3.
        QCOMPARE(out.last().first().toLongLong(), 3);
    }

    // Every query the datasets ship with parses and binds: the stricter rules
    // (grouping, conversions) must not refuse what the client sends.
    void datasetQueriesTranslate_data()
    {
        // Both the query and the command text of every dataset are checked, and blank ones are
        // skipped. Rows are named after the dataset, so a dataset with both texts gives two rows
        // with the same name.
        QTest::addColumn<QString>("sql");
        for (const schema::Dataset &d : schema::datasets())
            for (const QString &sql : {d.query, d.commandText})
                if (!sql.trimmed().isEmpty())
                    QTest::newRow(qPrintable(d.name)) << sql;
    }

    void datasetQueriesTranslate()
    {
        QFETCH(QString, sql);
        try {
            // analyse translates and binds the statement without running it. Any refusal fails the
            // test and shows the message and the SQL.
            m_engine->analyse(sql);
        } catch (const ServiceError &e) {
            QFAIL(qPrintable(e.message() + QStringLiteral("\n") + sql));
        }
    }

    void repeatedTextReusesItsTranslation()
    {
        const QString sql = QStringLiteral("select MC from DQ where ID = 2");
        // Running the same text three times must give the same single row every time.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rows(*m_engine, sql, {}), QStringList{"华南"});
        // After those runs, analyse still classifies the text as a Select.
        QCOMPARE(m_engine->analyse(sql).kind, StatementInfo::Select);
    }
};

QTEST_GUILESS_MAIN(JetQueries)
#include "tst_jet_queries.moc"
