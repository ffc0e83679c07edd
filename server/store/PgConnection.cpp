/*
 * Wraps one libpq connection for the PostgreSQL store. The constructor connects and fixes the
 * session settings the store parses by. `exec` runs plain or parameterised text. `prepare` caches
 * named server-side statements by their text and evicts the least recently used through a use
 * clock. Every result passes through `check`, which hands any status other than success to
 * `throwPgError`. `dollarParameters` turns the shared `?` placeholders into PostgreSQL's `$N`.
 */
#include "server/store/PgConnection.h"

#include "server/store/PgErrors.h"

#include <QUrl>
#include <QUrlQuery>
#include <libpq-fe.h>

#include <cstring>

namespace jxc::store {

void PgResultDeleter::operator()(pg_result *r) const { PQclear(r); }

namespace {

// Notices (a NOTICE of CREATE ... IF NOT EXISTS) are not the user's business.
void quietNotices(void *, const PGresult *) {}

// A null pointer is libpq's SQL NULL. The pointers borrow the QByteArrays, so `params` must
// outlive the libpq call, which it does inside each `exec`.
std::vector<const char *> pointers(const std::vector<std::optional<QByteArray>> &params)
{
    std::vector<const char *> out;
    out.reserve(params.size());
    for (const auto &p : params)
        out.push_back(p ? p->constData() : nullptr);
    return out;
}

} // namespace

PgConnection::PgConnection(const QString &uri)
{
    const QByteArray text = uri.toUtf8();
    // Keywords first, the URI expanded from dbname: the program's name and encoding
    // are ours whatever the URI says.
    const char *keywords[] = {"dbname", "application_name", "client_encoding", nullptr};
    const char *values[] = {text.constData(), "jxc-server", "UTF8", nullptr};
    // The final 1 (expand_dbname) makes libpq read the dbname value as a URI or connection string.
    m_conn = PQconnectdbParams(keywords, values, 1);
    // libpq returns null here only when it cannot allocate the connection object.
    if (!m_conn)
        throw ServiceError(QStringLiteral("内存不足。(Out of memory)"), ServiceError::Connection);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString reason = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        // The connection is finished here because a constructor that throws runs no destructor.
        PQfinish(m_conn);
        m_conn = nullptr;
        throw ServiceError(QStringLiteral("无法连接数据库“%1”：%2 (cannot connect to the database)")
                               .arg(uriWithoutPassword(uri), reason),
                           ServiceError::Connection);
    }
    // This replaces libpq's default receiver, which prints notices to stderr.
    PQsetNoticeReceiver(m_conn, quietNotices, nullptr);
    // Dates and numbers in the forms the store parses, whatever the server's settings.
    exec("SET datestyle = 'ISO, YMD'; SET intervalstyle = 'postgres'; SET extra_float_digits = 1; "
         "SET standard_conforming_strings = on; SET TIME ZONE 'UTC'");
}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

// `check` takes ownership of the result. A null result, which libpq gives when it cannot build
// one, is treated as a fatal error. `fail` is noreturn, so no value follows it.
PgResult PgConnection::check(pg_result *result, const QByteArray &sql) const
{
    PgResult r(result);
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
        return r;
    fail(r.get(), sql);
}

void PgConnection::fail(const pg_result *result, const QByteArray &sql) const
{
    throwPgError(m_conn, result, QString::fromUtf8(sql));
}

PgResult PgConnection::exec(const QByteArray &sql)
{
    // An empty text is passed as the statement, unlike statements run through `prepare`.
    return check(PQexec(m_conn, sql.constData()), {});
}

PgResult PgConnection::exec(const QByteArray &sql, const std::vector<std::optional<QByteArray>> &params)
{
    const auto values = pointers(params);
    return check(PQexecParams(m_conn, sql.constData(), int(params.size()), nullptr, values.data(), nullptr, nullptr, 0),
                 {});
}

// A cache hit only refreshes the use stamp. On a miss, the oldest statement is evicted once 200
// are kept. The new one gets the name "jxc_" plus a counter that only grows, then is described to
// learn its parameter types. A failing PQprepare throws before anything is stored, though the
// counter has advanced.
const PgConnection::Prepared &PgConnection::prepare(const QByteArray &sql)
{
    auto it = m_prepared.find(sql);
    if (it != m_prepared.end()) {
        it->used = ++m_clock;
        return *it;
    }
    if (m_prepared.size() >= kKeptStatements)
        dropOldest();
    Prepared p;
    p.name = "jxc_" + QByteArray::number(m_nextName++);
    p.sql = sql;
    check(PQprepare(m_conn, p.name.constData(), sql.constData(), 0, nullptr), sql);
    PgResult described = check(PQdescribePrepared(m_conn, p.name.constData()), sql);
    for (int i = 0; i < PQnparams(described.get()); ++i)
        p.paramTypes.push_back(PQparamtype(described.get(), i));
    p.used = ++m_clock;
    return *m_prepared.insert(sql, p);
}

void PgConnection::dropOldest()
{
    auto oldest = m_prepared.end();
    // This is a linear scan for the smallest use stamp. With at most `kKeptStatements` entries it
    // stays short.
    for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it)
        if (oldest == m_prepared.end() || it->used < oldest->used)
            oldest = it;
    if (oldest == m_prepared.end())
        return;
    // Outside a failed transaction only: there DEALLOCATE would fail, and a statement
    // kept a little longer does no harm.
    if (!transactionFailed())
        PQclear(PQexec(m_conn, QByteArray("DEALLOCATE " + oldest->name).constData()));
    // The entry goes from the map even when DEALLOCATE was skipped. The server-side statement then
    // lingers under a name that is never handed out again.
    m_prepared.erase(oldest);
}

PgResult PgConnection::execPrepared(const Prepared &p, const std::vector<std::optional<QByteArray>> &params)
{
    const auto values = pointers(params);
    return check(PQexecPrepared(m_conn, p.name.constData(), int(params.size()), values.data(), nullptr, nullptr, 0),
                 p.sql);
}

bool PgConnection::inTransaction() const
{
    const PGTransactionStatusType s = PQtransactionStatus(m_conn);
    // PQTRANS_ACTIVE, a command running inside a block, also counts as in a transaction.
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

bool PgConnection::transactionFailed() const
{
    return PQtransactionStatus(m_conn) == PQTRANS_INERROR;
}

// Bare `?` take the next number, and `?N` keeps N while raising the counter. "a = ? AND b = ?3 AND
// c = ?" becomes $1, then $3 (next becomes 3), then $4. Text inside single or double quotes is
// copied unchanged.
QByteArray dollarParameters(const QByteArray &sql)
{
    QByteArray out;
    out.reserve(sql.size() + 16);
    int next = 0;
    char quote = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            out += c;
            if (c == quote)
                quote = 0; // a doubled quote closes and reopens: same result
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        if (c != '?') {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9')
            ++j;
        if (j > i + 1) {
            const int n = sql.mid(i + 1, j - i - 1).toInt();
            next = std::max(next, n);
            out += '$' + sql.mid(i + 1, j - i - 1);
            i = j - 1;
        } else {
            out += '$' + QByteArray::number(++next);
        }
    }
    return out;
}

QString uriWithoutPassword(const QString &uri)
{
    QUrl url(uri);
    // For text QUrl cannot parse, only what follows the last '@' is kept: "user:pw@host/db" gives
    // "host/db".
    if (!url.isValid())
        return uri.section(QLatin1Char('@'), -1); // whatever stood before @ may hold a password
    // The password is removed both from the user part and from a password query item.
    url.setPassword(QString());
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("password"));
    url.setQuery(query);
    return url.toString();
}

} // namespace jxc::store
