#include "server/net/SqlValues.h"

#include "server/store/Database.h"
#include "server/store/JetValues.h"

#include <QDate>
#include <QTimeZone>
#include <cmath>
#include <sqlite3.h>

namespace jxc::net {

namespace {

[[noreturn]] void notA(const QVariant &value, const char *what, const QString &column)
{
    throw ServiceError(QStringLiteral("'%1' is not a valid %2 value (%3)")
                           .arg(value.toString(), QLatin1String(what), column));
}

QVariant toInteger(const QVariant &v, const QString &column)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return qint64(v.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float: return qint64(std::nearbyint(v.toDouble()));
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return {};
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        if (!ok)
            notA(v, "integer", column);
        return n;
    }
    default: {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            notA(v, "integer", column);
        return n;
    }
    }
}

QVariant toDouble(const QVariant &v, const QString &column)
{
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
        return {};
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        notA(v, "floating point", column);
    return d;
}

QVariant toDate(const QVariant &v, const QString &column)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return dateToSerial(v.toDateTime());
    case QMetaType::QDate: return dateToSerial(v.toDate());
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return {};
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (!d.isValid())
            notA(v, "date", column);
        if (s.size() > 10) {
            const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
            if (!dt.isValid())
                notA(v, "date", column);
            return dateToSerial(dt);
        }
        return dateToSerial(d);
    }
    default: return toDouble(v, column);
    }
}

QVariant toYesNo(const QVariant &v, const QString &column)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s.isEmpty())
            return {};
        if (s == u"true" || s == u"1" || s == u"yes")
            return qint64(1);
        if (s == u"false" || s == u"0" || s == u"no")
            return qint64(0);
        notA(v, "boolean", column);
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

QVariant toStored(const QVariant &value, schema::Type t, const QString &column)
{
    if (!value.isValid())
        return {};
    switch (t) {
    case schema::Type::Text:
    case schema::Type::Memo:
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        return value.toString().isNull() ? QStringLiteral("") : value.toString();
    case schema::Type::Integer:
    case schema::Type::SmallInt: return toInteger(value, column);
    case schema::Type::Double: return toDouble(value, column);
    case schema::Type::Date: return toDate(value, column);
    case schema::Type::YesNo: return toYesNo(value, column);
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
