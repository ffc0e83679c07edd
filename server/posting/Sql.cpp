#include "server/posting/Sql.h"

namespace jxc::posting {

Sql::Sql(store::Database &db, const QString &text) : m_db(db)
{
    m_stmt = db.statements().take(text.toUtf8());
    if (!m_stmt)
        db.throwLastError(text);
}

Sql::~Sql() { m_db.statements().give(m_stmt); }

Sql &Sql::bind(int index, qint64 v)
{
    sqlite3_bind_int64(m_stmt, index, v);
    return *this;
}

Sql &Sql::bind(int index, double v)
{
    sqlite3_bind_double(m_stmt, index, v);
    return *this;
}

Sql &Sql::bind(int index, const QString &v)
{
    const QByteArray utf8 = v.toUtf8();
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

Sql &Sql::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
    return *this;
}

Sql &Sql::bindVariant(int index, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return bindNull(index);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return bind(index, v.toDouble());
    case QMetaType::QString:
        return bind(index, v.toString());
    default:
        return bind(index, v.toLongLong());
    }
}

bool Sql::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_db.throwLastError(QString::fromUtf8(sqlite3_sql(m_stmt)));
}

void Sql::run()
{
    while (next()) {
    }
}

void Sql::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool Sql::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
qint64 Sql::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
double Sql::real(int column) const { return sqlite3_column_double(m_stmt, column); }

QString Sql::text(int column) const
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                             sqlite3_column_bytes(m_stmt, column));
}

QVariant Sql::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(integer(column));
    case SQLITE_FLOAT:
        return QVariant(real(column));
    default:
        return QVariant(text(column));
    }
}

void run(store::Database &db, const QString &text)
{
    Sql(db, text).run();
}

QVariant scalar(store::Database &db, const QString &text)
{
    Sql q(db, text);
    return q.next() ? q.value(0) : QVariant();
}

} // namespace jxc::posting
