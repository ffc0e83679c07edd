#pragma once
// Service over TCP to jxc-server: one connection, one call at a time, each call
// blocking until its answer arrives.

#include "server/api/Service.h"

#include <QCborMap>
#include <memory>

class QTcpSocket;

namespace jxc {

class RemoteService : public Service {
public:
    // Connects at once; throws ServiceError (Connection) when the server cannot be reached.
    RemoteService(const QString &host, quint16 port, int connectTimeoutMs = 10'000);
    ~RemoteService() override;

    LoginResult login(const QString &code, const QString &password, const QString &computerName) override;
    void setPassword(int userId, const QString &password) override;
    void changePassword(const QString &oldPassword, const QString &newPassword) override;

    OpenResult open(ServerObject object, const QString &provider, const QString &commandText,
                    int packetSize) override;
    Packet fetch(int cursor, int count) override;
    bool fetchInto(int cursor, int count, RowSink &sink) override;
    void closeCursor(int cursor) override;
    int execute(ServerObject object, const QString &provider, const QString &commandText) override;
    ApplyResult applyUpdates(ServerObject object, const QList<ChangeLog> &logs, int maxErrors) override;
    void setFilter(ServerObject object, const QString &table, const QString &condition) override;

    QList<CheckDifference> checkPostings(bool repair) override;
    QByteArray backupSnapshot() override;

private:
    QCborValue call(const QCborMap &request);
    QCborValue fetchRequest(int cursor, int count);

    std::unique_ptr<QTcpSocket> m_socket;
    QString m_address;
};

} // namespace jxc
