#pragma once
// Messages on a connection: a 4-byte big-endian length, then that many bytes of
// one CBOR value. Blocking reads and writes, usable on any thread.

#include <QCborValue>
#include <QString>
#include <atomic>

class QTcpSocket;

namespace jxc::wire {

constexpr qint64 kMaxRequestBytes = 64LL << 20;  // what a server accepts from a logged-in client
constexpr qint64 kMaxLoginBytes = 64LL << 10;    // what it accepts before the login
constexpr qint64 kMaxReplyBytes = 1LL << 30;     // what a client accepts (backups are large)

enum class ReadStatus { Ok, Closed, Stopped, Malformed, TooLarge };

// Waits for one whole message, as long as it takes for one to begin. When stop becomes
// true before that, returns Stopped. Once begun, the rest must come within
// restTimeoutMs (< 0: no limit), else the connection counts as closed.
ReadStatus readFrame(QTcpSocket &socket, qint64 maxBytes, QCborValue *message,
                     const std::atomic_bool *stop = nullptr, int restTimeoutMs = -1);

bool writeFrame(QTcpSocket &socket, const QCborValue &message);

// Decodes one message body. Bodies whose structure is implausible are refused before
// Qt builds anything from them: containers nested deeper than 32 levels, or declaring
// more elements (strings more bytes) than the rest of the body could hold, indefinite
// lengths, trailing bytes. Otherwise a few hundred bytes could make the decoder reserve
// gigabytes and run for seconds.
bool decodeBody(const QByteArray &body, QCborValue *message);

// The bytes of one message on the wire: its length, then its body.
QByteArray frame(const QByteArray &body);

// Collects the bytes of a connection as they come and cuts them into message bodies,
// for readers that must not block (the server's reception).
class FrameBuffer {
public:
    enum Status { Incomplete, Complete, Malformed, TooLarge };
    // Appends what arrived.
    void append(const QByteArray &bytes) { m_bytes += bytes; }
    // The next whole body, if one is there; a length above maxBytes is refused at once.
    Status next(qint64 maxBytes, QByteArray *body);
    // True while part of a message has arrived and the rest has not.
    bool partial() const { return !m_bytes.isEmpty(); }
    qint64 size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
};

} // namespace jxc::wire
