#pragma once
// Calendar helpers shared by the forms.

#include <QDate>
#include <QDateTime>
#include <optional>

namespace jxc::data {

int DaysInMonth(int year, int month); // 28..31; 0 for a month outside 1..12
QDate FirstDayOfMonth(const QDate &date);
QDate LastDayOfMonth(const QDate &date);
// Dates as the wire carries them (Qt::UTC standing for the local calendar date).
QDateTime FirstDayOfMonth(const QDateTime &date);
QDateTime LastDayOfMonth(const QDateTime &date);

// A date as a user types it into a date field: "2023-01-20", "2023-1-20",
// "2023/1/20", "2023.1.20" or "20230120" (full-width digits and separators
// from a Chinese input method too), in the years 1900 to 9999. Nothing for
// any other text or a day the calendar does not have.
std::optional<QDate> parseTypedDate(const QString &text);

} // namespace jxc::data
