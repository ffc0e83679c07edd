#pragma once
// Bounds every call a session runs on its database connection: SQLite ends the
// running statement (and its call rolls back) once the call's deadline has passed, or
// as soon as the session is cancelled from another thread (its client has gone, the
// server is stopping). Waiting for another connection's write lock is bounded alike.
// PostgreSQL ends a statement that runs past the limit (statement_timeout) and the
// running statement of a cancelled session (a cancel request to the server).

#include <atomic>
#include <chrono>

namespace jxc::store { class Database; }

namespace jxc::net {

class CallLimit {
public:
    using Clock = std::chrono::steady_clock;

    CallLimit(store::Database &db, std::chrono::milliseconds limit);
    ~CallLimit();
    CallLimit(const CallLimit &) = delete;
    CallLimit &operator=(const CallLimit &) = delete;

    // Any thread; for good: every later statement of the session ends at once too.
    void cancel();
    bool cancelled() const { return m_cancelled.load(); }

    void setLimit(std::chrono::milliseconds limit);
    std::chrono::milliseconds limit() const { return m_limit; }

    // Runs one call under the limit. An interrupted statement's error becomes the
    // reason ("超过 ... 秒" or "已被取消"); its transaction has rolled back on the way out.
    template<typename F>
    auto run(F &&call)
    {
        Scope scope(*this);
        try {
            return call();
        } catch (...) {
            rethrowStopped();
            throw;
        }
    }

    // True while the current call may go on (the progress handler's test).
    bool mayContinue() const;

private:
    struct Scope {
        explicit Scope(CallLimit &l);
        ~Scope();
        CallLimit &limit;
    };
    void rethrowStopped() const; // throws the reason when the call was stopped by the limit

    void limitPostgresStatements();

    store::Database &m_db;
    bool m_postgres;
    void *m_pgCancel = nullptr; // PGcancel of the session's connection (PostgreSQL)
    std::chrono::milliseconds m_limit;
    std::atomic<Clock::rep> m_deadline{0}; // 0: no call running
    std::atomic_bool m_cancelled = false;
    mutable std::atomic_bool m_stopped = false; // the running call was ended by the limit
};

} // namespace jxc::net
