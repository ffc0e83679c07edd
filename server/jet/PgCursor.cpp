/*
 * Reads a PostgreSQL server-side cursor's text results and turns them into rows of QVariants typed
 * by each column's Jet type. fetch asks the cursor for one row more than requested and keeps that
 * extra row in m_pending for the next call, so its result tells whether rows remain. Once a packet
 * comes back short, the cursor is released. value picks the conversion by the target Jet type,
 * while the column's PostgreSQL oid decides how a numeric reading is made.
 */
#include "server/jet/PgCursor.h"

#include "server/jet/DateSerial.h"
#include "server/store/PgDatabase.h"
#include "server/store/PgValues.h"

#include <libpq-fe.h>

#include <cmath>

namespace jxc::jet {

namespace pgtype = store::pgtype;

PgCursor::PgCursor(std::unique_ptr<store::PgServerCursor> cursor, QList<ColumnMeta> columns)
    : m_cursor(std::move(cursor)), m_columns(std::move(columns))
{
}

PgCursor::~PgCursor() = default;

QVariant PgCursor::value(const char *text, int length, unsigned oid, schema::Type type)
{
    const bool isBool = oid == pgtype::Bool;
    const bool isTime = oid == pgtype::Timestamp || oid == pgtype::TimestampTz || oid == pgtype::Date;
    auto number = [&] {
        if (isBool)
            return length > 0 && text[0] == 't' ? 1.0 : 0.0;
        if (isTime)
            return serialFromDateTime(store::parsePgTimestamp(text, length));
        if (oid == pgtype::Text || oid == pgtype::Varchar || oid == pgtype::Unknown) // a text read by its leading number
            return QString::fromUtf8(text, length).trimmed().toDouble();
        return store::parsePgDouble(text, length);
    };
    switch (type) {
    case schema::Type::Text:
    case schema::Type::Memo: return QString::fromUtf8(text, length);
    case schema::Type::Integer:
    case schema::Type::SmallInt: return qint64(std::llround(number()));
    case schema::Type::Double: return number();
    case schema::Type::Date:
        return isTime ? store::parsePgTimestamp(text, length) : dateTimeFromSerial(number());
    case schema::Type::YesNo: return number() != 0;
    }
    return {};
}

// Example with count 10 and a pending row: that row goes out first and 10 more rows are requested.
// If 10 arrive, 9 go out, the 10th is kept and true is returned. If 9 or fewer arrive, all go out,
// the cursor is closed and false is returned. After that, every call returns false at once.
bool PgCursor::fetch(int count, QList<Row> &out)
{
    if (m_pending && count > 0) {
        out << *m_pending;
        m_pending.reset();
        --count;
    }
    if (m_done)
        return false;
    // One row more than asked: it tells whether another packet follows.
    store::PgResult result = m_cursor->fetch(count + 1);
    const int rows = PQntuples(result.get());
    const int n = int(m_columns.size());
    // Column oids are read once per packet rather than per value.
    std::vector<unsigned> types(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        types[size_t(i)] = PQftype(result.get(), i);
    for (int r = 0; r < rows; ++r) {
        Row row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << (PQgetisnull(result.get(), r, i)
                        ? QVariant()
                        : value(PQgetvalue(result.get(), r, i), PQgetlength(result.get(), r, i), types[size_t(i)],
                                m_columns[i].type));
        if (r < count)
            out << row;
        else
            m_pending = std::move(row);
    }
    if (rows <= count) {
        m_done = true;
        m_cursor.reset(); // closes it now: the reading transaction may end
    }
    return m_pending.has_value();
}

} // namespace jxc::jet
