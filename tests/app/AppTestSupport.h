#pragma once
// Shared pieces of the shell's tests: a fresh data folder with an in-process
// server, message boxes answered and recorded, and modal dialogs driven once
// they appear.

#include "server/net/LocalService.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

namespace jxc::test {

struct ServerFolder {
    QTemporaryDir folder;
    std::unique_ptr<LocalService> service;

    ServerFolder()
    {
        net::ServerSettings settings;
        settings.databasePath = folder.filePath(QStringLiteral("data.db"));
        settings.freeLoginFailures = 1000; // the failure tests must not be slowed down
        service = std::make_unique<LocalService>(settings);
    }
    QString path() const { return folder.path(); }
};

// Records every message box and answers it with the next queued answer (Yes/Ok when none).
class MessageRecorder {
public:
    struct Shown {
        QString caption, text;
        MessageBox::Icon icon;
    };
    MessageRecorder()
    {
        MessageBox::setResponder([this](const MessageBox::Request &r) {
            shown.append({r.caption, r.text, r.icon});
            if (!answers.isEmpty()) return answers.takeFirst();
            return (r.buttons & MessageBox::Yes) ? MessageBox::Yes : MessageBox::Ok;
        });
    }
    ~MessageRecorder() { MessageBox::setResponder({}); }
    QStringList texts() const
    {
        QStringList out;
        for (const Shown &s : shown)
            out << s.text;
        return out;
    }
    QList<Shown> shown;
    QList<MessageBox::Button> answers;
};

// Runs FN on the first modal widget of type T that becomes active.
template <typename T> void whenModal(std::function<void(T *)> fn)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(w);
        }
    });
    timer->start();
}

} // namespace jxc::test
