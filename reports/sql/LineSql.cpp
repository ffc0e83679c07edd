// Sales and purchase lines: the source of the analysis reports.

#include "reports/sql/ReportSql.h"
#include "reports/sql/SqlParts.h"

namespace jxc::reports::sql {

namespace {

// One half of a line union, the outer condition applied to it on its own.
QString half(const QString &select, const QString &from, const QString &joins, const QDate &first, const QDate &last,
             const LineCondition &outer)
{
    QString text = QStringLiteral("select * from (select ") + select + QStringLiteral(" from ") + from
                   + QStringLiteral(" where ") + joins + QStringLiteral(" and M.RQ between ") + jetDate(first)
                   + QStringLiteral(" and ") + jetDate(last) + QStringLiteral(") m");
    if (!outer.isEmpty())
        text += QStringLiteral(" where ") + outer.text();
    return text;
}

// One side of the trade: its document and return tables, their joins and columns.
struct LineSide {
    const char *from;    // "%1 Z, %2 M, ..." with the header and line tables
    const char *joins;
    const char *columns; // %1: the sign of the quantity ("-" on returns)
    const char *kind;    // LX of the documents
    const char *tables[2];
    const char *returnKind;
    const char *returnTables[2];
};

const LineSide kSales{
    "%1 Z, %2 M, KH K, DQ D, HP H, HPLB L",
    "Z.ID = M.ZBID and K.ID = Z.KHID and D.ID = K.DQID and H.ID = M.HPID and L.ID = H.HPLBID",
    "M.ZBID, Z.DJBH, Z.RQ, Z.KHID, D.MC as DQMC, L.MC as HPLBMC, Z.YWY, M.HPID, %1M.SL as SL1, M.DJ, M.CBDJ, M.NSL",
    "iif(Z.XSLX=1, '现金销售', '挂帐销售')", {"XSKDZB", "XSKD"},
    "'销售退货'", {"XSTHZB", "XSTH"}};

const LineSide kPurchase{
    "%1 Z, %2 M, GYS K, HP H, HPLB L",
    "Z.ID = M.ZBID and K.ID = Z.GYSID and H.ID = M.HPID and L.ID = H.HPLBID",
    "M.ZBID, Z.DJBH, Z.RQ, Z.GYSID, L.MC as HPLBMC, Z.YWY, M.HPID, %1M.SL as SL1, M.DJ, M.NSL",
    "iif(Z.CGLX=1, '现金采购', '挂帐采购')", {"CGSHZB", "CGSH"},
    "'采购退货'", {"CGTHZB", "CGTH"}};

// The documents' lines and the returns' lines (quantity negated) of one side.
QString lines(const LineSide &side, const LineCondition &outer, const QDate &first, const QDate &last)
{
    const QString from = QString::fromUtf8(side.from);
    const QString joins = QString::fromUtf8(side.joins);
    const QString columns = QString::fromUtf8(side.columns);
    return parts::unionAll({
        half(QString::fromUtf8(side.kind) + QStringLiteral(" as LX, ") + columns.arg(QString()),
             from.arg(QLatin1String(side.tables[0]), QLatin1String(side.tables[1])), joins, first, last, outer),
        half(QString::fromUtf8(side.returnKind) + QStringLiteral(" as LX, ") + columns.arg(QStringLiteral("-")),
             from.arg(QLatin1String(side.returnTables[0]), QLatin1String(side.returnTables[1])), joins, first, last,
             outer),
    });
}

} // namespace

QString SalesLineSql(const LineCondition &outer, const QDate &first, const QDate &last)
{
    return lines(kSales, outer, first, last);
}

QString PurchaseLineSql(const LineCondition &outer, const QDate &first, const QDate &last)
{
    return lines(kPurchase, outer, first, last);
}

} // namespace jxc::reports::sql
