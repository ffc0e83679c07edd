// The sales analysis reports.

#include "reports/ReportConfigs.h"
#include "reports/sql/ReportSql.h"

namespace jxc::reports {

namespace {

using sql::LineCondition;
using sql::SalesLineSql;

// Colour for detail rows whose LX reads 销售退货.
const QColor kReturnRed = Qt::red;

// Per-customer totals over the range. The inner query sums the sales lines, taken with no extra
// line condition, by KHID into JEA and JEB. The result is then joined to KH for number and name
// and sorted by number. Customers with no lines in the range are absent because the join is inner.
QString customerSales(const ReportRange &r)
{
    const QString inner = QStringLiteral("select M.KHID, sum(M.SL1 * M.DJ* M.NSL / 100) as JEA, "
                                         "sum(M.SL1 * M.DJ * M.NSL / 100) as JEB, JEA + JEB as JEC from (")
                          + SalesLineSql({}, r.from, r.to) + QStringLiteral(") M group by M.KHID");
    return QStringLiteral("select K.ID, K.BH, K.MC, B.JEA, B.JEB, B.JEC from KH K, (") + inner
           + QStringLiteral(") as B where K.ID = B.KHID order by K.BH");
}

// The lines of one condition with goods columns, in date and number order.
QString salesLinesWithGoods(const LineCondition &condition, const ReportRange &r)
{
    // Each line's amount is rounded to two decimals with format and val, so detail totals add the
    // rounded line amounts.
    return QStringLiteral("select M.LX, M.ZBID, M.RQ, M.DJBH, H.BH, H.PM, H.DW, M.SL1 as SL, M.DJ, M.NSL, "
                          "val(format(M.SL1 * M.DJ* M.NSL / 100, '0.00')) as JEA, "
                          "val(format(M.SL1 * M.DJ * M.NSL / 100, '0.00')) as JEB, JEA + JEB as JEC from (")
           + SalesLineSql(condition, r.from, r.to) + QStringLiteral(") as M, HP H where H.ID = M.HPID order by M.RQ, M.DJBH");
}

} // namespace

// Each row specialises TfrmBbSummary. This one charts JEC as a pie, labelled by the calculated
// field cMC.
std::vector<SummaryConfig> salesSummaries()
{
    return {
        {"TfrmBbKhXsHz", "客户销售汇总表", "KhXsHz", {{"BH"}, {"MC"}, {"JEA"}}, &customerSales,
         {DBChart::Kind::Pie, "cMC", {"JEC"}, Qt::red, true}, "TfrmBbKhXsMx", "ID"},
    };
}

// The detail's queries read r.id. One takes the lines whose KHID is that customer. The other reads
// the KH row whose BH and MC follow the two captions 客户编号 and 客户名称.
std::vector<DetailConfig> salesDetails()
{
    return {
        {"TfrmBbKhXsMx", "客户销售明细表", "KhXsMx",
         {{"LX"}, {"DJBH"}, {"BH"}, {"PM"}, {"DW"}, {"SL"}, {"DJ"}, {"NSL", "折扣"}, {"JEA"}},
         [](const ReportRange &r) -> QString { return salesLinesWithGoods(LineCondition::key("KHID", r.id), r); },
         {"客户编号", "客户名称"},
         [](const ReportRange &r) -> QString { return QStringLiteral("select BH, MC from KH where ID = ") + QString::number(r.id); },
         {{"销售金额合计", "JEA"}},
         {{"LX", "销售退货", kReturnRed}}},
    };
}

} // namespace jxc::reports
