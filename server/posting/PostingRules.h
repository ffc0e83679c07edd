#pragma once
// The posting rules as tables: each way a document moves stock, cost, money,
// receivables, payables or allocations is one row here. The capture triggers,
// the recomputation and the check are all generated from these rows.
//
// SQL fragments are written against the aliases Z (document header) and M (line).

#include <QStringList>
#include <span>

namespace jxc::posting {

// A header table with one of its line tables (or none). THGC is a second line
// table of QTKCBDZB. Orders are listed only so that their lines follow their header.
struct DocumentKind {
    const char *header;
    const char *lines; // nullptr: a document without lines
};

// How an inbound movement (or the revaluation) treats the weighted cost.
enum class CostRole {
    Blend,    // inbound quantity blends its unit cost into the average
    None,     // never touches the cost (transfers: the two sides cancel)
    SetPrice, // the revaluation: the average becomes DJ, no quantity moves
};

// One part of the stock movements: a line table, its warehouse, its sign and its cost.
struct StockRule {
    const char *header;
    const char *lines;
    const char *warehouse; // SQL over Z and M
    const char *sign;      // SQL over Z: +1, -1 (or 0 for a direction the reports ignore)
    const char *unitCost;  // SQL over M: cost of one unit coming in
    CostRole cost;
    bool purchasePrice;    // the line sets the latest purchase price JJ
};

enum class Party { Customer, Supplier };

// One contribution to a customer's or supplier's receivable (QMJE) or advance (YXJE).
struct PartyRule {
    Party party;
    const char *column;    // QMJE or YXJE of KH / GYS
    const char *header;    // document header
    const char *amount;    // SQL over Z
    const char *condition; // SQL over Z, "" for every row
    int sign;
};

// One part of the cash ledger: money in (+1) or out (-1) of an account.
struct CashRule {
    const char *header;
    const char *account;   // account column of the header
    const char *condition; // SQL over Z, "" for every row
    int sign;
};

// Receipt or payment lines collecting an invoice or a purchase receipt.
struct AllocationRule {
    Party party;
    const char *target;       // XSKDZB / CGSHZB
    const char *column;       // YSJE / YFJE
    const char *cashColumn;   // XSLX / CGLX: 1 is a cash document
    const char *header;       // XSSKZB / CGFKZB
    const char *lines;        // XSSK / CGFK
    const char *targetName;   // 销售单 / 收货单
    const char *collectName;  // 收款 / 付款
};

// The opening balance of a party, kept as an undated credit document without lines.
struct OpeningRule {
    Party party;
    const char *partyTable;  // KH / GYS
    const char *document;    // XSKDZB / CGSHZB
    const char *kindColumn;  // XSLX / CGLX, set to 2 (on account)
    const char *termColumn;  // SKQX / FKQX, set to 0
    const char *number;      // DJBH of the opening item
};

struct PartyTable {
    Party party;
    const char *table;      // KH / GYS
    const char *key;        // KHID / GYSID in the documents
    const char *name;       // 客户 / 供应商
};

// A header whose JE is the sum of its lines' amounts, each rounded to 2 decimals.
// The document forms keep it so; the server restores it when a line is deleted on
// its own (from a list), without the header in the same call.
struct TotalRule {
    const char *header;
    const char *lines;
    const char *amount; // SQL over M
};

std::span<const DocumentKind> documentKinds();
std::span<const StockRule> stockRules();
std::span<const PartyRule> partyRules();
std::span<const CashRule> cashRules();
std::span<const AllocationRule> allocationRules();
std::span<const OpeningRule> openingRules();
std::span<const PartyTable> partyTables();
std::span<const TotalRule> totalRules();
const PartyTable &partyTable(Party p);
// The header columns (Z.<column>) an SQL fragment of the rules reads, in order of appearance.
QStringList headerColumnsIn(const char *sql);
// Index in documentKinds() of the first kind with this header; -1 when none.
int documentIndex(const char *header);

// The return-process lines and the change lines whose returned quantity they make.
constexpr const char *kReturnLines = "THGC";
constexpr const char *kChangeLines = "QTKCBD";
constexpr const char *kChangeHeader = "QTKCBDZB";

} // namespace jxc::posting
