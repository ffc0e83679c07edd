/*
 * Runs the network reception on a thread of its own. listen loads or makes the TLS identity,
 * starts the thread, and blocks until that thread reports whether listening began. stop queues a
 * shutdown onto the reception's thread, ends its event loop and joins the thread. The destructor
 * calls stop, so the thread has ended before the members go.
 */
#include "server/net/TcpServer.h"

#include "server/store/Database.h"

#include "server/net/Reception.h"
#include "server/net/Server.h"
#include "server/net/ServerCertificate.h"
#include "server/store/Database.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QSslSocket>
#include <QThread>
#include <future>

Q_LOGGING_CATEGORY(lcListen, "jxc.server")

namespace jxc::net {

TcpServer::TcpServer(Server &core) : m_core(core) {}

namespace {

// Beside the database file; for a PostgreSQL database, in the server's own data folder.
QString certificateFolder(const QString &database)
{
    // For a file database, the certificate files sit in the same folder as the database file.
    if (!store::Database::isPostgresLocation(database))
        return QFileInfo(database).absolutePath();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The folder is made first, so that a new identity can be written into it.
    QDir().mkpath(folder);
    return folder;
}

} // namespace

TcpServer::~TcpServer()
{
    stop();
}

bool TcpServer::listen(const QHostAddress &address, quint16 port)
{
    const ServerSettings &settings = m_core.settings();
    QSslConfiguration tls;
    // Without TLS support, tls stays a default configuration and no fingerprint is set.
    if (QSslSocket::supportsSsl()) {
        const QString folder = certificateFolder(settings.databasePath);
        const QString certificate = settings.certificatePath.isEmpty()
            ? folder + QStringLiteral("/server-cert.pem") : settings.certificatePath;
        const QString key = settings.keyPath.isEmpty() ? folder + QStringLiteral("/server-key.pem") : settings.keyPath;
        try {
            const ServerIdentity identity = loadOrMakeIdentity(certificate, key);
            tls = QSslConfiguration::defaultConfiguration();
            tls.setLocalCertificate(identity.certificate);
            tls.setPrivateKey(identity.key);
            tls.setProtocol(QSsl::TlsV1_2OrLater);
            // Clients are not asked for certificates; only the server presents one.
            tls.setPeerVerifyMode(QSslSocket::VerifyNone);
            m_fingerprint = fingerprint(identity.certificate);
        } catch (const ServiceError &e) {
            // A failure to load or make the identity ends listen before any thread starts.
            m_error = e.message();
            return false;
        }
    } else {
        qCWarning(lcListen) << "TLS is not available (libssl3 missing): only this computer can connect";
    }

    // The thread holds this promise by reference. That is sound because result.get() below blocks
    // until the thread has set it, and each path of the thread sets it once and then leaves it
    // alone.
    std::promise<QString> listening; // empty text once listening, else the reason
    auto result = listening.get_future();
    m_thread.reset(QThread::create([this, tls, address, port, &listening] {
        Reception reception(m_core, tls);
        if (!reception.listen(address, port)) {
            listening.set_value(reception.errorString().isEmpty() ? QStringLiteral("listen failed")
                                                                  : reception.errorString());
            return;
        }
        m_reception = &reception;
        // The port is set before set_value, so it can be read after result.get() returns.
        m_port = reception.port();
        listening.set_value(QString());
        QEventLoop loop;
        // The loop runs until stop's queued call quits this thread. The Reception is then shut
        // down and destroyed as the lambda leaves its scope.
        loop.exec();
        reception.shutdown();
        m_reception = nullptr;
    }));
    m_thread->start();
    // Blocks until the thread reports. An empty text means it is listening; any other text is the
    // reason it failed.
    m_error = result.get();
    if (!m_error.isEmpty()) {
        // On failure the thread function has already returned, so wait only joins it.
        m_thread->wait();
        m_thread.reset();
        return false;
    }
    qCInfo(lcListen).noquote() << "listening on" << address.toString() + u':' + QString::number(m_port);
    return true;
}

void TcpServer::stop()
{
    if (!m_thread)
        return;
    // When no reception is set, the thread is not running its loop, so the function only joins it.
    if (m_reception)
        QMetaObject::invokeMethod(
            m_reception,
            [r = m_reception] {
                r->shutdown();
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
    m_thread->wait();
    m_thread.reset();
}

} // namespace jxc::net
