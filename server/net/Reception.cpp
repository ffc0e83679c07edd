/*
 * Accepts TCP connections on one event-loop thread and carries each as a Peer, keyed by a running
 * id, from sniffing its first byte through TLS and login to serving requests. readFrames cuts
 * frames from the socket: a guest's login goes to the server's login desk, and a logged-in peer's
 * requests go to its ConnectionWorker. Answers from those threads come back through the shared
 * Mailbox as queued calls, which look the peer up by id again because it may have closed
 * meanwhile. A timer closes peers that miss their deadlines and drops finished workers.
 */
#include "server/net/Reception.h"

#include "server/net/ConnectionWorker.h"
#include "server/net/Dispatch.h"
#include "server/net/LoginDesk.h"
#include "server/net/Server.h"
#include "server/net/Wire.h"

#include <QCborMap>
#include <QLoggingCategory>
#include <QSslSocket>

Q_LOGGING_CATEGORY(lcTcp, "jxc.server")

namespace jxc::net {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kRequestRestTimeout = std::chrono::seconds(60); // the rest of a begun request
constexpr auto kSweepEvery = std::chrono::milliseconds(200);
constexpr qint64 kServingReadBuffer = 1LL << 20;
constexpr qint64 kReadChunk = 256LL << 10;
constexpr qint64 kWriteBacklog = 8LL << 20; // replies not yet taken; requests wait meanwhile
constexpr char kTlsHandshake = 0x16;        // first byte of a TLS ClientHello

// An IPv4 address that arrives as an IPv4-mapped IPv6 address is written in dotted form, so
// per-address counts and the throttle see one key for either spelling.
QString plainAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

QByteArray errorReply(const ServiceError &e)
{
    return QCborValue(QCborMap{{QLatin1String("error"), wire::fromError(e)}}).toCbor();
}

QByteArray resultReply(const QCborValue &result)
{
    return QCborValue(QCborMap{{QLatin1String("result"), result}}).toCbor();
}

} // namespace

struct Reception::Peer {
    enum State {
        Sniffing,    // nothing read yet: TLS or (loopback only) plain
        Handshaking, // TLS handshake under way
        Guest,       // may send a login (or be told to log in first)
        Checking,    // a login attempt waits at the login desk
        Starting,    // logged in; the worker opens the session
        Serving,     // reads requests
        Busy,        // a request runs on the worker
    };
    quint64 id = 0;
    QSslSocket *socket = nullptr;
    QString address, name;
    State state = Sniffing;
    wire::FrameBuffer buffer;
    Clock::time_point loginBy;
    Clock::time_point frameBy = Clock::time_point::max();
    std::unique_ptr<ConnectionWorker> worker;
};

void Reception::Mailbox::post(std::function<void(Reception &)> job)
{
    std::lock_guard lock(mutex);
    // target is checked under the same mutex that shutdown uses to clear it, so every post after
    // shutdown is dropped; the job itself runs later on the reception's thread.
    if (target)
        QMetaObject::invokeMethod(target, [t = target, job = std::move(job)] { job(*t); }, Qt::QueuedConnection);
}

Reception::Reception(Server &core, QSslConfiguration tls)
    : m_core(core), m_tls(std::move(tls)), m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->target = this;
    m_listener.onConnection = [this](qintptr d) { accept(d); };
    connect(&m_sweep, &QTimer::timeout, this, [this] { sweep(); });
    m_sweep.start(kSweepEvery);
}

Reception::~Reception()
{
    shutdown();
    m_retired.clear(); // joins the threads of the connections
}

bool Reception::listen(const QHostAddress &address, quint16 port)
{
    // Connections beyond the cap are accepted and closed at once, so that none waits unanswered.
    m_listener.setMaxPendingConnections(64);
    return m_listener.listen(address, port);
}

void Reception::shutdown()
{
    {
        std::lock_guard lock(m_mailbox->mutex);
        // A second call returns at once, so the destructor may call this after an explicit
        // shutdown.
        if (m_shuttingDown)
            return;
        m_shuttingDown = true;
        m_mailbox->target = nullptr;
    }
    m_listener.close();
    m_sweep.stop();
    for (auto &[id, peer] : m_peers) // every running call ends first ...
        if (peer->worker)
            peer->worker->cancel();
    while (!m_peers.empty()) // ... then every connection
        close(*m_peers.begin()->second, QStringLiteral("server stopping"));
}

Reception::Peer *Reception::find(quint64 id)
{
    const auto it = m_peers.find(id);
    return it == m_peers.end() ? nullptr : it->second.get();
}

void Reception::accept(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        qCWarning(lcTcp).noquote() << "cannot take connection:" << socket->errorString();
        delete socket;
        return;
    }
    const ServerSettings &settings = m_core.settings();
    const QString address = plainAddress(socket->peerAddress());
    const QString name = address + u':' + QString::number(socket->peerPort());
    // The per-address cap is a quarter of the overall cap and at least one: with maxConnections
    // 100 one address may hold 25 connections, with 6 it may hold 1.
    const int perAddressCap = std::max(1, settings.maxConnections / 4);
    if (m_shuttingDown || int(m_peers.size()) >= settings.maxConnections
        || m_perAddress.value(address) >= perAddressCap) {
        qCWarning(lcTcp).noquote() << name << "refused: too many connections"
                                   << (m_perAddress.value(address) >= perAddressCap ? "from this address" : "");
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto peer = std::make_unique<Peer>();
    peer->id = m_nextId++;
    peer->socket = socket;
    peer->address = address;
    peer->name = name;
    peer->loginBy = Clock::now() + std::chrono::seconds(settings.loginTimeoutSeconds);
    // Before login the socket buffers little more than one login frame, so a guest cannot make the
    // server hold much unread data; loginChecked raises the limit after a successful login.
    socket->setReadBufferSize(wire::kMaxLoginBytes + 4);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const quint64 id = peer->id;
    // Each handler captures the id rather than the Peer and finds the peer again, since it may
    // have been closed and erased by the time the signal arrives.
    connect(socket, &QIODevice::readyRead, this, [this, id] {
        if (Peer *p = find(id))
            pump(*p);
    });
    // Draining writes resume reading only for a Serving peer, which readFrames left waiting when
    // the reply backlog grew past its limit.
    connect(socket, &QIODevice::bytesWritten, this, [this, id] {
        if (Peer *p = find(id); p && p->state == Peer::Serving)
            pump(*p);
    });
    connect(socket, &QSslSocket::encrypted, this, [this, id] {
        if (Peer *p = find(id)) {
            p->state = Peer::Guest;
            pump(*p);
        }
    });
    connect(socket, &QAbstractSocket::disconnected, this, [this, id] {
        if (Peer *p = find(id))
            close(*p, QStringLiteral("disconnected"));
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, id] {
        if (Peer *p = find(id))
            close(*p, p->socket->errorString());
    });
    ++m_perAddress[address];
    Peer &p = *peer;
    m_peers.emplace(id, std::move(peer));
    qCInfo(lcTcp).noquote() << name << "connected";
    pump(p);
}

void Reception::pump(Peer &peer)
{
    const quint64 id = peer.id;
    if (peer.state == Peer::Sniffing)
        sniff(peer); // may close it
    // sniff may have closed and erased the peer, so it is looked up again by id before any frames
    // are read.
    Peer *p = find(id);
    if (p && (p->state == Peer::Guest || p->state == Peer::Serving))
        readFrames(*p);
}

// A TLS handshake begins with 0x16; a plain frame before the login with 0x00 (its
// length is below 64 KB). Plain text is taken from this computer only.
void Reception::sniff(Peer &peer)
{
    char first = 0;
    // Peeking leaves the byte in the socket for the TLS layer or the frame buffer; with nothing
    // readable yet, the peer stays Sniffing until the next readyRead.
    if (peer.socket->peek(&first, 1) != 1)
        return;
    if (first == kTlsHandshake) {
        if (m_tls.isNull()) {
            close(peer, QStringLiteral("asked for TLS, which this server cannot speak"));
            return;
        }
        peer.state = Peer::Handshaking;
        peer.socket->setSslConfiguration(m_tls);
        peer.socket->startServerEncryption();
        return;
    }
    if (!QHostAddress(peer.address).isLoopback()) {
        close(peer, QStringLiteral("refused: unencrypted connections are taken from this computer only"));
        return;
    }
    peer.state = Peer::Guest;
}

void Reception::readFrames(Peer &peer)
{
    const quint64 id = peer.id;
    for (;;) {
        Peer *p = find(id); // a frame handled below may have closed the connection
        if (!p || (p->state != Peer::Guest && p->state != Peer::Serving))
            return;
        const bool guest = p->state == Peer::Guest;
        if (!guest && p->socket->bytesToWrite() > kWriteBacklog)
            return; // on until the client has taken its replies (bytesWritten)
        QByteArray body;
        // A guest's frames are limited to the login size and a serving peer's to the request size;
        // a frame beyond its limit closes the connection.
        switch (p->buffer.next(guest ? wire::kMaxLoginBytes : wire::kMaxRequestBytes, &body)) {
        case wire::FrameBuffer::Complete:
            p->frameBy = Clock::time_point::max();
            if (guest) {
                handleGuest(*p, body);
            } else {
                // Busy stops further reading, so only one request at a time runs on the worker;
                // replied sets Serving again once the answer has been sent.
                p->state = Peer::Busy;
                p->worker->post(std::move(body));
            }
            // Looks for the next complete frame already buffered. A guest that handleGuest moved
            // to Checking, or a peer that was closed, leaves at the top of the loop.
            continue;
        case wire::FrameBuffer::Malformed:
            close(*p, QStringLiteral("sent a malformed message; closing"));
            return;
        case wire::FrameBuffer::TooLarge:
            close(*p, QStringLiteral("sent an oversized message; closing"));
            return;
        case wire::FrameBuffer::Incomplete:
            break;
        }
        const QByteArray more = p->socket->read(kReadChunk);
        if (more.isEmpty()) {
            // The deadline is set only when a partial frame first stalls and is cleared only by a
            // complete frame. From that point the client has sixty seconds to finish the request,
            // however its later bytes trickle in. sweep checks this deadline only for Serving
            // peers.
            if (p->buffer.partial() && p->frameBy == Clock::time_point::max())
                p->frameBy = Clock::now() + kRequestRestTimeout;
            return;
        }
        p->buffer.append(more);
    }
}

void Reception::handleGuest(Peer &peer, const QByteArray &body)
{
    QCborValue message;
    if (!wire::decodeBody(body, &message) || !wire::isRequest(message)) {
        close(peer, QStringLiteral("sent a malformed message; closing"));
        return;
    }
    const QCborMap m = message.toMap();
    // Any other request from a guest gets a not-logged-in error, and the peer stays Guest.
    if (m.value(QLatin1String("op")).toString() != wire::op::login) {
        send(peer, errorReply(ServiceError(QStringLiteral("尚未登录，请先登录系统"), ServiceError::NotLoggedIn)));
        return;
    }
    // Checking keeps readFrames from taking further frames until the desk's answer comes back.
    peer.state = Peer::Checking;
    LoginRequest request{m.value(QLatin1String("code")).toString(), m.value(QLatin1String("password")).toString(),
                         m.value(QLatin1String("computer")).toString(), peer.address};
    const quint64 id = peer.id;
    // The desk calls back on its own thread, so the outcome is posted through the mailbox, which
    // the lambda holds by shared pointer. If the reception has shut down or the peer has closed,
    // the answer is simply dropped.
    m_core.loginDesk().submit(std::move(request), [mailbox = m_mailbox, id](const LoginOutcome &outcome) {
        mailbox->post([id, outcome](Reception &r) { r.loginChecked(id, outcome); });
    });
}

void Reception::loginChecked(quint64 id, const LoginOutcome &outcome)
{
    Peer *peer = find(id);
    if (!peer)
        return;
    if (outcome.error.isEmpty() && outcome.result.status == LoginResult::Ok) {
        // The peer reads nothing while Starting; the worker's first answer arrives through
        // replied, which sends it and sets Serving.
        peer->state = Peer::Starting;
        peer->socket->setReadBufferSize(kServingReadBuffer);
        peer->worker = std::make_unique<ConnectionWorker>(
            m_core, peer->address, outcome, [mailbox = m_mailbox, id](const QByteArray &body) {
                mailbox->post([id, body](Reception &r) { r.replied(id, body); });
            });
        return;
    }
    // A refused login or a failed check is answered here and the peer goes back to Guest, so it
    // may try again until its login deadline; pump then takes any frames already waiting.
    send(*peer, outcome.error.isEmpty() ? resultReply(wire::fromLoginResult(outcome.result))
                                        : errorReply(ServiceError(outcome.error)));
    peer->state = Peer::Guest;
    pump(*peer);
}

void Reception::replied(quint64 id, const QByteArray &body)
{
    Peer *peer = find(id);
    if (!peer)
        return;
    // An empty body is the worker's request to close the connection.
    if (body.isEmpty()) {
        close(*peer, QStringLiteral("closed by the server"));
        return;
    }
    send(*peer, body);
    peer->state = Peer::Serving;
    pump(*peer);
}

void Reception::send(Peer &peer, const QByteArray &body)
{
    peer.socket->write(wire::frame(body));
}

void Reception::close(Peer &peer, const QString &reason)
{
    qCInfo(lcTcp).noquote() << peer.name << reason;
    // The worker is cancelled but not destroyed here; it waits in m_retired until sweep sees that
    // it has finished.
    if (peer.worker) {
        peer.worker->cancel();
        m_retired.push_back(std::move(peer.worker));
    }
    // Signals are cut before abort, so the disconnected or error signals that abort may raise
    // cannot call close again for this peer.
    QObject::disconnect(peer.socket, nullptr, this, nullptr);
    peer.socket->abort();
    peer.socket->deleteLater();
    if (--m_perAddress[peer.address] <= 0)
        m_perAddress.remove(peer.address);
    m_peers.erase(peer.id);
}

void Reception::sweep()
{
    const auto now = Clock::now();
    // Expired ids are gathered first, because close erases entries from m_peers, which the loop is
    // walking.
    std::vector<std::pair<quint64, QString>> expired;
    for (const auto &[id, peer] : m_peers) {
        const bool beforeLogin =
            peer->state == Peer::Sniffing || peer->state == Peer::Handshaking || peer->state == Peer::Guest;
        // Checking and Starting peers are exempt from the login deadline, and Busy peers from the
        // frame deadline.
        if (beforeLogin && now > peer->loginBy)
            expired.emplace_back(id, QStringLiteral("did not log in in time; closing"));
        else if (peer->state == Peer::Serving && now > peer->frameBy)
            expired.emplace_back(id, QStringLiteral("left a request unfinished; closing"));
    }
    for (const auto &[id, reason] : expired)
        if (Peer *p = find(id))
            close(*p, reason);
    std::erase_if(m_retired, [](const std::unique_ptr<ConnectionWorker> &w) { return w->finished(); });
}

} // namespace jxc::net
