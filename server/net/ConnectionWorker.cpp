/*
 * Runs one logged-in connection on its own thread. The constructor starts run, which opens a
 * session, adopts the login outcome and sends the login reply. It then takes posted request bodies
 * from a mutex-guarded queue one at a time, dispatches each on the session, and passes the encoded
 * reply to the Reply callback. cancel may come from any thread: it sets a flag and cancels the
 * session's running call through m_session, which run publishes under the mutex only while the
 * session exists. The destructor cancels and then joins the thread.
 */
#include "server/net/ConnectionWorker.h"

#include "server/net/Dispatch.h"
#include "server/net/Frames.h"
#include "server/net/LoginDesk.h"
#include "server/net/Server.h"
#include "server/net/Session.h"
#include "server/net/Wire.h"

#include <QCborMap>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWorker, "jxc.server")

namespace jxc::net {

namespace {

QByteArray errorReply(const ServiceError &e)
{
    return QCborValue(QCborMap{{QLatin1String("error"), wire::fromError(e)}}).toCbor();
}

} // namespace

ConnectionWorker::ConnectionWorker(Server &core, QString peer, const LoginOutcome &login, Reply reply)
    : m_core(core), m_peer(std::move(peer)), m_reply(std::move(reply))
{
    // The outcome is copied into a shared_ptr so the thread has its own copy and does not depend
    // on the caller's reference outliving the constructor.
    auto outcome = std::make_shared<const LoginOutcome>(login);
    // The thread is started in the constructor body, after every member it reads has been
    // initialised.
    m_thread = std::thread([this, outcome] { run(outcome); });
}

ConnectionWorker::~ConnectionWorker()
{
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void ConnectionWorker::post(QByteArray body)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(body));
    }
    m_changed.notify_one();
}

void ConnectionWorker::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        // The session is cancelled while the lock is held, and run clears m_session under the same
        // lock before destroying the session. So cancel never calls into a session that is being
        // destroyed.
        if (m_session)
            m_session->cancel();
    }
    m_changed.notify_one();
}

bool ConnectionWorker::finished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void ConnectionWorker::run(std::shared_ptr<const LoginOutcome> login)
{
    std::unique_ptr<Session> session;
    try {
        session = m_core.openSession(m_peer);
        session->adopt(*login);
        m_reply(QCborValue(QCborMap{{QLatin1String("result"), wire::fromLoginResult(login->result)}}).toCbor());
    } catch (const std::exception &e) {
        qCWarning(lcWorker).noquote() << m_peer << "cannot open a session:" << e.what();
        // If the session cannot be opened, the client gets an error reply and then an empty body
        // that asks for the connection to close. The worker finishes without entering the request
        // loop.
        m_reply(errorReply(ServiceError(QString::fromUtf8(e.what()))));
        m_reply(QByteArray());
        std::lock_guard lock(m_mutex);
        m_finished = true;
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_session = session.get();
        // A cancel that arrived before the session was published found no session to cancel, so it
        // is applied here.
        if (m_cancelled)
            m_session->cancel();
    }
    for (;;) {
        QByteArray body;
        {
            std::unique_lock lock(m_mutex);
            // Cancellation takes priority over queued work: bodies still waiting in the queue are
            // dropped unanswered.
            m_changed.wait(lock, [this] { return m_cancelled || !m_queue.empty(); });
            if (m_cancelled)
                break;
            body = std::move(m_queue.front());
            m_queue.pop_front();
        }
        QCborValue request;
        if (!wire::decodeBody(body, &request) || !wire::isRequest(request)) {
            qCWarning(lcWorker).noquote() << m_peer << "sent a malformed request; closing";
            m_reply(QByteArray()); // an empty reply closes the connection
            break;
        }
        // dispatch reports service errors inside the reply, so a failed request only gets logged
        // and the loop continues.
        const QCborValue reply = wire::dispatch(*session, request.toMap());
        const QCborValue failure = reply.toMap().value(QLatin1String("error"));
        if (!failure.isUndefined())
            qCInfo(lcWorker).noquote() << m_peer << request.toMap().value(QLatin1String("op")).toString()
                                       << "failed:" << failure.toMap().value(QLatin1String("message")).toString();
        m_reply(reply.toCbor());
    }
    {
        std::lock_guard lock(m_mutex);
        // The pointer is cleared before the session is destroyed, for the reason given in cancel.
        m_session = nullptr;
    }
    // The session ends here: its cursors close and nothing it left uncommitted survives.
    session.reset();
    std::lock_guard lock(m_mutex);
    m_finished = true;
}

} // namespace jxc::net
