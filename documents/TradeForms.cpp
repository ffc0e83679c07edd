// The goods documents of sales and purchases, one row each: orders, the sales
// invoice and the purchase receipt, the two returns.

#include "documents/FormRows.h"
#include "documents/HeaderControls.h"
#include "documents/PartyLookup.h"
#include "documents/TradeDocumentForm.h"
#include "documents/ViewDocument.h"

namespace jxc::documents {

namespace {

using namespace rows;

// This lists the names of the employees marked as salespeople, ordered by BH, for the YWY pick
// list.
const char *const kSalespeople = "select XM from YG where YWYBZ order by BH";

std::vector<LineColumn> goodsColumns(const char *last = nullptr)
{
    // The code column has an ellipsis button for the goods lookup, while name, unit and the
    // computed amount are read-only. NSL is the rate, shown as 折扣.
    std::vector<LineColumn> c{{.field = u("aBH"), .ellipsis = true},
                              {.field = u("aPM"), .readOnly = true},
                              {.field = u("aDW"), .readOnly = true},
                              {.field = u("SL")},
                              {.field = u("DJ")},
                              {.field = u("NSL"), .title = u("折扣")},
                              {.field = u("cJE"), .readOnly = true}};
    // The optional last column is read-only, for example the order's done quantity aYTSL or the
    // order number cDDBH.
    if (last)
        c.push_back({.field = u(last), .readOnly = true});
    return c;
}

// What every goods document of the two sides shares.
TradeSettings goodsDocument(const char *formClass, const char *caption, const char *header, const char *lines,
                            const char *prefix, const Party &party)
{
    TradeSettings t;
    DjSettings &s = t.dj;
    s.formClass = u(formClass);
    s.caption = u(caption);
    s.zbDataSet = u(header);
    s.mxDataSet = u(lines);
    s.numberPrefix = u(prefix);
    s.firstField = u("RQ");
    s.firstLabel = u("日    期:");
    // The line amount JE is computed from quantity, price and rate by amountWithRate, and the
    // header total JE sums it.
    s.totals = {{u("JE"), u("SL; DJ; NSL"), &amountWithRate}};
    s.totalFields = {u("JE")};
    s.linesOrder = u(" order by M.HH");
    s.MxMustFields = u("ABH");
    s.MxHelpFields = u("ABH");
    // The header's required lookup field is the party's code field in upper case, the same form as
    // the must-field lists use, such as AKHBH.
    s.ZbHelpFields = party.codeField.toUpper();
    t.party = &party;
    return t;
}

TradeSettings order(const char *formClass, const char *caption, const char *header, const char *lines,
                    const char *prefix, const Party &party, const char *done)
{
    TradeSettings t = goodsDocument(formClass, caption, header, lines, prefix, party);
    // The sales side is recognised by address: the party has to be the very object customerParty()
    // returns.
    const bool sales = &party == &customerParty();
    t.dj.header = concat(partyControls(party, sales ? "客    户:" : "供 应 商:", sales ? "客户名称:" : "供应商名称:"),
                         {edit("DJBH", "单    号:"), edit("JHRQ", "交货日期:"), edit("JHDD", "交货地点:"),
                          pick("YWY", "业 务 员:", kSalespeople), edit("BZ", "备    注:", 2),
                          check("ZT", "订单中止执行:")});
    t.dj.columns = goodsColumns(done);
    // Order lines link to the header by ID and follow its date.
    t.dj.LinkFields = u("ID,ZBID; RQ,RQ");
    t.dj.ZbMustFields = u("DJBH; RQ; ") + party.codeField.toUpper();
    // The done column name also becomes doneField. This enables the stopped and completed status
    // on the order.
    t.doneField = u(done);
    return t;
}

// Cash or credit: the invoice and the goods receipt.
void cashOrCredit(TradeSettings &t, const char *typeField, const char *typeShown, const char *cashStatus,
                  const char *paidStatus, const char *paid, const char *paidShown, const char *openShown,
                  const char *term, const char *cashCheck)
{
    t.type = TypeKind::CashOrCredit;
    t.typeField = u(typeField);
    t.typeShown = u(typeShown);
    // The item order matters: position 0 (现款) is stored as type 1 and position 1 (挂帐) as type 2,
    // which is what applyTypeRule and cashCheck test.
    t.typeItems = {u("现款"), u("挂帐")};
    t.cashControls = {u("PH"), u("SFKFSID"), u("ZHID")};
    t.creditControls = {u(term)};
    t.termField = u(term);
    t.cashStatus = u(cashStatus);
    t.paidStatus = u(paidStatus);
    t.paidField = u(paid);
    t.paidShown = u(paidShown);
    t.openShown = u(openShown);
    t.cashCheckMessage = u(cashCheck);
    // The invoice type list is stored in FPLX as position plus one.
    t.invoiceTypeShown = u("aFPLX");
    t.invoiceTypeItems = {u("收据"), u("普通发票"), u("增值税发票")};
    t.defaultWarehouse = true;
    t.documentButtons = true;
    // Lines also follow the header's warehouse.
    t.dj.LinkFields = u("ID,ZBID; RQ,RQ; CKID,CKID");
}

void refund(TradeSettings &t, const QStringList &items, const char *cashCheck)
{
    t.type = TypeKind::Refund;
    t.typeField = u("THLX");
    t.typeShown = u("aTHLX");
    // items[0] is the cash refund. The cash controls are enabled only for it, and the other items
    // clear the method and account.
    t.typeItems = items;
    t.cashControls = {u("PH"), u("SFKFSID"), u("ZHID")};
    t.cashCheckMessage = u(cashCheck);
    t.defaultWarehouse = true;
    t.paymentMethodFromList = true;
    t.dj.LinkFields = u("ID,ZBID; RQ,RQ; CKID,CKID");
    t.dj.columns = goodsColumns();
}

LinesFromDocument fromOrder(const char *picker, const char *lineTable, const char *orderLines, const char *done)
{
    // The subquery sums SL over the invoice or receipt lines tied to this order (DDID) for the
    // same goods, naming the result after the done column. For the sales invoice, %1 is XSKD, %2
    // aYTSL and %3 XSDD. The text ends in "M.ZBID = " for takeLinesFrom to append the chosen id.
    return {u("aXzdd"), u("选择订单(&Z)"), QKeySequence(Qt::CTRL | Qt::Key_Z), u(picker),
            QStringLiteral("select M.*, H.BH as aBH, (select sum(SL) from %1 where DDID=M.ZBID and HPID=M.HPID) as %2 "
                           "from %3 M, HP H where M.HPID = H.ID and M.ZBID = ")
                .arg(u(lineTable), u(done), u(orderLines)),
            u(done)};
}

LinesFromDocument fromDocument(const char *caption, const char *picker, const char *lineTable)
{
    // Document pickers have no done column, so whole quantities are taken and no DDID is set.
    return {u("aShd"), u(caption), QKeySequence(Qt::CTRL | Qt::Key_Z), u(picker),
            QStringLiteral("select M.*, H.BH as aBH from %1 M, HP H where M.HPID = H.ID and M.ZBID = ").arg(u(lineTable)),
            QString()};
}

// With ofParty set, the header's party id, not the document id, is passed to showCustomerDetails.
const ExtraAction kCustomerDetails{u("aKhXx"), u("客户资料(&K)"), QKeySequence(Qt::CTRL | Qt::Key_K), &showCustomerDetails,
                                   true};

std::vector<TradeSettings> makeRows()
{
    const Party &kh = customerParty();
    const Party &gys = supplierParty();
    std::vector<TradeSettings> rows;

    // 销售订单
    TradeSettings xsdd = order("TfrmXsdd", "销售订单", "Xsddzb", "Xsdd", "XD", kh, "aYTSL");
    // The sales order adds customer details and the delivery history viewer.
    xsdd.actions = {kCustomerDetails,
                    {u("aGc"), u("提货过程(&H)"), QKeySequence(Qt::CTRL | Qt::Key_H), &ViewOrderDeliveries}};
    rows.push_back(xsdd);

    // 销售开单
    TradeSettings xskd = goodsDocument("TfrmXskd", "销售开单", "Xskdzb", "Xskd", "XD", kh);
    xskd.dj.header = concat(partyControls(kh, "客    户:", "客户名称:"),
                            {edit("DJBH", "单    号:"), pick("YWY", "业 务 员:", kSalespeople),
                             lookup("CKID", "送 货 仓:", "Ck"), list("aFPLX", "发票类型:", {}), edit("JHDD", "送货地址:"),
                             list("aXSLX", "销售类型:", {}), lookup("SFKFSID", "收款方式:", "Sfkfs"),
                             lookup("ZHID", "收款去向:", "Zh"), edit("PH", "票    号:"), edit("SKQX", "收款期限:"),
                             edit("BZ", "备    注:", 2)});
    xskd.dj.columns = goodsColumns("cDDBH");
    xskd.dj.ZbMustFields = u("DJBH; RQ; AKHBH; CKID; AXSLX; AFPLX");
    // The sales invoice's paid field is YSJE, shown as YSJE1, and the open amount is shown as
    // MSJE. SKQX is the credit term that gets the 天 label.
    cashOrCredit(xskd, "XSLX", "aXSLX", "现款销售", "收款完毕", "YSJE", "YSJE1", "MSJE", "SKQX",
                 "'收款方式'或'收款去向'未录入, 请继续录入!");
    xskd.costPrice = true;
    // Only the sales invoice checks the customer's credit limit before posting.
    xskd.creditLimit = true;
    // Invoice lines taken from a sales order carry only the undelivered rest of each line.
    xskd.pickers = {fromOrder("TfrmXsddHelp", "XSKD", "XSDD", "aYTSL")};
    xskd.actions = {{u("aSkgc"), u("收款过程(&H)"), QKeySequence(Qt::CTRL | Qt::Key_H), &ViewInvoiceReceipts},
                    kCustomerDetails};
    rows.push_back(xskd);

    // 销售退货单
    TradeSettings xsth = goodsDocument("TfrmXSth", "销售退货单", "Xsthzb", "Xsth", "XT", kh);
    xsth.dj.header = concat(partyControls(kh, "客    户:", "客户名称:"),
                            {edit("DJBH", "单    号:"), pick("YWY", "业 务 员:", kSalespeople),
                             lookup("CKID", "退 入 仓:", "Ck"), list("aTHLX", "退款类型:", {}),
                             lookup("SFKFSID", "付款方式:", "Sfkfs"), lookup("ZHID", "退款帐户:", "Zh"),
                             edit("PH", "票    号:"), edit("BZ", "备    注:", 2)});
    xsth.dj.ZbMustFields = u("DJBH; RQ; AKHBH; CKID; ATHLX");
    refund(xsth, {u("退现款给客户"), u("退款转入客户预收款")}, "'付款方式'或'退款帐户'未录入, 请继续录入!");
    xsth.costPrice = true;
    // Returns into stock warn when the total stock rises above its upper limit.
    xsth.warning = StockWarning::AboveUpper;
    xsth.upperMessage = u("退入后，货品'%1'的总库存量已经超过设定的库存上限。");
    xsth.pickers = {fromDocument("引用销售单(&Z)", "TfrmXskdHelp", "XSKD")};
    xsth.actions = {kCustomerDetails};
    rows.push_back(xsth);

    // 采购订单
    rows.push_back(order("TfrmCgdd", "采购订单", "Cgddzb", "Cgdd", "CD", gys, "aSHSL"));

    // 采购收货单
    TradeSettings cgsh = goodsDocument("TfrmCgsh", "采购收货单", "Cgshzb", "Cgsh", "CS", gys);
    cgsh.dj.header = concat(partyControls(gys, "供 应 商:", "供应商名称:"),
                            {edit("DJBH", "单    号:"), pick("YWY", "业 务 员:", kSalespeople),
                             lookup("CKID", "进 货 仓:", "Ck"), list("aFPLX", "发票类型:", {}),
                             list("aCGLX", "采购类型:", {}), lookup("SFKFSID", "付款方式:", "Sfkfs"),
                             lookup("ZHID", "付款来源:", "Zh"), edit("PH", "票    号:"), edit("FKQX", "付款期限:"),
                             edit("BZ", "备    注:", 2)});
    cgsh.dj.columns = goodsColumns("cDDBH");
    cgsh.dj.ZbMustFields = u("DJBH; RQ; AGYSBH; CKID; ACGLX; AFPLX");
    cashOrCredit(cgsh, "CGLX", "aCGLX", "现款采购", "付款完毕", "YFJE", "YFJE1", "MFJE", "FKQX",
                 "'付款方式'或'付款来源'未录入, 请继续录入!");
    // Purchase documents keep a price already on the line and fill only a zero price from the
    // purchase price.
    cgsh.price = LinePrice::PurchaseWhileZero;
    cgsh.warning = StockWarning::AboveUpper;
    cgsh.upperMessage = u("收货后，货品'%1'的总库存量已经超过设定的库存上限。");
    cgsh.pickers = {fromOrder("TfrmCgddHelp", "CGSH", "CGDD", "aSHSL")};
    cgsh.actions = {{u("aFkgc"), u("付款过程(&H)"), QKeySequence(Qt::CTRL | Qt::Key_H), &ViewReceiptPayments}};
    rows.push_back(cgsh);

    // 采购退货单
    TradeSettings cgth = goodsDocument("TfrmCgth", "采购退货单", "Cgthzb", "Cgth", "CT", gys);
    cgth.dj.header = concat(partyControls(gys, "供 应 商:", "供应商名称:"),
                            {edit("DJBH", "单    号:"), pick("YWY", "业 务 员:", kSalespeople),
                             lookup("CKID", "退 货 仓:", "Ck"), list("aTHLX", "退款类型:", {}),
                             lookup("SFKFSID", "收款方式:", "Sfkfs"), lookup("ZHID", "收款帐户:", "Zh"),
                             edit("PH", "票    号:"), edit("BZ", "备    注:", 2)});
    cgth.dj.ZbMustFields = u("DJBH; RQ; AGYSBH; CKID; ATHLX");
    refund(cgth, {u("供应商退现款"), u("退款转入预付款")}, "'收款方式'或'收款帐户'未录入, 请继续录入!");
    cgth.price = LinePrice::PurchaseWhileZero;
    // Returns to the supplier take stock out, so the warnings are about going negative or falling
    // below the lower limit.
    cgth.warning = StockWarning::BelowLower;
    cgth.negativeMessage = u("退货后，货品'%1'的总库存量将出现负数。");
    cgth.lowerMessage = u("退货后，货品'%1'的总库存量已经低于设定的库存下限。");
    cgth.pickers = {fromDocument("引用收货单(&Z)", "TfrmCgshHelp", "CGSH")};
    rows.push_back(cgth);

    // The drop-down lists show the type texts of each row.
    for (TradeSettings &t : rows)
        for (HC &c : t.dj.header) {
            if (c.kind != HC::List)
                continue;
            if (c.field == t.typeShown)
                c.items = t.typeItems;
            else if (c.field == t.invoiceTypeShown)
                c.items = t.invoiceTypeItems;
        }
    return rows;
}

} // namespace

const std::vector<TradeSettings> &tradeForms()
{
    // The rows are built once, on the first call, and shared by every caller after that.
    static const std::vector<TradeSettings> rows = makeRows();
    return rows;
}

const TradeSettings *tradeForm(const QString &formClass)
{
    return rowOfForm(tradeForms(), formClass);
}

JXC_REGISTER_FORMS(tradeDocuments)
{
    // Each row is registered as a TradeDocumentForm under its form class.
    registerDocumentForms<TradeDocumentForm>(tradeForms());
}

} // namespace jxc::documents
