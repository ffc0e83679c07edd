#pragma once
// Values between the server and PostgreSQL's text forms: parameters converted by
// the type the statement expects (a serial number for a timestamp, 0/1 for a
// boolean), results read back the way the SQLite store shows them.

#include <QByteArray>
#include <QDateTime>
#include <QVariant>
#include <optional>

namespace jxc::store {

// The text of value for a parameter of type oid; nullopt for Null. Numbers bound
// to a timestamp are serial numbers; numbers bound to a boolean are non-zero for true.
std::optional<QByteArray> pgParameter(const QVariant &value, unsigned oid);

// A result value as the SQLite store shows it: Null, qint64 (integers and yes/no),
// double (floating, numeric, and dates as serial numbers) or QString.
QVariant pgStoredValue(const char *text, int length, unsigned oid);

// PostgreSQL's timestamp or date text ("2024-03-01 08:30:00[.123]"), as a date and time
// marked Qt::UTC standing for the local calendar time; invalid when it is none.
QDateTime parsePgTimestamp(const char *text, int length);
// A timestamp literal's text for a date and time (millisecond precision).
QByteArray pgTimestampText(const QDateTime &value);
// A float8 text ("1.5", "Infinity", "NaN", "-1e+20").
double parsePgDouble(const char *text, int length);

} // namespace jxc::store
