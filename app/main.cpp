// jxc: the desktop client. Answers --help and --version without a display,
// says so in one line when there is no graphical session, then starts on the
// chosen data folder (ClientStart) and runs the message loop.

#include "app/ClientStart.h"
#include "app/ErrorTranslation.h"
#include "app/StartOptions.h"
#include "server/api/Version.h"
#include "server/net/DataFolder.h"
#include "widgets/Application.h"

#include <QTextStream>

int main(int argc, char **argv)
{
    using jxc::app::StartOptions;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const StartOptions early = jxc::app::parseStartOptions(arguments, true);
    if (early.action == StartOptions::Action::Help) {
        QTextStream(stdout) << jxc::app::startHelpText();
        return 0;
    }
    if (early.action == StartOptions::Action::Version) {
        QTextStream(stdout) << "jxc " << jxc::programVersion() << '\n';
        return 0;
    }
    if (const QString missing = jxc::app::missingGraphicalSession(arguments); !missing.isEmpty()) {
        QTextStream(stderr) << missing << '\n';
        return 1;
    }

    jxc::Application app(argc, argv); // Chinese whatever the machine's locale
    app.setApplicationName(QStringLiteral("jxc"));
    const StartOptions options = jxc::app::parseStartOptions(app.arguments(), false);
    if (options.action == StartOptions::Action::Refused) {
        QTextStream(stderr) << "jxc: " << options.message << " (jxc --help)\n";
        return 2;
    }
    jxc::app::installErrorTranslation();

    jxc::app::ClientStart start(jxc::dataFolder(options.dataFolder));
    if (!start.run()) return start.exitCode();
    return app.exec();
}
