// Purchase and sales documents: orders, receipts and invoices, returns,
// payments and receipts of money, each a header table ...ZB and its lines.
#include "schema/DocumentColumns.h"

namespace jxc::schema {

using namespace build;

namespace {

// Headers that move money carry ZHID: the account balances are recomputed through it.
std::vector<Index> headerIndexes(const char *partnerId, bool withWarehouse, bool withAccount = true)
{
    std::vector<Index> ix{documentNumber(), uniqueDocumentNumber(), index({"RQ"}), index({partnerId})};
    if (withWarehouse) ix.push_back(index({"CKID"}));
    if (withAccount) ix.push_back(index({"ZHID"}));
    return ix;
}

// Order header: supplier or customer, delivery date and place, stop flag.
Table orderHeader(const char *name, const char *caption, bool sales)
{
    Columns c;
    c << headerStart();
    if (sales)
        c << date("JHRQ", "交货日期") << text("JHDD", 40, "交货地点") << customer();
    else
        c << supplier() << date("JHRQ", "交货日期") << text("JHDD", 40, "交货地点");
    c << salesperson() << total() << yesNo("ZT", "中止执行").internal() << text("aZT", 255, "是否中止执行")
      << remark() << operatorName();
    return {name, caption, std::move(c), {"ID"}, headerIndexes(sales ? "KHID" : "GYSID", false, false)};
}

// Order lines with the delivered (received) quantity and what is still open.
Table orderLines(const char *name, const char *caption, const char *doneName, const char *doneLabel,
                 const char *openName, const char *openLabel)
{
    Columns c;
    c << lineStart() << goods() << quantity("SL", "数量") << quantity("DJ", "单价") << rate() << lineAmount()
      << quantity(doneName, doneLabel) << number(openName, openLabel, kRemaining);
    return {name, caption, std::move(c), {}, {lineOrder(), index({"HPID"})}};
}

// Goods lines of receipts, invoices and returns. Invoices and receipts refer to
// an order (DDID); sales lines keep the cost price at the time of the line.
enum class LineKind { PurchaseReceipt, PurchaseReturn, SalesInvoice, SalesReturn };

Table goodsLines(const char *name, const char *caption, LineKind kind)
{
    const bool fillsOrder = kind == LineKind::PurchaseReceipt || kind == LineKind::SalesInvoice;
    Columns c;
    c << lineStart() << integer("CKID") << goods() << quantity("SL", "数量") << quantity("DJ", "单价");
    if (kind == LineKind::SalesInvoice) c << quantity("CBDJ");
    c << rate();
    if (kind == LineKind::SalesReturn) c << quantity("CBDJ");
    c << lineAmount();
    if (fillsOrder) c << integer("DDID") << text("cDDBH", 12, "订单号");

    std::vector<Index> ix{lineOrder(), index({"HPID"}), index({"RQ"}), index({"CKID", "HPID"})};
    // What was delivered (received) against an order line sums the lines of
    // one order and goods: the order lists, pickers and forms ask it per line.
    if (fillsOrder) ix.push_back(index({"DDID", "HPID"}));
    return {name, caption, std::move(c), {}, std::move(ix)};
}

// Header of a payment to a supplier or a receipt from a customer. Method and
// account are required: the document queries join them with inner joins.
Table moneyHeader(const char *name, const char *caption, bool sales)
{
    Columns c;
    c << headerStart(false);
    if (sales)
        c << customer() << integer("FKLX") << text("aFKLX", 255, "收款类型");
    else
        c << supplier() << integer("FKLX") << text("aFKLX", 255, "付款类型");
    std::vector<Column> pay =
        sales ? paymentAccount("收款方式", "收款去向") : paymentAccount("付款方式", "付款来源");
    pay[0].required = true; // SFKFSID
    pay[2].required = true; // ZHID
    c << pay << yesNo("SYJY", "使用结余款") << total(sales ? "收款金额" : "付款金额")
      << money("JEA").internal() // the partner's advance balance when chosen
      << money("JEB").internal() // the part not allocated in the lines
      << remark() << operatorName();
    return {name, caption, std::move(c), {"ID"}, headerIndexes(sales ? "KHID" : "GYSID", false)};
}

// Lines of a payment or receipt, one per receipt or invoice settled.
Table moneyLines(const char *name, const char *caption, bool sales)
{
    Columns c;
    c << lineStart(false) << integer("DDID");
    if (sales)
        c << text("aDDBH", 12, "销售单号") << date("aSKQX", "收款期限") << money("aDDJE", "总金额")
          << money("aYSJE", "已收金额") << money("aMSJE", "未收金额") << money("JE", "本次收款");
    else
        c << text("aDDBH", 12, "收货单号") << date("aDDRQ", "收货日期") << money("aDDJE", "总金额")
          << money("aYFJE", "已付金额") << money("aMFJE", "未付金额") << money("JE", "本次付款");
    return {name, caption, std::move(c), {}, {lineOrder(), index({"DDID"})}};
}

Col computedMoney(const char *name, const char *label)
{
    Col c = money(name, label);
    c.computed = true;
    return c;
}

Table purchaseReceiptHeader()
{
    Columns c;
    c << headerStart() << supplier() << integer("CGLX").internal()
      << text("aCGLX", 255, "采购类型") // 1 cash, 2 on account
      << warehouse("进货仓") << integer("FPLX").internal() << text("aFPLX", 255, "发票类型")
      << paymentAccount("付款方式", "付款来源") << integer("FKQX", "付款期限") << salesperson() << total()
      << money("YFJE").internal().kept()
      << computedMoney("YFJE1", "已付金额") // JE for a cash purchase, else YFJE
      << computedMoney("MFJE", "未付金额") << remark() << operatorName();
    return {"CGSHZB", "采购收货单", std::move(c), {"ID"}, headerIndexes("GYSID", true)};
}

Table salesInvoiceHeader()
{
    Columns c;
    c << headerStart() << customer() << integer("XSLX").internal()
      << text("aXSLX", 255, "销售类型") // 1 cash, 2 on account
      << warehouse("出货仓") << integer("FPLX").internal() << text("aFPLX", 255, "发票类型")
      << paymentAccount("收款方式", "收款去向") << salesperson() << text("JHDD", 40, "送货地址")
      << integer("SKQX", "收款期限") // due date is RQ + SKQX
      << total() << money("YSJE").kept()
      << computedMoney("YSJE1", "已收金额") // JE for a cash sale, else YSJE
      << computedMoney("MSJE", "未收金额") << remark() << operatorName();
    return {"XSKDZB", "销售开单", std::move(c), {"ID"}, headerIndexes("KHID", true)};
}

Table returnHeader(const char *name, const char *caption, bool sales)
{
    Columns c;
    c << headerStart();
    if (sales)
        c << customer() << warehouse("退入仓") << integer("THLX") << text("aTHLX", 18, "退款类型")
          << paymentAccount("付款方式", "退款帐户");
    else
        c << supplier() << warehouse("退货仓") << integer("THLX") << text("aTHLX", 16, "退款类型")
          << paymentAccount("收款方式", "收款帐户");
    c << salesperson() << total() << remark() << operatorName();
    return {name, caption, std::move(c), {"ID"}, headerIndexes(sales ? "KHID" : "GYSID", true)};
}

} // namespace

void addTradeDocumentTables(std::vector<Table> &out)
{
    out.push_back(orderHeader("CGDDZB", "采购订单", false));
    out.push_back(orderLines("CGDD", "采购订单明细", "aSHSL", "收货数量", "aMSSL", "未收货数量"));
    out.push_back(purchaseReceiptHeader());
    out.push_back(goodsLines("CGSH", "采购收货单明细", LineKind::PurchaseReceipt));
    out.push_back(returnHeader("CGTHZB", "采购退货单", false));
    out.push_back(goodsLines("CGTH", "采购退货单明细", LineKind::PurchaseReturn));
    out.push_back(moneyHeader("CGFKZB", "采购付款单", false));
    out.push_back(moneyLines("CGFK", "采购付款单明细", false));
    out.push_back(orderHeader("XSDDZB", "销售订单", true));
    out.push_back(orderLines("XSDD", "销售订单明细", "aYTSL", "已提数量", "aMTSL", "未提数量"));
    out.push_back(salesInvoiceHeader());
    out.push_back(goodsLines("XSKD", "销售开单明细", LineKind::SalesInvoice));
    out.push_back(returnHeader("XSTHZB", "销售退货单", true));
    out.push_back(goodsLines("XSTH", "销售退货单明细", LineKind::SalesReturn));
    out.push_back(moneyHeader("XSSKZB", "销售收款单", true));
    out.push_back(moneyLines("XSSK", "销售收款单明细", true));
}

} // namespace jxc::schema
