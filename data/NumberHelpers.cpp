/*
 * Converts loosely typed form values into numbers and number text, using Formatter for parsing,
 * rounding and general text so the results match what the grids show.
 */
#include "data/NumberHelpers.h"

#include "data/DataError.h"
#include "data/Formatter.h"

#include <QDateTime>
#include <cmath>

namespace jxc::data {

double VarToFloatDef(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.metaType().id()) {
    // Text that is not a number gives 0.
    case QMetaType::QString: return Formatter::parseFloat(value.toString()).value_or(0);
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    case QMetaType::QDateTime: {
        // Dates become a day count since 1899-12-30, with the time of day as a fraction. The date
        // and time are rewrapped as UTC so the value's time spec cannot shift them: 1900-01-01
        // 12:00 gives 2.5.
        const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
        const QDateTime dt = value.toDateTime();
        return double(base.msecsTo(QDateTime(dt.date(), dt.time(), Qt::UTC))) / 86400000.0;
    }
    default: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // Infinity and NaN give 0.
        return ok && std::isfinite(d) ? d : 0;
    }
    }
}

qint64 VarToIntDef(const QVariant &value)
{
    // Rounds on the 15-digit form first, so 2.4999999999999996 reads as 2.5 and gives 3; llround
    // then gets an exact half or whole.
    return qint64(std::llround(Formatter::roundToDecimals(VarToFloatDef(value), 0)));
}

QString VarToNumberText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("0");
    // Blank text shows "0". Text that is not a number also gives "0", through VarToFloatDef.
    if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return QStringLiteral("0");
    return Formatter::generalText(VarToFloatDef(value));
}

double TextToFloat(const QString &text)
{
    QString t = text;
    // Commas go before the blank check, so "," alone gives 0. An error reports the text as given.
    t.remove(u',');
    if (t.trimmed().isEmpty())
        return 0;
    const auto parsed = Formatter::parseFloat(t);
    if (!parsed)
        throw DataError(messages::notAFloat(text));
    return *parsed;
}

double RoundToDecimals(double value, int decimals)
{
    return Formatter::roundToDecimals(value, decimals);
}

} // namespace jxc::data
