/*
 * Builds the summary and detail report tables once, on first use, from each family's row
 * functions, and finds a report's row by its form class. The lookups compare case-sensitively and
 * return nullptr for an unknown class.
 */
#include "reports/ReportConfigs.h"

namespace jxc::reports {

// Each family's rows (SalesReports.cpp, ...).
std::vector<SummaryConfig> salesSummaries();
std::vector<DetailConfig> salesDetails();

const std::vector<SummaryConfig> &summaryConfigs()
{
    // The function-local static is built once, so the pointers returned by the lookups below stay
    // valid for the program's life.
    static const std::vector<SummaryConfig> all = salesSummaries();
    return all;
}

const std::vector<DetailConfig> &detailConfigs()
{
    static const std::vector<DetailConfig> all = salesDetails();
    return all;
}

const SummaryConfig *summaryConfig(const QString &formClass)
{
    for (const SummaryConfig &s : summaryConfigs())
        if (formClass == QLatin1StringView(s.formClass))
            return &s;
    return nullptr;
}

const DetailConfig *detailConfig(const QString &formClass)
{
    for (const DetailConfig &s : detailConfigs())
        if (formClass == QLatin1StringView(s.formClass))
            return &s;
    return nullptr;
}

} // namespace jxc::reports
