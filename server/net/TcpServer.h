#pragma once
// Serves the server core over TCP: one thread accepts, one thread per connection
// reads a request, runs it on that connection's session and writes the answer.

#include <QHostAddress>
#include <QString>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace jxc::net {

class Server;

class TcpServer {
public:
    explicit TcpServer(Server &core);
    ~TcpServer();

    // Starts accepting; false (see errorString) when the address cannot be listened on.
    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }

    // Stops accepting, lets running calls finish, then ends every connection.
    void stop();

private:
    struct Connection {
        std::thread thread;
        std::atomic_bool done = false;
    };
    void accept(qintptr descriptor);
    void reapFinished();

    Server &m_core;
    std::atomic_bool m_stopping = false;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::list<Connection> m_connections;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace jxc::net
