#pragma once
// Number and date formats as the forms write them ("#,0.00", "#,0.###",
// "#,#.###", "0.#", "0000"; "yyyy-mm-dd", "hh:nn"), both ways: the text shown
// for a value and the value of what a user typed. Grids, edits, printing and
// reports all use these, so a value reads the same everywhere.
//
// Number formats: up to three sections "positive;negative;zero"; '0' a digit
// always shown, '#' a digit shown when significant, '.' the decimal point, ','
// anywhere in the integer part asks for thousands separators, text in quotes
// and other characters are copied. Rounding is half away from zero on the
// value's 15-digit decimal form, so 2.675 with "0.00" gives "2.68".

#include <QDateTime>
#include <QString>
#include <optional>

namespace jxc::data::Formatter {

QString formatFloat(const QString &format, double value);
// What a user typed: blanks and thousands separators ignored, full-width digits
// accepted, a trailing "%" allowed. nullopt when it is not a number (an empty
// text is not a number either; callers treat it as "no value").
std::optional<double> parseFloat(const QString &text);

// Delphi date tokens: yyyy yy m mm d dd h hh n nn s ss; quoted text is copied.
QString formatDateTime(const QString &format, const QDateTime &value);
QString formatDateTime(const QString &format, QDate date, QTime time);
// "yyyy-mm-dd" and what users type for it ("2024-3-1", "2024/03/01",
// "20240301"), optionally followed by a time "hh:nn[:ss]". The result carries
// Qt::UTC, standing for the local calendar date (the wire convention).
std::optional<QDateTime> parseDateTime(const QString &text);
std::optional<QTime> parseTime(const QString &text); // "hh:nn" or "hh:nn:ss"

// Half away from zero on the 15-digit decimal form (1.005 -> 1.01).
double roundToDecimals(double value, int decimals);
// General number text, up to 15 significant digits ("1234.5", "0.1", "1E20").
QString generalText(double value);

inline const QString dateFormat() { return QStringLiteral("yyyy-mm-dd"); }
inline const QString timeFormat() { return QStringLiteral("hh:nn"); }

} // namespace jxc::data::Formatter
