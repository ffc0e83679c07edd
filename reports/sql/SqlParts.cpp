/*
 * Builds the Jet SQL fragments the report queries share: #yyyy-MM-dd# date literals, the text of
 * each LineCondition, date-range conditions, optional key conditions and union-all joins.
 */
#include "reports/sql/SqlParts.h"

#include "data/SqlLiterals.h"
#include "reports/sql/ReportSql.h"

namespace jxc::reports::sql {

QString jetDate(const QDate &date)
{
    return QLatin1Char('#') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('#');
}

LineCondition LineCondition::key(const char *column, qint64 id)
{
    return LineCondition(QString::fromLatin1(column) + QStringLiteral(" = ") + QString::number(id));
}

LineCondition LineCondition::name(const char *column, const QString &value)
{
    return LineCondition(QString::fromLatin1(column) + QStringLiteral(" = ") + data::QuotedStr(value));
}

LineCondition LineCondition::emptyName(const char *column)
{
    const QString c = QString::fromLatin1(column);
    return LineCondition(QStringLiteral("(") + c + QStringLiteral(" is null or ") + c + QStringLiteral(" = '')"));
}

namespace parts {

QString range(const QString &column, const QDate &first, const QDate &last)
{
    // An invalid first date means "from the beginning", so only the upper bound is kept: for
    // column Z.RQ this gives "Z.RQ <= #last#".
    if (!first.isValid())
        return column + QStringLiteral(" <= ") + jetDate(last);
    return column + QStringLiteral(" between ") + jetDate(first) + QStringLiteral(" and ") + jetDate(last);
}

QString andKey(const QString &column, qint64 id)
{
    // A key of 0 or less adds nothing, so callers append the result unconditionally. The leading "
    // and " needs a condition already written before it.
    return id > 0 ? QStringLiteral(" and ") + column + QStringLiteral(" = ") + QString::number(id) : QString();
}

QString unionAll(const QStringList &parts)
{
    return parts.join(QStringLiteral(" union all "));
}

} // namespace parts
} // namespace jxc::reports::sql
