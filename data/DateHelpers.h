#pragma once
// Calendar helpers shared by the forms.

#include <QDate>
#include <QDateTime>

namespace jxc::data {

int DaysInMonth(int year, int month); // 28..31; 0 for a month outside 1..12
QDate FirstDayOfMonth(const QDate &date);
QDate LastDayOfMonth(const QDate &date);
// Dates as the wire carries them (Qt::UTC standing for the local calendar date).
QDateTime FirstDayOfMonth(const QDateTime &date);
QDateTime LastDayOfMonth(const QDateTime &date);

} // namespace jxc::data
