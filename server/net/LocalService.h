#pragma once
// Service in-process: the server core and one session on the embedded database.

#include "server/net/Server.h"
#include "server/net/Session.h"

#include <memory>

namespace jxc {

namespace detail {
// Built before the session that refers to it.
struct OwnedServer {
    explicit OwnedServer(const net::ServerSettings &settings) : server(std::make_unique<net::Server>(settings)) {}
    std::unique_ptr<net::Server> server;
};
} // namespace detail

class LocalService : private detail::OwnedServer, public net::Session {
public:
    // Opens (creating when new) the database file; throws ServiceError when it cannot.
    explicit LocalService(const QString &databasePath)
        : LocalService(net::ServerSettings{.databasePath = databasePath})
    {
    }
    explicit LocalService(const net::ServerSettings &settings)
        : detail::OwnedServer(settings), net::Session(*server, QStringLiteral("local"))
    {
    }
};

} // namespace jxc
