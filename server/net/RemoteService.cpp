/*
 * Speaks the client side of the server protocol over one socket. Each method builds a request map
 * from an op and its arguments. call writes it as one frame and reads one reply frame, then either
 * throws the error the reply carries or returns its result for the wire helpers to convert. The
 * constructor opens the connection: unencrypted only where the options allow, otherwise over TLS
 * with the certificate fingerprint checked by the trust record before any request is sent. login
 * opens a fresh connection when the current one is gone or too old to log in on.
 */
#include "server/net/RemoteService.h"

#include "server/net/Dispatch.h"
#include "server/net/Frames.h"
#include "server/net/ServerCertificate.h"
#include "server/net/ServerTrust.h"
#include "server/net/Wire.h"

#include <QCborArray>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

namespace jxc {

using namespace wire;

namespace {

// The server closes a connection that has not logged in after a few seconds; a login
// dialog left open longer logs in on a fresh connection.
constexpr qint64 kFreshForLoginMs = 5'000;

// Only the name localhost or a literal loopback address counts; any other host name gives a null
// QHostAddress and is treated as remote, so Auto encrypts it.
bool isLoopback(const QString &host)
{
    const QHostAddress address(host);
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || (!address.isNull() && address.isLoopback());
}

} // namespace

RemoteService::RemoteService(const QString &host, quint16 port, ConnectOptions options)
    : m_host(host), m_port(port), m_options(std::move(options)), m_address(host + u':' + QString::number(port))
{
    connectToServer();
}

RemoteService::~RemoteService()
{
    if (m_socket)
        m_socket->disconnectFromHost();
}

void RemoteService::connectToServer()
{
    // In Auto mode plain TCP is used only for loopback, which matches the reception, since it
    // takes unencrypted connections from its own computer only.
    m_encrypted = m_options.encryption == ConnectOptions::Always
        || (m_options.encryption == ConnectOptions::Auto && !isLoopback(m_host));
    const auto failed = [this](const QString &reason) {
        return ServiceError(QStringLiteral("无法连接服务器 %1: %2").arg(m_address, reason), ServiceError::Connection);
    };
    if (!m_encrypted) {
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(m_host, m_port);
        if (!m_socket->waitForConnected(m_options.connectTimeoutMs))
            throw failed(m_socket->errorString());
    } else {
        if (!QSslSocket::supportsSsl())
            throw failed(QStringLiteral("本机缺少加密连接所需的 OpenSSL 库 (libssl3)"));
        auto socket = std::make_unique<QSslSocket>();
        QSslConfiguration tls = socket->sslConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        // QueryPeer asks for the certificate without failing the handshake over chain
        // verification; the trust record decides instead.
        tls.setPeerVerifyMode(QSslSocket::QueryPeer); // the fingerprint is checked below
        socket->setSslConfiguration(tls);
        socket->connectToHostEncrypted(m_host, m_port);
        if (!socket->waitForEncrypted(m_options.connectTimeoutMs))
            throw failed(socket->errorString());
        // Nothing is sent (the password least of all) before the certificate is trusted.
        const QString seen = net::fingerprint(socket->peerCertificate());
        if (!m_options.trust) {
            socket->abort();
            throw failed(QStringLiteral("没有可用于核对服务器证书的信任记录"));
        }
        // accept refuses by throwing; the socket is aborted first so the connection drops at once,
        // and the caller receives the error unchanged.
        try {
            m_options.trust->accept(m_address, seen);
        } catch (...) {
            socket->abort();
            throw;
        }
        // On the TLS path m_socket is replaced only after the trust check has passed, so a refused
        // reconnect throws with the previous socket still in place.
        m_socket = std::move(socket);
    }
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_connectedFor.start();
    // A new connection has no login yet.
    m_loggedIn = false;
}

QCborValue RemoteService::call(const QCborMap &request)
{
    const auto lost = [this] {
        return ServiceError(QStringLiteral("与服务器 %1 的连接已断开: %2").arg(m_address, m_socket->errorString()),
                            ServiceError::Connection);
    };
    // A socket that is no longer connected, or a failed write, counts as a lost connection.
    if (m_socket->state() != QAbstractSocket::ConnectedState || !writeFrame(*m_socket, request))
        throw lost();
    QCborValue reply;
    switch (readFrame(*m_socket, kMaxReplyBytes, &reply)) {
    case ReadStatus::Ok: break;
    case ReadStatus::Malformed:
    case ReadStatus::TooLarge:
        // After an unreadable or oversized reply the position in the stream is unknown, so the
        // connection is dropped rather than reused.
        m_socket->abort();
        throw ServiceError(QStringLiteral("服务器的应答无法识别"), ServiceError::Connection);
    default: throw lost();
    }
    const QCborMap m = reply.toMap();
    if (m.contains(QLatin1String("error")))
        throw toError(m.value(QLatin1String("error")));
    return m.value(QLatin1String("result"));
}

LoginResult RemoteService::login(const QString &code, const QString &password, const QString &computerName)
{
    const QCborMap request =
        wire::request(op::login, {{"code", code}, {"password", password}, {"computer", computerName}});
    // This happens only before the first successful login: an unconnected socket, or one connected
    // longer than kFreshForLoginMs, is replaced before the attempt is sent.
    if (!m_loggedIn && (m_socket->state() != QAbstractSocket::ConnectedState
                        || m_connectedFor.elapsed() > kFreshForLoginMs))
        connectToServer();
    QCborValue reply;
    try {
        reply = call(request);
    } catch (const ServiceError &e) {
        // The call is retried once on a new connection, and only for a connection error before any
        // login has succeeded. After a login, a lost connection is thrown, because reconnecting
        // would leave the client on a connection that is not logged in.
        if (e.kind() != ServiceError::Connection || m_loggedIn)
            throw;
        connectToServer(); // closed by the server while the user was typing
        reply = call(request);
    }
    const LoginResult result = toLoginResult(reply);
    // Only connectToServer clears the flag; a later refused login leaves it set.
    m_loggedIn = m_loggedIn || result.status == LoginResult::Ok;
    return result;
}

void RemoteService::setPassword(int userId, const QString &password)
{
    call(request(op::setPassword, {{"user", userId}, {"password", password}}));
}

void RemoteService::changePassword(const QString &oldPassword, const QString &newPassword)
{
    // The new password serves as its own confirmation.
    changeOwnPassword(oldPassword, newPassword, newPassword);
}

void RemoteService::changeOwnPassword(const QString &oldPassword, const QString &newPassword,
                                      const QString &confirmation)
{
    call(request(op::changePassword, {{"old", oldPassword}, {"new", newPassword}, {"confirmation", confirmation}}));
}

QCborValue RemoteService::fetchRequest(int cursor, int count)
{
    return call(request(op::fetch, {{"cursor", cursor}, {"count", count}}));
}

OpenResult RemoteService::open(ServerObject object, const QString &provider, const QString &commandText,
                               int packetSize)
{
    return toOpenResult(call(request(op::open, {{"object", int(object)},
                                                {"provider", provider},
                                                {"command", commandText},
                                                {"packet", packetSize}})));
}

Packet RemoteService::fetch(int cursor, int count)
{
    return toPacket(fetchRequest(cursor, count));
}

bool RemoteService::fetchInto(int cursor, int count, RowSink &sink)
{
    return sendPacket(fetchRequest(cursor, count), sink);
}

void RemoteService::closeCursor(int cursor)
{
    call(request(op::closeCursor, {{"cursor", cursor}}));
}

int RemoteService::execute(ServerObject object, const QString &provider, const QString &commandText)
{
    return intOf(call(request(op::execute, {{"object", int(object)}, {"provider", provider}, {"command", commandText}})));
}

int RemoteService::executeAll(ServerObject object, const QString &provider, const QStringList &commands)
{
    return intOf(call(request(op::executeAll, {{"object", int(object)},
                                               {"provider", provider},
                                               {"commands", QCborArray::fromStringList(commands)}})));
}

ApplyResult RemoteService::applyUpdates(ServerObject object, const QList<ChangeLog> &logs, int maxErrors)
{
    return toApplyResult(call(
        request(op::applyUpdates, {{"object", int(object)}, {"logs", fromChangeLogs(logs)}, {"maxErrors", maxErrors}})));
}

void RemoteService::setFilter(ServerObject object, const QString &table, const QString &condition)
{
    call(request(op::setFilter, {{"object", int(object)}, {"table", table}, {"condition", condition}}));
}

QList<CheckDifference> RemoteService::checkPostings(bool repair)
{
    return toDifferences(call(request(op::checkPostings, {{"repair", repair}})));
}

QByteArray RemoteService::backupSnapshot()
{
    return call(request(op::backupSnapshot, {})).toByteArray();
}

QString RemoteService::databaseFile()
{
    return call(request(op::databaseFile, {})).toString();
}

void RemoteService::beginRestore()
{
    call(request(op::beginRestore, {}));
}

void RemoteService::sendRestorePiece(const QByteArray &piece)
{
    call(request(op::restorePiece, {{"piece", piece}}));
}

void RemoteService::finishRestore()
{
    call(request(op::finishRestore, {}));
}

} // namespace jxc
