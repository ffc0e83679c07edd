// The allocation documents, one row each: the sales receipt and the purchase payment.

#include "documents/AllocationDocumentForm.h"
#include "documents/FormRows.h"
#include "documents/HeaderControls.h"


namespace jxc::documents {

namespace {

using namespace rows;
using Check = AllocationCheck;

// What the two share: a party, its kind, method and account, the money, and one line per settled document.
AllocationSettings moneyDocument(const char *formClass, const char *caption, const char *header, const char *lines,
                                 const char *prefix, const Party &party, bool sales)
{
    // Fills the settings the two documents share from the given names and party; the sales flag
    // only chooses between the receipt and the payment captions, and the line columns and checks
    // are left for settles and the caller.
    AllocationSettings a;
    DjSettings &s = a.dj;
    s.formClass = u(formClass);
    s.caption = u(caption);
    s.zbDataSet = u(header);
    s.mxDataSet = u(lines);
    s.numberPrefix = u(prefix);
    s.firstField = u("RQ");
    s.firstLabel = u("日    期:");
    // The header is the party's own controls followed by number, kind, method, account, ticket,
    // amount, the use-balance box and a two-line remark; the kind list starts empty and gets its
    // items below.
    s.header = concat(partyControls(party, sales ? "客    户:" : "供 应 商:", sales ? "客户名称:" : "供应商名称:"),
                      {edit("DJBH", "单    号:"), list("aFKLX", sales ? "收款类型:" : "付款类型:", {}),
                       lookup("SFKFSID", sales ? "收款方式:" : "付款方式:", "Sfkfs"),
                       lookup("ZHID", sales ? "收款去向:" : "付款来源:", "Zh"), edit("PH", "票    号:"),
                       edit("JE", sales ? "收款金额:" : "付款金额:"), check("SYJY", "使用结余款"),
                       edit("BZ", "备    注:", 2)});
    s.linesOrder = u(" order by M.HH");
    s.LinkFields = u("ID,ZBID; RQ,RQ");
    // The party's code field is upper-cased so it is listed in the same form as the other required
    // header fields.
    s.ZbMustFields = u("DJBH; RQ; AFKLX; ") + party.codeField.toUpper() + u("; SFKFSID; ZHID");
    s.ZbHelpFields = party.codeField.toUpper();
    a.party = &party;
    // Upper-cased copies of the dataset names, so "Xssk" becomes "XSSK" and "Xsskzb" becomes
    // "XSSKZB".
    a.linesTable = u(lines).toUpper();
    a.headerTable = u(header).toUpper();
    a.kinds = sales ? QStringList{u("应收款"), u("预收款")} : QStringList{u("应付款"), u("预付款")};
    // Fills the kind list from kinds, so the choices shown and the kinds the form compares against
    // are the same strings in the same order; the first of them is the kind that allocates.
    for (HC &c : s.header)
        if (c.field == QLatin1String("aFKLX"))
            c.items = a.kinds;
    a.availableCaption = u("可用总金额:");
    return a;
}

// The documents the lines settle, and the line's columns showing them.
void settles(AllocationSettings &a, const char *target, const char *credit, const char *paid, const char *term,
             const char *dueShown, const char *paidShown, const char *openShown, const char *viewType)
{
    a.targetTable = u(target);
    a.creditField = u(credit);
    a.paidField = u(paid);
    a.termField = u(term);
    a.dueShown = u(dueShown);
    a.paidShown = u(paidShown);
    a.openShown = u(openShown);
    a.viewType = u(viewType);
    // Six line columns, and only the last, JE, can be typed into: the document number, due,
    // document amount, paid and open figures are shown read-only.
    a.dj.columns = {{.field = u("aDDBH"), .readOnly = true}, {.field = a.dueShown, .readOnly = true},
                    {.field = u("aDDJE"), .readOnly = true}, {.field = a.paidShown, .readOnly = true},
                    {.field = a.openShown, .readOnly = true}, {.field = u("JE")}};
}

std::vector<AllocationSettings> makeRows()
{
    std::vector<AllocationSettings> rows;

    // 销售收款单
    AllocationSettings xssk = moneyDocument("TfrmXssk", "销售收款单", "Xsskzb", "Xssk", "XS", customerParty(), true);
    // The sales receipt settles XSKDZB documents, and its due date comes from the SKQX term.
    settles(xssk, "XSKDZB", "XSLX", "YSJE", "SKQX", "aSKQX", "aYSJE", "aMSJE", "销售开单");
    xssk.stripCaptions = {u("总 金 额:"), u("已收总额:"), u("未收总额:"), u("收款总额:")};
    xssk.balanceCaption = u("结余款(含预收款):");
    xssk.afterCaption = u("收款后余额:");
    xssk.hint = u("（详细请到账簿菜单中“应收款总账（明细账）”去查询）");
    xssk.explanation = {u("可用总金额 = 收款金额 + 结余款(含预收款)"), u("收款后余额 = 可用总金额 - 收款总额（本次收款合计）")};
    // The receipt runs three checks in this order, so an over-allocation is refused before any
    // single line is looked at; it has no zero-available or nothing-allocated check, so it sets no
    // messages for them.
    xssk.checks = {Check::LineAboveOpen, Check::OverAllocated, Check::Remainder};
    xssk.lineMessage = u("本次收款不应该大于销售单末收金额。");
    xssk.overMessage = u("本次收款总金额不应该大于可用总金额，请重新分配本次收款。");
    xssk.remainderQuestion = u("收款有结余，结余金额转入对应客户预收款中?");
    rows.push_back(xssk);

    // 采购付款单
    AllocationSettings cgfk = moneyDocument("TfrmCgfk", "采购付款单", "Cgfkzb", "Cgfk", "CF", supplierParty(), false);
    // An empty term field makes each line's due date the settled document's own date, and the
    // column shows aDDRQ instead of a term.
    settles(cgfk, "CGSHZB", "CGLX", "YFJE", "", "aDDRQ", "aYFJE", "aMFJE", "采购收货");
    cgfk.stripCaptions = {u("总 金 额:"), u("已付总额:"), u("未付总额:"), u("付款总额:")};
    cgfk.balanceCaption = u("结余款(含预付款):");
    cgfk.afterCaption = u("付款后余额:");
    cgfk.explanation = {u("可用总金额 = 付款金额 + 结余款(含预付款)"), u("付款后余额 = 可用总金额 - 付款总额（本次付款合计）")};
    // The payment runs five checks, starting with a zero available amount; because the first
    // refusal abandons the save, later checks only see documents that passed the earlier ones.
    cgfk.checks = {Check::ZeroAvailable, Check::NothingAllocated, Check::OverAllocated, Check::LineAboveOpen,
                   Check::Remainder};
    cgfk.zeroMessage = u("可用总金额不能为零, 请输入'付款金额'或选择'使用结余额'!");
    cgfk.nothingMessage = u("付款金额没有付任何应付单据。（如果要进行预付付款，请选择'付款类型'为预付款）");
    cgfk.overMessage = u("本次付款总金额不应该大于可用总金额，请重新分配本次付款。");
    cgfk.lineMessage = u("本次付款不应该大于收货单末付金额。");
    cgfk.remainderQuestion = u("付款有结余，结余金额转入对应供应商预付款中?");
    rows.push_back(cgfk);
    return rows;
}

} // namespace

const std::vector<AllocationSettings> &allocationForms()
{
    // A function-local static, so the table is built once on the first call, and the returned
    // reference stays valid for the rest of the program.
    static const std::vector<AllocationSettings> rows = makeRows();
    return rows;
}

const AllocationSettings *allocationForm(const QString &formClass)
{
    // Looks the class name up in the shared table through rowOfForm, so both forms are served from
    // the same two rows.
    return rowOfForm(allocationForms(), formClass);
}

JXC_REGISTER_FORMS(allocationDocuments)
{
    // Registers an AllocationDocumentForm for each row of the table; adding a row to makeRows adds
    // a form.
    registerDocumentForms<AllocationDocumentForm>(allocationForms());
}

} // namespace jxc::documents
