#pragma once
// One running client per user and data folder: the first start on a folder
// holds a lock file and listens on a local socket; a second start on the same
// folder asks it to raise its window and ends without connecting to any
// server. Clients on different folders (the demo beside the real books) run
// side by side.

#include <QLockFile>
#include <QObject>
#include <memory>

class QLocalServer;

namespace jxc::app {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True for the first instance, which then listens for later starts.
    // False when another instance runs: it has been asked to show its window.
    bool becomePrimary();

    // The key of this user's client on that data folder.
    static QString keyFor(const QString &dataFolder);

Q_SIGNALS:
    void raiseRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace jxc::app
