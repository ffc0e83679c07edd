/*
 * Dates are written as 年月日 without leading zeros; an invalid date gives an empty string, so a
 * range text then keeps only " 至 " and the other date.
 */
#include "reports/ReportDates.h"

namespace jxc::reports {

QString longDate(const QDate &date)
{
    return date.isValid() ? QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day()) : QString();
}

QString rangeText(const QDate &from, const QDate &to)
{
    return longDate(from) + QStringLiteral(" 至 ") + longDate(to);
}

} // namespace jxc::reports
