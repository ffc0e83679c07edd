#include "server/net/SqlValues.h"

#include "server/store/Database.h"
#include "server/store/JetValues.h"
#include "server/store/ValueGuards.h"

#include <QDate>
#include <QTimeZone>
#include <cmath>
#include <sqlite3.h>

namespace jxc::net {

namespace {

// A value that is not of the column's type refuses the whole call, naming it.
struct Target {
    const schema::Table &table;
    const schema::Column &column;
    [[noreturn]] void refuse(const QVariant &value, const char *what) const
    {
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
    case QMetaType::Bool: return qint64(v.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float: {
        // Beyond any integer column's range the number goes on as it is, for the
        // column's guard to refuse with the range.
        const double d = v.toDouble();
        return std::isfinite(d) && std::fabs(d) < 4e9 ? QVariant(qint64(std::nearbyint(d))) : QVariant(d);
    }
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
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
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            target.refuse(v, "整数");
        return n;
    }
    }
}

QVariant toDouble(const QVariant &v, const Target &target)
{
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
        return {};
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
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
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (!d.isValid())
            target.refuse(v, "日期");
        if (s.size() > 10) {
            const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
            if (!dt.isValid())
                target.refuse(v, "日期");
            return dateToSerial(dt);
        }
        return dateToSerial(d);
    }
    default: return toDouble(v, target);
    }
}

QVariant toYesNo(const QVariant &v, const Target &target)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s.isEmpty())
            return {};
        if (s == u"true" || s == u"1" || s == u"yes")
            return qint64(1);
        if (s == u"false" || s == u"0" || s == u"no")
            return qint64(0);
        target.refuse(v, "是/否值");
    }
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble() != 0 ? 1 : 0);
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
    if (!value.isValid())
        return {};
    const Target target{table, column};
    switch (column.type) {
    case schema::Type::Text:
    case schema::Type::Memo:
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
            if (!value.toDate().isValid())
                target.refuse(value, "日期");
            return value.toDate().toString(Qt::ISODate);
        }
        return value.toString().isNull() ? QStringLiteral("") : value.toString();
    case schema::Type::Integer:
    case schema::Type::SmallInt: return toInteger(value, target);
    case schema::Type::Double: return toDouble(value, target);
    case schema::Type::Date: return toDate(value, target);
    case schema::Type::YesNo: return toYesNo(value, target);
    }
    return value;
}

Statement::Statement(store::Database &db, const QString &sql) : m_db(db)
{
    m_stmt = db.statements().take(sql.toUtf8());
    if (!m_stmt)
        db.throwLastError();
}

Statement::~Statement()
{
    m_db.statements().give(m_stmt);
}

void Statement::bind(int index, const QVariant &v)
{
    int rc = SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::UnknownType: rc = sqlite3_bind_null(m_stmt, index); break;
    case QMetaType::Bool: rc = sqlite3_bind_int(m_stmt, index, v.toBool() ? 1 : 0); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: rc = sqlite3_bind_double(m_stmt, index, v.toDouble()); break;
    default: {
        const QByteArray utf8 = v.toString().toUtf8();
        rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
    if (rc != SQLITE_OK)
        m_db.throwLastError();
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_db.throwLastError();
}

int Statement::run()
{
    while (step()) {
    }
    return sqlite3_changes(m_db.handle());
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QVariant Statement::column(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(m_stmt, i));
    case SQLITE_FLOAT: return sqlite3_column_double(m_stmt, i);
    default: return text(i);
    }
}

QString Statement::text(int i) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)) : QString();
}

} // namespace jxc::net
