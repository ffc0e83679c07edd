/*
 * Converts between Jet's date serial numbers and Qt date-times, and parses typed date text into a
 * serial. Every conversion is anchored on kEpoch. Times are kept only to whole seconds when read
 * back from a serial.
 */
#include "server/jet/DateSerial.h"

#include <QRegularExpression>
#include <cmath>

namespace jxc::jet {

namespace {
const QDate kEpoch(1899, 12, 30);
}

double serialFromDateTime(const QDateTime &dt)
{
    // Whole days from the epoch plus the time of day as a fraction of 86,400,000 ms. For example,
    // 1899-12-31 06:00 gives 1 + 0.25 = 1.25.
    const double days = double(kEpoch.daysTo(dt.date()));
    return days + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime dateTimeFromSerial(double serial)
{
    // floor keeps the fraction non-negative for serials before the epoch. For example, -0.25
    // becomes day -1 at 18:00, which is 1899-12-29 18:00.
    double days = std::floor(serial);
    qint64 msecs = qint64(std::llround((serial - days) * 86400.0) * 1000);
    // Rounding to whole seconds can reach a full day (a fraction of 0.999999 rounds to 86400 s),
    // which QTime cannot hold, so it becomes the next midnight.
    if (msecs >= 86400000) {
        days += 1;
        msecs = 0;
    }
    return QDateTime(kEpoch.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(msecs)), Qt::UTC);
}

qint64 epochMSecsFromSerial(double serial)
{
    constexpr qint64 kEpochToUnix = 25569; // days from 1899-12-30 to 1970-01-01
    const double days = std::floor(serial);
    const qint64 msecs = qint64(std::llround((serial - days) * 86400.0) * 1000);
    return (qint64(days) - kEpochToUnix) * 86400000 + msecs; // a rounded-up midnight is the next day
}

std::optional<double> parseDateText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    // The hour and minute sit in one optional group, so an index of at least 5 means a time was
    // typed. A missing seconds field counts as 0.
    if (m.lastCapturedIndex() >= 5) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return serialFromDateTime(QDateTime(date, time, Qt::UTC));
}

} // namespace jxc::jet
