/*
 * Keeps one process-wide fixed date; listToday returns it while it is valid, otherwise the system
 * date.
 */
#include "documents/ListToday.h"

namespace jxc::documents {

namespace {
QDate &fixedToday()
{
    static QDate date;
    return date;
}
} // namespace

QDate listToday()
{
    return fixedToday().isValid() ? fixedToday() : QDate::currentDate();
}

void setListToday(const QDate &date)
{
    fixedToday() = date;
}

} // namespace jxc::documents
