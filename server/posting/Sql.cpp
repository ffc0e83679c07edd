/*
 * A thin wrapper over the connection's prepared statement: the bind calls return the object for
 * chaining, and reads go straight to the underlying statement. The free functions run one-off
 * statements and hide the few differences between SQLite and PostgreSQL.
 */
#include "server/posting/Sql.h"

namespace jxc::posting {

Sql::Sql(store::Database &db, const QString &text) : m_stmt(db.statement(text)) {}

Sql &Sql::bind(int index, qint64 v)
{
    m_stmt->bind(index, v);
    return *this;
}

Sql &Sql::bind(int index, double v)
{
    m_stmt->bind(index, v);
    return *this;
}

Sql &Sql::bind(int index, const QString &v)
{
    // A null QString is bound as an empty string, so it never becomes SQL NULL; bindNull is the
    // way to store NULL.
    m_stmt->bind(index, v.isNull() ? QString(QLatin1String("")) : v);
    return *this;
}

Sql &Sql::bindNull(int index)
{
    m_stmt->bind(index, QVariant());
    return *this;
}

Sql &Sql::bindVariant(int index, const QVariant &v)
{
    // Doubles and floats bind as reals and strings as text; every other type is bound through
    // toLongLong, which gives 0 for types that cannot convert.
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

bool Sql::next() { return m_stmt->next(); }
void Sql::run() { m_stmt->run(); }
void Sql::reset() { m_stmt->reset(); }
bool Sql::isNull(int column) const { return m_stmt->isNull(column); }
qint64 Sql::integer(int column) const { return m_stmt->integer(column); }
double Sql::real(int column) const { return m_stmt->real(column); }
QString Sql::text(int column) const { return m_stmt->text(column); }
QVariant Sql::value(int column) const { return m_stmt->value(column); }

void run(store::Database &db, const QString &text)
{
    // Builds the statement, steps it to the end and drops the wrapper.
    Sql(db, text).run();
}

QVariant scalar(store::Database &db, const QString &text)
{
    Sql q(db, text);
    // No row gives an invalid QVariant, the same value as a NULL result.
    return q.next() ? q.value(0) : QVariant();
}

bool onPostgres(const store::Database &db)
{
    return db.backend() == store::Backend::Postgres;
}

QString orderedJoin(const store::Database &db)
{
    return onPostgres(db) ? QStringLiteral("JOIN") : QStringLiteral("CROSS JOIN");
}

QString withoutRowid(const store::Database &db)
{
    return onPostgres(db) ? QString() : QStringLiteral(" WITHOUT ROWID");
}

// On PostgreSQL this waits for a transaction-level advisory lock keyed by the pair, released at
// commit or rollback; on SQLite it does nothing.
void lockFor(store::Database &db, Lock which)
{
    // The first key is the postings' own, the second what is locked.
    if (onPostgres(db))
        run(db, QStringLiteral("SELECT pg_advisory_xact_lock(74680, %1)").arg(int(which)));
}

} // namespace jxc::posting
