// Stock: the opening stock entered with the goods and every stock-moving line.

#include "reports/sql/ReportSql.h"
#include "reports/sql/SqlParts.h"

namespace jxc::reports::sql {

namespace {

// One part of the movement union: where its stock goes and how it is signed.
struct MovementPart {
    int jclx;                // 1 receipt side, 2 issue side
    const char *warehouse;   // the column the part gives as CKID
    const char *lx;          // the document type expression
    const char *sign;        // written before M.SL
    const char *header, *lines, *party;
    const char *partyJoin;
    const char *extra;       // "" or a condition before the range
    const char *rangeWarehouse; // the header column a warehouse filter compares
};

// Fourteen parts, in union order. Transfers appear twice: out of DCCID with a minus sign and into
// DRCID with a plus. A warehouse filter of 3 therefore keeps only the legs that touch warehouse 3.
// The other-movement table is split by Z.CRLX, where 1 decreases and 2 increases stock. Its THGC
// lines take the opposite sign to their header's kind and use the header's CKID as warehouse.
const MovementPart kMovementParts[] = {
    {1, "M.CKID", "iif(Z.CGLX=1, '现金采购', '挂帐采购')", "+", "CGSHZB", "CGSH", "GYS", "Z.GYSID = K.ID", "", "Z.CKID"},
    {1, "M.CKID", "'采购退货'", "-", "CGTHZB", "CGTH", "GYS", "Z.GYSID = K.ID", "", "Z.CKID"},
    {2, "M.CKID", "iif(Z.XSLX=1, '现金销售', '挂帐销售')", "-", "XSKDZB", "XSKD", "KH", "Z.KHID = K.ID", "", "Z.CKID"},
    {2, "M.CKID", "'销售退货'", "+", "XSTHZB", "XSTH", "KH", "Z.KHID = K.ID", "", "Z.CKID"},
    {2, "M.CKID", "'领料'", "-", "LLZB", "LL", "CK", "Z.CKID = K.ID", "", "Z.CKID"},
    {1, "M.CKID", "'退料'", "+", "TLZB", "TL", "CK", "Z.CKID = K.ID", "", "Z.CKID"},
    {1, "M.CKID", "'产品进仓'", "+", "CPJCZB", "CPJC", "CK", "Z.CKID = K.ID", "", "Z.CKID"},
    {1, "M.CKID", "'库存调整'", "+", "KCPDZB", "KCPD", "CK", "Z.CKID = K.ID", "", "Z.CKID"},
    {2, "M.DCCID as CKID", "'仓库调出'", "-", "CKDBZB", "CKDB", "CK", "Z.DCCID = K.ID", "", "Z.DCCID"},
    {1, "M.DRCID as CKID", "'仓库调入'", "+", "CKDBZB", "CKDB", "CK", "Z.DRCID = K.ID", "", "Z.DRCID"},
    {2, "M.CKID", "'其它库存变动-减少'", "-", "QTKCBDZB", "QTKCBD", "CK", "Z.CKID = K.ID", "Z.CRLX = 1", "Z.CKID"},
    {1, "M.CKID", "'其它库存变动-增加'", "+", "QTKCBDZB", "QTKCBD", "CK", "Z.CKID = K.ID", "Z.CRLX = 2", "Z.CKID"},
    {1, "Z.CKID", "'其它库存变动-退还增加'", "+", "QTKCBDZB", "THGC", "CK", "Z.CKID = K.ID", "Z.CRLX = 1", "Z.CKID"},
    {2, "Z.CKID", "'其它库存变动-退还减少'", "-", "QTKCBDZB", "THGC", "CK", "Z.CKID = K.ID", "Z.CRLX = 2", "Z.CKID"},
};

// UTF-8 is needed because the type expressions in lx hold Chinese literals; table and column names
// are passed as Latin-1.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

QString StockOpeningSql(qint64 warehouseId, qint64 goodsId)
{
    QStringList filter;
    if (warehouseId != 0)
        filter << QStringLiteral("CKID = ") + QString::number(warehouseId);
    if (goodsId != 0)
        filter << QStringLiteral("HPID = ") + QString::number(goodsId);
    // Any nonzero key filters here, negative ones included. With neither key the inner select has
    // no where clause and sums every warehouse.
    const QString where = filter.isEmpty() ? QString() : QStringLiteral("where ") + filter.join(QStringLiteral(" and "));
    const QString inner = QStringLiteral("select HPID, sum(QCS) as QCS1 from HPKC ") + where + QStringLiteral(" group by HPID");
    // Sums QCS per goods over the chosen warehouses and values it at H.QCJQJ. For example, 5 in
    // one warehouse and 3 in another at 2.5 give QCS1 8 and QCJE1 20. Goods with no HPKC row drop
    // out of the join.
    return QStringLiteral("select H.ID, H.BH, H.PM, H.DW, K.QCS1, K.QCS1 * H.QCJQJ as QCJE1 from HP H, (") + inner
           + QStringLiteral(") K where K.HPID = H.ID");
}

QString StockMovementSql(qint64 warehouseId, qint64 goodsId, const QDate &first, const QDate &last)
{
    QStringList out;
    for (const MovementPart &p : kMovementParts) {
        // An invalid first date leaves only "Z.RQ <= last". A warehouse or goods key of 0 or less
        // means all.
        QString condition = parts::range(QStringLiteral("Z.RQ"), first, last)
                            + parts::andKey(QString::fromLatin1(p.rangeWarehouse), warehouseId)
                            + parts::andKey(QStringLiteral("M.HPID"), goodsId);
        // Extra is written after the template's trailing "and ", and its own " and " leads into
        // the range condition.
        QString extra = *p.extra ? QString::fromLatin1(p.extra) + QStringLiteral(" and ") : QString();
        // The first arg() fills %1 with the integer; the second call replaces %2 to %8 in one
        // pass. Only SL1 carries the sign. JE1 is rounded to two places through Format and val, so
        // 3 × 0.333 = 0.999 gives 1.
        out << QStringLiteral("select %1 as JCLX, %2, M.HPID, M.ZBID, %3 as LX, Z.RQ, Z.DJBH, K.MC as MC1, %4 M.SL as SL1, "
                              "M.DJ as DJ1, val(Format(M.SL * M.DJ, '0.00')) as JE1 from %5 Z, %6 M, %7 K "
                              "where M.ZBID = Z.ID and %8 and ")
                       .arg(p.jclx)
                       .arg(QString::fromLatin1(p.warehouse), u(p.lx), QString::fromLatin1(p.sign),
                            QString::fromLatin1(p.header), QString::fromLatin1(p.lines), QString::fromLatin1(p.party),
                            QString::fromLatin1(p.partyJoin))
                   + extra + condition;
    }
    return parts::unionAll(out);
}

} // namespace jxc::reports::sql
