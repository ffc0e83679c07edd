/*
 * Converts wire values into the form each column type stores, and wraps prepared statements for
 * the server's own SQL. toStored is the entry point: Null passes through, text columns take almost
 * anything as text, and the other types are sent to one converter per type. A value that cannot be
 * converted is refused through Target, which throws a Refused ServiceError naming the table,
 * column and value. Statement forwards each call to a store statement made by the database from
 * the SQL text.
 */
#include "server/net/SqlValues.h"

#include "server/store/Database.h"
#include "server/store/JetValues.h"
#include "server/store/ValueGuards.h"

#include <QDate>
#include <QTimeZone>
#include <cmath>

namespace jxc::net {

namespace {

// A value that is not of the column's type refuses the whole call, naming it.
struct Target {
    const schema::Table &table;
    const schema::Column &column;
    // Marked noreturn, so converters can call it from any branch without returning a value after
    // it.
    [[noreturn]] void refuse(const QVariant &value, const char *what) const
    {
        // An invalid date-time has no usable string form, so a fixed label is shown for it instead
        // of its empty text.
        const QString shown = value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid()
                                  ? QStringLiteral("无效日期")
                                  : value.toString();
        throw ServiceError(store::refusalText(table, column, shown, QStringLiteral("不是有效的%1").arg(QString::fromUtf8(what))),
                           ServiceError::Refused);
    }
};

QVariant toInteger(const QVariant &v, const Target &target)
{
    switch (v.typeId()) {
    // A boolean becomes 1 or 0 so that yes/no answers can be written into integer columns.
    case QMetaType::Bool: return qint64(v.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float: {
        // Beyond any integer column's range the number goes on as it is, for the
        // column's guard to refuse with the range.
        const double d = v.toDouble();
        // Doubles under 4e9 in magnitude are rounded with nearbyint in the default rounding mode,
        // so 2.5 gives 2 and 3.5 gives 4. Infinities, NaN and larger values stay doubles, and the
        // column guard refuses them later.
        return std::isfinite(d) && std::fabs(d) < 4e9 ? QVariant(qint64(std::nearbyint(d))) : QVariant(d);
    }
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        // Blank or whitespace-only text becomes Null, not 0.
        if (s.isEmpty())
            return {};
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        if (!ok)
            target.refuse(v, "整数");
        return n;
    }
    default: {
        bool ok = false;
        // Any other type, such as an integer or a byte array, goes through QVariant's own
        // conversion, and it is refused when that conversion fails.
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            target.refuse(v, "整数");
        return n;
    }
    }
}

QVariant toDouble(const QVariant &v, const Target &target)
{
    // Blank text becomes Null, the same way as in toInteger.
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
        return {};
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    // Text such as "inf" can parse but is not finite, so it is refused here as well.
    if (!ok || !std::isfinite(d))
        target.refuse(v, "数值");
    return d;
}

QVariant toDate(const QVariant &v, const Target &target)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        if (!v.toDateTime().isValid())
            target.refuse(v, "日期");
        return dateToSerial(v.toDateTime());
    case QMetaType::QDate:
        if (!v.toDate().isValid())
            target.refuse(v, "日期");
        return dateToSerial(v.toDate());
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return {};
        // Only the first ten characters must form an ISO date. For example, "2024-03-05T10:00"
        // passes this check on "2024-03-05" and then goes through the full date-time parse below.
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (!d.isValid())
            target.refuse(v, "日期");
        // Longer text must also parse completely as an ISO date-time. This keeps its time of day
        // and refuses a valid date followed by a bad time.
        if (s.size() > 10) {
            const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
            if (!dt.isValid())
                target.refuse(v, "日期");
            return dateToSerial(dt);
        }
        return dateToSerial(d);
    }
    // A number, or any other type, is taken as a day serial that has already been computed, and it
    // is checked only for being finite.
    default: return toDouble(v, target);
    }
}

QVariant toYesNo(const QVariant &v, const Target &target)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s.isEmpty())
            return {};
        // The match ignores case because the text was lowered first, so "YES" and "True" are
        // accepted. Any other word is refused.
        if (s == u"true" || s == u"1" || s == u"yes")
            return qint64(1);
        if (s == u"false" || s == u"0" || s == u"no")
            return qint64(0);
        target.refuse(v, "是/否值");
    }
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble() != 0 ? 1 : 0);
    // Booleans, integers and other types reduce to 1 or 0 through toLongLong. A value that cannot
    // convert counts as 0.
    return qint64(v.toLongLong() != 0 ? 1 : 0);
}

} // namespace

double dateToSerial(const QDate &value)
{
    return store::toDateSerial(value);
}

double dateToSerial(const QDateTime &value)
{
    // The wire's UTC time zone marker stands for the local calendar date and time: no zone shift.
    return store::toDateSerial(value);
}

QVariant toStored(const QVariant &value, const schema::Table &table, const schema::Column &column)
{
    // An invalid QVariant, which is the wire's Null, stays Null for every column type before any
    // conversion.
    if (!value.isValid())
        return {};
    const Target target{table, column};
    switch (column.type) {
    case schema::Type::Text:
    case schema::Type::Memo:
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
            if (!value.toDate().isValid())
                target.refuse(value, "日期");
            // A date or date-time written into a text column keeps only its ISO calendar date, for
            // example "2024-03-05". The time of day is dropped.
            return value.toDate().toString(Qt::ISODate);
        }
        // A null string is stored as '' so that text columns never get Null from an empty string.
        return value.toString().isNull() ? QStringLiteral("") : value.toString();
    case schema::Type::Integer:
    case schema::Type::SmallInt: return toInteger(value, target);
    case schema::Type::Double: return toDouble(value, target);
    case schema::Type::Date: return toDate(value, target);
    case schema::Type::YesNo: return toYesNo(value, target);
    }
    // This is reached only for a column type that no case above handles; the value then goes on
    // unchanged.
    return value;
}

// The store statement is prepared by the database when the object is built. Every method below
// forwards to it.
Statement::Statement(store::Database &db, const QString &sql) : m_stmt(db.statement(sql)) {}

Statement::~Statement() = default;

void Statement::bind(int index, const QVariant &v)
{
    m_stmt->bind(index, v);
}

bool Statement::step()
{
    return m_stmt->next();
}

int Statement::run()
{
    return m_stmt->run();
}

void Statement::reset()
{
    m_stmt->reset();
}

QVariant Statement::column(int i) const
{
    return m_stmt->value(i);
}

QString Statement::text(int i) const
{
    return m_stmt->text(i);
}

} // namespace jxc::net
