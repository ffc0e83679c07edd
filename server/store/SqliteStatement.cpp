/*
 * Wraps one prepared SQLite statement borrowed from the connection's StatementCache. The
 * constructor takes a statement by its SQL text. bind, next and run drive it, the column readers
 * read the current row, and the destructor hands it back for reuse. Every SQLite failure goes
 * through fail(), which throws the connection's last error with the statement's own SQL as
 * context. Values travel as SQLite storage classes: dates are bound as serial numbers and booleans
 * as 0 or 1.
 */
#include "server/store/SqliteStatement.h"

#include "server/store/JetValues.h"
#include "server/store/SqliteDatabase.h"
#include "server/store/SqliteErrors.h"

#include <sqlite3.h>

namespace jxc::store {

SqliteStatement::SqliteStatement(SqliteDatabase &db, const QByteArray &sql) : m_db(db)
{
    // take() either reuses an idle statement with exactly this text or prepares a new one. Null
    // means preparing failed, and the connection holds the error that throwLastError reports.
    m_stmt = db.statements().take(sql);
    if (!m_stmt)
        db.throwLastError(QString::fromUtf8(sql));
}

SqliteStatement::~SqliteStatement()
{
    // give() resets the statement and clears its bindings, so the next borrower of the same text
    // starts from an unstepped statement.
    m_db.statements().give(m_stmt);
}

void SqliteStatement::fail() const
{
    // sqlite3_sql returns the text the statement was prepared from, so the error names the
    // statement that failed.
    m_db.throwLastError(QString::fromUtf8(sqlite3_sql(m_stmt)));
}

void SqliteStatement::bind(int index, const QVariant &v)
{
    int rc = SQLITE_OK;
    // Unsigned and 64-bit integers all go through toLongLong. QDate and QDateTime become date
    // serials. Any other type, QString included, is bound as its toString() text.
    switch (v.typeId()) {
    case QMetaType::UnknownType: rc = sqlite3_bind_null(m_stmt, index); break;
    case QMetaType::Bool: rc = sqlite3_bind_int(m_stmt, index, v.toBool() ? 1 : 0); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: rc = sqlite3_bind_double(m_stmt, index, v.toDouble()); break;
    case QMetaType::QDateTime: rc = sqlite3_bind_double(m_stmt, index, toDateSerial(v.toDateTime())); break;
    case QMetaType::QDate: rc = sqlite3_bind_double(m_stmt, index, toDateSerial(v.toDate())); break;
    default: {
        const QByteArray utf8 = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed
        // at the end of this block.
        rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
    if (rc != SQLITE_OK)
        fail();
}

bool SqliteStatement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other result, such as a busy database or a constraint raised by a guard trigger, throws.
    // fail() does not return, so no value is needed here.
    fail();
}

int SqliteStatement::run()
{
    // Steps until SQLITE_DONE and discards any rows produced on the way.
    while (next()) {
    }
    return sqlite3_changes(m_db.handle());
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    // Without clearing, the previous values would stay bound to every placeholder the next caller
    // does not bind.
    sqlite3_clear_bindings(m_stmt);
}

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
qint64 SqliteStatement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
double SqliteStatement::real(int column) const { return sqlite3_column_double(m_stmt, column); }
int SqliteStatement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString SqliteStatement::text(int column) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // sqlite3_column_text comes first, and sqlite3_column_bytes then gives the byte length of that
    // UTF-8 text. A NULL column yields a null pointer and therefore a null QString.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QVariant SqliteStatement::value(int column) const
{
    // A BLOB falls to the default branch and is read as text.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(integer(column));
    case SQLITE_FLOAT: return QVariant(real(column));
    default: return QVariant(text(column));
    }
}

} // namespace jxc::store
