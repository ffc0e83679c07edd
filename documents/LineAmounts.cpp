// The shares of one line in its header's totals (TotalRule).

#include "data/NumberHelpers.h"
#include "documents/DjSettings.h"

namespace jxc::documents {

// For example, SL 3, DJ 10 and NSL 50 give 15.00.
double amountWithRate(const LineValue &v)
{
    return data::RoundToDecimals(v(QStringLiteral("SL")) * v(QStringLiteral("DJ")) * v(QStringLiteral("NSL")) / 100, 2);
}

double stockAmount(const LineValue &v)
{
    return data::RoundToDecimals(v(QStringLiteral("SL")) * v(QStringLiteral("DJ")), 2);
}

double revaluationAmount(const LineValue &v)
{
    // The result is negative when the new price is below the old one. For example, DJ 8, JDJ 10
    // and SL 5 give -10.00.
    return data::RoundToDecimals((v(QStringLiteral("DJ")) - v(QStringLiteral("JDJ"))) * v(QStringLiteral("SL")), 2);
}

double lineMoney(const LineValue &v)
{
    return data::RoundToDecimals(v(QStringLiteral("JE")), 2);
}

} // namespace jxc::documents
