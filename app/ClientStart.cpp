/*
 * Runs the client's start-up on one data folder. It makes the folder, claims the folder's
 * single-instance key, connects to the service, builds the data module and the main window, then
 * opens the shared forms behind a wait cursor. connect() fills m_service and m_data, which the
 * window then receives. Each failure returns false, and only a folder or connection failure sets
 * exit code 1.
 */
#include "app/ClientStart.h"

#include "app/AppTitle.h"
#include "app/MainWindow.h"
#include "app/PictureWindow.h"
#include "app/ServerTrustPrompt.h"
#include "app/SingleInstance.h"
#include "data/DataModule.h"
#include "server/net/ConnectService.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"
#include "widgets/OpeningPanel.h"

#include <QApplication>
#include <QDir>
#include <stdexcept>

namespace jxc::app {

ClientStart::ClientStart(const QString &dataFolder) : m_folder(dataFolder) {}

ClientStart::~ClientStart() = default;

bool ClientStart::run()
{
    if (!QDir().mkpath(m_folder)) {
        ErrorHandler::handle(std::make_exception_ptr(std::runtime_error(
            QStringLiteral("无法建立数据文件夹“%1”。").arg(QDir::toNativeSeparators(m_folder)).toStdString())));
        m_exitCode = 1;
        return false;
    }
    m_instance = std::make_unique<SingleInstance>(SingleInstance::keyFor(m_folder));
    // A second client returns here with exitCode still 0.
    if (!m_instance->becomePrimary()) return false; // the client on this folder shows its window

    qApp->setApplicationDisplayName(applicationTitle());
    // Override cursors stack in Qt, so each setOverrideCursor here is paired with a
    // restoreOverrideCursor on every path that continues.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showStartSplash();
    if (!connect()) {
        QApplication::restoreOverrideCursor();
        destroyStartSplash();
        m_exitCode = 1;
        return false;
    }

    m_window = std::make_unique<TfrmMain>(*m_service, m_folder);
    m_window->setDataModule(m_data.get());
    QApplication::restoreOverrideCursor(); // the login dialog takes the keyboard, not the hourglass
    if (!m_window->create()) return false;
    TfrmMain *window = m_window.get();
    // A raise request from another start on the same folder clears only the minimized flag and
    // keeps other state bits such as maximized. It then shows, raises and activates the window.
    QObject::connect(m_instance.get(), &SingleInstance::raiseRequested, window, [window] {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
    });

    QApplication::setOverrideCursor(Qt::WaitCursor);
    window->showMaximized();
    window->openingPanel()->begin(OpeningPanel::textFor(QString()));
    window->createSharedForms();
    window->openingPanel()->end();
    QApplication::restoreOverrideCursor();
    destroyStartSplash();
    return true;
}

bool ClientStart::connect()
{
    try {
        m_service = connectService(m_folder, [](const QString &server, const QString &fingerprint) {
            // The cursor is restored while the trust question is open and set again afterwards,
            // which keeps the override stack balanced for run().
            QApplication::restoreOverrideCursor(); // the question takes the mouse
            const bool trusted = askToTrustServer(nullptr, server, fingerprint);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return trusted;
        });
        m_data = std::make_unique<data::TData>(*m_service);
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return false;
    }
    // The reporter is set only after TData has been built successfully. It shows reconcile
    // messages over whatever window is active at that time.
    m_data->ReconcileReporter = [](const QString &message) {
        MessageBox::warning(QApplication::activeWindow(), message, ErrorHandler::caption());
    };
    return true;
}

} // namespace jxc::app
