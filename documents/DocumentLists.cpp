// The document lists: one row each. Orders and invoices guard their deletes
// by what was delivered, received or paid against them, as their document
// forms do; receipts and payments keep their JE when a line goes.

#include "documents/DocumentLists.h"

#include "documents/TfrmComDczb.h"

namespace jxc::documents {

namespace {

// clang-format off
#define GOODS_LINES {"aBH"}, {"aPM"}, {"aDW"}, {"SL"}, {"DJ"}
#define STOCK_LINES {{"aBH"}, {"aPM"}, {"aDW"}, {"SL"}, {"DJ"}, {"cJE"}}
#define CASH_LINES {{"aBH"}, {"aMC"}, {"ZY"}, {"JE"}}

const DocumentListSpec kCgddzb{"TfrmCgddzb", "采购订单总表", true, "TfrmCgdd", "Cgddzb", "Cgdd",
    {{"DJBH"}, {"RQ"}, {"aGYSBH"}, {"aGYSMC"}, {"JHRQ"}, {"JHDD"}, {"JE"}, {"YWY"}, {"ZT", nullptr, 0, true}, {"BZ"}},
    {GOODS_LINES, {"NSL"}, {"cJE"}, {"aSHSL"}, {"aMSSL"}},
    "CGSH", "DDID = [ID]"};
const DocumentListSpec kCgshzb{"TfrmCgshzb", "采购收货单总表", true, "TfrmCgsh", "Cgshzb", "Cgsh",
    {{"DJBH"}, {"RQ"}, {"aGYSBH"}, {"aGYSMC"}, {"aCGLX"}, {"aCKMC"}, {"aFPLX"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"},
     {"FKQX"}, {"YWY"}, {"JE"}, {"YFJE1"}, {"MFJE"}, {"BZ"}},
    {GOODS_LINES, {"NSL"}, {"cJE"}, {"cDDBH"}},
    "CGFK", "DDID = [ID] and JE <> 0"};
const DocumentListSpec kCgfkzb{"TfrmCgfkzb", "采购付款单总表", true, "TfrmCgfk", "Cgfkzb", "Cgfk",
    {{"DJBH"}, {"RQ"}, {"aGYSBH"}, {"aGYSMC"}, {"aFKLX"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"}, {"JE"}, {"BZ"}},
    {{"aDDBH"}, {"aDDRQ"}, {"aDDJE"}, {"aYFJE"}, {"aMFJE"}, {"JE"}},
    "", "", ""};
const DocumentListSpec kCgthzb{"TfrmCgthzb", "采购退货单总表", true, "TfrmCgth", "Cgthzb", "Cgth",
    {{"DJBH"}, {"RQ"}, {"aGYSBH"}, {"aGYSMC"}, {"aCKMC"}, {"aTHLX"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"}, {"YWY"},
     {"JE"}, {"BZ"}},
    {GOODS_LINES, {"NSL"}, {"cJE"}}};
const DocumentListSpec kXsddzb{"TfrmXsddzb", "销售订单总表", true, "TfrmXsdd", "Xsddzb", "Xsdd",
    {{"DJBH"}, {"RQ"}, {"aKHBH"}, {"aKHMC"}, {"JHRQ"}, {"JHDD"}, {"YWY"}, {"JE"}, {"ZT", nullptr, 0, true}, {"BZ"}},
    {GOODS_LINES, {"NSL"}, {"cJE"}, {"aYTSL"}, {"aMTSL"}},
    "XSKD", "DDID = [ID]"};
const DocumentListSpec kXskdzb{"TfrmXskdzb", "销售开单总表", true, "TfrmXskd", "Xskdzb", "Xskd",
    {{"DJBH"}, {"RQ"}, {"aKHBH"}, {"aKHMC"}, {"aXSLX"}, {"aCKMC"}, {"aFPLX"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"},
     {"SKQX"}, {"YWY"}, {"JHDD"}, {"JE"}, {"YSJE1"}, {"MSJE"}, {"BZ"}, {"CZY"}},
    {GOODS_LINES, {"NSL"}, {"cJE"}, {"cDDBH"}},
    "XSSK", "DDID = [ID] and JE <> 0", "cJE", "Z.", " 开单 ", true};
const DocumentListSpec kXsskzb{"TfrmXsskzb", "销售收款单总表", true, "TfrmXssk", "Xsskzb", "Xssk",
    {{"DJBH"}, {"RQ"}, {"aKHBH"}, {"aKHMC"}, {"aFKLX"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"}, {"SYJY"}, {"JE"}, {"BZ"}},
    {{"aDDBH"}, {"aSKQX"}, {"aDDJE"}, {"aYSJE"}, {"aMSJE"}, {"JE"}},
    "", "", ""};
const DocumentListSpec kXsthzb{"TfrmXsthzb", "销售退货单总表", true, "TfrmXSth", "Xsthzb", "Xsth",
    {{"DJBH"}, {"RQ"}, {"aKHBH"}, {"aKHMC"}, {"aCKMC"}, {"aTHLX"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"}, {"YWY"},
     {"JE"}, {"BZ"}},
    {GOODS_LINES, {"NSL"}, {"cJE"}}};

const DocumentListSpec kLlzb{"TfrmLlzb", "领料单总表", false, "TfrmLl", "Llzb", "Ll",
    {{"DJBH"}, {"RQ"}, {"aCKMC"}, {"JSR"}, {"JE"}, {"BZ"}}, STOCK_LINES};
const DocumentListSpec kTlzb{"TfrmTlzb", "退料单总表", false, "TfrmTl", "Tlzb", "Tl",
    {{"DJBH"}, {"RQ"}, {"aCKMC"}, {"JSR"}, {"JE"}, {"BZ"}}, STOCK_LINES};
const DocumentListSpec kCpjczb{"TfrmCpjczb", "产品进仓单总表", false, "TfrmCpjc", "Cpjczb", "Cpjc",
    {{"DJBH"}, {"RQ"}, {"aCKMC"}, {"PH"}, {"JE"}, {"BZ"}}, STOCK_LINES};
const DocumentListSpec kKcpdzb{"TfrmKcpdzb", "库存盘点单总表", false, "TfrmKcpd", "Kcpdzb", "Kcpd",
    {{"DJBH"}, {"RQ"}, {"aCKMC"}, {"JE"}, {"BZ"}}, STOCK_LINES};
const DocumentListSpec kChtjzb{"TfrmChtjzb", "存货调价单总表", false, "TfrmChtj", "Chtjzb", "Chtj",
    {{"DJBH"}, {"RQ"}, {"JE"}, {"BZ"}}, STOCK_LINES, "", "", "cJE", ""};
const DocumentListSpec kCkdbzb{"TfrmCkdbzb", "仓库调拨单总表", false, "TfrmCkdb", "Ckdbzb", "Ckdb",
    {{"DJBH"}, {"RQ"}, {"aDCCMC"}, {"aDRCMC"}, {"JE"}, {"BZ"}}, STOCK_LINES};
const DocumentListSpec kQtkcbdzb{"TfrmQtkcbdzb", "其它库存变动总表", false, "TfrmQtkcbd", "Qtkcbdzb", "Qtkcbd",
    {{"DJBH"}, {"RQ"}, {"aQTKCBDLXMC"}, {"aCRLX"}, {"aTH"}, {"aCKMC"}, {"XGXX"}, {"JE"}, {"BZ"}},
    {{"aBH"}, {"aPM"}, {"aDW"}, {"SL"}, {"DJ"}, {"cJE"}, {"THSL"}}};
const DocumentListSpec kFykzzb{"TfrmFykzzb", "费用开支总表", false, "TfrmFykz", "Fykzzb", "Fykz",
    {{"DJBH"}, {"RQ"}, {"JSR"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"}, {"JE"}, {"BZ"}}, CASH_LINES, "", "", "JE"};
const DocumentListSpec kQtsrzb{"TfrmQtsrzb", "其它收入总表", false, "TfrmQtsr", "Qtsrzb", "Qtsr",
    {{"DJBH"}, {"RQ"}, {"JSR"}, {"aSFKFSMC"}, {"aZHMC"}, {"PH"}, {"JE"}, {"BZ"}}, CASH_LINES, "", "", "JE"};
// clang-format on

} // namespace

const std::vector<const DocumentListSpec *> &documentLists()
{
    static const std::vector<const DocumentListSpec *> lists = {
        &kXsddzb, &kXskdzb, &kXsskzb, &kXsthzb, &kCgddzb, &kCgshzb, &kCgfkzb, &kCgthzb, &kLlzb,
        &kTlzb,   &kCpjczb, &kKcpdzb, &kChtjzb, &kCkdbzb, &kQtkcbdzb, &kFykzzb, &kQtsrzb};
    return lists;
}

JXC_REGISTER_FORMS(documentLists)
{
    for (const DocumentListSpec *spec : documentLists()) {
        const QString name = QString::fromLatin1(spec->formClass);
        if (spec->recordCard)
            app::FormRegistry::instance().add<TfrmComDclbzb>(
                name, [spec](const app::FormContext &c) { return new TfrmComDclbzb(c, *spec); });
        else
            app::FormRegistry::instance().add<TfrmComDczb>(
                name, [spec](const app::FormContext &c) { return new TfrmComDczb(c, *spec); });
    }
}

} // namespace jxc::documents
