// The expense and the other income, one row each.

#include "documents/CashDocumentForm.h"

#include "app/FormRegistry.h"
#include "documents/DjHelpers.h"
#include "documents/HeaderControls.h"

namespace jxc::documents {

namespace {

using namespace rows;

// Builds one configuration row; the two documents differ only in these arguments.
CashSettings cashDocument(const char *formClass, const char *caption, const char *header, const char *lines,
                          const char *prefix, const char *methodLabel, const char *accountLabel, bool income)
{
    CashSettings t;
    DjSettings &s = t.dj;
    s.formClass = u(formClass);
    s.caption = u(caption);
    s.zbDataSet = u(header);
    s.mxDataSet = u(lines);
    s.numberPrefix = u(prefix);
    s.firstField = u("DJBH");
    s.firstLabel = u("单    号:");
    // The payment method and account lookups take their labels from the arguments, so each
    // document names them its own way.
    s.header = {edit("RQ", "日    期:"),
                pick("JSR", "经办人:", "select XM from YG order by BH"),
                edit("PH", "票  号:"),
                lookup("SFKFSID", methodLabel, "Sfkfs"),
                lookup("ZHID", accountLabel, "Zh"),
                edit("BZ", "备注:")};
    // aBH shows an ellipsis button. Because MxHelpFields names ABH, leaving it empty opens the
    // category lookup.
    s.columns = {{.field = u("aBH"), .ellipsis = true}, {.field = u("aMC"), .readOnly = true}, {.field = u("ZY")},
                 {.field = u("JE")}};
    // The header's JE is kept as the sum of the lines' JE; TotalField moves it by each line's
    // difference.
    s.totals = {{u("JE"), u("JE"), &lineMoney}};
    s.totalFields = {u("JE")};
    s.linesOrder = u(" order by M.HH");
    // Before a save, the header's ID is copied into each line's ZBID and the header's RQ into the
    // line's RQ.
    s.LinkFields = u("ID,ZBID; RQ,RQ");
    s.ZbMustFields = u("DJBH; RQ; ABH; SFKFSID; ZHID"); // ABH has no header control: the lines check it
    s.MxMustFields = u("ABH");
    s.MxHelpFields = u("ABH");
    t.income = income;
    t.lookupCaption = income ? u("选择收支类别 - 收入类") : u("选择收支类别 - 支出类");
    return t;
}

std::vector<CashSettings> makeRows()
{
    // The expense draws categories whose SRL is false; the other income draws those whose SRL is
    // true.
    return {cashDocument("TfrmFykz", "费用开支", "Fykzzb", "Fykz", "KZ", "付款方式:", "付款来源:", false),
            cashDocument("TfrmQtsr", "其它收入", "Qtsrzb", "Qtsr", "SR", "收款方式:", "收款去向:", true)};
}

} // namespace

const std::vector<CashSettings> &cashForms()
{
    // Built once on first use. The registration lambdas keep references to these elements, which
    // stay valid because the vector never changes.
    static const std::vector<CashSettings> rows = makeRows();
    return rows;
}

const CashSettings *cashForm(const QString &formClass)
{
    // nullptr when no row has that form class.
    return rowOfForm(cashForms(), formClass);
}

JXC_REGISTER_FORMS(cashDocuments)
{
    for (const CashSettings &row : cashForms())
        app::FormRegistry::instance().add(row.dj.formClass, app::formKindOf<TfrmComDj>(),
                                          [&row](const app::FormContext &c) { return new CashDocumentForm(c, row); });
}

} // namespace jxc::documents
