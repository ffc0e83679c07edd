#include "server/net/CallLimit.h"

#include "server/api/Service.h"
#include "server/store/SqliteDatabase.h"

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

CallLimit::CallLimit(store::Database &db, std::chrono::milliseconds limit) : m_db(db), m_limit(limit)
{
    sqlite3_progress_handler(store::sqliteHandle(m_db), kProgressSteps, progress, this);
    sqlite3_busy_handler(store::sqliteHandle(m_db), busy, this);
}

CallLimit::~CallLimit()
{
    sqlite3_progress_handler(store::sqliteHandle(m_db), 0, nullptr, nullptr);
    sqlite3_busy_timeout(store::sqliteHandle(m_db), store::SqliteDatabase::kBusyTimeoutMs);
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
    if (!m_stopped.load())
        return;
    if (m_cancelled.load())
        throw ServiceError(QStringLiteral("操作已被取消：连接已断开或服务器正在停止"), ServiceError::Refused);
    throw ServiceError(QStringLiteral("操作超过 %1 秒仍未完成，已被取消")
                           .arg(std::chrono::duration_cast<std::chrono::seconds>(m_limit).count()),
                       ServiceError::Refused);
}

} // namespace jxc::net
