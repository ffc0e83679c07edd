// jxc-server --db FILE [--listen ADDRESS:PORT] [--initial-password-file FILE]
//            [--certificate FILE --key FILE] [--statement-timeout SECONDS] [--max-connections N]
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
#include <tuple>
#include <pthread.h>

namespace {

// Writes the message to stderr behind the program name and returns exit status 1, so every error
// path in main can end with `return fail(...)`.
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
    // Without this block the default action of SIGTERM or SIGINT would end the process at once,
    // and tcp.stop below would never run.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // main never calls app.exec(); the application object is used for the name, the version and
    // option parsing, and the main thread later parks in sigwait.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("jxc-server"));
    QCoreApplication::setApplicationVersion(jxc::programVersion());
    // Each log line starts with a timestamp; only warnings get the "warning: " prefix.
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss} %{if-warning}warning: %{endif}%{message}"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("JXC application server"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("db"), QStringLiteral("The database file (created when new), or a PostgreSQL database as "
                                                       "postgresql://user@host:port/dbname (password from ~/.pgpass)."),
                      QStringLiteral("DATABASE")});
    parser.addOption({QStringLiteral("listen"),
                      QStringLiteral("Address and port to listen on (default 127.0.0.1:%1).").arg(jxc::kDefaultServerPort),
                      QStringLiteral("ADDRESS:PORT")});
    parser.addOption({QStringLiteral("initial-password-file"),
                      QStringLiteral("File whose first line is the password SYS gets when the server creates it."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("certificate"),
                      QStringLiteral("TLS certificate (PEM); default server-cert.pem beside the database, made when missing."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("key"),
                      QStringLiteral("TLS private key (PEM); default server-key.pem beside the database, made when missing."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("statement-timeout"),
                      QStringLiteral("Seconds a call may run before it is cancelled (default 60; 0: no limit)."),
                      QStringLiteral("SECONDS")});
    parser.addOption({QStringLiteral("max-connections"),
                      QStringLiteral("Connections served at once (default 200; one address at most a quarter)."),
                      QStringLiteral("N")});
    // process() handles --help, --version and unknown options itself by printing and exiting, so
    // the checks below see only valid option names.
    parser.process(app);

    if (!parser.isSet(QStringLiteral("db")))
        return fail(QStringLiteral("--db DATABASE is required"));

    // These defaults hold when --listen is absent; parseServerAddress overwrites both only when
    // the option is given.
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = jxc::kDefaultServerPort;
    if (parser.isSet(QStringLiteral("listen"))
        && !jxc::parseServerAddress(parser.value(QStringLiteral("listen")), &host, &port))
        return fail(QStringLiteral("invalid --listen address: %1").arg(parser.value(QStringLiteral("listen"))));
    // QHostAddress parses only numeric addresses, so a host name such as "localhost" yields a null
    // address and is rejected here.
    const QHostAddress address(host);
    if (address.isNull())
        return fail(QStringLiteral("--listen needs a numeric address, not %1").arg(host));

    jxc::net::ServerSettings settings;
    settings.databasePath = parser.value(QStringLiteral("db"));
    settings.certificatePath = parser.value(QStringLiteral("certificate"));
    settings.keyPath = parser.value(QStringLiteral("key"));
    // Both paths must be given or neither; for example --certificate alone fails, because one side
    // is empty and the other is not.
    if (settings.certificatePath.isEmpty() != settings.keyPath.isEmpty())
        return fail(QStringLiteral("--certificate and --key go together"));
    // Each entry is an option, the settings field it fills and its smallest allowed value: a
    // timeout of 0 is accepted, but --max-connections 0 fails because 0 < 1.
    for (const auto &[option, target, least] : {std::tuple{"statement-timeout", &settings.statementTimeoutSeconds, 0},
                                                std::tuple{"max-connections", &settings.maxConnections, 1}}) {
        if (!parser.isSet(QLatin1String(option)))
            continue;
        bool ok = false;
        // toInt reports failure for non-numeric text or a value that does not fit in an int, so
        // "abc" or "99999999999" is rejected like a value under the minimum.
        const int value = parser.value(QLatin1String(option)).toInt(&ok);
        if (!ok || value < least)
            return fail(QStringLiteral("invalid --%1: %2").arg(QLatin1String(option), parser.value(QLatin1String(option))));
        *target = value;
    }
    if (parser.isSet(QStringLiteral("initial-password-file"))) {
        QFile file(parser.value(QStringLiteral("initial-password-file")));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        // Only the first line is read; readLine keeps the line ending, so '\n' and any '\r' from a
        // CRLF file are removed. An empty file gives an empty password.
        settings.initialAdminPassword = QString::fromUtf8(file.readLine()).remove(u'\n').remove(u'\r');
    }

    // Exceptions thrown while constructing or running the server are reported through fail and
    // give exit status 1.
    try {
        jxc::net::Server core(settings);
        // tcp holds core by reference; core is declared first, so it is destroyed after tcp when
        // the block ends.
        jxc::net::TcpServer tcp(core);
        if (!tcp.listen(address, port))
            return fail(QStringLiteral("cannot listen on %1:%2: %3").arg(host).arg(port).arg(tcp.errorString()));
        // Prints the port the listener reports rather than the one requested.
        QTextStream(stderr) << "jxc-server: serving " << settings.databasePath << " on " << host << ':'
                            << tcp.port() << Qt::endl;
        // The fingerprint line is printed only when the listener reports a non-empty fingerprint.
        if (!tcp.certificateFingerprint().isEmpty())
            QTextStream(stderr) << "jxc-server: certificate fingerprint (SHA-256) " << tcp.certificateFingerprint()
                                << Qt::endl;
        int signal = 0;
        // Blocks the main thread until one of the signals blocked at startup arrives, and stores
        // its number in signal.
        sigwait(&stopSignals, &signal);
        QTextStream(stderr) << "jxc-server: stopping (" << (signal == SIGTERM ? "SIGTERM" : "SIGINT") << ")"
                            << Qt::endl;
        tcp.stop(); // running calls are cancelled and roll back; sessions close their connections
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    // Reached only after the try block has ended, which destroys tcp and then core.
    QTextStream(stderr) << "jxc-server: stopped" << Qt::endl;
    return 0;
}
