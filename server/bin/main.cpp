// jxc-server --db FILE [--listen ADDRESS:PORT] [--initial-password-file FILE]
// Serves the database to the workstations until SIGTERM or SIGINT.

#include "server/api/Version.h"
#include "server/net/ConnectService.h"
#include "server/net/Server.h"
#include "server/net/TcpServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTextStream>
#include <csignal>
#include <pthread.h>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "jxc-server: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Block the stop signals before any thread starts, so that only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("jxc-server"));
    QCoreApplication::setApplicationVersion(jxc::programVersion());
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss} %{if-warning}warning: %{endif}%{message}"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("JXC application server"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("db"), QStringLiteral("The database file (created when new)."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("listen"),
                      QStringLiteral("Address and port to listen on (default 127.0.0.1:%1).").arg(jxc::kDefaultServerPort),
                      QStringLiteral("ADDRESS:PORT")});
    parser.addOption({QStringLiteral("initial-password-file"),
                      QStringLiteral("File whose first line is the password SYS gets when the server creates it."),
                      QStringLiteral("FILE")});
    parser.process(app);

    if (!parser.isSet(QStringLiteral("db")))
        return fail(QStringLiteral("--db FILE is required"));

    QString host = QStringLiteral("127.0.0.1");
    quint16 port = jxc::kDefaultServerPort;
    if (parser.isSet(QStringLiteral("listen"))
        && !jxc::parseServerAddress(parser.value(QStringLiteral("listen")), &host, &port))
        return fail(QStringLiteral("invalid --listen address: %1").arg(parser.value(QStringLiteral("listen"))));
    const QHostAddress address(host);
    if (address.isNull())
        return fail(QStringLiteral("--listen needs a numeric address, not %1").arg(host));

    jxc::net::ServerSettings settings;
    settings.databasePath = parser.value(QStringLiteral("db"));
    if (parser.isSet(QStringLiteral("initial-password-file"))) {
        QFile file(parser.value(QStringLiteral("initial-password-file")));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        settings.initialAdminPassword = QString::fromUtf8(file.readLine()).remove(u'\n').remove(u'\r');
    }

    try {
        jxc::net::Server core(settings);
        jxc::net::TcpServer tcp(core);
        if (!tcp.listen(address, port))
            return fail(QStringLiteral("cannot listen on %1:%2: %3").arg(host).arg(port).arg(tcp.errorString()));
        QTextStream(stderr) << "jxc-server: serving " << settings.databasePath << " on " << host << ':'
                            << tcp.port() << Qt::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        QTextStream(stderr) << "jxc-server: stopping (" << (signal == SIGTERM ? "SIGTERM" : "SIGINT") << ")"
                            << Qt::endl;
        tcp.stop(); // running calls finish; sessions close their connections
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    QTextStream(stderr) << "jxc-server: stopped" << Qt::endl;
    return 0;
}
