#pragma once
// The reception of jxc-server's TCP connections (see TcpServer): lives on one thread
// with an event loop and owns every socket. Not for use outside TcpServer.

#include "server/net/Frames.h"

#include <QHash>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class QSslSocket;

namespace jxc::net {

class ConnectionWorker;
class Server;
struct LoginOutcome;

class Reception : public QObject {
public:
    // tls: the server's identity; null configuration when the server speaks no TLS.
    Reception(Server &core, QSslConfiguration tls);
    ~Reception() override;

    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const { return m_listener.serverPort(); }
    QString errorString() const { return m_listener.errorString(); }

    // Closes the listener and every connection, cancelling what runs.
    void shutdown();

private:
    struct Peer;
    class Listener : public QTcpServer {
    public:
        std::function<void(qintptr)> onConnection;

    protected:
        void incomingConnection(qintptr descriptor) override { onConnection(descriptor); }
    };
    // Lets other threads (workers, the login desk) post to the reception while it exists.
    struct Mailbox {
        std::mutex mutex;
        Reception *target = nullptr;
        void post(std::function<void(Reception &)> job);
    };

    void accept(qintptr descriptor);
    void pump(Peer &peer);
    void sniff(Peer &peer);
    void readFrames(Peer &peer);
    void handleGuest(Peer &peer, const QByteArray &body);
    void loginChecked(quint64 id, const LoginOutcome &outcome);
    void replied(quint64 id, const QByteArray &body);
    void send(Peer &peer, const QByteArray &body);
    void close(Peer &peer, const QString &reason);
    void sweep();
    Peer *find(quint64 id);

    Server &m_core;
    QSslConfiguration m_tls;
    Listener m_listener;
    QTimer m_sweep;
    std::shared_ptr<Mailbox> m_mailbox;
    std::map<quint64, std::unique_ptr<Peer>> m_peers;
    QHash<QString, int> m_perAddress;
    std::vector<std::unique_ptr<ConnectionWorker>> m_retired; // joined once finished
    quint64 m_nextId = 1;
    bool m_shuttingDown = false;
};

} // namespace jxc::net
