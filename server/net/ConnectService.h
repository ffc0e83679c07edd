#pragma once
// The workstation's choice of server: System/Server.ini of its data folder names
// an address ([Server] Address=HOST:PORT); without one the server runs in-process
// on data.db of the same folder.

#include "server/api/Service.h"

#include <QString>
#include <functional>
#include <memory>

namespace jxc {

constexpr quint16 kDefaultServerPort = 7800;

// Parses "HOST:PORT" (or "HOST", meaning the default port). Returns false when malformed.
bool parseServerAddress(const QString &text, QString *host, quint16 *port);

// The configured address, empty when the workstation uses its embedded database.
QString configuredServerAddress(const QString &dataFolder);

// Asked about a server whose certificate the workstation sees for the first time:
// true trusts it from now on.
using AskTrust = std::function<bool(const QString &server, const QString &fingerprint)>;

// Connects as configured; throws ServiceError (Connection) when the server cannot be
// reached or is not trusted. Certificates are judged against System/ServerTrust.ini.
std::unique_ptr<Service> connectService(const QString &dataFolder, AskTrust askTrust = {});

} // namespace jxc
