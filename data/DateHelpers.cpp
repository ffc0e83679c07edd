#include "data/DateHelpers.h"

namespace jxc::data {

int DaysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    return QDate(year, month, 1).daysInMonth();
}

QDate FirstDayOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

QDate LastDayOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), date.daysInMonth()) : QDate();
}

QDateTime FirstDayOfMonth(const QDateTime &date)
{
    return QDateTime(FirstDayOfMonth(date.date()), QTime(0, 0), Qt::UTC);
}

QDateTime LastDayOfMonth(const QDateTime &date)
{
    return QDateTime(LastDayOfMonth(date.date()), QTime(0, 0), Qt::UTC);
}

} // namespace jxc::data
