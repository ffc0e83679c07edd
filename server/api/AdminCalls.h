#pragma once
// Calls of the administration forms beyond Service: several statements run in
// one transaction, and the own password change checked against its
// confirmation. The server's sessions and the TCP client implement them; a
// form finds them on its service with adminCalls() (nullptr for stand-ins).

#include "server/api/Service.h"

namespace jxc {

class AdminCalls {
public:
    virtual ~AdminCalls() = default;

    // All statements or none: each is checked against the user's rights before the
    // first one runs. Returns the rows changed in all.
    virtual int executeAll(ServerObject object, const QString &provider, const QStringList &commands) = 0;

    // The old password is checked first ("原口令输入错误，不能成功修改！"), then the
    // confirmation against the new one ("口令核对错误，不能成功修改！"); both refusals
    // are ServiceError::Refused and change nothing.
    virtual void changeOwnPassword(const QString &oldPassword, const QString &newPassword,
                                   const QString &confirmation) = 0;

    // Restoring the database from a backup file, for SYS and the holders of
    // mnuRestore. The file travels in pieces of at most kRestorePieceBytes after
    // beginRestore(); finishRestore() checks it and only then puts its contents in
    // place of the live database, in one step. Afterwards every session, the
    // caller's too, is ended (kEndedByRestore). A file that fails the check changes
    // nothing and ends no session.
    static constexpr qint64 kRestorePieceBytes = 1 << 20;
    virtual QString databaseFile() = 0; // the server's database file ("还原到：")
    virtual void beginRestore() = 0;
    virtual void sendRestorePiece(const QByteArray &piece) = 0;
    virtual void finishRestore() = 0;
};

// What every call of a session ended by a restore answers (ServiceError::NotLoggedIn).
inline QString endedByRestoreMessage()
{
    return QStringLiteral("数据库已被还原，请重新登录本软件！");
}

inline AdminCalls *adminCalls(Service &service)
{
    return dynamic_cast<AdminCalls *>(&service);
}

} // namespace jxc
