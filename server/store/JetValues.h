#pragma once
// Jet's meaning of the few value conversions the SQL relies on, shared by the
// SQLite functions and by anything that folds them ahead of time.

#include <QDateTime>
#include <optional>
#include <string_view>

namespace jxc::store {

// Rounds half away from zero, on the value taken to 15 significant digits (the
// digits Jet prints), so that 2.675 gives 2.68 although its double is below it.
// decimals may be negative (tens, hundreds). Never returns -0.
double jetRound(double value, int decimals);

// Format(value, "0.00") and the like: at least one integer digit, exactly
// `decimals` decimals, no grouping; a negative value that rounds to zero keeps its sign.
QString jetFormatFixed(double value, int decimals);
// The number of decimals of a pattern "0", "0.0", "0.00", ...; nullopt for other patterns.
std::optional<int> fixedPatternDecimals(std::string_view pattern);

// Val(text): the number at the start of the text, blanks, tabs and line feeds
// ignored anywhere; "&H" and "&O" prefixes read hexadecimal and octal; 0 when
// there is none. nullopt when the number does not fit a double.
std::optional<double> jetVal(std::string_view utf8);

// Dates as Jet stores them: days since 1899-12-30, the fraction being the time
// of day. Before 1899-12-30 the day part is negative and the fraction still
// counts forward from midnight (-1.25 is 1899-12-29 06:00).
double toDateSerial(const QDateTime &dateTime);
double toDateSerial(QDate date);
QDateTime fromDateSerial(double serial);  // marked Qt::UTC, standing for local calendar time
std::optional<int> jetMonth(double serial); // 1..12; nullopt when not a date
// The date part of a serial (drops the time of day).
double dateOnly(double serial);

} // namespace jxc::store
