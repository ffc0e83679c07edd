/*
 * Provides month helpers and a parser for dates typed by hand. The QDateTime month helpers return
 * midnight UTC of the first or last day, and an invalid input gives an invalid result.
 */
#include "data/DateHelpers.h"

#include <QRegularExpression>

namespace jxc::data {

int DaysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    return QDate(year, month, 1).daysInMonth();
}

QDate FirstDayOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

QDate LastDayOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), date.daysInMonth()) : QDate();
}

QDateTime FirstDayOfMonth(const QDateTime &date)
{
    return QDateTime(FirstDayOfMonth(date.date()), QTime(0, 0), Qt::UTC);
}

QDateTime LastDayOfMonth(const QDateTime &date)
{
    return QDateTime(LastDayOfMonth(date.date()), QTime(0, 0), Qt::UTC);
}

std::optional<QDate> parseTypedDate(const QString &text)
{
    // One separator used twice, or eight digits in a row.
    static const QRegularExpression re(QStringLiteral("^([0-9]{4})([-/.])([0-9]{1,2})\\2([0-9]{1,2})$|^([0-9]{4})([0-9]{2})([0-9]{2})$"));
    // NFKC normalization turns full-width digits and separators into ASCII before matching.
    const QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    // Group 5 is captured only by the eight-digit alternative. For example, "20230120" gives 2023,
    // 01, 20 from groups 5 to 7, while "2023-1-20" uses groups 1, 3 and 4.
    const bool compact = m.capturedLength(5) > 0;
    const QDate d(m.captured(compact ? 5 : 1).toInt(), m.captured(compact ? 6 : 3).toInt(),
                  m.captured(compact ? 7 : 4).toInt());
    // QDate rejects days such as 2023-02-30; the four-digit year caps the range at 9999.
    if (!d.isValid() || d.year() < 1900)
        return std::nullopt;
    return d;
}

} // namespace jxc::data
