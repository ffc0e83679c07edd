/*
 * Builds the report pairs the benchmark compares: each holds a statement in the client's Jet
 * dialect beside a hand-written SQLite query, and a PostgreSQL one where needed, meant to return
 * the same rows. Each builder fills one ReportPair by string assembly, with shared helpers
 * supplying the sales lines and the fixed period bounds. Crosstab pairs also carry a pivot-value
 * query and a per-value cell fragment. reportPairs builds the list once and hands out the same
 * vector on every call.
 */
#include "ReportPairs.h"

namespace jxc::bench {

namespace {

// The reports' period: the last year of the demo business.
const QString kFirst = QStringLiteral("2026-01-01"), kLast = QStringLiteral("2026-12-31");
// The same bounds as serial day numbers, which the SQLite hand queries compare stored dates
// against in place of the Jet date literals.
const QString kFirstSerial = QStringLiteral("46023"), kLastSerial = QStringLiteral("46387");

// The sales line builder: invoice lines and (negated) return lines of the period.
QString jetSalesLines()
{
    // One union branch: %1 is the LX label expression, %2 the sign before M.SL, %3 the table stem
    // (its header table is the stem plus ZB), %4 and %5 the period.
    const QString part = QStringLiteral(
        "select * from (select %1 as LX, M.ZBID, Z.DJBH, Z.RQ, Z.KHID, D.MC as DQMC, L.MC as HPLBMC, Z.YWY, M.HPID, %2M.SL as SL1, M.DJ, M.CBDJ, M.NSL "
        "from %3ZB Z, %3 M, KH K, DQ D, HP H, HPLB L where Z.ID = M.ZBID and K.ID = Z.KHID and D.ID = K.DQID and H.ID = M.HPID and L.ID = H.HPLBID "
        "and M.RQ between  #%4# and #%5#) m ");
    // Invoices (XSKD) get a label chosen by XSLX; returns (XSTH) get a fixed label and a '-' sign,
    // so a returned quantity of 3 enters as SL1 = -3 and lowers the customer's sum.
    return part.arg(QStringLiteral("iif(Z.XSLX=1, '现金销售', '挂帐销售')"), QString(), QStringLiteral("XSKD"), kFirst, kLast)
           + QStringLiteral("union all ")
           + part.arg(QStringLiteral("'销售退货'"), QStringLiteral("-"), QStringLiteral("XSTH"), kFirst, kLast);
}

// Keeps only the columns the summary reads but still joins KH, DQ, HP and HPLB, so a line missing
// any of those rows is dropped as by the Jet form's inner joins. The defaults are serial dates;
// the PostgreSQL caller passes timestamp literals.
QString handSalesLines(const QString &first = kFirstSerial, const QString &last = kLastSerial)
{
    const QString part = QStringLiteral(
        "select Z.KHID, %1M.SL as SL1, M.DJ, M.NSL from %2ZB Z join %2 M on Z.ID = M.ZBID join KH K on K.ID = Z.KHID "
        "join DQ D on D.ID = K.DQID join HP H on H.ID = M.HPID join HPLB L on L.ID = H.HPLBID "
        "where M.RQ between %3 and %4");
    return part.arg(QString(), QStringLiteral("XSKD"), first, last) + QStringLiteral(" union all ")
           + part.arg(QStringLiteral("-"), QStringLiteral("XSTH"), first, last);
}

ReportPair customerSalesSummary()
{
    ReportPair p;
    p.name = QStringLiteral("customer_sales_summary");
    // JEA and JEB are the same sum, each line rounded to two decimals by format then val; JEC
    // reuses both aliases inside the same select.
    p.jet = QStringLiteral(
                "select K.ID, K.BH, K.MC, B.JEA, B.JEB, B.JEC from KH K, (select M.KHID, sum(val(format(M.SL1 * M.DJ* M.NSL / 100, '0.00'))) as JEA, "
                "sum(val(format(M.SL1 * M.DJ * M.NSL / 100, '0.00'))) as JEB, JEA + JEB as JEC from (")
            + jetSalesLines() + QStringLiteral(") M group by M.KHID) as B where K.ID = B.KHID order by K.BH");
    // jet_round with 2 places takes the place of the format/val rounding, coalesce turns a null
    // product into 0.0, and JEC is added in the outer select from B's columns.
    p.hand = QStringLiteral(
                 "select K.ID, K.BH, K.MC, B.JEA, B.JEB, B.JEA + B.JEB as JEC from KH K join (select KHID, sum(JE) as JEA, sum(JE) as JEB "
                 "from (select KHID, coalesce(jet_round(SL1 * DJ * NSL / 100.0, 2), 0.0) as JE from (")
             + handSalesLines() + QStringLiteral(")) group by KHID) B on K.ID = B.KHID order by K.BH");
    // Rounds through numeric and back to float8, and names its derived tables s and j.
    p.handPostgres = QStringLiteral(
                         "select K.ID, K.BH, K.MC, B.JEA, B.JEB, B.JEA + B.JEB as JEC from KH K join (select KHID, sum(JE) as JEA, "
                         "sum(JE) as JEB from (select KHID, round((SL1 * DJ * NSL / 100.0)::numeric, 2)::float8 as JE from (")
                     + handSalesLines(QStringLiteral("timestamp '%1'").arg(kFirst), QStringLiteral("timestamp '%1'").arg(kLast))
                     + QStringLiteral(") s) j group by KHID) B on K.ID = B.KHID order by K.BH");
    return p;
}

// Continues the switch that goodsList opens with HPSXID=1: the first item is the label for 1, then
// condition/value pairs for 2 to 5; any other HPSXID gives null.
const char *const kHpsx = "'库存商品', HPSXID=2,'服务/劳务', HPSXID=3,'其它收入', HPSXID=4,'其它支出', HPSXID=5,'折扣'";

ReportPair goodsList()
{
    ReportPair p;
    p.name = QStringLiteral("goods_list_correlated");
    // not H.ZT keeps only goods whose flag is false; the correlated subqueries total stock over
    // all places and read the HPKC row with CKID = 1 for each goods row.
    p.jet = QStringLiteral(
                "select H.*, (select top 1 0 from HP ) as Tmp, (select sum(JCS) from HPKC where HPID=H.ID) as aZKCL, "
                "(select JCS from HPKC where CKID = 1 and HPID = H.ID) as aCK1, iif(ZT,'是','否') as aZT, switch(HPSXID=1,")
            + QLatin1String(kHpsx)
            + QStringLiteral(") as aHPSX, L.MC as aHPLBMC from HP H inner join HPLB L on H.HPLBID=L.ID where not H.ZT order by H.BH");
    p.hand = QStringLiteral(
        "select H.*, (select 0 from HP limit 1) as Tmp, (select sum(JCS) from HPKC where HPID = H.ID) as aZKCL, "
        "(select JCS from HPKC where CKID = 1 and HPID = H.ID) as aCK1, case when H.ZT then '是' else '否' end as aZT, "
        "case H.HPSXID when 1 then '库存商品' when 2 then '服务/劳务' when 3 then '其它收入' when 4 then '其它支出' when 5 then '折扣' end as aHPSX, "
        "L.MC as aHPLBMC from HP H join HPLB L on H.HPLBID = L.ID where not H.ZT order by H.BH");
    return p;
}

// A correlated subquery whose single row the engine cannot prove (HP.BH has no
// unique index): the engine guards it against a second row, the hand query does not.
ReportPair goodsGuardedSubquery()
{
    ReportPair p;
    p.name = QStringLiteral("goods_guarded_subquery");
    p.jet = QStringLiteral("select H.ID, H.BH, (select PM from HP where BH = H.BH) as PM2 from HP H order by H.BH");
    p.hand = QStringLiteral("select H.ID, H.BH, (select X.PM from HP X where X.BH = H.BH) as PM2 from HP H order by H.BH");
    return p;
}

ReportPair goodsLocations()
{
    ReportPair p;
    p.name = QStringLiteral("goods_location_crosstab");
    p.jet = QStringLiteral(
        "transform iif(isnull(sum(K.JCS)),0,sum(K.JCS)) select H.BH, L.MC as HPLBMC, H.PM, H.DW, Z.ZKCL from HPKC K, HP H, HPLB L, "
        "(select HPID, sum(JCS) as ZKCL from HPKC where JCS <> 0 group by HPID) Z where K.HPID = H.ID and H.HPLBID = L.ID and Z.HPID = H.ID "
        "and K.JCS <> 0 group by K.HPID, H.BH, L.MC, H.PM, H.DW, Z.ZKCL order by H.BH pivot K.CKID");
    // Phase 1 of the hand form: the distinct CKID values that become columns, over the crosstab's
    // joins and JCS filter.
    p.pivotValues = QStringLiteral(
        "select distinct K.CKID from HPKC K join HP H on K.HPID = H.ID join HPLB L on H.HPLBID = L.ID "
        "where K.JCS <> 0 order by K.CKID");
    // Spliced once per value: for CKID 3 it yields , sum(case when K.CKID = 3 then K.JCS end) as
    // "3", a column named by the place's ID.
    p.pivotCell = QStringLiteral(", sum(case when K.CKID = %1 then K.JCS end) as \"%1\"");
    // %1 receives all cells joined end to end after Z.ZKCL, one column per value in pivotValues
    // order; with no values it becomes empty and only the fixed columns remain.
    p.hand = QStringLiteral(
        "select H.BH, L.MC as HPLBMC, H.PM, H.DW, Z.ZKCL%1 from HPKC K join HP H on K.HPID = H.ID join HPLB L on H.HPLBID = L.ID "
        "join (select HPID, sum(JCS) as ZKCL from HPKC where JCS <> 0 group by HPID) Z on Z.HPID = H.ID "
        "where K.JCS <> 0 group by K.HPID, H.BH, L.MC, H.PM, H.DW, Z.ZKCL order by H.BH");
    return p;
}

// The same crosstab with the pivot values read over the statement's whole FROM
// and WHERE, as the engine must (the pair above drops the stock total, which
// cannot remove a value here): it separates the cost of phase 1 from phase 2.
ReportPair goodsLocationsSameValues()
{
    // Starts from goodsLocations, so the Jet text, hand query and cell stay identical and only the
    // name and value query differ.
    ReportPair p = goodsLocations();
    p.name = QStringLiteral("goods_location_crosstab_full_values");
    p.pivotValues = QStringLiteral(
        "select distinct K.CKID from HPKC K join HP H on K.HPID = H.ID join HPLB L on H.HPLBID = L.ID "
        "join (select HPID, sum(JCS) as ZKCL from HPKC where JCS <> 0 group by HPID) Z on Z.HPID = H.ID "
        "where K.JCS <> 0 order by K.CKID");
    return p;
}

ReportPair receivableAgeing()
{
    // Eight bands, each from the previous limit plus one to the next: k = 1 gives 1 to 30 days, k
    // = 8 gives 366 to 999999.
    static const int limits[] = {0, 30, 60, 90, 120, 180, 270, 365, 999999};
    QString jetTerms, handTerms;
    for (int k = 1; k <= 8; ++k) {
        jetTerms += QStringLiteral("sum(iif(M.TS >= %1 and M.TS <= %2 ,M.JE1 ,0)) as TS%3, ").arg(limits[k - 1] + 1).arg(limits[k]).arg(k);
        handTerms += QStringLiteral("sum(case when TS between %1 and %2 then JE1 else 0 end) as TS%3, ").arg(limits[k - 1] + 1).arg(limits[k]).arg(k);
    }
    // Drops the comma and space after TS8, since the hand terms are followed directly by from; the
    // Jet terms keep theirs because the HJ total follows.
    handTerms.chop(2);
    ReportPair p;
    p.name = QStringLiteral("receivable_ageing_summary");
    // The age counts the last day itself: an invoice dated on the period's last day gets 1, and a
    // null RQ gives 9999, which lands in band 8. JE1 is the unpaid part; only invoices with XSLX
    // other than 1 and YSJE below JE are read.
    const QString ageing = QStringLiteral(
                               "select *, #%1# - RQ + 1 as TS_1, iif(isnull(TS_1), 9999, TS_1) as TS, JE - YSJE as JE1 from XSKDZB "
                               "where XSLX <> 1 and YSJE < JE and (RQ is null or RQ <= #%1#)")
                               .arg(kLast);
    p.jet = QStringLiteral("select K.ID, K.BH, K.MC, B.TS1, B.TS2, B.TS3, B.TS4, B.TS5, B.TS6, B.TS7, B.TS8, B.HJ from KH K, (select M.KHID, ")
            + jetTerms + QStringLiteral("TS1 + TS2 + TS3 + TS4 + TS5 + TS6 + TS7 + TS8 as HJ from (") + ageing
            + QStringLiteral(") M group by M.KHID) as B where K.ID = B.KHID order by K.BH");
    p.hand = QStringLiteral(
                 "select K.ID, K.BH, K.MC, B.TS1, B.TS2, B.TS3, B.TS4, B.TS5, B.TS6, B.TS7, B.TS8, "
                 "B.TS1 + B.TS2 + B.TS3 + B.TS4 + B.TS5 + B.TS6 + B.TS7 + B.TS8 as HJ from KH K join (select KHID, ")
             + handTerms
             + QStringLiteral(" from (select KHID, coalesce(%1 - RQ + 1, 9999) as TS, JE - YSJE as JE1 from XSKDZB "
                              "where XSLX <> 1 and YSJE < JE and (RQ is null or RQ <= %1)) group by KHID) B on K.ID = B.KHID order by K.BH")
                   .arg(kLastSerial);
    // Date minus date gives whole days in PostgreSQL, so RQ is cast to date first.
    p.handPostgres = QStringLiteral(
                         "select K.ID, K.BH, K.MC, B.TS1, B.TS2, B.TS3, B.TS4, B.TS5, B.TS6, B.TS7, B.TS8, "
                         "B.TS1 + B.TS2 + B.TS3 + B.TS4 + B.TS5 + B.TS6 + B.TS7 + B.TS8 as HJ from KH K join (select KHID, ")
                     + handTerms
                     + QStringLiteral(" from (select KHID, coalesce(date '%1' - RQ::date + 1, 9999) as TS, JE - YSJE as JE1 "
                                      "from XSKDZB where XSLX <> 1 and YSJE < JE and (RQ is null or RQ <= timestamp '%1')) a "
                                      "group by KHID) B on K.ID = B.KHID order by K.BH")
                           .arg(kLast);
    return p;
}

} // namespace

const std::vector<ReportPair> &reportPairs()
{
    // Built once on first call and kept for the program's life, so the pair pointers the runner
    // registers stay valid; this order is also the order the ratios print in.
    static const std::vector<ReportPair> pairs = {customerSalesSummary(), goodsList(), goodsGuardedSubquery(), goodsLocations(), goodsLocationsSameValues(),
                                                        receivableAgeing()};
    return pairs;
}

} // namespace jxc::bench
