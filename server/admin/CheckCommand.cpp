// jxc-admin check: recomputes stock, costs and balances from the documents and
// lists every kept value that differs (table, key, column, stored, expected), then
// every row naming what does not exist and every value no column may hold, which
// --repair leaves for a person to decide.
// Exit status 0 when all agree, 1 when any differ, 2 on wrong use or failure.
// With --repair the expected values are written, in one transaction.
#include "server/admin/Commands.h"

#include "server/posting/Posting.h"
#include "server/posting/References.h"
#include "server/store/Database.h"
#ifdef JXC_ADMIN_HAVE_NET
#include "server/net/ConnectService.h"
#include "server/net/RemoteService.h"
#include "server/admin/AdminTrust.h"
#include "server/admin/SqlConsolePassword.h"
#include <QHostInfo>
#endif

#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace jxc::admin {

namespace {

QString optionValue(const QStringList &args, const QString &name)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

QString shown(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("(无)");
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : v.toString();
}

QList<CheckDifference> checkFile(const QString &path, bool repair)
{
    auto db = store::Database::open(path);
    posting::install(*db);
    return posting::checkDatabase(*db, repair);
}

#ifdef JXC_ADMIN_HAVE_NET
// The password comes from a file or the terminal, never from the command line.
QList<CheckDifference> checkServer(const QStringList &args, const QString &address, const QString &user,
                                   const QString &passwordFile, bool repair)
{
    QString host;
    quint16 port = 0;
    if (!parseServerAddress(address, &host, &port))
        throw ServiceError(QStringLiteral("服务器地址“%1”不正确。").arg(address), ServiceError::Connection);
    const QString password = passwordFile.isEmpty()
                                 ? passwordFromTerminal(QStringLiteral("%1 的口令: ").arg(user))
                                 : passwordFromFile(passwordFile);
    RemoteService service(host, port, adminConnectOptions(args));
    const LoginResult login = service.login(user, password, QHostInfo::localHostName());
    if (login.status == LoginResult::UnknownUser)
        throw ServiceError(QStringLiteral("登录失败：无效的用户代码 %1").arg(user), ServiceError::Refused);
    if (login.status == LoginResult::WrongPassword)
        throw ServiceError(QStringLiteral("登录失败：用户 %1 的口令不正确").arg(user), ServiceError::Refused);
    return service.checkPostings(repair);
}
#endif

} // namespace

int runCheck(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const bool repair = args.contains(QStringLiteral("--repair"));
    const QString file = optionValue(args, QStringLiteral("--db"));
    const QString server = optionValue(args, QStringLiteral("--server"));
    const QString user = optionValue(args, QStringLiteral("--user"));
    if (file.isEmpty() == server.isEmpty() || (!server.isEmpty() && user.isEmpty())) {
        err << "usage: jxc-admin check --db FILE [--repair]\n"
               "       jxc-admin check --server ADDRESS:PORT --user CODE [--password-file FILE] [--trust FINGERPRINT] [--repair]\n";
        return 2;
    }
    QList<CheckDifference> diffs;
    try {
        if (!file.isEmpty()) {
            diffs = checkFile(file, repair);
        } else {
#ifdef JXC_ADMIN_HAVE_NET
            diffs = checkServer(args, server, user, optionValue(args, QStringLiteral("--password-file")), repair);
#else
            err << "ERROR: this build cannot reach a server\n";
            return 2;
#endif
        }
    } catch (const ServiceError &e) {
        err << "ERROR: " << e.message() << "\n";
        return 2;
    }
    out << "table\tkey\tcolumn\tstored\texpected\n";
    for (const CheckDifference &d : diffs)
        out << d.table << '\t' << d.key << '\t' << d.column << '\t' << shown(d.stored) << '\t' << shown(d.expected)
            << '\n';
    const auto forPerson = std::count_if(diffs.cbegin(), diffs.cend(), posting::forPerson);
    const auto figures = diffs.size() - forPerson;
    if (diffs.isEmpty())
        out << "所有库存、成本和余额与单据一致。\n";
    else if (figures > 0)
        out << (repair ? "已修正 " : "共 ") << figures << (repair ? " 处不一致。\n" : " 处不一致（用 --repair 修正）。\n");
    if (forPerson > 0)
        out << forPerson << " 行引用了不存在的资料或存有不可能的数值，需要人工处理（--repair 不修改它们）。\n";
    return diffs.isEmpty() ? 0 : 1;
}

} // namespace jxc::admin
