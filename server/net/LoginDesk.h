#pragma once
// Where every login attempt of a server is checked: in a queue, at most a few
// Argon2id checks at a time (each takes tens of megabytes), one attempt per user
// code at a time, and each attempt no sooner than the throttle allows. Workstations
// on TCP hand their attempts in and get the answer later; an in-process session waits.

#include "server/api/Service.h"
#include "server/net/Credentials.h"
#include "server/net/LoginThrottle.h"

#include <QSet>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace jxc::store { class Database; }

namespace jxc::net {

struct LoginRequest {
    QString code, password, computerName;
    QString address; // the peer's address, for the throttle and the log
};

struct LoginOutcome {
    LoginResult result;
    bool administrator = false; // the user is the SYS row the server ensured
    QString error;              // the check itself failed (database, stopping)
};

class LoginDesk {
public:
    using OpenDatabase = std::function<std::unique_ptr<store::Database>()>;

    LoginDesk(OpenDatabase openDatabase, QString initialAdminPassword, credentials::HashCost hashCost,
              int freeCodeFailures, int freeAddressFailures, int concurrentChecks = 2);
    ~LoginDesk();

    // Checks on db (the caller's connection, idle until this returns) when its turn comes.
    LoginOutcome check(const LoginRequest &request, store::Database &db);
    // Checks on a connection of the desk's own; done runs on a desk thread.
    void submit(LoginRequest request, std::function<void(const LoginOutcome &)> done);

    // Answers every waiting attempt with an error and lets the running ones finish.
    void stop();

    LoginThrottle &throttle() { return m_throttle; }

private:
    struct Job {
        LoginRequest request;
        store::Database *db = nullptr; // null: the worker's own connection
        std::function<void(const LoginOutcome &)> done;
    };
    void work();
    LoginOutcome run(const Job &job, std::unique_ptr<store::Database> &own);
    bool takeReady(Job *job, LoginThrottle::Clock::time_point *wakeAt);

    OpenDatabase m_openDatabase;
    QString m_initialAdminPassword;
    credentials::HashCost m_hashCost;
    LoginThrottle m_throttle;
    int m_workers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    QSet<QString> m_busyCodes;
    std::vector<std::thread> m_threads; // started with the first attempt
    bool m_stopping = false;
};

} // namespace jxc::net
