// Inventory documents (requisitions, returns of material, finished goods,
// stock counts, revaluations, transfers, other stock changes and the returns of
// goods they lent) and cash documents (expenses, other income, transfers
// between accounts).
#include "schema/DocumentColumns.h"

namespace jxc::schema {

using namespace build;

namespace {

// Header of a one-warehouse stock document; `extra` follows the warehouse.
Table stockHeader(const char *name, const char *caption, const char *warehouseLabel,
                  std::vector<Column> extra = {})
{
    Columns c;
    // The << chain fixes the column order: the common header columns, then the warehouse, then
    // `extra`, so each kind's own columns sit between the warehouse and the total.
    c << headerStart() << warehouse(warehouseLabel) << extra << total() << remark() << operatorName();
    return {name,
            caption,
            std::move(c),
            {"ID"},
            {documentNumber(), uniqueDocumentNumber(), index({"RQ"}), index({"CKID"})}};
}

// Lines of a one-warehouse stock document: amount SL x DJ.
Table stockLines(const char *name, const char *caption, const char *quantityLabel, const char *priceLabel)
{
    Columns c;
    // CKID is repeated on each line so that the (CKID, HPID) index below can be built on the line
    // table itself.
    c << lineStart() << integer("CKID") << goods() << quantity("SL", quantityLabel)
      << quantity("DJ", priceLabel) << lineAmount();
    return {name,
            caption,
            std::move(c),
            {},
            {lineOrder(), index({"HPID"}), index({"RQ"}), index({"CKID", "HPID"})}};
}

Table revaluationLines()
{
    Columns c;
    // Worked example: SL 10 with JDJ 5.00 and DJ 5.50 gives an amount of 5.00.
    c << lineStart() << goods() << quantity("SL", "库存量") << quantity("JDJ", "原加权价")
      << quantity("DJ", "新加权价") << lineAmount("调价金额"); // (DJ - JDJ) x SL, the change of stock value
    // These lines carry no CKID, so unlike the other stock lines they have no warehouse index.
    return {"CHTJ", "存货调价单明细", std::move(c), {}, {lineOrder(), index({"HPID"}), index({"RQ"})}};
}

Table transferHeader()
{
    Columns c;
    // Only the two warehouse IDs are stored: aDCCMC and aDRCMC are an a followed by upper-case
    // letters, so Column::isStored() treats them as computed names.
    c << headerStart() << integer("DCCID", "调出仓").internal() << text("aDCCMC", 16, "调出仓")
      << integer("DRCID", "调入仓").internal() << text("aDRCMC", 16, "调入仓") << total() << remark()
      << operatorName();
    return {"CKDBZB",
            "仓库调拨单",
            std::move(c),
            {"ID"},
            {documentNumber(), uniqueDocumentNumber(), index({"RQ"}), index({"DCCID"}), index({"DRCID"})}};
}

Table transferLines()
{
    Columns c;
    // Each line repeats both warehouse IDs so that the two (warehouse, HPID) indexes cover the
    // issuing and the receiving side.
    c << lineStart() << integer("DCCID") << integer("DRCID") << goods() << quantity("SL", "数量")
      << quantity("DJ", "成本价") << lineAmount();
    return {
        "CKDB",
        "仓库调拨单明细",
        std::move(c),
        {},
        {lineOrder(), index({"HPID"}), index({"RQ"}), index({"DCCID", "HPID"}), index({"DRCID", "HPID"})}};
}

// CRLX: 2 inbound, 1 outbound, taken from the type's RKL.
Table otherChangeHeader()
{
    // Of the extra columns, QTKCBDLXID, CRLX and XGXX are stored, while aQTKCBDLXMC, aCRLX and aTH
    // are computed names; CRLX is also copied into every line.
    return stockHeader("QTKCBDZB", "其它库存变动", "变动仓库",
                       {integer("QTKCBDLXID", "库存变动类型"), text("aQTKCBDLXMC", 20, "库存变动类型"),
                        integer("CRLX"), text("aCRLX", 16, "出入仓库类型"), text("aTH", 6, "是否需要退还"),
                        text("XGXX", 20, "相关信息")});
}

Table otherChangeLines()
{
    Columns c;
    c << lineStart() << integer("CKID") << integer("CRLX") << goods() << quantity("SL", "数量")
      << quantity("DJ", "单价") << lineAmount()
      << quantity("THSL", "退货数量"); // returned so far, summed from THGC
    return {"QTKCBD",
            "其它库存变动明细",
            std::move(c),
            {},
            {lineOrder(), index({"HPID"}), index({"RQ"}), index({"CKID", "HPID"})}};
}

// Returns of goods lent by an other stock change; ZBID is that change's ID.
// cJE (SL x DJ) is the amount the data module computes for these lines.
Table lentGoodsReturns()
{
    Columns c;
    // THGC is built without lineStart(): ZBID and HH come first, and RQ, the date the goods came
    // back, is marked internal.
    c << integer("ZBID") << integer("HH") << date("RQ", "退还日期").internal() << goods()
      << quantity("SL", "退货数量") << quantity("DJ", "单价") << lineAmount();
    return {"THGC", "借出货品退还", std::move(c), {}, {lineOrder(), index({"HPID"}), index({"RQ"})}};
}

Table cashHeader(const char *name, const char *caption, bool income)
{
    Columns c;
    // `income` only chooses which pair of labels paymentAccount() gets; the method and account
    // columns follow the common header start in either case.
    c << headerStart()
      << (income ? paymentAccount("收款方式", "收款去向") : paymentAccount("付款方式", "付款来源"))
      << text("JSR", 8, "经办人") << total() << remark() << operatorName();
    return {name,
            caption,
            std::move(c),
            {"ID"},
            {documentNumber(), uniqueDocumentNumber(), index({"RQ"}), index({"ZHID"})}};
}

Table cashLines(const char *name, const char *caption, const char *categoryLabel)
{
    Columns c;
    // aBH and aMC are computed names shown beside SRZCLBID, the income or expense category of the
    // line.
    c << lineStart(false) << integer("SRZCLBID") << text("aBH", 6, "编号") << text("aMC", 20, categoryLabel)
      << text("ZY", 30, "摘要") << money("JE", "金额");
    // There are no warehouse or goods columns here, so the lines are indexed by category instead
    // of HPID.
    return {name, caption, std::move(c), {}, {lineOrder(), index({"SRZCLBID"}), index({"RQ"})}};
}

// One row per deposit, withdrawal or transfer; both accounts are required.
Table accountTransfers()
{
    Columns c;
    // Both account IDs are SmallInt columns with notNull(), so a row cannot be stored without
    // either side; the aZCZHMC and aZRZHMC names beside them are computed.
    c << id() << date("RQ", "日期") << text("JSR", 8, "经办人") << smallInt("ZCZHID").internal().notNull()
      << text("aZCZHMC", 20, "转出帐户") << smallInt("ZRZHID").internal().notNull()
      << text("aZRZHMC", 20, "转入帐户") << text("PH", 20, "票号") << money("JE", "金额") << remark()
      << operatorName();
    // There is no lines table and no document-number index, so a row is reached by ID, by date or
    // by either account.
    return {"YHCKQK",
            "银行存款/取款",
            std::move(c),
            {"ID"},
            {index({"RQ"}), index({"ZCZHID"}), index({"ZRZHID"})}};
}

} // namespace

// Pushes twenty tables. Each document header is directly followed by its lines, and the lent-goods
// returns follow the other stock change they belong to.
void addStockAndCashDocumentTables(std::vector<Table> &out)
{
    out.push_back(stockHeader("LLZB", "领料单", "领料仓", {text("JSR", 8, "领料人")}));
    out.push_back(stockLines("LL", "领料单明细", "数量", "成本价"));
    out.push_back(stockHeader("TLZB", "退料单", "退料仓", {text("JSR", 8, "退料人")}));
    out.push_back(stockLines("TL", "退料单明细", "数量", "成本价"));
    out.push_back(stockHeader("CPJCZB", "产品进仓单", "进货仓", {text("PH", 20, "批号")}));
    out.push_back(stockLines("CPJC", "产品进仓单明细", "数量", "综合成本价"));
    out.push_back(stockHeader("KCPDZB", "库存盘点单", "盘点仓"));
    // For the stock count, the SL label names a gain or loss quantity, so a line holds the
    // difference found rather than the counted stock.
    out.push_back(stockLines("KCPD", "库存盘点单明细", "盈亏数量", "成本价"));

    {
        // The revaluation header is built inline: it has no warehouse column and therefore no CKID
        // index.
        Columns c;
        c << headerStart() << total() << remark() << operatorName();
        out.push_back({"CHTJZB",
                       "存货调价单",
                       std::move(c),
                       {"ID"},
                       {documentNumber(), uniqueDocumentNumber(), index({"RQ"})}});
    }
    out.push_back(revaluationLines());
    out.push_back(transferHeader());
    out.push_back(transferLines());
    out.push_back(otherChangeHeader());
    out.push_back(otherChangeLines());
    out.push_back(lentGoodsReturns());

    out.push_back(cashHeader("FYKZZB", "费用开支", false));
    out.push_back(cashLines("FYKZ", "费用开支明细", "费用类别"));
    out.push_back(cashHeader("QTSRZB", "其它收入", true));
    out.push_back(cashLines("QTSR", "其它收入明细", "收入类别"));
    out.push_back(accountTransfers());
}

} // namespace jxc::schema
