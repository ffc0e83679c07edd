/*
 * Runs one SQL text prepared on the database's writing connection. The constructor prepares it to
 * size the parameter list, and bind fills values by 1-based index. The first next or run executes
 * the statement and keeps the whole result, which the accessors read at the current row. reset
 * drops the result and the values, so the next step runs it again.
 */
#include "server/store/PgStatement.h"

#include "server/store/PgDatabase.h"
#include "server/store/PgValues.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace jxc::store {

PgStatement::PgStatement(PgDatabase &db, QByteArray sql) : m_db(db), m_sql(std::move(sql))
{
    m_values.resize(db.connection().prepare(m_sql).paramTypes.size());
}

void PgStatement::bind(int index, const QVariant &value)
{
    if (index < 1)
        return;
    // An index past the prepared count grows the list; execute sends only as many values as the
    // server has parameter types.
    if (size_t(index) > m_values.size())
        m_values.resize(size_t(index));
    m_values[size_t(index - 1)] = value;
}

void PgStatement::execute()
{
    PgConnection &conn = m_db.connection();
    // Asked again at each run: a statement dropped from the connection's cache meanwhile comes back.
    const PgConnection::Prepared &p = conn.prepare(m_sql);
    std::vector<std::optional<QByteArray>> params(p.paramTypes.size());
    for (size_t i = 0; i < params.size() && i < m_values.size(); ++i)
        params[i] = pgParameter(m_values[i], p.paramTypes[i]);
    m_result = conn.execPrepared(p, params);
    m_rows = PQntuples(m_result.get());
    m_row = -1;
    // The database's change count is set after every run, whether it reads or writes.
    m_db.setChanges(std::atoi(PQcmdTuples(m_result.get())));
}

bool PgStatement::next()
{
    if (!m_result)
        execute();
    // Stepping past the end pins the row at m_rows, so isNull then answers true: with two rows,
    // next gives true, true, then false.
    if (m_row + 1 >= m_rows) {
        m_row = m_rows;
        return false;
    }
    ++m_row;
    return true;
}

int PgStatement::run()
{
    if (!m_result)
        execute();
    m_row = m_rows;
    return std::atoi(PQcmdTuples(m_result.get()));
}

void PgStatement::reset()
{
    m_result.reset();
    m_row = -1;
    m_rows = 0;
    std::fill(m_values.begin(), m_values.end(), QVariant());
}

bool PgStatement::isNull(int column) const
{
    return m_row < 0 || m_row >= m_rows || PQgetisnull(m_result.get(), m_row, column);
}

QVariant PgStatement::value(int column) const
{
    if (isNull(column))
        return {};
    return pgStoredValue(PQgetvalue(m_result.get(), m_row, column), PQgetlength(m_result.get(), m_row, column),
                         PQftype(m_result.get(), column));
}

qint64 PgStatement::integer(int column) const
{
    const QVariant v = value(column);
    // A double is cut toward zero, so 2.7 gives 2 and -2.7 gives -2.
    return v.typeId() == QMetaType::Double ? qint64(v.toDouble()) : v.toLongLong();
}

double PgStatement::real(int column) const
{
    return value(column).toDouble();
}

QString PgStatement::text(int column) const
{
    if (isNull(column))
        return {};
    return QString::fromUtf8(PQgetvalue(m_result.get(), m_row, column), PQgetlength(m_result.get(), m_row, column));
}

int PgStatement::columnCount() const
{
    return m_result ? PQnfields(m_result.get()) : 0;
}

} // namespace jxc::store
