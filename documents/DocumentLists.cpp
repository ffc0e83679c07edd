// The document lists: one row each. Orders and invoices guard their deletes
// by what was delivered, received or paid against them, as their document
// forms do; receipts and payments keep their JE when a line goes.

#include "documents/DocumentLists.h"

#include "documents/TfrmComDczb.h"

namespace jxc::documents {

namespace {

// clang-format off
#define GOODS_LINES {"aBH"}, {"aPM"}, {"aDW"}, {"SL"}, {"DJ"}
// Unlike GOODS_LINES, this list carries its own braces: it is a complete column list, while
// GOODS_LINES is left open so that RATE and further columns can follow it.
#define STOCK_LINES {{"aBH"}, {"aPM"}, {"aDW"}, {"SL"}, {"DJ"}, {"cJE"}}
// The percentage of the price charged, titled as in the document forms.
#define RATE {"NSL", "折扣"}
// The line columns of the expense and income lists.
#define CASH_LINES {{"aBH"}, {"aMC"}, {"ZY"}, {"JE"}}

// Besides the lists, each order and invoice row gives a check table and a condition on [ID]. Here,
// a purchase order is checked against CGSH rows whose DDID is [ID].
const DocumentListConfig kCgddzb{"TfrmCgddzb", "采购订单总表", true, "TfrmCgdd", "Cgddzb", "Cgdd",
    {{"DJBH"}, {"RQ"}, {"aGYSBH"}, {"aGYSMC"}, {"JHRQ"}, {"JHDD"}, {"JE"}, {"YWY"}, {"ZT", nullptr, 0, true}, {"BZ"}},
    {GOODS_LINES, RATE, {"cJE"}, {"aSHSL"}, {"aMSSL"}},
    "CGSH", "DDID = [ID]"};
// Receipts are checked against CGFK rows for this document that carry a nonzero JE.
const DocumentListConfig kCgshzb{"TfrmCgshzb", "采购收货单总表", true, "TfrmCgsh", "Cgshzb", "Cgsh",
    {{"DJBH"}, {"RQ"}, {"aGYSBH"}, {"aGYSMC"}, {"aCGLX"}, {"aCKMC"}, {"aFPLX"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"},
     {"FKQX"}, {"YWY"}, {"JE"}, {"YFJE1"}, {"MFJE"}, {"BZ"}},
    {GOODS_LINES, RATE, {"cJE"}, {"cDDBH"}},
    "CGFK", "DDID = [ID] and JE <> 0"};
// lineAmount is empty here, so the header's JE is the money itself and is not rebuilt from lines
// after a delete.
const DocumentListConfig kCgfkzb{"TfrmCgfkzb", "采购付款单总表", true, "TfrmCgfk", "Cgfkzb", "Cgfk",
    {{"DJBH"}, {"RQ"}, {"aGYSBH"}, {"aGYSMC"}, {"aFKLX"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"}, {"JE"}, {"BZ"}},
    {{"aDDBH"}, {"aDDRQ"}, {"aDDJE"}, {"aYFJE"}, {"aMFJE"}, {"JE"}},
    "", "", ""};
// Config fields left out keep their defaults: no delete check, cJE as the line amount, and the
// "Z." alias.
const DocumentListConfig kCgthzb{"TfrmCgthzb", "采购退货单总表", true, "TfrmCgth", "Cgthzb", "Cgth",
    {{"DJBH"}, {"RQ"}, {"aGYSBH"}, {"aGYSMC"}, {"aCKMC"}, {"aTHLX"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"}, {"YWY"},
     {"JE"}, {"BZ"}},
    {GOODS_LINES, RATE, {"cJE"}}};
const DocumentListConfig kXsddzb{"TfrmXsddzb", "销售订单总表", true, "TfrmXsdd", "Xsddzb", "Xsdd",
    {{"DJBH"}, {"RQ"}, {"aKHBH"}, {"aKHMC"}, {"JHRQ"}, {"JHDD"}, {"YWY"}, {"JE"}, {"ZT", nullptr, 0, true}, {"BZ"}},
    {GOODS_LINES, RATE, {"cJE"}, {"aYTSL"}, {"aMTSL"}},
    "XSKD", "DDID = [ID]"};
// The only row with its own new-button caption, and the only one that hides the delete button.
const DocumentListConfig kXskdzb{"TfrmXskdzb", "销售开单总表", true, "TfrmXskd", "Xskdzb", "Xskd",
    {{"DJBH"}, {"RQ"}, {"aKHBH"}, {"aKHMC"}, {"aXSLX"}, {"aCKMC"}, {"aFPLX"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"},
     {"SKQX"}, {"YWY"}, {"JHDD"}, {"JE"}, {"YSJE1"}, {"MSJE"}, {"BZ"}, {"CZY"}},
    {GOODS_LINES, RATE, {"cJE"}, {"cDDBH"}},
    "XSSK", "DDID = [ID] and JE <> 0", "cJE", "Z.", " 开单 ", true};
const DocumentListConfig kXsskzb{"TfrmXsskzb", "销售收款单总表", true, "TfrmXssk", "Xsskzb", "Xssk",
    {{"DJBH"}, {"RQ"}, {"aKHBH"}, {"aKHMC"}, {"aFKLX"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"}, {"SYJY"}, {"JE"}, {"BZ"}},
    {{"aDDBH"}, {"aSKQX"}, {"aDDJE"}, {"aYSJE"}, {"aMSJE"}, {"JE"}},
    "", "", ""};
const DocumentListConfig kXsthzb{"TfrmXsthzb", "销售退货单总表", true, "TfrmXSth", "Xsthzb", "Xsth",
    {{"DJBH"}, {"RQ"}, {"aKHBH"}, {"aKHMC"}, {"aCKMC"}, {"aTHLX"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"}, {"YWY"},
     {"JE"}, {"BZ"}},
    {GOODS_LINES, RATE, {"cJE"}}};

// recordCard is false, so this list and those below it register as TfrmComDczb, without the record
// card.
const DocumentListConfig kLlzb{"TfrmLlzb", "领料单总表", false, "TfrmLl", "Llzb", "Ll",
    {{"DJBH"}, {"RQ"}, {"aCKMC"}, {"JSR"}, {"JE"}, {"BZ"}}, STOCK_LINES};
const DocumentListConfig kTlzb{"TfrmTlzb", "退料单总表", false, "TfrmTl", "Tlzb", "Tl",
    {{"DJBH"}, {"RQ"}, {"aCKMC"}, {"JSR"}, {"JE"}, {"BZ"}}, STOCK_LINES};
const DocumentListConfig kCpjczb{"TfrmCpjczb", "产品进仓单总表", false, "TfrmCpjc", "Cpjczb", "Cpjc",
    {{"DJBH"}, {"RQ"}, {"aCKMC"}, {"PH"}, {"JE"}, {"BZ"}}, STOCK_LINES};
const DocumentListConfig kKcpdzb{"TfrmKcpdzb", "库存盘点单总表", false, "TfrmKcpd", "Kcpdzb", "Kcpd",
    {{"DJBH"}, {"RQ"}, {"aCKMC"}, {"JE"}, {"BZ"}}, STOCK_LINES};
// The alias is empty, so RQ and DJBH appear unprefixed in this list's header query.
const DocumentListConfig kChtjzb{"TfrmChtjzb", "存货调价单总表", false, "TfrmChtj", "Chtjzb", "Chtj",
    {{"DJBH"}, {"RQ"}, {"JE"}, {"BZ"}}, STOCK_LINES, "", "", "cJE", ""};
const DocumentListConfig kCkdbzb{"TfrmCkdbzb", "仓库调拨单总表", false, "TfrmCkdb", "Ckdbzb", "Ckdb",
    {{"DJBH"}, {"RQ"}, {"aDCCMC"}, {"aDRCMC"}, {"JE"}, {"BZ"}}, STOCK_LINES};
const DocumentListConfig kQtkcbdzb{"TfrmQtkcbdzb", "其它库存变动总表", false, "TfrmQtkcbd", "Qtkcbdzb", "Qtkcbd",
    {{"DJBH"}, {"RQ"}, {"aQTKCBDLXMC"}, {"aCRLX"}, {"aTH"}, {"aCKMC"}, {"XGXX"}, {"JE"}, {"BZ"}},
    {{"aBH"}, {"aPM"}, {"aDW"}, {"SL"}, {"DJ"}, {"cJE"}, {"THSL"}}};
// Expense lines hold JE directly, so the rounded line JE values are what sum to the header.
const DocumentListConfig kFykzzb{"TfrmFykzzb", "费用开支总表", false, "TfrmFykz", "Fykzzb", "Fykz",
    {{"DJBH"}, {"RQ"}, {"JSR"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"}, {"JE"}, {"BZ"}}, CASH_LINES, "", "", "JE"};
const DocumentListConfig kQtsrzb{"TfrmQtsrzb", "其它收入总表", false, "TfrmQtsr", "Qtsrzb", "Qtsr",
    {{"DJBH"}, {"RQ"}, {"JSR"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"}, {"JE"}, {"BZ"}}, CASH_LINES, "", "", "JE"};
// clang-format on

} // namespace

const std::vector<const DocumentListConfig *> &documentLists()
{
    // Seventeen rows, built once. Registration follows this order.
    static const std::vector<const DocumentListConfig *> lists = {
        &kXsddzb, &kXskdzb, &kXsskzb, &kXsthzb, &kCgddzb, &kCgshzb, &kCgfkzb, &kCgthzb, &kLlzb,
        &kTlzb,   &kCpjczb, &kKcpdzb, &kChtjzb, &kCkdbzb, &kQtkcbdzb, &kFykzzb, &kQtsrzb};
    return lists;
}

// Each config is registered under its formClass. recordCard picks TfrmComDclbzb over TfrmComDczb.
// Each factory captures a pointer to a static config, which stays valid for the program's life.
JXC_REGISTER_FORMS(documentLists)
{
    for (const DocumentListConfig *config : documentLists()) {
        const QString name = QString::fromLatin1(config->formClass);
        if (config->recordCard)
            app::FormRegistry::instance().add<TfrmComDclbzb>(
                name, [config](const app::FormContext &c) { return new TfrmComDclbzb(c, *config); });
        else
            app::FormRegistry::instance().add<TfrmComDczb>(
                name, [config](const app::FormContext &c) { return new TfrmComDczb(c, *config); });
    }
}

} // namespace jxc::documents
