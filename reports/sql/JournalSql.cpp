// Document headers: the date journal and the customer's and supplier's documents.

#include "reports/sql/ReportSql.h"
#include "reports/sql/SqlParts.h"

namespace jxc::reports::sql {

namespace {

// One header table in the journal union: its kind LX, the table, and the party table and key that
// supply MC1.
struct JournalPart {
    const char *lx;
    const char *header;
    const char *party; // "" for a header without a party (price adjustments)
    const char *partyKey;
};

const JournalPart kPurchase[] = {
    {"采购订单", "CGDDZB", "GYS", "GYSID"},
    {"采购收货", "CGSHZB", "GYS", "GYSID"},
    {"采购付款", "CGFKZB", "GYS", "GYSID"},
    {"采购退货", "CGTHZB", "GYS", "GYSID"},
};
const JournalPart kSales[] = {
    {"销售订单", "XSDDZB", "KH", "KHID"},
    {"销售开单", "XSKDZB", "KH", "KHID"},
    {"销售收款", "XSSKZB", "KH", "KHID"},
    {"销售退货", "XSTHZB", "KH", "KHID"},
};
// The order of these arrays, with the transfer arm between them, is the order of the arms in the
// journal union.
const JournalPart kStockBeforeTransfer[] = {
    {"领料", "LLZB", "CK", "CKID"},
    {"退料", "TLZB", "CK", "CKID"},
    {"产品进仓", "CPJCZB", "CK", "CKID"},
    {"库存盘点", "KCPDZB", "CK", "CKID"},
    // Price adjustments name no warehouse: listed without a party name.
    {"存货调价", "CHTJZB", "", ""},
};
const JournalPart kAfterTransfer[] = {
    {"库存变动", "QTKCBDZB", "CK", "CKID"},
    {"费用开支", "FYKZZB", "ZH", "ZHID"},
    {"其它收入", "QTSRZB", "ZH", "ZHID"},
};

QString journalPart(const JournalPart &p, const QString &condition)
{
    // With no party, the name is the empty string and no join is made, so every arm still yields
    // LX, RQ, ID, DJBH, MC1, JE, BZ.
    if (!*p.party)
        return QStringLiteral("select '%1' as LX, Z.RQ, Z.ID, Z.DJBH, '' as MC1, Z.JE, Z.BZ from %2 Z where ")
                   .arg(QString::fromUtf8(p.lx), QString::fromLatin1(p.header))
               + condition;
    // The header joins its party through Z.<key> = K.ID; for purchases this is Z.GYSID = K.ID.
    return QStringLiteral("select '%1' as LX, Z.RQ, Z.ID, Z.DJBH, K.MC as MC1, Z.JE, Z.BZ from %2 Z, %3 K where Z.%4 = K.ID and ")
               .arg(QString::fromUtf8(p.lx), QString::fromLatin1(p.header), QString::fromLatin1(p.party),
                    QString::fromLatin1(p.partyKey))
           + condition;
}

// N is taken from the array, so adding a row to one of the tables needs no other change.
template <size_t N>
void addParts(QStringList &out, const JournalPart (&parts)[N], const QString &condition)
{
    for (const JournalPart &p : parts)
        out << journalPart(p, condition);
}

} // namespace

QString DocumentJournalSql(const QDate &first, const QDate &last)
{
    const QString condition = parts::range(QStringLiteral("Z.RQ"), first, last);
    QStringList out;
    addParts(out, kPurchase, condition);
    addParts(out, kSales, condition);
    addParts(out, kStockBeforeTransfer, condition);
    // A transfer names two warehouses, out and in, joined by ' -> ' into MC1, for example "A ->
    // B"; it comes after the stock documents and before the remaining ones.
    out << QStringLiteral("select '仓库调拨' as LX, Z.RQ, Z.ID, Z.DJBH, K1.MC + ' -> ' + K2.MC as MC1, Z.JE, Z.BZ "
                          "from CKDBZB Z, CK K1, CK K2 where Z.DCCID = K1.ID and Z.DRCID = K2.ID and ")
               + condition;
    addParts(out, kAfterTransfer, condition);
    return parts::unionAll(out);
}

QString CustomerDocumentSql(qint64 customerId, const QDate &first, const QDate &last)
{
    QStringList out;
    // Only the sales headers, each limited to the customer's KHID before the date range.
    addParts(out, kSales,
             QStringLiteral("Z.KHID = ") + QString::number(customerId) + QStringLiteral(" and ")
                 + parts::range(QStringLiteral("Z.RQ"), first, last));
    return parts::unionAll(out);
}

QString SupplierDocumentSql(qint64 supplierId, const QDate &first, const QDate &last)
{
    QStringList out;
    // Only the purchase headers, each limited to the supplier's GYSID before the date range.
    addParts(out, kPurchase,
             QStringLiteral("Z.GYSID = ") + QString::number(supplierId) + QStringLiteral(" and ")
                 + parts::range(QStringLiteral("Z.RQ"), first, last));
    return parts::unionAll(out);
}

} // namespace jxc::reports::sql
