#pragma once
// How jxc-admin meets a server: the workstation's trust store (the data folder's
// System/ServerTrust.ini, as the client uses), and for a server seen the first time
// either the fingerprint given with --trust or the administrator's answer on the terminal.

#include "server/net/RemoteService.h"

#include <QStringList>

namespace jxc::admin {

ConnectOptions adminConnectOptions(const QStringList &args);

} // namespace jxc::admin
