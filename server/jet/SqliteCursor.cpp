/*
 * Prepares SQL for SQLite and reads the result in packets, converting each stored value by its
 * column's Jet type, either into QVariant rows or straight into a RowSink. step advances the
 * statement; more reads one row ahead after each packet and parks it in m_pending, so the next
 * fetch hands that row out first instead of stepping again. Once the end or an error is seen,
 * m_done stops all further stepping. The cursor finalizes the statement it was given when
 * destroyed.
 */
#include "server/jet/SqliteCursor.h"

#include "server/jet/DateSerial.h"
#include "server/jet/Errors.h"
#include "server/store/SqliteDatabase.h"

#include <sqlite3.h>
#include <cmath>

namespace jxc::jet {

// On failure the partly prepared statement is finalized before the error is raised; a parser stack
// overflow is reported as the expression-too-complex refusal, anything else as the database's last
// error.
sqlite3_stmt *prepare(store::SqliteDatabase &db, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        // SQLite's own parser nests less deeply than ours: the same refusal.
        if (qstrcmp(sqlite3_errmsg(db.handle()), "parser stack overflow") == 0)
            fail(0, QStringLiteral("表达式太复杂"), QStringLiteral("Expression too complex"));
        db.throwLastError();
    }
    return stmt;
}

SqliteCursor::SqliteCursor(store::SqliteDatabase &db, sqlite3_stmt *stmt, QList<ColumnMeta> columns)
    : m_db(db), m_stmt(stmt), m_columns(std::move(columns))
{
}

SqliteCursor::~SqliteCursor()
{
    sqlite3_finalize(m_stmt);
}

namespace {

double numberAt(sqlite3_stmt *stmt, int i, int stored)
{
    if (stored == SQLITE_TEXT) // a text in a numeric column reads by its leading number
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i))).trimmed().toDouble();
    return sqlite3_column_double(stmt, i);
}

} // namespace

// Null storage gives an invalid QVariant whatever the column type. Integers stored as reals or
// text round to the nearest value with llround, so 2.5 becomes 3. A yes/no value is true for any
// nonzero number, and a type outside the switch yields an invalid QVariant.
QVariant SqliteCursor::value(sqlite3_stmt *stmt, int i, schema::Type type)
{
    const int stored = sqlite3_column_type(stmt, i);
    if (stored == SQLITE_NULL)
        return {};
    auto number = [&] { return numberAt(stmt, i, stored); };
    switch (type) {
    case schema::Type::Text:
    case schema::Type::Memo:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
    case schema::Type::Integer:
    case schema::Type::SmallInt:
        if (stored == SQLITE_INTEGER)
            return qint64(sqlite3_column_int64(stmt, i));
        return qint64(std::llround(number()));
    case schema::Type::Double:
        return number();
    case schema::Type::Date:
        return dateTimeFromSerial(number());
    case schema::Type::YesNo:
        return number() != 0;
    }
    return {};
}

// Mirrors value but writes into the sink; an unlisted type still writes a Null so that the row
// keeps one entry per column.
void SqliteCursor::send(sqlite3_stmt *stmt, int i, schema::Type type, RowSink &sink)
{
    const int stored = sqlite3_column_type(stmt, i);
    if (stored == SQLITE_NULL) {
        sink.addNull();
        return;
    }
    auto number = [&] { return numberAt(stmt, i, stored); };
    switch (type) {
    case schema::Type::Text:
    case schema::Type::Memo: {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        sink.addText(QUtf8StringView(text, sqlite3_column_bytes(stmt, i)));
        return;
    }
    case schema::Type::Integer:
    case schema::Type::SmallInt:
        sink.addInteger(stored == SQLITE_INTEGER ? qint64(sqlite3_column_int64(stmt, i)) : qint64(std::llround(number())));
        return;
    case schema::Type::Double: sink.addDouble(number()); return;
    case schema::Type::Date: sink.addDateTime(epochMSecsFromSerial(number())); return;
    case schema::Type::YesNo: sink.addBoolean(number() != 0); return;
    }
    sink.addNull();
}

// A pending row counts as the current one and is returned without stepping. m_done is set before
// an error is thrown, so later calls never step a finished or failed statement.
bool SqliteCursor::step()
{
    if (m_pending) {
        m_pending = false;
        return true;
    }
    if (m_done)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    m_done = true;
    if (rc != SQLITE_DONE)
        m_db.throwLastError();
    return false;
}

// Reads at most count rows and returns more(), so true means another row is already waiting. With
// 3 rows and count 3, more finds the end and returns false, and the caller learns of the end
// together with the last packet.
bool SqliteCursor::fetch(int count, QList<Row> &out)
{
    const int n = int(m_columns.size());
    for (int read = 0; read < count && step(); ++read) {
        Row row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << value(m_stmt, i, m_columns[i].type);
        out << row;
    }
    return more();
}

bool SqliteCursor::fetchInto(int count, RowSink &sink)
{
    const int n = int(m_columns.size());
    for (int read = 0; read < count && step(); ++read) {
        for (int i = 0; i < n; ++i)
            send(m_stmt, i, m_columns[i].type, sink);
        sink.endRow();
    }
    return more();
}

bool SqliteCursor::more()
{
    if (!m_pending && !m_done)
        m_pending = step();
    return !m_done || m_pending;
}

} // namespace jxc::jet
