#include "server/net/TcpServer.h"

#include "server/net/Dispatch.h"
#include "server/net/Frames.h"
#include "server/net/Server.h"
#include "server/net/Session.h"
#include "server/net/Wire.h"

#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <future>

Q_LOGGING_CATEGORY(lcTcp, "jxc.server")

namespace jxc::net {

namespace {

// How long the rest of a request may take once its first byte arrived.
constexpr int kRequestTimeoutMs = 60'000;

class Acceptor : public QTcpServer {
public:
    explicit Acceptor(std::function<void(qintptr)> onConnection) : m_onConnection(std::move(onConnection)) {}

protected:
    void incomingConnection(qintptr descriptor) override { m_onConnection(descriptor); }

private:
    std::function<void(qintptr)> m_onConnection;
};

void serve(Server &core, qintptr descriptor, const std::atomic_bool &stopping)
{
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(descriptor)) {
        qCWarning(lcTcp).noquote() << "cannot take connection:" << socket.errorString();
        return;
    }
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QString address = socket.peerAddress().toString();
    const QString peer = address + u':' + QString::number(socket.peerPort());
    qCInfo(lcTcp).noquote() << peer << "connected";

    std::unique_ptr<Session> session;
    try {
        session = core.openSession(address);
    } catch (const std::exception &e) {
        // Answer the first request with the reason, so that the workstation can show it.
        qCWarning(lcTcp).noquote() << peer << "cannot open a session:" << e.what();
        QCborValue message;
        if (wire::readFrame(socket, wire::kMaxRequestBytes, &message, &stopping, kRequestTimeoutMs)
            == wire::ReadStatus::Ok)
            wire::writeFrame(socket, QCborMap{{QLatin1String("error"),
                                               wire::fromError(ServiceError(QString::fromUtf8(e.what())))}});
        return;
    }
    for (;;) {
        QCborValue message;
        const wire::ReadStatus status =
            wire::readFrame(socket, wire::kMaxRequestBytes, &message, &stopping, kRequestTimeoutMs);
        if (status == wire::ReadStatus::Ok && !wire::isRequest(message)) {
            qCWarning(lcTcp).noquote() << peer << "sent a message that is not a request; closing";
            break;
        }
        if (status == wire::ReadStatus::Malformed || status == wire::ReadStatus::TooLarge) {
            qCWarning(lcTcp).noquote() << peer
                                       << (status == wire::ReadStatus::TooLarge ? "sent an oversized message; closing"
                                                                                : "sent a malformed message; closing");
            break;
        }
        if (status == wire::ReadStatus::Closed && socket.state() == QAbstractSocket::ConnectedState) {
            qCWarning(lcTcp).noquote() << peer << "left a request unfinished; closing";
            break;
        }
        if (status != wire::ReadStatus::Ok)
            break;
        const QCborValue reply = wire::dispatch(*session, message.toMap());
        const QCborValue error = reply.toMap().value(QLatin1String("error"));
        if (!error.isUndefined())
            qCInfo(lcTcp).noquote() << peer << message.toMap().value(QLatin1String("op")).toString()
                                    << "failed:" << error.toMap().value(QLatin1String("message")).toString();
        if (!wire::writeFrame(socket, reply))
            break;
    }
    // The session ends here: its cursors close and nothing it left uncommitted survives.
    session.reset();
    socket.abort();
    qCInfo(lcTcp).noquote() << peer << "disconnected";
}

} // namespace

TcpServer::TcpServer(Server &core) : m_core(core) {}

TcpServer::~TcpServer()
{
    stop();
}

bool TcpServer::listen(const QHostAddress &address, quint16 port)
{
    std::promise<QString> listening; // empty text once listening, else the reason
    auto result = listening.get_future();
    m_acceptor = std::thread([this, address, port, &listening] {
        Acceptor acceptor([this](qintptr d) { accept(d); });
        if (!acceptor.listen(address, port)) {
            listening.set_value(acceptor.errorString().isEmpty() ? QStringLiteral("listen failed")
                                                                 : acceptor.errorString());
            return;
        }
        m_port = acceptor.serverPort();
        listening.set_value(QString());
        while (!m_stopping.load()) {
            acceptor.waitForNewConnection(50);
            reapFinished();
        }
        acceptor.close();
    });
    m_error = result.get();
    if (!m_error.isEmpty()) {
        m_acceptor.join();
        return false;
    }
    qCInfo(lcTcp).noquote() << "listening on" << address.toString() + u':' + QString::number(m_port);
    return true;
}

void TcpServer::accept(qintptr descriptor)
{
    std::lock_guard lock(m_mutex);
    Connection &c = m_connections.emplace_back();
    c.thread = std::thread([this, descriptor, &c] {
        serve(m_core, descriptor, m_stopping);
        c.done = true;
    });
}

void TcpServer::reapFinished()
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if (it->done.load()) {
            it->thread.join();
            it = m_connections.erase(it);
        } else {
            ++it;
        }
    }
}

void TcpServer::stop()
{
    if (m_stopping.exchange(true))
        return;
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::lock_guard lock(m_mutex);
    for (Connection &c : m_connections)
        if (c.thread.joinable())
            c.thread.join();
    m_connections.clear();
}

} // namespace jxc::net
