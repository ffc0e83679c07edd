/*
 * Turns one value into a single cell of a tab-separated console row. Null becomes \N, text has its
 * backslashes and control characters escaped, and dates, yes/no values, integers and doubles each
 * get one fixed spelling.
 */
#include "server/admin/SqlConsoleText.h"

#include <QDateTime>
#include <charconv>

namespace jxc::admin {

namespace {

// Backslashes are doubled first so the escapes added afterwards are not doubled again. For
// example, a tab becomes "\t" and a literal backslash followed by t becomes "\\t".
QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

// Shortest text that reads back as the same double.
QString shortest(double v)
{
    // v == 0 also holds for -0.0, so negative zero prints "0" rather than "-0".
    if (v == 0)
        return QStringLiteral("0");
    char buf[64];
    // to_chars without a precision gives the shortest form that reads back exactly; 64 bytes is
    // more than any double needs.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

} // namespace

QString consoleText(const QVariant &v, schema::Type type)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("\\N");
    switch (type) {
    case schema::Type::Date: {
        const QDateTime dt = v.toDateTime();
        // A value at exactly midnight prints as the date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    // True prints as -1, false as 0.
    case schema::Type::YesNo: return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case schema::Type::Integer:
    case schema::Type::SmallInt: return QString::number(v.toLongLong());
    case schema::Type::Double: return shortest(v.toDouble());
    case schema::Type::Text:
    case schema::Type::Memo: return escaped(v.toString());
    }
    // Reached only for a type value outside the cases above.
    return escaped(v.toString());
}

} // namespace jxc::admin
