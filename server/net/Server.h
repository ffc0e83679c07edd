#pragma once
// The application server's core: the database file, the settings, the login desk,
// and the sessions opened on it. Each session has its own connection and engine, so
// reads run in parallel and writes are serialised by the store.

#include "server/jet/Engine.h"
#include "server/net/LoginDesk.h"

#include <QString>
#include <memory>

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

private:
    ServerSettings m_settings;
    std::unique_ptr<LoginDesk> m_desk;
};

} // namespace jxc::net
