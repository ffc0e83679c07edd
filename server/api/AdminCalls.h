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
};

inline AdminCalls *adminCalls(Service &service)
{
    return dynamic_cast<AdminCalls *>(&service);
}

} // namespace jxc
