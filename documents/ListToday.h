#pragma once
// "Today" of the document lists: the system date, or the date a test set.

#include <QDate>

namespace jxc::documents {

QDate listToday();
// An invalid date goes back to the system date.
void setListToday(const QDate &date);

} // namespace jxc::documents
