// jxc-admin sql: the administrator's Jet SQL console, on a database file or through
// a running server as one of its users. Both run the same console over Service.
#include "server/admin/Commands.h"

#include "server/admin/AdminTrust.h"
#include "server/admin/SqlConsole.h"
#include "server/admin/SqlConsolePassword.h"
#include "server/net/ConnectService.h"
#include "server/net/LocalService.h"
#include "server/net/RemoteService.h"

#include <QSysInfo>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace jxc::admin {

namespace {

// Same lookup as in the migrate command: the argument after name, or empty when name is missing or
// last.
QString optionValue(const QStringList &args, const QString &name)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

// Whoever holds the file is its administrator: an in-process server, acting as SYS.
// A new file is created with every table.
// The console may give its statements more (or less) time than the server's default.
std::unique_ptr<Service> openFile(const QString &path, const QString &timeout)
{
    // An empty timeout keeps the server's default. Text that is not a number, or a negative
    // number, is refused. "0" passes, which the message describes as no limit; "abc" or "-5"
    // throw.
    net::ServerSettings settings{.databasePath = path};
    if (!timeout.isEmpty()) {
        bool ok = false;
        settings.statementTimeoutSeconds = timeout.toInt(&ok);
        if (!ok || settings.statementTimeoutSeconds < 0)
            throw ServiceError(QStringLiteral("--statement-timeout 应为秒数（0 为不限）：%1").arg(timeout));
    }
    // The in-process server gets the administrator login directly, without any password.
    auto service = std::make_unique<LocalService>(settings);
    service->loginAsAdministrator();
    return service;
}

// Parses ADDRESS:PORT, asks for the password only after the address is valid, then connects and
// logs in with this machine's host name. An unknown user and a wrong password both become Refused
// errors, and only Ok returns the service.
std::unique_ptr<Service> openServer(const QStringList &args, const QString &address, const QString &user,
                                    const QString &passwordFile)
{
    QString host;
    quint16 port = 0;
    if (!parseServerAddress(address, &host, &port))
        throw ServiceError(QStringLiteral("服务器地址“%1”不正确").arg(address));
    // Without --password-file the password is typed at the terminal.
    const QString password = passwordFile.isEmpty()
                                 ? passwordFromTerminal(QStringLiteral("用户 %1 的口令: ").arg(user))
                                 : passwordFromFile(passwordFile);
    auto service = std::make_unique<RemoteService>(host, port, adminConnectOptions(args));
    const LoginResult login = service->login(user, password, QSysInfo::machineHostName());
    switch (login.status) {
    case LoginResult::Ok: break;
    case LoginResult::UnknownUser:
        throw ServiceError(QStringLiteral("登录失败：无效的用户代码 %1").arg(user), ServiceError::Refused);
    case LoginResult::WrongPassword:
        throw ServiceError(QStringLiteral("登录失败：用户 %1 的口令不正确").arg(user), ServiceError::Refused);
    }
    return service;
}

} // namespace

// The options are checked before anything is opened. Any failure to open or log in gives status 1,
// while wrong usage gives 2.
int runSql(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString file = optionValue(args, QStringLiteral("--db"));
    const QString server = optionValue(args, QStringLiteral("--server"));
    const QString user = optionValue(args, QStringLiteral("--user"));
    // file.isEmpty() == server.isEmpty() rejects both --db and --server given together, and
    // neither given. --server also requires --user.
    if (file.isEmpty() == server.isEmpty() || (!server.isEmpty() && user.isEmpty())) {
        err << "usage: jxc-admin sql --db FILE [--statement-timeout SECONDS]\n"
               "       jxc-admin sql --server ADDRESS:PORT --user CODE [--password-file FILE] [--trust FINGERPRINT]\n"
               "Jet statements and console commands (\\help) on standard input, one per line.\n";
        return 2;
    }
    std::unique_ptr<Service> service;
    try {
        // --server is used only when --db is absent; the usage check has already ensured exactly
        // one of the two was given.
        service = file.isEmpty()
                      ? openServer(args, server, user, optionValue(args, QStringLiteral("--password-file")))
                      : openFile(file, optionValue(args, QStringLiteral("--statement-timeout")));
    } catch (const ServiceError &e) {
        err << "ERROR: " << e.message() << "\n";
        return 1;
    }
    // Statements come from standard input, and the console's result (0 or 1) becomes the exit
    // status.
    QTextStream in(stdin);
    return runSqlConsole(*service, in, out, err);
}

} // namespace jxc::admin
