#include "server/net/CallLimit.h"

#include "server/api/Service.h"
#include "server/store/PgConnection.h"
#include "server/store/PgDatabase.h"
#include "server/store/SqliteDatabase.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <thread>

namespace jxc::net {

namespace {

// SQLite asks after this many virtual machine steps whether to go on (about every 10 µs).
constexpr int kProgressSteps = 1000;
constexpr auto kBusyPoll = std::chrono::milliseconds(10);

int progress(void *self)
{
    return static_cast<CallLimit *>(self)->mayContinue() ? 0 : 1;
}

// Waits for another connection's write lock as long as the store allows, but no longer
// than the call may run.
int busy(void *self, int attempts)
{
    const auto waited = kBusyPoll * attempts;
    if (waited >= std::chrono::milliseconds(store::SqliteDatabase::kBusyTimeoutMs)
        || !static_cast<CallLimit *>(self)->mayContinue())
        return 0;
    std::this_thread::sleep_for(kBusyPoll);
    return 1;
}

} // namespace

CallLimit::CallLimit(store::Database &db, std::chrono::milliseconds limit)
    : m_db(db), m_postgres(db.backend() == store::Backend::Postgres), m_limit(limit)
{
    if (m_postgres) {
        m_pgCancel = PQgetCancel(static_cast<store::PgDatabase &>(db).connection().handle());
        limitPostgresStatements();
        return;
    }
    sqlite3_progress_handler(store::sqliteHandle(m_db), kProgressSteps, progress, this);
    sqlite3_busy_handler(store::sqliteHandle(m_db), busy, this);
}

CallLimit::~CallLimit()
{
    if (m_postgres) {
        PQfreeCancel(static_cast<PGcancel *>(m_pgCancel));
        return;
    }
    sqlite3_progress_handler(store::sqliteHandle(m_db), 0, nullptr, nullptr);
    sqlite3_busy_timeout(store::sqliteHandle(m_db), store::SqliteDatabase::kBusyTimeoutMs);
}

void CallLimit::cancel()
{
    m_cancelled.store(true);
    if (m_postgres && m_pgCancel) {
        char error[256];
        PQcancel(static_cast<PGcancel *>(m_pgCancel), error, sizeof error); // libpq: safe from any thread
    }
}

void CallLimit::setLimit(std::chrono::milliseconds limit)
{
    m_limit = limit;
    if (m_postgres)
        limitPostgresStatements();
}

// Each statement at most the call's limit (0: none); waiting for another session's
// locks counts too.
void CallLimit::limitPostgresStatements()
{
    store::StatementPtr st = m_db.statement(QStringLiteral("SELECT set_config('statement_timeout', ?, false)"));
    st->bind(1, QString::number(std::max<qint64>(0, m_limit.count())));
    st->run();
}

bool CallLimit::mayContinue() const
{
    if (m_cancelled.load()) {
        m_stopped.store(true);
        return false;
    }
    const Clock::rep deadline = m_deadline.load();
    if (deadline != 0 && Clock::now().time_since_epoch().count() > deadline) {
        m_stopped.store(true);
        return false;
    }
    return true;
}

CallLimit::Scope::Scope(CallLimit &l) : limit(l)
{
    if (limit.m_postgres && limit.m_cancelled.load()) {
        limit.m_stopped = true;
        limit.rethrowStopped();
    }
    limit.m_stopped = false;
    const auto deadline = limit.m_limit.count() > 0 ? Clock::now() + limit.m_limit : Clock::time_point::max();
    limit.m_deadline = deadline.time_since_epoch().count();
}

CallLimit::Scope::~Scope()
{
    limit.m_deadline = 0;
}

void CallLimit::rethrowStopped() const
{
    if (m_postgres)
        mayContinue(); // the server ended the statement: was it the limit or a cancel?
    if (!m_stopped.load())
        return;
    if (m_cancelled.load())
        throw ServiceError(QStringLiteral("操作已被取消：连接已断开或服务器正在停止"), ServiceError::Refused);
    throw ServiceError(QStringLiteral("操作超过 %1 秒仍未完成，已被取消")
                           .arg(std::chrono::duration_cast<std::chrono::seconds>(m_limit).count()),
                       ServiceError::Refused);
}

} // namespace jxc::net
