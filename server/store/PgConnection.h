#pragma once
// One libpq connection: statements prepared once and kept by their text, values
// passed and read as text and converted by the types PostgreSQL reports, errors
// turned into the texts the client's error table knows.

#include "server/api/Service.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace jxc::store {

// The type numbers of the built-in types the store reads and writes.
namespace pgtype {
inline constexpr unsigned Bool = 16, Int8 = 20, Int2 = 21, Int4 = 23, Text = 25, Float4 = 700, Float8 = 701,
                          Unknown = 705, Varchar = 1043, Date = 1082, Timestamp = 1114, TimestampTz = 1184,
                          Numeric = 1700;
}

// A result, freed when it goes.
struct PgResultDeleter {
    void operator()(pg_result *r) const;
};
using PgResult = std::unique_ptr<pg_result, PgResultDeleter>;

// A failure that goes away when the whole call is run again: a deadlock or a
// serialisation failure between two sessions. The server retries the call.
class RetryableConflict : public ServiceError {
public:
    using ServiceError::ServiceError;
};

class PgConnection {
public:
    // Connects to URI (libpq's own syntax; a password from PGPASSFILE or ~/.pgpass).
    // Throws ServiceError (Connection) with libpq's reason when it cannot.
    explicit PgConnection(const QString &uri);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    pg_conn *handle() const { return m_conn; }

    // Runs text without parameters (several statements allowed); throws on failure
    // (the server's own statements through prepare() name themselves in the error).
    PgResult exec(const QByteArray &sql);
    // Runs one statement with text parameters (nullopt for Null); types left to the server.
    PgResult exec(const QByteArray &sql, const std::vector<std::optional<QByteArray>> &params);

    struct Prepared {
        QByteArray name;
        QByteArray sql;
        std::vector<unsigned> paramTypes;
        quint64 used = 0;
    };
    // The statement prepared for this text ($1... parameters), prepared on first use.
    // The least recently used one is dropped when too many are kept.
    const Prepared &prepare(const QByteArray &sql);
    PgResult execPrepared(const Prepared &p, const std::vector<std::optional<QByteArray>> &params);

    // In a transaction block (possibly failed), in a failed one, or idle.
    bool inTransaction() const;
    bool transactionFailed() const;

    // Throws the error of a failed result (or of the connection when there is none).
    [[noreturn]] void fail(const pg_result *result, const QByteArray &sql = {}) const;

    static constexpr int kKeptStatements = 200;

private:
    PgResult check(pg_result *result, const QByteArray &sql) const;
    void dropOldest();

    pg_conn *m_conn = nullptr;
    QHash<QByteArray, Prepared> m_prepared;
    quint64 m_clock = 0;
    int m_nextName = 1;
};

// ? and ?N parameters (the server's SQL is written with them for both back ends)
// as PostgreSQL's $N, outside quoted texts and names.
QByteArray dollarParameters(const QByteArray &sql);

// A libpq connection URI without its password, for messages and logs.
QString uriWithoutPassword(const QString &uri);

} // namespace jxc::store
