/*
 * Builds the table of report dataset fields once and finds a dataset's fields by name, ignoring
 * case. The helpers fill one kind of field each so that the rows stay short: keys get tag 1 and
 * their own name as label, and money and quantity fields get the shared formats.
 */
#include "reports/ReportFields.h"

namespace jxc::reports {

namespace {

using schema::Type;

ReportField key(const char *name)
{
    // A key's label is its own name, its tag is 1, and width 0 leaves the type's default.
    return {name, Type::Integer, name, 0, "", 1, ""};
}
ReportField text(const char *name, const char *label, int width = 0, const char *converter = "")
{
    return {name, Type::Text, label, width, "", 0, converter};
}
ReportField money(const char *name, const char *label, int width = 0)
{
    return {name, Type::Double, label, width, kMoney, 0, ""};
}
ReportField quantity(const char *name, const char *label, int width = 0)
{
    return {name, Type::Double, label, width, kQuantity, 0, ""};
}
ReportField date(const char *name, const char *label)
{
    return {name, Type::Date, label, 0, "", 0, ""};
}

std::vector<ReportFieldSet> build()
{
    // NSL is written out in full because none of the helpers sets both the rate format and a
    // converter.
    return {
        {"KhXsHz",
         {key("ID"), text("BH", "客户编号", 12), text("MC", "客户名称"), money("JEA", "销售金额", 12),
          money("JEB", "销售税额", 12), money("JEC", "价税合计", 12)}},
        {"KhXsMx",
         {text("LX", "类型", 8), key("ZBID"), date("RQ", "开单日期"), text("DJBH", "单号", 12),
          text("BH", "货品编号"), text("PM", "货品名称", 40), text("DW", "计量单位", 4), quantity("SL", "数量"),
          quantity("DJ", "单价", 10), {"NSL", Type::Double, "税率", 4, kRate, 0, "NSLGetText"},
          money("JEA", "销售金额"), money("JEB", "销售税额"), money("JEC", "价税合计")}},
    };
}

} // namespace

const std::vector<ReportFieldSet> &reportFields()
{
    static const std::vector<ReportFieldSet> all = build();
    return all;
}

const ReportFieldSet *reportFieldsOf(const QString &dataSet)
{
    for (const ReportFieldSet &s : reportFields())
        if (dataSet.compare(QLatin1StringView(s.dataSet), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace jxc::reports
