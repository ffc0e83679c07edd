#pragma once
// Service over TCP to jxc-server: one connection, one call at a time, each call
// blocking until its answer arrives. Encrypted (TLS) unless the server runs on this
// computer; the server's certificate is checked against the workstation's trust store.

#include "server/api/AdminCalls.h"
#include "server/api/Service.h"

#include <QCborMap>
#include <QElapsedTimer>
#include <memory>

class QTcpSocket;

namespace jxc {

class ServerTrust;

struct ConnectOptions {
    // Auto: TLS unless the server's address is a loopback address.
    enum Encryption { Auto, Always, Never } encryption = Auto;
    // Judges the server's certificate; without it an encrypted connection is refused.
    std::shared_ptr<ServerTrust> trust;
    int connectTimeoutMs = 10'000;
};

class RemoteService : public Service, public AdminCalls {
public:
    // Connects at once; throws ServiceError (Connection) when the server cannot be
    // reached or its certificate is not trusted.
    RemoteService(const QString &host, quint16 port, ConnectOptions options = {});
    ~RemoteService() override;

    bool encrypted() const { return m_encrypted; }

    LoginResult login(const QString &code, const QString &password, const QString &computerName) override;
    void setPassword(int userId, const QString &password) override;
    void changePassword(const QString &oldPassword, const QString &newPassword) override;
    void changeOwnPassword(const QString &oldPassword, const QString &newPassword,
                           const QString &confirmation) override;

    OpenResult open(ServerObject object, const QString &provider, const QString &commandText,
                    int packetSize) override;
    Packet fetch(int cursor, int count) override;
    bool fetchInto(int cursor, int count, RowSink &sink) override;
    void closeCursor(int cursor) override;
    int execute(ServerObject object, const QString &provider, const QString &commandText) override;
    int executeAll(ServerObject object, const QString &provider, const QStringList &commands) override;
    ApplyResult applyUpdates(ServerObject object, const QList<ChangeLog> &logs, int maxErrors) override;
    void setFilter(ServerObject object, const QString &table, const QString &condition) override;

    QList<CheckDifference> checkPostings(bool repair) override;
    QByteArray backupSnapshot() override;

    QString databaseFile() override;
    void beginRestore() override;
    void sendRestorePiece(const QByteArray &piece) override;
    void finishRestore() override;

private:
    void connectToServer();
    QCborValue call(const QCborMap &request);
    QCborValue fetchRequest(int cursor, int count);

    QString m_host;
    quint16 m_port = 0;
    ConnectOptions m_options;
    std::unique_ptr<QTcpSocket> m_socket;
    QString m_address;
    bool m_encrypted = false;
    bool m_loggedIn = false;
    QElapsedTimer m_connectedFor;
};

} // namespace jxc
