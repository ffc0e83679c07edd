/*
 * Looks up report rows by form class name. Each family's rows are built once, on first use, into
 * function-local statics. The lookups search those statics linearly and return a pointer into the
 * static vector, or nullptr when no row's formClass matches.
 */
#include "reports/ReportSpecs.h"

namespace jxc::reports {

// Each family's rows (SalesReports.cpp, ...).
std::vector<SummarySpec> salesSummaries();
std::vector<DetailSpec> salesDetails();

const std::vector<SummarySpec> &summarySpecs()
{
    static const std::vector<SummarySpec> all = salesSummaries();
    return all;
}

const std::vector<DetailSpec> &detailSpecs()
{
    static const std::vector<DetailSpec> all = salesDetails();
    return all;
}

const SummarySpec *summarySpec(const QString &formClass)
{
    for (const SummarySpec &s : summarySpecs())
        if (formClass == QLatin1StringView(s.formClass))
            return &s;
    return nullptr;
}

const DetailSpec *detailSpec(const QString &formClass)
{
    for (const DetailSpec &s : detailSpecs())
        if (formClass == QLatin1StringView(s.formClass))
            return &s;
    return nullptr;
}

} // namespace jxc::reports
