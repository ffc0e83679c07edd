/*
 * Maps a failed libpq result, or the connection when there is no result, to a ServiceError by its
 * SQLSTATE, in order: a lost connection, then serialisation failures and deadlocks as
 * RetryableConflict, then the fixed texts of kKnown, then texts raised by the store's own
 * PL/pgSQL, and last the server's own message. throwPgError wraps pgError and throws its outcome.
 */
#include "server/store/PgErrors.h"

#include "server/store/PgConnection.h"

#include <libpq-fe.h>

namespace jxc::store {

namespace {

// A null result gives an empty text, so a fault without a result is judged by the connection
// alone.
QString field(const pg_result *r, int code)
{
    return r ? QString::fromUtf8(PQresultErrorField(r, code)) : QString();
}

struct Known {
    const char *state;
    const char *text;
    bool clientText; // one of the client's own texts: never prefixed
};

// Texts of the faults the Jet engine and the store report on both back ends.
const Known kKnown[] = {
    {"23505", "Key violation", true},
    {"23502", "Field value required", true},
    {"22012", "除数为零 / Division by zero", false},
    {"21000", "子查询最多只能返回一条记录 / At most one record can be returned by this subquery", false},
    {"53100", "磁盘已满，数据未能保存。(The disk is full)", false},
    {"25006", "数据库为只读。(The database is read-only)", false},
};

} // namespace

ServiceError pgError(const pg_conn *conn, const pg_result *result, const QString &context)
{
    const QString state = field(result, PG_DIAG_SQLSTATE);
    QString message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    // Class 08 (connection exception), class 57P (operator intervention, such as a server
    // shutdown), or no state at all while the connection is down; a null result on a dropped
    // connection lands here.
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))
        || (state.isEmpty() && PQstatus(conn) != CONNECTION_OK))
        return ServiceError(QStringLiteral("与数据库的连接中断：%1 (the database connection was lost)").arg(message),
                            ServiceError::Connection);
    if (state == QLatin1String("40001") || state == QLatin1String("40P01"))
        return RetryableConflict(QStringLiteral("与其他用户的保存冲突，请重试。(%1)").arg(message), ServiceError::Sql);
    for (const Known &k : kKnown)
        if (state == QLatin1String(k.state)) {
            const QString text = QString::fromUtf8(k.text);
            // With context "UPDATE t", state 23505 gives just "Key violation", since it is a
            // client text, while 22012 gives "UPDATE t: " followed by its text.
            return ServiceError(k.clientText || context.isEmpty() ? text : context + QLatin1String(": ") + text,
                                ServiceError::Sql);
        }
    // Our own functions and triggers raise texts meant for the user (RAISE EXCEPTION).
    if (state == QLatin1String("P0001"))
        return ServiceError(message, ServiceError::Sql);
    if (state.startsWith(QLatin1String("22")))
        message = QStringLiteral("数据类型不匹配 / Data type mismatch: %1").arg(message);
    return ServiceError(context.isEmpty() ? message : context + QLatin1String(": ") + message, ServiceError::Sql);
}

void throwPgError(const pg_conn *conn, const pg_result *result, const QString &context)
{
    const ServiceError e = pgError(conn, result, context);
    // pgError returns a ServiceError by value, so the retryable type is found again from the state
    // and thrown as such.
    const QString state = field(result, PG_DIAG_SQLSTATE);
    if (state == QLatin1String("40001") || state == QLatin1String("40P01"))
        throw RetryableConflict(e.message(), e.kind());
    throw e;
}

} // namespace jxc::store
