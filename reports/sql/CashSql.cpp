// Money: the cash and bank ledger, income and expense, the profit sources.

#include "reports/sql/ReportSql.h"
#include "reports/sql/SqlParts.h"

namespace jxc::reports::sql {

namespace {

// One arm of the cash ledger union: the document kind, the account and number columns, the income
// and expense expressions, the source table, an optional extra test, and the column the account
// filter compares.
struct CashPart {
    const char *lx;
    const char *account; // the column the part gives as ZHID
    const char *number;  // DJBH, or '' for bank transfers
    const char *in, *out;
    const char *table;
    const char *extra;
    const char *rangeAccount; // the column an account filter compares
};

// In each entry one of in and out is JE and the other the literal 0.000, so every row lands on one
// side; for example, 采购收货 gives JEA 0.000 and JEB JE. Bank transfers read YHCKQK twice: as income
// for the receiving account ZRZHID and as expense for the paying account ZCZHID, each renamed ZHID
// so all arms share one column list.
const CashPart kCashParts[] = {
    {"采购收货", "ZHID", "DJBH", "0.000", "JE", "CGSHZB", "CGLX = 1", "ZHID"},
    {"采购付款", "ZHID", "DJBH", "0.000", "JE", "CGFKZB", "", "ZHID"},
    {"采购退货", "ZHID", "DJBH", "JE", "0.000", "CGTHZB", "THLX = 1", "ZHID"},
    {"销售开单", "ZHID", "DJBH", "JE", "0.000", "XSKDZB", "XSLX = 1", "ZHID"},
    {"销售收款", "ZHID", "DJBH", "JE", "0.000", "XSSKZB", "", "ZHID"},
    {"销售退货", "ZHID", "DJBH", "0.000", "JE", "XSTHZB", "THLX = 1", "ZHID"},
    {"费用开支", "ZHID", "DJBH", "0.000", "JE", "FYKZZB", "", "ZHID"},
    {"其它收入", "ZHID", "DJBH", "JE", "0.000", "QTSRZB", "", "ZHID"},
    {"帐户转入", "ZRZHID as ZHID", "''", "JE", "0.000", "YHCKQK", "", "ZRZHID"},
    {"帐户转出", "ZCZHID as ZHID", "''", "0.000", "JE", "YHCKQK", "", "ZCZHID"},
};

} // namespace

QString CashLedgerSql(qint64 accountId, const QDate &first, const QDate &last)
{
    QStringList out;
    // Every arm uses the same RQ range but filters on its own rangeAccount, so a transfer shows
    // only on the side of the chosen account.
    for (const CashPart &p : kCashParts) {
        const QString condition = parts::range(QStringLiteral("RQ"), first, last)
                                  + parts::andKey(QString::fromLatin1(p.rangeAccount), accountId);
        // An empty extra adds nothing; otherwise it is placed before the condition with "and",
        // giving for example "CGLX = 1 and " followed by the range.
        const QString extra = *p.extra ? QString::fromLatin1(p.extra) + QStringLiteral(" and ") : QString();
        // Every arm yields LX, ZHID, RQ, ID, DJBH, JEA, JEB, JYJE in this order, which the union
        // needs.
        out << QStringLiteral("select '%1' as LX, %2, RQ, ID, %3 as DJBH, %4 as JEA, %5 as JEB, JE as JYJE from %6 where ")
                       .arg(QString::fromUtf8(p.lx), QString::fromLatin1(p.account), QString::fromLatin1(p.number),
                            QString::fromLatin1(p.in), QString::fromLatin1(p.out), QString::fromLatin1(p.table))
                   + extra + condition;
    }
    return parts::unionAll(out);
}

QString IncomeExpenseDocSql(const QDate &first, const QDate &last)
{
    const QString condition = parts::range(QStringLiteral("Z.RQ"), first, last);
    // Each arm takes its account name from ZH and its payment method from SFKFS; the amounts
    // argument puts expense in JEB and income in JEA.
    auto part = [&](const char *lx, const char *table, const char *amounts) -> QString {
        return QStringLiteral("select '%1' as LX, K.MC as ZHMC, Z.RQ, Z.ID, Z.DJBH, S.MC as SFKFSMC, %2, Z.BZ "
                              "from %3 Z, ZH K, SFKFS S where Z.ZHID = K.ID and Z.SFKFSID = S.ID and ")
                   .arg(QString::fromUtf8(lx), QString::fromLatin1(amounts), QString::fromLatin1(table))
               + condition;
    };
    return parts::unionAll({part("费用开支", "FYKZZB", "0.00 as JEA, Z.JE as JEB"),
                            part("其它收入", "QTSRZB", "Z.JE as JEA, 0.00 as JEB")});
}

QString ProfitSourceSql(const QDate &first, const QDate &last)
{
    const QString condition = parts::range(QStringLiteral("Z.RQ"), first, last);
    // Sales lines add their quantity and returns subtract it; the expense and income arms carry
    // zero quantity and price, with their JE in FYJE1 or SRJE1.
    return parts::unionAll({
        QStringLiteral("select Z.RQ, M.SL as SL1, M.DJ, M.CBDj, 0.000 as FYJE1, 0.000 as SRJE1 from XSKDZB Z, XSKD M "
                       "where M.ZBID = Z.ID and ") + condition,
        QStringLiteral("select Z.RQ, - M.SL as SL1, M.DJ, M.CBDj, 0.000 as FYJE1, 0.000 as SRJE1 from XSTHZB Z, XSTH M "
                       "where M.ZBID = Z.ID and ") + condition,
        QStringLiteral("select Z.RQ, 0 as SL1, 0 as DJ, 0 as CBDj, JE as FYJE1, 0.000 as SRJE1 from FYKZZB Z where ")
            + condition,
        QStringLiteral("select Z.RQ, 0 as SL1, 0 as DJ, 0 as CBDj, 0.000 as FYJE1, JE as SRJE1 from QTSRZB Z where ")
            + condition,
    });
}

QString IncomeExpenseLineSql(qint64 categoryId, const QDate &first, const QDate &last)
{
    // The category filter on M.SRZCLBID sits in the shared condition, so it limits both the
    // expense half and the income half.
    const QString condition = parts::range(QStringLiteral("Z.RQ"), first, last)
                              + parts::andKey(QStringLiteral("M.SRZCLBID"), categoryId);
    // Joined with an inline "union all" instead of parts::unionAll; both halves list the same
    // seven columns in the same order.
    return QStringLiteral("select '费用开支' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, M.SRZCLBID, 0.00000 as JEA, M.JE as JEB "
                          "from FYKZZB Z, FYKZ M where M.ZBID = Z.ID and ")
           + condition
           + QStringLiteral(" union all select '其它收入' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, M.SRZCLBID, M.JE as JEA, "
                            "0.00000 as JEB from QTSRZB Z, QTSR M where M.ZBID = Z.ID and ")
           + condition;
}

} // namespace jxc::reports::sql
