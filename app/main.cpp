// jxc: the desktop client. Start-up in a fixed order: one instance only, the
// splash, the server connection, the main window (whose creation runs the
// login), the start page and shared dialogs, then the message loop.

#include "app/AppTitle.h"
#include "app/ErrorTranslation.h"
#include "app/MainWindow.h"
#include "app/PictureWindow.h"
#include "app/SingleInstance.h"
#include "data/DataModule.h"
#include "server/net/ConnectService.h"
#include "server/net/DataFolder.h"
#include "widgets/Application.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"
#include "widgets/OpeningPanel.h"

#include <QDir>

int main(int argc, char **argv)
{
    jxc::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("jxc"));
    jxc::installChineseTranslations(&app);
    jxc::app::installErrorTranslation();

    jxc::app::SingleInstance instance(jxc::app::SingleInstance::defaultKey());
    if (!instance.becomePrimary()) return 0; // the running client shows its window

    app.setApplicationDisplayName(jxc::app::applicationTitle());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    jxc::app::showStartSplash();

    const QString folder = jxc::dataFolder();
    QDir().mkpath(folder);
    std::unique_ptr<jxc::Service> service;
    std::unique_ptr<jxc::data::TData> data;
    try {
        service = jxc::connectService(folder);
        data = std::make_unique<jxc::data::TData>(*service);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        jxc::app::destroyStartSplash();
        jxc::ErrorHandler::handle(std::current_exception());
        return 1;
    }

    data->ReconcileReporter = [](const QString &message) {
        jxc::MessageBox::warning(QApplication::activeWindow(), message, jxc::ErrorHandler::caption());
    };

    jxc::app::TfrmMain window(*service, folder);
    window.setDataModule(data.get());
    QApplication::restoreOverrideCursor(); // the login dialog takes the keyboard, not the hourglass
    if (!window.create()) return 0;
    QObject::connect(&instance, &jxc::app::SingleInstance::raiseRequested, &window, [&window] {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    });

    QApplication::setOverrideCursor(Qt::WaitCursor);
    window.showMaximized();
    window.openingPanel()->begin(jxc::OpeningPanel::textFor(QString()));
    window.createSharedForms();
    window.openingPanel()->end();
    QApplication::restoreOverrideCursor();
    jxc::app::destroyStartSplash();
    return app.exec();
}
