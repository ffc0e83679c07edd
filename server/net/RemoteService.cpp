#include "server/net/RemoteService.h"

#include "server/net/Dispatch.h"
#include "server/net/Frames.h"
#include "server/net/Wire.h"

#include <QTcpSocket>

namespace jxc {

using namespace wire;

RemoteService::RemoteService(const QString &host, quint16 port, int connectTimeoutMs)
    : m_socket(std::make_unique<QTcpSocket>()), m_address(host + u':' + QString::number(port))
{
    m_socket->connectToHost(host, port);
    if (!m_socket->waitForConnected(connectTimeoutMs))
        throw ServiceError(QStringLiteral("无法连接服务器 %1: %2").arg(m_address, m_socket->errorString()),
                           ServiceError::Connection);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

RemoteService::~RemoteService()
{
    m_socket->disconnectFromHost();
}

QCborValue RemoteService::call(const QCborMap &request)
{
    const auto lost = [this] {
        return ServiceError(QStringLiteral("与服务器 %1 的连接已断开: %2").arg(m_address, m_socket->errorString()),
                            ServiceError::Connection);
    };
    if (m_socket->state() != QAbstractSocket::ConnectedState || !writeFrame(*m_socket, request))
        throw lost();
    QCborValue reply;
    switch (readFrame(*m_socket, kMaxReplyBytes, &reply)) {
    case ReadStatus::Ok: break;
    case ReadStatus::Malformed:
    case ReadStatus::TooLarge:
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
    return toLoginResult(
        call(request(op::login, {{"code", code}, {"password", password}, {"computer", computerName}})));
}

void RemoteService::setPassword(int userId, const QString &password)
{
    call(request(op::setPassword, {{"user", userId}, {"password", password}}));
}

void RemoteService::changePassword(const QString &oldPassword, const QString &newPassword)
{
    call(request(op::changePassword, {{"old", oldPassword}, {"new", newPassword}}));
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
    return int(call(request(op::execute, {{"object", int(object)}, {"provider", provider}, {"command", commandText}}))
                   .toInteger());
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

} // namespace jxc
