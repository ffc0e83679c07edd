// Receivables and payables: the ledgers and the ageing of open credit invoices.

#include "reports/sql/ReportSql.h"
#include "reports/sql/SqlParts.h"

namespace jxc::reports::sql {

namespace {

// One arm of a ledger: its kind, the header table, the JEA/JEB expressions and an optional extra
// test.
struct LedgerPart {
    const char *lx;
    const char *table;
    const char *amounts; // which side the document moves
    const char *extra;
};

// The party's key column ("KHID") and its three parts.
QString ledger(const char *partyKey, const LedgerPart (&parts)[3], qint64 partyId, const QDate &first, const QDate &last)
{
    // Documents without a date always belong to the range.
    const QString condition = QStringLiteral("(Z.RQ is null or ") + parts::range(QStringLiteral("Z.RQ"), first, last)
                              + QStringLiteral(")")
                              + parts::andKey(QStringLiteral("Z.") + QString::fromLatin1(partyKey), partyId);
    QStringList out;
    for (const LedgerPart &p : parts) {
        // An extra test comes before the date and party condition, joined with "and".
        const QString extra = *p.extra ? QString::fromLatin1(p.extra) + QStringLiteral(" and ") : QString();
        // Z.%2 keeps the party key column under its own name, for example KHID.
        out << QStringLiteral("select '%1' as LX, Z.RQ, Z.ID as ZBID, Z.DJBH, Z.%2, %3, Z.JE as JYJE from %4 Z where ")
                       .arg(QString::fromUtf8(p.lx), QString::fromLatin1(partyKey), QString::fromLatin1(p.amounts),
                            QString::fromLatin1(p.table))
                   + extra + condition;
    }
    return parts::unionAll(out);
}

// Only sales and returns whose XSLX or THLX is not 1 enter the ledger; the documents with kind 1
// are the ones CashLedgerSql takes. Sales raise the balance through JEA; returns and receipts
// lower it through JEB.
const LedgerPart kReceivable[3] = {
    {"挂帐销售", "XSKDZB", "Z.JE as JEA, 0.00000 as JEB", "Z.XSLX <> 1"},
    {"销售退货", "XSTHZB", "0.00000 as JEA, Z.JE as JEB", "Z.THLX <> 1"},
    {"销售收款", "XSSKZB", "0.00000 as JEA, Z.JE as JEB", ""},
};
// The same shape for suppliers, on the purchase headers.
const LedgerPart kPayable[3] = {
    {"挂帐采购", "CGSHZB", "Z.JE as JEA, 0.00000 as JEB", "Z.CGLX <> 1"},
    {"采购退货", "CGTHZB", "0.00000 as JEA, Z.JE as JEB", "Z.THLX <> 1"},
    {"采购付款", "CGFKZB", "0.00000 as JEA, Z.JE as JEB", ""},
};

QString ageing(const char *table, const char *kindColumn, const char *doneColumn, const char *partyKey,
               qint64 partyId, const QDate &reference)
{
    // The reference date, in the form jetDate gives, serves both as the start of the day count and
    // as the upper date bound.
    const QString ref = jetDate(reference);
    // TS_1 counts days inclusively: a document dated ten days before the reference gives 11, and
    // an undated one gives null, which TS turns into 9999. JE1 is JE minus the done column, so JE
    // 500 with 200 done gives 300. Only rows whose kind is not 1, whose done column is below JE,
    // and which are dated up to the reference or undated, are kept.
    return QStringLiteral("select *, %1 - RQ + 1 as TS_1, iif(isnull(TS_1), 9999, TS_1) as TS, JE - %2 as JE1 from %3 "
                          "where %4 <> 1 and %2 < JE and (RQ is null or RQ <= %1)")
               .arg(ref, QString::fromLatin1(doneColumn), QString::fromLatin1(table), QString::fromLatin1(kindColumn))
           + parts::andKey(QString::fromLatin1(partyKey), partyId);
}

} // namespace

QString ReceivableLedgerSql(qint64 customerId, const QDate &first, const QDate &last)
{
    return ledger("KHID", kReceivable, customerId, first, last);
}

QString PayableLedgerSql(qint64 supplierId, const QDate &first, const QDate &last)
{
    return ledger("GYSID", kPayable, supplierId, first, last);
}

QString ReceivableAgeingSql(qint64 customerId, const QDate &reference)
{
    // Receivables use the sales header, with YSJE as the amount taken off JE.
    return ageing("XSKDZB", "XSLX", "YSJE", "KHID", customerId, reference);
}

QString PayableAgeingSql(qint64 supplierId, const QDate &reference)
{
    // Payables use the receiving header, with YFJE as the amount taken off JE.
    return ageing("CGSHZB", "CGLX", "YFJE", "GYSID", supplierId, reference);
}

} // namespace jxc::reports::sql
