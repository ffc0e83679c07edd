#pragma once
// The client's start-up on one data folder, in a fixed order: one instance per
// folder, the splash, the server connection (the folder's own data.db, or the
// server its System/Server.ini names), the main window (whose creation runs
// the login), the start page and shared dialogs. main() then runs the message loop.

#include <QString>
#include <memory>

namespace jxc {
class Service;
}
namespace jxc::data {
class TData;
}

namespace jxc::app {

class SingleInstance;
class TfrmMain;

class ClientStart {
public:
    explicit ClientStart(const QString &dataFolder);
    ~ClientStart();
    ClientStart(const ClientStart &) = delete;
    ClientStart &operator=(const ClientStart &) = delete;

    // False when the program is to end now, with exitCode(): the folder cannot
    // be made, another client runs on it (and has been raised), the server
    // cannot be reached, or nobody logged in.
    bool run();
    int exitCode() const { return m_exitCode; }

    QString dataFolder() const { return m_folder; }
    Service *service() const { return m_service.get(); }
    data::TData *dataModule() const { return m_data.get(); }
    TfrmMain *mainWindow() const { return m_window.get(); }

private:
    bool connect();

    QString m_folder;
    int m_exitCode = 0;
    // Destroyed in reverse: the window before the data module before the server.
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<Service> m_service;
    std::unique_ptr<data::TData> m_data;
    std::unique_ptr<TfrmMain> m_window;
};

} // namespace jxc::app
