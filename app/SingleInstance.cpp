/*
 * Keeps one client per user and data folder. keyFor derives a key, and becomePrimary then tries a
 * lock file named after that key in the temp folder. The lock holder listens on a local socket
 * with the same key and emits raiseRequested for each incoming connection. Any later instance
 * instead connects, sends "raise" and gets false back.
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace jxc::app {

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent), m_key(key) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::keyFor(const QString &dataFolder)
{
    // USER is tried first, then USERNAME. Slashes are removed because the key becomes part of a
    // file name.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    user.remove(QLatin1Char('/'));
    // One folder reached by two paths (a link, a trailing slash) is one key. A
    // short digest keeps the socket's path within the system's limit.
    QString path = QFileInfo(dataFolder).canonicalFilePath();
    // canonicalFilePath is empty when the folder does not exist, so the cleaned absolute path is
    // used instead.
    if (path.isEmpty()) path = QDir::cleanPath(QDir(dataFolder).absolutePath());
    // 16 hex characters are the first 8 bytes of the SHA-256 digest.
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("jxc-client-") + user + QLatin1Char('-') + QString::fromLatin1(digest);
}

bool SingleInstance::becomePrimary()
{
    const QString lockPath = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                 .filePath(m_key + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(lockPath);
    m_lock->setStaleLockTime(0); // a crashed instance's lock is taken over (its process is gone)
    // tryLock waits up to 100 ms for the lock.
    if (!m_lock->tryLock(100)) {
        QLocalSocket socket;
        socket.connectToServer(m_key);
        // If the primary does not answer within a second, nothing is sent, but the result is still
        // false.
        if (socket.waitForConnected(1000)) {
            socket.write("raise\n");
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        return false;
    }
    // Removes a socket left behind by an instance that ended without cleaning up, so that listen
    // can reuse the name.
    QLocalServer::removeServer(m_key);
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // The bytes written by the caller are never read. Each connection alone triggers one
        // raiseRequested.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            // Each socket deletes itself when the peer disconnects.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            Q_EMIT raiseRequested();
        }
    });
    m_server->listen(m_key);
    return true;
}

} // namespace jxc::app
