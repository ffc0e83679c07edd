/*
 * Runs login checks on a small pool of worker threads. submit queues an asynchronous attempt with
 * a callback. check queues an attempt that uses the caller's database and blocks on a promise
 * until it is answered. Workers pick attempts through takeReady, which keeps at most one attempt
 * per code key in progress and holds back any whose throttle delay has not passed. run calls
 * ensureAdministrator and verifyLogin, records the result with the throttle, and logs it. stop
 * answers every queued attempt with a stopping error, and the destructor then joins the workers.
 */
#include "server/net/LoginDesk.h"

#include "server/net/Accounts.h"
#include "server/store/Database.h"

#include <QLoggingCategory>
#include <future>

Q_LOGGING_CATEGORY(lcLogin, "jxc.server")

namespace jxc::net {

LoginDesk::LoginDesk(OpenDatabase openDatabase, QString initialAdminPassword, credentials::HashCost hashCost,
                     int freeCodeFailures, int freeAddressFailures, int concurrentChecks)
    : m_openDatabase(std::move(openDatabase)), m_initialAdminPassword(std::move(initialAdminPassword)),
      m_hashCost(hashCost),
      m_throttle(freeCodeFailures, freeAddressFailures), m_workers(std::max(1, concurrentChecks))
{
}

LoginDesk::~LoginDesk()
{
    stop();
    for (std::thread &t : m_threads)
        t.join();
}

void LoginDesk::stop()
{
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Queued jobs are taken out under the lock, but their callbacks run after it is released,
        // so a callback that calls back into the desk does not deadlock on the non-recursive
        // mutex.
        dropped.swap(m_queue);
    }
    // Wakes idle workers so they see m_stopping and return.
    m_changed.notify_all();
    LoginOutcome stopped;
    stopped.error = QStringLiteral("服务器正在停止");
    for (const Job &job : dropped)
        job.done(stopped);
}

void LoginDesk::submit(LoginRequest request, std::function<void(const LoginOutcome &)> done)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            m_queue.push_back({std::move(request), nullptr, done});
            // Workers start lazily, up to m_workers, on the first attempt queued; after that this
            // loop does nothing.
            while (m_threads.size() < size_t(m_workers))
                m_threads.emplace_back([this] { work(); });
            // Clearing done means the stopping answer below is given only to an attempt that was
            // not queued. That answer runs outside the lock.
            done = nullptr;
        }
    }
    m_changed.notify_all();
    if (done) {
        LoginOutcome stopped;
        stopped.error = QStringLiteral("服务器正在停止");
        done(stopped);
    }
}

LoginOutcome LoginDesk::check(const LoginRequest &request, store::Database &db)
{
    auto answer = std::make_shared<std::promise<LoginOutcome>>();
    auto future = answer->get_future();
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            LoginOutcome stopped;
            stopped.error = QStringLiteral("服务器正在停止");
            return stopped;
        }
        // The job keeps the caller's database by address. This holds because check waits on the
        // future until a worker has answered.
        m_queue.push_back({request, &db, [answer](const LoginOutcome &o) { answer->set_value(o); }});
        while (m_threads.size() < size_t(m_workers))
            m_threads.emplace_back([this] { work(); });
    }
    m_changed.notify_all();
    // The calling thread blocks until a worker runs the job, or until stop answers it with the
    // stopping error.
    return future.get();
}

// The first waiting attempt whose code is not being checked and whose throttle delay
// has passed; else when to look again.
bool LoginDesk::takeReady(Job *job, LoginThrottle::Clock::time_point *wakeAt)
{
    *wakeAt = LoginThrottle::Clock::time_point::max();
    const auto now = LoginThrottle::Clock::now();
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        // Attempts with the same code key wait their turn, so each one sees the throttle state
        // left by the one before.
        const QString key = LoginThrottle::codeKey(it->request.code);
        if (m_busyCodes.contains(key))
            continue; // woken when that attempt ends
        const auto ready = m_throttle.readyAt(it->request.code, it->request.address);
        // The earliest ready time among held-back attempts is kept so the worker sleeps exactly
        // until then.
        if (ready > now) {
            *wakeAt = std::min(*wakeAt, ready);
            continue;
        }
        *job = std::move(*it);
        m_queue.erase(it);
        m_busyCodes.insert(key);
        return true;
    }
    return false;
}

void LoginDesk::work()
{
    std::unique_ptr<store::Database> own; // opened when a TCP attempt first needs it
    std::unique_lock lock(m_mutex);
    for (;;) {
        Job job;
        LoginThrottle::Clock::time_point wakeAt;
        while (!m_stopping && !takeReady(&job, &wakeAt)) {
            // With nothing throttled, the worker waits without a timeout. submit, check, stop or
            // the end of another attempt wakes it.
            if (wakeAt == LoginThrottle::Clock::time_point::max())
                m_changed.wait(lock);
            else
                m_changed.wait_until(lock, wakeAt);
        }
        // A job is held here only when takeReady gave one; without a job, stopping ends the
        // thread.
        if (m_stopping && !job.done)
            return;
        // The lock is released during the slow password check so other workers and submitters can
        // go on. The code key stays busy meanwhile.
        lock.unlock();
        const LoginOutcome outcome = run(job, own);
        lock.lock();
        m_busyCodes.remove(LoginThrottle::codeKey(job.request.code));
        // Wakes workers that skipped attempts for this code key.
        m_changed.notify_all();
        lock.unlock();
        job.done(outcome);
        lock.lock();
    }
}

LoginOutcome LoginDesk::run(const Job &job, std::unique_ptr<store::Database> &own)
{
    const LoginRequest &r = job.request;
    LoginOutcome outcome;
    try {
        // A worker opens its own database on its first attempt that brings none, then keeps it for
        // its later ones.
        if (!job.db && !own)
            own = m_openDatabase();
        store::Database &db = job.db ? *job.db : *own;
        ensureAdministrator(db, m_initialAdminPassword, m_hashCost);
        outcome.result = verifyLogin(db, r.code, r.password, r.computerName, m_hashCost);
        outcome.administrator =
            outcome.result.status == LoginResult::Ok && outcome.result.id == administratorId(db);
    } catch (const std::exception &e) {
        outcome.error = QString::fromUtf8(e.what());
        qCWarning(lcLogin).noquote() << r.address << "login check failed:" << outcome.error;
        return outcome;
    }
    if (outcome.result.status == LoginResult::Ok) {
        // A success clears the throttle's count, and a refusal adds to it, for both the code and
        // the address.
        m_throttle.succeeded(r.code, r.address);
        qCInfo(lcLogin).noquote() << r.address << "logged in as" << outcome.result.code << "from" << r.computerName;
    } else {
        m_throttle.failed(r.code, r.address);
        qCInfo(lcLogin).noquote() << r.address << "login refused for" << r.code
                                  << (outcome.result.status == LoginResult::UnknownUser ? "(unknown user)"
                                                                                        : "(wrong password)");
    }
    return outcome;
}

} // namespace jxc::net
