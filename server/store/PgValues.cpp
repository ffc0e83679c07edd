/*
 * Converts values between the server's QVariant forms and PostgreSQL's text forms, in both
 * directions. pgParameter chooses a parameter's text first by the type the statement expects:
 * timestamps, dates and booleans accept numbers and Qt dates. It then falls back to the value's
 * own type. pgStoredValue reads a result text by its column type into the few kinds the SQLite
 * store yields: qint64, double, date serial numbers or QString. The timestamp helpers share one
 * millisecond text format, and dates pass through fromDateSerial and toDateSerial.
 */
#include "server/store/PgValues.h"

#include "server/store/JetValues.h"
#include "server/store/PgConnection.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace jxc::store {

namespace {

// Infinity, -Infinity and NaN are spelled as PostgreSQL's float8 input takes them. Any other value
// goes through to_chars without a precision, which gives the shortest text that reads back as the
// same double, e.g. 0.1 as "0.1".
QByteArray doubleText(double v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v); // shortest exact form
    return QByteArray(buf, int(res.ptr - buf));
}

// Only the integer and floating QMetaTypes count. A numeric string or a Bool is not a number here,
// so a Bool bound to a date parameter falls through to the second switch of pgParameter.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

// Reads exactly n ASCII digits as a decimal value, e.g. "08" gives 8. It returns -1 as soon as one
// character is not a digit, so callers test for a negative result.
int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

} // namespace

// Date and time are formatted separately, so the text has no zone suffix and always three fraction
// digits, e.g. "2024-03-01 08:30:00.000". The fields are written as the value holds them, whatever
// its time spec.
QByteArray pgTimestampText(const QDateTime &value)
{
    return value.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + ' '
        + value.time().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
}

// The from_chars result is used only when it consumed the whole text. Otherwise strtod parses a
// NUL-terminated copy, since the input is a length-delimited buffer.
double parsePgDouble(const char *text, int length)
{
    double v = 0;
    const auto res = std::from_chars(text, text + length, v);
    if (res.ec == std::errc() && res.ptr == text + length)
        return v;
    return std::strtod(std::string(text, size_t(length)).c_str(), nullptr); // Infinity, NaN
}

QDateTime parsePgTimestamp(const char *p, int n)
{
    // yyyy-mm-dd[ hh:mm:ss[.ffffff]]; anything else (BC, five-digit years) the slow way.
    if (n >= 10 && p[4] == '-' && p[7] == '-') {
        const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
        int h = 0, mi = 0, s = 0, ms = 0;
        bool ok = y >= 0 && m >= 0 && d >= 0;
        // A text longer than the date must carry a full hh:mm:ss at fixed offsets 10 to 18. A
        // shorter time such as "2024-03-01 08:30" fails here and goes to the slow path below.
        if (ok && n > 10) {
            ok = n >= 19 && p[10] == ' ' && p[13] == ':' && p[16] == ':';
            if (ok) {
                h = digits(p + 11, 2), mi = digits(p + 14, 2), s = digits(p + 17, 2);
                ok = h >= 0 && mi >= 0 && s >= 0;
            }
            if (ok && n > 19) {
                ok = p[19] == '.';
                // Each fraction digit adds its weight (0.1, 0.01, ...), so ".123456" gives 123 ms
                // after rounding. ".9996" rounds to 1000 ms, which addMSecs carries into the next
                // second.
                double fraction = 0, scale = 0.1;
                for (int i = 20; ok && i < n; ++i, scale /= 10) {
                    ok = p[i] >= '0' && p[i] <= '9';
                    fraction += (p[i] - '0') * scale;
                }
                ms = int(std::lround(fraction * 1000));
            }
        }
        if (ok) {
            // Built as UTC so that no local-time conversion or daylight gap moves the calendar
            // fields. A month or day out of range gives an invalid QDate and so an invalid result,
            // without trying the slow path.
            QDateTime dt(QDate(y, m, d), QTime(h, mi, s), Qt::UTC);
            return ms ? dt.addMSecs(ms) : dt;
        }
    }
    // Slow path: ISO text with milliseconds, and failing that a plain ISO date at midnight.
    // setTimeSpec then marks either result as UTC.
    const QString text = QString::fromLatin1(p, n);
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    dt.setTimeSpec(Qt::UTC);
    return dt;
}

std::optional<QByteArray> pgParameter(const QVariant &v, unsigned oid)
{
    // An invalid QVariant stands for Null and binds no text.
    if (!v.isValid())
        return std::nullopt;
    // This switch handles only the target types where a number or a Qt date needs translating.
    // Whatever it does not return falls to the second switch, which chooses by the value's own
    // type.
    switch (oid) {
    case pgtype::Timestamp:
    case pgtype::TimestampTz:
    case pgtype::Date:
        if (v.typeId() == QMetaType::QDateTime)
            return pgTimestampText(v.toDateTime());
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(Qt::ISODate).toLatin1();
        if (isNumber(v))
            return pgTimestampText(fromDateSerial(v.toDouble()));
        break;
    case pgtype::Bool:
        if (isNumber(v) || v.typeId() == QMetaType::Bool)
            return v.toDouble() != 0 ? QByteArray("t") : QByteArray("f");
        break;
    default:
        break;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        // For a text or varchar parameter a Bool becomes "1" or "0" rather than "t" or "f".
        return oid == pgtype::Text || oid == pgtype::Varchar ? QByteArray(v.toBool() ? "1" : "0")
                                                             : QByteArray(v.toBool() ? "t" : "f");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return QByteArray::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return doubleText(v.toDouble());
    case QMetaType::QDateTime: return pgTimestampText(v.toDateTime());
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate).toLatin1();
    default: return v.toString().toUtf8();
    }
}

QVariant pgStoredValue(const char *text, int length, unsigned oid)
{
    switch (oid) {
    // A text starting with 't' gives 1; anything else, an empty text included, gives 0.
    case pgtype::Bool: return qint64(length > 0 && text[0] == 't' ? 1 : 0);
    case pgtype::Int2:
    case pgtype::Int4:
    case pgtype::Int8: {
        qint64 v = 0;
        std::from_chars(text, text + length, v);
        return v;
    }
    case pgtype::Float4:
    case pgtype::Float8:
    case pgtype::Numeric: return parsePgDouble(text, length);
    case pgtype::Timestamp:
    case pgtype::TimestampTz:
    // Dates and timestamps come back as serial numbers through toDateSerial, the form the SQLite
    // store keeps.
    case pgtype::Date: return toDateSerial(parsePgTimestamp(text, length));
    default: return QString::fromUtf8(text, length);
    }
}

} // namespace jxc::store
