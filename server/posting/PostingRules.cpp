/*
 * Rule tables that say, per document kind, how stock, party balances, the cash ledger,
 * allocations, opening items and header totals follow from the saved rows. They hold table names,
 * SQL fragments over M (line) and Z (header), signs and conditions. Others read them through the
 * span accessors. A table's index is the number used for it elsewhere: a document kind index, a
 * total rule index or an opening rule index. The helpers find a header's index and list the header
 * columns a fragment reads.
 */
#include "server/posting/PostingRules.h"

#include <QByteArray>
#include <QRegularExpression>
#include <iterator>

namespace jxc::posting {

namespace {

// The header and line tables of each kind; YHCKQK has no lines. QTKCBDZB appears twice, so
// documentIndex gives its first index, the QTKCBD lines.
const DocumentKind kDocuments[] = {
    {"CGDDZB", "CGDD"},     {"CGSHZB", "CGSH"}, {"CGTHZB", "CGTH"},     {"CGFKZB", "CGFK"},
    {"XSDDZB", "XSDD"},     {"XSKDZB", "XSKD"}, {"XSTHZB", "XSTH"},     {"XSSKZB", "XSSK"},
    {"LLZB", "LL"},         {"TLZB", "TL"},     {"CPJCZB", "CPJC"},     {"KCPDZB", "KCPD"},
    {"CHTJZB", "CHTJ"},     {"CKDBZB", "CKDB"}, {"QTKCBDZB", "QTKCBD"}, {"QTKCBDZB", "THGC"},
    {"FYKZZB", "FYKZ"},     {"QTSRZB", "QTSR"}, {"YHCKQK", nullptr},
};

// Purchase lines cost what is owed for them: DJ x NSL / 100 a unit.
#define PURCHASE_COST "coalesce(M.DJ, 0) * coalesce(M.NSL, 100) / 100.0"
// The line's own price, with a missing DJ as 0.
#define OWN_PRICE "coalesce(M.DJ, 0)"
// Sales lines move stock at their recorded unit cost CBDJ.
#define SALES_COST "coalesce(M.CBDJ, 0)"

// The signs and warehouses are those of the stock movement report, part by part.
const StockRule kStock[] = {
    {"CGSHZB", "CGSH", "M.CKID", "1", PURCHASE_COST, CostRole::Blend, true},
    {"CGTHZB", "CGTH", "M.CKID", "-1", PURCHASE_COST, CostRole::Blend, false},
    {"XSKDZB", "XSKD", "M.CKID", "-1", SALES_COST, CostRole::Blend, false},
    {"XSTHZB", "XSTH", "M.CKID", "1", SALES_COST, CostRole::Blend, false},
    {"LLZB", "LL", "M.CKID", "-1", OWN_PRICE, CostRole::Blend, false},
    {"TLZB", "TL", "M.CKID", "1", OWN_PRICE, CostRole::Blend, false},
    {"CPJCZB", "CPJC", "M.CKID", "1", OWN_PRICE, CostRole::Blend, false},
    {"KCPDZB", "KCPD", "M.CKID", "1", OWN_PRICE, CostRole::Blend, false},
    {"CKDBZB", "CKDB", "M.DCCID", "-1", "0", CostRole::None, false},
    {"CKDBZB", "CKDB", "M.DRCID", "1", "0", CostRole::None, false},
    {"QTKCBDZB", "QTKCBD", "M.CKID", "(CASE Z.CRLX WHEN 2 THEN 1 WHEN 1 THEN -1 ELSE 0 END)", OWN_PRICE,
     CostRole::Blend, false},
    {"QTKCBDZB", "THGC", "Z.CKID", "(CASE Z.CRLX WHEN 1 THEN 1 WHEN 2 THEN -1 ELSE 0 END)", OWN_PRICE,
     CostRole::Blend, false},
    {"CHTJZB", "CHTJ", "NULL", "0", OWN_PRICE, CostRole::SetPrice, false},
};

// The lines' JE summed for header Z. SQLite's total() gives 0.0 over no lines. The argument is
// pasted into the string, so it must be a literal.
#define ALLOCATED(lines) "(SELECT total(L.JE) FROM " lines " L WHERE L.ZBID = Z.ID)"

// Balance rules by party and balance column, with the amount, a condition and a sign. A receipt
// with JE 500 and lines of 300 gives 300 at -1 for QMJE and 500 - 300 = 200 at +1 for YXJE.
const PartyRule kParties[] = {
    {Party::Customer, "QMJE", "XSKDZB", "Z.JE", "Z.XSLX <> 1", +1},
    {Party::Customer, "QMJE", "XSSKZB", ALLOCATED("XSSK"), "", -1},
    {Party::Customer, "YXJE", "XSTHZB", "Z.JE", "Z.THLX <> 1", +1},
    {Party::Customer, "YXJE", "XSSKZB", "coalesce(Z.JE, 0) - " ALLOCATED("XSSK"), "", +1},
    {Party::Supplier, "QMJE", "CGSHZB", "Z.JE", "Z.CGLX <> 1", +1},
    {Party::Supplier, "QMJE", "CGFKZB", ALLOCATED("CGFK"), "", -1},
    {Party::Supplier, "YXJE", "CGTHZB", "Z.JE", "Z.THLX <> 1", +1},
    {Party::Supplier, "YXJE", "CGFKZB", "coalesce(Z.JE, 0) - " ALLOCATED("CGFK"), "", +1},
};

// The cash ledger: only dated documents count, as in the ledger's date range.
const CashRule kCash[] = {
    {"CGSHZB", "ZHID", "Z.CGLX = 1", -1}, {"CGFKZB", "ZHID", "", -1},
    {"CGTHZB", "ZHID", "Z.THLX = 1", +1}, {"XSKDZB", "ZHID", "Z.XSLX = 1", +1},
    {"XSSKZB", "ZHID", "", +1},           {"XSTHZB", "ZHID", "Z.THLX = 1", -1},
    {"FYKZZB", "ZHID", "", -1},           {"QTSRZB", "ZHID", "", +1},
    {"YHCKQK", "ZRZHID", "", +1},         {"YHCKQK", "ZCZHID", "", -1},
};

// One allocation rule per party: invoice header, its outstanding column and kind column, receipt
// (payment) header and lines, and two labels.
const AllocationRule kAllocations[] = {
    {Party::Customer, "XSKDZB", "YSJE", "XSLX", "XSSKZB", "XSSK", "销售单", "收款"},
    {Party::Supplier, "CGSHZB", "YFJE", "CGLX", "CGFKZB", "CGFK", "收货单", "付款"},
};

// The party table, the document holding the item, its kind and term columns and the number written
// into DJBH. OpeningItems.cpp inserts items of kind 2.
const OpeningRule kOpenings[] = {
    {Party::Customer, "KH", "XSKDZB", "XSLX", "SKQX", "期初应收"},
    {Party::Supplier, "GYS", "CGSHZB", "CGLX", "FKQX", "期初应付"},
};

// Trade lines charge NSL percent of the price; stock lines their quantity at DJ;
// the revaluation the difference to the old price; cash lines their own amount.
#define CHARGED "coalesce(M.SL, 0) * coalesce(M.DJ, 0) * coalesce(M.NSL, 0) / 100.0"
// For example SL 3 at DJ 4.5 gives 13.5. CHARGED with SL 2, DJ 10 and NSL 113 gives 22.6; a
// missing NSL there gives 0.
#define AT_PRICE "coalesce(M.SL, 0) * coalesce(M.DJ, 0)"

// The JE of each header as the sum of its lines' amounts. The revaluation charges the price
// change: SL 5, DJ 12 and JDJ 10 give 10.
const TotalRule kTotals[] = {
    {"CGDDZB", "CGDD", CHARGED},  {"CGSHZB", "CGSH", CHARGED}, {"CGTHZB", "CGTH", CHARGED},
    {"XSDDZB", "XSDD", CHARGED},  {"XSKDZB", "XSKD", CHARGED}, {"XSTHZB", "XSTH", CHARGED},
    {"LLZB", "LL", AT_PRICE},     {"TLZB", "TL", AT_PRICE},    {"CPJCZB", "CPJC", AT_PRICE},
    {"KCPDZB", "KCPD", AT_PRICE}, {"CKDBZB", "CKDB", AT_PRICE}, {"QTKCBDZB", "QTKCBD", AT_PRICE},
    {"CHTJZB", "CHTJ", "coalesce(M.SL, 0) * (coalesce(M.DJ, 0) - coalesce(M.JDJ, 0))"},
    {"FYKZZB", "FYKZ", "coalesce(M.JE, 0)"},
    {"QTSRZB", "QTSR", "coalesce(M.JE, 0)"},
};

// partyTable() picks by position, so the customer table must stay first.
const PartyTable kPartyTables[] = {
    {Party::Customer, "KH", "KHID", "客户"},
    {Party::Supplier, "GYS", "GYSID", "供应商"},
};

} // namespace

// Spans over the static arrays, valid for the life of the program.
std::span<const DocumentKind> documentKinds() { return kDocuments; }
std::span<const StockRule> stockRules() { return kStock; }
std::span<const PartyRule> partyRules() { return kParties; }
std::span<const CashRule> cashRules() { return kCash; }
std::span<const AllocationRule> allocationRules() { return kAllocations; }
std::span<const OpeningRule> openingRules() { return kOpenings; }
std::span<const PartyTable> partyTables() { return kPartyTables; }
std::span<const TotalRule> totalRules() { return kTotals; }

const PartyTable &partyTable(Party p)
{
    return p == Party::Customer ? kPartyTables[0] : kPartyTables[1];
}

QStringList headerColumnsIn(const char *sql)
{
    // \b keeps a name like XZ.ID from matching, and only upper-case letters are taken, so a column
    // with digits stops at the first digit.
    static const QRegularExpression headerColumn(QStringLiteral("\\bZ\\.([A-Z]+)"));
    QStringList columns;
    auto it = headerColumn.globalMatch(QString::fromLatin1(sql));
    while (it.hasNext()) {
        // Distinct names in order of first use; "coalesce(Z.JE, 0) - (… L.ZBID = Z.ID)" gives JE,
        // ID.
        const QString column = it.next().captured(1);
        if (!columns.contains(column))
            columns << column;
    }
    return columns;
}

int documentIndex(const char *header)
{
    // A linear search for the first match; -1 when no kind has this header.
    for (size_t i = 0; i < std::size(kDocuments); ++i)
        if (qstrcmp(kDocuments[i].header, header) == 0)
            return int(i);
    return -1;
}

} // namespace jxc::posting
