#pragma once
// The application server's core: the database file, the settings, the login desk,
// and the sessions opened on it. Each session has its own connection and engine, so
// reads run in parallel and writes are serialised by the store.

#include "server/jet/Engine.h"
#include "server/net/LoginDesk.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace jxc::store { class Database; }

namespace jxc::net {

class Session;

struct ServerSettings {
    QString databasePath{};
    QString initialAdminPassword{}; // of SYS when the server has to create it; empty by default
    // Test programs only: no program takes it from its command line or a file.
    credentials::HashCost passwordHashCost = credentials::HashCost::Standard;
    int freeLoginFailures = 5;     // failed logins of one user code before attempts slow down
    int freeAddressFailures = 20;  // failed logins from one address before attempts slow down
    int statementTimeoutSeconds = 60; // a call running longer is cancelled and rolled back; 0: no limit
    // TCP only.
    int maxConnections = 200;      // one address may hold a quarter of them
    int loginTimeoutSeconds = 10;  // a connection not logged in by then is closed
    QString certificatePath{}, keyPath{}; // TLS; made in the database's folder when empty
};

class Server {
public:
    // Opens (creating when new) the database and makes sure that SYS exists.
    // Throws ServiceError when the file cannot be used.
    explicit Server(ServerSettings settings);
    ~Server();

    const ServerSettings &settings() const { return m_settings; }
    LoginDesk &loginDesk() { return *m_desk; }

    // A new session for a client at the given address (text for the log and the throttle).
    std::unique_ptr<Session> openSession(const QString &peer);

    // A connection to the database with the postings and the account rules installed.
    std::unique_ptr<store::Database> openDatabase() const;

    // What no session's SQL may read or write.
    static jet::EngineOptions engineOptions();

    // How many restores this server has done; a session opened before the last one has ended.
    int restores() const { return m_restores.load(); }
    // Puts the contents of a checked backup file in place of the live database through
    // the connection THROUGH: new calls wait, running ones finish first, and every session
    // opened so far is ended. Throws ServiceError, and changes nothing, when the copy fails.
    void restoreDatabase(store::Database &through, const QString &checkedFile);

    // Held by every call of a session for its whole length (a call made inside another on
    // the same thread passes freely); throws the restore's message when the session
    // opened at GENERATION has been ended by a restore.
    class CallPass {
    public:
        CallPass(Server &server, int generation);
        ~CallPass();
        CallPass(const CallPass &) = delete;
        CallPass &operator=(const CallPass &) = delete;

    private:
        std::shared_lock<std::shared_mutex> m_lock;
    };

private:
    ServerSettings m_settings;
    std::unique_ptr<LoginDesk> m_desk;
    std::mutex m_turnstile;     // a restore holds it, so that new calls queue behind it
    std::shared_mutex m_gate;   // calls share it; a restore takes it alone
    std::atomic_int m_restores = 0;
};

} // namespace jxc::net
