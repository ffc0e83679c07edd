// The inventory documents, one row each: requisition, material return,
// product receipt, stock count, warehouse transfer, other stock change and
// price adjustment, and the return process over an other stock change.

#include "documents/StockDocumentForm.h"

#include "app/FormRegistry.h"
#include "documents/DjHelpers.h"
#include "documents/HeaderControls.h"
#include "data/DataSet.h"
#include "data/DataModule.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

#include <QAction>

namespace jxc::documents {

namespace {

using namespace rows;

// A header warehouse box: a lookup over the Ck list.
HC warehouse(const char *field, const char *label)
{
    return lookup(field, label, "Ck");
}
// A staff box offering every YG name in code order.
HC staff(const char *field, const char *label)
{
    return pick(field, label, "select XM from YG order by BH");
}

// The goods line columns most rows share. The code has an ellipsis button for the lookup, and only
// SL and DJ are editable.
std::vector<LineColumn> goodsColumns()
{
    return {{.field = u("aBH"), .ellipsis = true}, {.field = u("aPM"), .readOnly = true},
            {.field = u("aDW"), .readOnly = true}, {.field = u("SL")},
            {.field = u("DJ")},                    {.field = u("cJE"), .readOnly = true}};
}

// Keeps aCKMC in step with CKID by reading MC from CK.
const NameOf kWarehouseName{u("CKID"), u("aCKMC"), u("CK")};

// What every inventory document shares: the date first, the number, the
// goods lines valued SL x DJ, totalled into JE.
StockSettings stockDocument(const char *formClass, const char *caption, const char *header, const char *lines,
                            const char *prefix)
{
    // Every row except the return process starts from these values; later rows overwrite the
    // header, links, required fields, columns and names where they differ.
    StockSettings t;
    DjSettings &s = t.dj;
    s.formClass = u(formClass);
    s.caption = u(caption);
    s.zbDataSet = u(header);
    s.mxDataSet = u(lines);
    s.numberPrefix = u(prefix);
    s.firstField = u("RQ");
    s.firstLabel = u("日    期:");
    s.columns = goodsColumns();
    s.totals = {{u("JE"), u("SL; DJ"), &stockAmount}};
    s.totalFields = {u("JE")};
    s.linesOrder = u(" order by M.HH");
    s.LinkFields = u("ID,ZBID; RQ,RQ; CKID,CKID");
    s.ZbMustFields = u("DJBH; RQ; CKID");
    s.MxMustFields = u("ABH");
    s.MxHelpFields = u("ABH");
    t.names = {kWarehouseName};
    return t;
}

// The requisition and the material return: a warehouse and the person.
StockSettings material(const char *formClass, const char *caption, const char *header, const char *lines,
                       const char *prefix, const char *warehouseLabel, const char *personLabel)
{
    StockSettings t = stockDocument(formClass, caption, header, lines, prefix);
    // The person box is a staff pick and also handlerField, so a typed staff code is turned into
    // the name.
    t.dj.header = {edit("DJBH", "单    号:"), warehouse("CKID", warehouseLabel), staff("JSR", personLabel),
                   edit("BZ", "备    注:", 3)};
    t.handlerField = u("JSR");
    return t;
}

// The rows are pushed in document order, and each one is copied into the vector.
std::vector<StockSettings> makeRows()
{
    std::vector<StockSettings> rows;

    // 领料单
    StockSettings ll = material("TfrmLl", "领料单", "Llzb", "Ll", "LL", "领 料 仓:", "领 料 人:");
    // The requisition warns on falling stock, with one text for a negative total and one for a
    // total below the lower limit.
    ll.warning = {StockWarning::BelowLower, {}, u("领料后，货品'%1'的总库存量将出现负数。"),
                  u("领料后，货品'%1'的总库存量已经低于设定的库存下限。")};
    rows.push_back(ll);

    // 退料单
    StockSettings tl = material("TfrmTl", "退料单", "Tlzb", "Tl", "TL", "退 料 仓:", "退 料 人:");
    // The material return warns only when stock rises above the upper limit.
    tl.warning = {StockWarning::AboveUpper, u("退料后，货品'%1'的总库存量已经超过设定的库存上限。")};
    rows.push_back(tl);

    // 产品进仓单
    StockSettings cpjc = stockDocument("TfrmCpjc", "产品进仓单", "Cpjczb", "Cpjc", "CJ");
    cpjc.dj.header = {edit("DJBH", "单    号:"), warehouse("CKID", "进 货 仓:"), edit("PH", "批    号:"),
                      edit("BZ", "备    注:", 3)};
    // A price typed before the goods code is kept; otherwise JQJ fills DJ.
    cpjc.cost = LineCost::WhileZero;
    cpjc.warning = {StockWarning::AboveUpper, u("进仓后，货品'%1'的总库存量已经超过设定的库存上限。")};
    rows.push_back(cpjc);

    // 库存盘点单
    StockSettings kcpd = stockDocument("TfrmKcpd", "库存盘点单", "Kcpdzb", "Kcpd", "CP");
    // The stock count has no stock warning but does take the default warehouse.
    kcpd.dj.header = {edit("DJBH", "单    号:"), warehouse("CKID", "盘 点 仓:"), edit("BZ", "备    注:", 3)};
    kcpd.cost = LineCost::WhileZero;
    rows.push_back(kcpd);

    // 仓库调拨单
    StockSettings ckdb = stockDocument("TfrmCkdb", "仓库调拨单", "Ckdbzb", "Ckdb", "DB");
    // Two warehouses instead of CKID, so the links, required fields and names are replaced and no
    // default warehouse is filled.
    ckdb.dj.header = {edit("DJBH", "单    号:"), warehouse("DCCID", "调 出 仓:"), warehouse("DRCID", "调 入 仓:"),
                      edit("BZ", "备    注:", 3)};
    ckdb.dj.LinkFields = u("ID,ZBID; RQ,RQ; DCCID,DCCID; DRCID,DRCID");
    ckdb.dj.ZbMustFields = u("DJBH; RQ; DCCID; DRCID");
    ckdb.defaultWarehouse = false;
    ckdb.names = {{u("DCCID"), u("aDCCMC"), u("CK")}, {u("DRCID"), u("aDRCMC"), u("CK")}};
    // Setting this message turns on the same-warehouse check in ZbBeforePost.
    ckdb.sameWarehouseMessage = u("'调出仓'与'调入仓'不能相同, 请重新录入!");
    rows.push_back(ckdb);

    // 其它库存变动
    StockSettings qtkcbd = stockDocument("TfrmQtkcbd", "其它库存变动", "Qtkcbdzb", "Qtkcbd", "QB");
    // A kind lookup, plus the shown aCRLX and aTH that applyChangeKind fills.
    qtkcbd.dj.header = {edit("DJBH", "单    号:"),
                        warehouse("CKID", "变动仓库:"),
                        lookup("QTKCBDLXID", "库存变动类型:", "Qtkcbdlx"),
                        shown("aCRLX", "出入仓库类型:"),
                        shown("aTH", "是否需要退还:"),
                        edit("XGXX", "相关信息:"),
                        edit("BZ", "备    注:", 3)};
    // The returned quantity THSL is shown read-only; the return process books it, and IniRecord
    // reloads it afterwards.
    qtkcbd.dj.columns.push_back({.field = u("THSL"), .readOnly = true});
    // CRLX is linked to the lines as well.
    qtkcbd.dj.LinkFields = u("ID,ZBID; RQ,RQ; CKID,CKID; CRLX,CRLX");
    qtkcbd.dj.ZbMustFields = u("DJBH; RQ; CKID; QTKCBDLXID");
    qtkcbd.cost = LineCost::WhileZero;
    qtkcbd.changeKind = true;
    // Naming TfrmThgc adds the 退还过程 action, which opens that row's form over this header.
    qtkcbd.returnProcessClass = u("TfrmThgc");
    rows.push_back(qtkcbd);

    // 存货调价单
    StockSettings chtj = stockDocument("TfrmChtj", "存货调价单", "Chtjzb", "Chtj", "TJ");
    // The price adjustment has no warehouse: the links and required fields drop CKID, the names
    // are cleared, and DJ becomes required.
    chtj.dj.header = {edit("DJBH", "单    号:"), edit("BZ", "备    注:", 2)};
    chtj.dj.columns = {{.field = u("aBH"), .ellipsis = true}, {.field = u("aPM"), .readOnly = true},
                       {.field = u("aDW"), .readOnly = true}, {.field = u("SL"), .readOnly = true},
                       {.field = u("JDJ"), .readOnly = true}, {.field = u("DJ")},
                       {.field = u("cJE"), .readOnly = true}};
    // JE comes from quantity, old price and new price through revaluationAmount.
    chtj.dj.totals = {{u("JE"), u("SL; JDJ; DJ"), &revaluationAmount}};
    chtj.dj.LinkFields = u("ID,ZBID; RQ,RQ");
    chtj.dj.ZbMustFields = u("DJBH; RQ");
    chtj.dj.MxMustFields = u("ABH; DJ");
    // Once the code resolves, SL gets the total stock and JDJ and DJ get the current cost.
    chtj.cost = LineCost::Revaluation;
    chtj.defaultWarehouse = false;
    chtj.names = {};
    rows.push_back(chtj);

    // 退还过程: the change's header, shown only; its return lines.
    StockSettings thgc;
    // Built from scratch, not from stockDocument, so it has no number prefix, totals or names, and
    // only shown header fields.
    DjSettings &s = thgc.dj;
    s.formClass = u("TfrmThgc");
    s.caption = u("退还过程");
    // Uses the change's own header set, Qtkcbdzb, with Thgc as its lines.
    s.zbDataSet = u("Qtkcbdzb");
    s.mxDataSet = u("Thgc");
    s.firstField = u("DJBH");
    s.firstLabel = u("单    号:");
    s.header = {shown("RQ", "日    期:"), shown("aCKMC", "变动仓库:"), shown("aQTKCBDLXMC", "库存变动类型:"),
                shown("aCRLX", "出入仓库类型:")};
    s.columns = {{.field = u("RQ")},
                 {.field = u("aBH"), .ellipsis = true},
                 {.field = u("aPM"), .readOnly = true},
                 {.field = u("aDW"), .readOnly = true},
                 {.field = u("SL")}};
    s.linesOrder = u(" order by M.HH");
    s.LinkFields = u("ID,ZBID");
    s.MxMustFields = u("RQ; ABH");
    s.MxHelpFields = u("ABH");
    // ChangePrice takes each return's DJ from the change's line for the same goods; returnProcess
    // limits the goods to the change's and adds 全部还清.
    thgc.cost = LineCost::ChangePrice;
    thgc.defaultWarehouse = false;
    thgc.returnProcess = true;
    rows.push_back(thgc);
    return rows;
}

// TfrmThgc "退还过程": returns booked against the lines of the other stock
// change current in Qtkcbdzb. The header is the change's: it is neither
// created nor deleted here. "全部还清" appends what is still out.
class TfrmThgc : public StockDocumentForm {
public:
    TfrmThgc(const app::FormContext &context, const StockSettings &settings) : StockDocumentForm(context, settings)
    {
        // Connects the 全部还清 action, which actionTable adds for returnProcess rows.
        connect(action(QStringLiteral("aThgc")), &QAction::triggered, this,
                [this] { runCommand([this] { returnEverything(); }); });
    }

    void FormShow() override
    {
        StockDocumentForm::FormShow();
        // The header number stays read-only because the header belongs to the change.
        DBEdit1->setDataReadOnly(true);
        // New and delete are denied because the header is neither created nor deleted here.
        for (const char *name : {"aNew", "aDel"})
            actionList()->deny(QString::fromLatin1(name));
        // In view mode 全部还清 is denied too; otherwise focus goes to the lines.
        if (EditMode == QLatin1String("V"))
            actionList()->deny(QStringLiteral("aThgc"));
        if (EditMode != QLatin1String("V"))
            DBGrid1->setFocus();
    }

    // Writes through SetButton would enable them again.
    void SetButton() override
    {
        StockDocumentForm::SetButton();
        for (const char *name : {"aNew", "aDel"})
            actionList()->setEnabled(QString::fromLatin1(name), false);
    }

private:
    // A return line for every line of the change not yet fully returned.
    void returnEverything()
    {
        if (EditMode == QLatin1String("V") || MxSet->isReadOnly())
            return;
        QList<QPair<QString, double>> open;
        {
            data::DataSet &tmp = data().AcquireScratchDataSet();
            data::ScratchUse use(tmp);
            // Reads what each line still owes, Q.SL minus Q.THSL, in line order; for example, SL
            // 10 with THSL 4 owes 6. The where clause skips fully returned lines.
            tmp.setCommandText(QStringLiteral("select H.BH as aBH, H.PM as aPM, H.DW as aDW, Q.SL - Q.THSL as aMTSL "
                                              "from HP H,QTKCBD Q where Q.SL > Q.THSL and H.ID=Q.HPID and Q.ZBID = ")
                               + QString::number(headerId()) + QStringLiteral(" order by Q.HH"));
            tmp.open();
            tmp.fetchAll();
            const data::Field &code = tmp.fieldByName(QStringLiteral("aBH"));
            const data::Field &rest = tmp.fieldByName(QStringLiteral("aMTSL"));
            for (int row = 0; row < tmp.recordCount(); ++row)
                open.append({tmp.valueAt(row, code).toString(), tmp.valueAt(row, rest).toDouble()});
        }
        // With nothing owed, the lines stay as they are.
        if (open.isEmpty())
            return;
        // Posts a half-edited line first so that each append starts a fresh one.
        if (MxSet->state() != data::DataSetState::Browse)
            MxSet->post();
        for (const auto &[code, quantity] : open) {
            // Each owed line becomes one posted return, with its code first and then its quantity,
            // so 6 owed of goods A gives one line for A with SL 6.
            MxSet->append();
            MxSet->fieldByName(QStringLiteral("aBH")).setValue(code);
            MxSet->fieldByName(QStringLiteral("SL")).setValue(quantity);
            MxSet->post();
        }
    }
};

} // namespace

const std::vector<StockSettings> &stockForms()
{
    // Built once on first use; registration and stockForm lookups share these rows.
    static const std::vector<StockSettings> rows = makeRows();
    return rows;
}

const StockSettings *stockForm(const QString &formClass)
{
    return rowOfForm(stockForms(), formClass);
}

JXC_REGISTER_FORMS(stockDocuments)
{
    // Registers every row under its form class. The factories capture the row by reference, which
    // stays valid because the rows live in the static vector.
    for (const StockSettings &row : stockForms()) {
        const app::FormKind kind{QString::fromLatin1(TfrmComDj::kBaseForm),
                                 [&row] { return StockDocumentForm::actionTable(row); }};
        // Return-process rows build TfrmThgc; every other row builds a StockDocumentForm.
        if (row.returnProcess)
            app::FormRegistry::instance().add(row.dj.formClass, kind,
                                              [&row](const app::FormContext &c) { return new TfrmThgc(c, row); });
        else
            app::FormRegistry::instance().add(row.dj.formClass, kind,
                                              [&row](const app::FormContext &c) { return new StockDocumentForm(c, row); });
    }
}

} // namespace jxc::documents
