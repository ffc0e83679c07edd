#pragma once
// Dates as Jet keeps them: a Double counting days since 1899-12-30, the
// fraction being the time of day.

#include <QDateTime>
#include <QString>
#include <optional>

namespace jxc::jet {

double serialFromDateTime(const QDateTime &dt);
QDateTime dateTimeFromSerial(double serial); // Qt::UTC, standing for the local calendar time
// The same date as milliseconds since 1970-01-01 of that calendar time.
qint64 epochMSecsFromSerial(double serial);
// "yyyy-m-d" or "yyyy/m/d" or "yyyy.m.d", optionally followed by " h:m[:s]".
std::optional<double> parseDateText(const QString &text);

} // namespace jxc::jet
