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

} // namespace

QString SalesLineSql(const LineCondition &outer, const QDate &first, const QDate &last)
{
    const QString from = QStringLiteral("%1 Z, %2 M, KH K, DQ D, HP H, HPLB L");
    const QString joins = QStringLiteral("Z.ID = M.ZBID and K.ID = Z.KHID and D.ID = K.DQID and H.ID = M.HPID and L.ID = H.HPLBID");
    const QString columns = QStringLiteral("M.ZBID, Z.DJBH, Z.RQ, Z.KHID, D.MC as DQMC, L.MC as HPLBMC, Z.YWY, M.HPID, "
                                           "%1M.SL as SL1, M.DJ, M.CBDJ, M.NSL");
    return parts::unionAll({
        half(QStringLiteral("iif(Z.XSLX=1, '现金销售', '挂帐销售') as LX, ") + columns.arg(QString()),
             from.arg(QStringLiteral("XSKDZB"), QStringLiteral("XSKD")), joins, first, last, outer),
        half(QStringLiteral("'销售退货' as LX, ") + columns.arg(QStringLiteral("-")),
             from.arg(QStringLiteral("XSTHZB"), QStringLiteral("XSTH")), joins, first, last, outer),
    });
}

QString PurchaseLineSql(const LineCondition &outer, const QDate &first, const QDate &last)
{
    const QString from = QStringLiteral("%1 Z, %2 M, GYS K, HP H, HPLB L");
    const QString joins = QStringLiteral("Z.ID = M.ZBID and K.ID = Z.GYSID and H.ID = M.HPID and L.ID = H.HPLBID");
    const QString columns = QStringLiteral("M.ZBID, Z.DJBH, Z.RQ, Z.GYSID, L.MC as HPLBMC, Z.YWY, M.HPID, "
                                           "%1M.SL as SL1, M.DJ, M.NSL");
    return parts::unionAll({
        half(QStringLiteral("iif(Z.CGLX=1, '现金采购', '挂帐采购') as LX, ") + columns.arg(QString()),
             from.arg(QStringLiteral("CGSHZB"), QStringLiteral("CGSH")), joins, first, last, outer),
        half(QStringLiteral("'采购退货' as LX, ") + columns.arg(QStringLiteral("-")),
             from.arg(QStringLiteral("CGTHZB"), QStringLiteral("CGTH")), joins, first, last, outer),
    });
}

} // namespace jxc::reports::sql
