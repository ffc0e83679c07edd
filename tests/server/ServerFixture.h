#pragma once
// A fresh database served through one transport: "local" (in-process) or "tcp"
// (a server on 127.0.0.1 with an ephemeral port, running on its own threads).

#include "server/api/Service.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace jxc::net { class Server; class TcpServer; struct ServerSettings; }
namespace jxc::store { class Database; }

// Passwords are hashed at the least cost unless a test's settings ask for the standard one.
class ServerFixture {
public:
    explicit ServerFixture(const QString &transport, const QString &initialAdminPassword = {});
    // The same with settings of its own (time limits, connection caps ...).
    ServerFixture(const QString &transport, const std::function<void(jxc::net::ServerSettings &)> &configure);
    ~ServerFixture();

    // A new client, not logged in.
    std::unique_ptr<jxc::Service> connect();
    // A new client logged in as SYS (whose password is the initial one).
    std::unique_ptr<jxc::Service> connectAsAdministrator();
    // A direct connection to the database, for setting up rows and checking what was stored.
    jxc::store::Database &db();
    void exec(const QString &sql);
    QVariant value(const QString &sql);
    quint16 port() const;
    // The database's file, or its PostgreSQL URI on the runs on PostgreSQL.
    QString databasePath() const;
    jxc::net::Server &core() { return *m_core; }
    jxc::net::TcpServer *tcp() { return m_tcp.get(); }
    // A client that logs in as the given user (password empty) and fails the test otherwise.
    std::unique_ptr<jxc::Service> connectAs(const QString &code, const QString &password = {});

private:
    void start(jxc::net::ServerSettings settings);
    QString m_transport, m_initialPassword;
    QTemporaryDir m_dir;
    mutable QString m_location;
    std::unique_ptr<jxc::net::Server> m_core;
    std::unique_ptr<jxc::net::TcpServer> m_tcp;
    std::unique_ptr<jxc::store::Database> m_db;
};

// Reads every row of an open, fetching the remaining packets.
QList<jxc::Row> allRows(jxc::Service &service, jxc::OpenResult opened);
QList<jxc::Row> openAll(jxc::Service &service, const QString &provider, const QString &commandText = {},
                        jxc::ServerObject object = jxc::ServerObject::Datas);
int columnIndex(const jxc::OpenResult &opened, const QString &name);

// Adds the column "transport" and one row per transport to the current _data table.
void addTransportRows();
