/*
 * Chooses how a workstation reaches its data. configuredServerAddress reads an address from
 * System/Server.ini in the data folder. When there is none, connectService opens an in-process
 * LocalService on data.db. Otherwise it parses the address with parseServerAddress and builds a
 * RemoteService whose certificate trust is kept in that same folder.
 */
#include "server/net/ConnectService.h"

#include "server/net/LocalService.h"
#include "server/net/RemoteService.h"
#include "server/net/ServerTrust.h"

#include <QDir>
#include <QSettings>

namespace jxc {

bool parseServerAddress(const QString &text, QString *host, quint16 *port)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // "[::1]:7800" for IPv6, else the last colon separates the port.
    int colon = t.lastIndexOf(u':');
    // A bracketed host such as "[::1]:7800" gives close = 4 and host "::1". The character after
    // the bracket is ':', so colon becomes 5 and the port is read as 7800. "[::1]" alone leaves
    // colon at -1, so the default port is used.
    if (t.startsWith(u'[')) {
        int close = t.indexOf(u']');
        if (close < 0)
            return false;
        *host = t.mid(1, close - 1);
        colon = close + 1 < t.size() && t.at(close + 1) == u':' ? close + 1 : -1;
    } else if (colon >= 0 && t.indexOf(u':') != colon) {
        *host = t; // a bare IPv6 address
        colon = -1;
    } else {
        *host = colon < 0 ? t : t.left(colon);
    }
    if (host->isEmpty())
        return false;
    *port = kDefaultServerPort;
    if (colon >= 0) {
        bool ok = false;
        const uint p = t.mid(colon + 1).toUInt(&ok);
        // toUInt fails on empty text, so "host:" is refused. A port of 0 or one above 65535 is
        // refused as well.
        if (!ok || p == 0 || p > 65535)
            return false;
        *port = quint16(p);
    }
    return true;
}

QString configuredServerAddress(const QString &dataFolder)
{
    const QString file = dataFolder + QStringLiteral("/System/Server.ini");
    if (!QFile::exists(file))
        return {};
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(QStringLiteral("Server/Address")).toString().trimmed();
}

std::unique_ptr<Service> connectService(const QString &dataFolder, AskTrust askTrust)
{
    const QString address = configuredServerAddress(dataFolder);
    if (address.isEmpty()) {
        // The folder is created first so that the embedded database file can be created inside it.
        QDir().mkpath(dataFolder);
        return std::make_unique<LocalService>(dataFolder + QStringLiteral("/data.db"));
    }
    QString host;
    quint16 port = 0;
    if (!parseServerAddress(address, &host, &port))
        throw ServiceError(QStringLiteral("服务器地址无效: %1").arg(address), ServiceError::Connection);
    ConnectOptions options;
    options.trust = std::make_shared<ServerTrust>(ServerTrust::fileIn(dataFolder));
    options.trust->askNew = std::move(askTrust);
    return std::make_unique<RemoteService>(host, port, options);
}

} // namespace jxc
