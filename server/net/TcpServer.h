#pragma once
// Serves the server core over TCP. One reception thread accepts connections and
// holds them until they log in: it caps their number (per server and per address),
// closes those that do not log in in time, reads only small frames from them, speaks
// TLS with every peer but loopback ones, and hands login attempts to the login desk.
// A connection that has logged in gets its thread and database connection then
// (ConnectionWorker); the reception still reads its requests and writes the replies.

#include <QHostAddress>
#include <QString>
#include <memory>

class QThread;

namespace jxc::net {

class Server;
class Reception;

class TcpServer {
public:
    explicit TcpServer(Server &core);
    ~TcpServer();

    // Starts accepting; false (see errorString) when the address cannot be listened on.
    // Loads the TLS identity first (making it when the server has none).
    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    // "AB:CD:..." of the server's certificate; empty without TLS.
    QString certificateFingerprint() const { return m_fingerprint; }

    // Stops accepting, cancels every running call and ends every connection.
    void stop();

private:
    Server &m_core;
    std::unique_ptr<QThread> m_thread;
    Reception *m_reception = nullptr; // lives on m_thread
    quint16 m_port = 0;
    QString m_error, m_fingerprint;
};

} // namespace jxc::net
