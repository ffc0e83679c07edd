#pragma once
// The thread of one logged-in TCP connection: it owns the connection's session (and
// so its database connection), made when the login succeeded, and runs the requests
// the reception hands it, one at a time, handing each encoded reply back.

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace jxc::net {

class Server;
class Session;
struct LoginOutcome;

class ConnectionWorker {
public:
    // reply gets each reply's body (a CBOR map) on the worker's thread, in order; an
    // empty body asks for the connection to be closed.
    using Reply = std::function<void(const QByteArray &body)>;

    // Starts the thread; its first reply answers the login.
    ConnectionWorker(Server &core, QString peer, const LoginOutcome &login, Reply reply);
    ~ConnectionWorker(); // cancels what runs and waits for the thread

    // Queues one request body.
    void post(QByteArray body);
    // Any thread: ends the running call and lets the thread finish (client gone, server stopping).
    void cancel();
    bool finished() const;

private:
    void run(std::shared_ptr<const LoginOutcome> login);

    Server &m_core;
    QString m_peer;
    Reply m_reply;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_queue;
    Session *m_session = nullptr; // owned by the thread; guarded by m_mutex for cancel
    bool m_cancelled = false;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace jxc::net
