/*
 * Builds jxc-admin's connection options around a ServerTrust read from the data folder. Its askNew
 * callback rules on a server met for the first time. A fingerprint given after --trust must equal
 * the server's, ignoring case. Without one, the question goes to the controlling terminal, and
 * only the answer yes, in any case and with surrounding spaces, trusts the server.
 */
#include "server/admin/AdminTrust.h"

#include "server/net/DataFolder.h"
#include "server/net/ServerTrust.h"

#include <QTextStream>
#include <fcntl.h>
#include <unistd.h>

namespace jxc::admin {

namespace {

bool yesOnTerminal(const QString &question)
{
    // Opening /dev/tty reaches the person even when stdin and stdout are redirected; with no
    // terminal to open, the answer counts as no.
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
        return false;
    const QByteArray prompt = question.toUtf8();
    [[maybe_unused]] auto written = ::write(tty, prompt.constData(), size_t(prompt.size()));
    QByteArray line;
    char c = 0;
    while (::read(tty, &c, 1) == 1 && c != '\n')
        line.append(c);
    ::close(tty);
    return line.trimmed().toLower() == "yes";
}

} // namespace

ConnectOptions adminConnectOptions(const QStringList &args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--trust"));
    // A --trust given as the last argument, with no value after it, leaves `given` empty, so the
    // terminal question is asked instead.
    const QString given = at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
    ConnectOptions options;
    options.trust = std::make_shared<ServerTrust>(ServerTrust::fileIn(dataFolder()));
    options.trust->askNew = [given](const QString &server, const QString &fingerprint) {
        if (!given.isEmpty())
            return given.compare(fingerprint, Qt::CaseInsensitive) == 0;
        return yesOnTerminal(QStringLiteral("第一次连接服务器 %1，其证书指纹 (SHA-256)：\n%2\n"
                                            "与服务器启动时显示的指纹一致吗？一致请输入 yes 信任它：")
                                 .arg(server, fingerprint));
    };
    return options;
}

} // namespace jxc::admin
