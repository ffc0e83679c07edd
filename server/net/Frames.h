#pragma once
// Messages on a connection: a 4-byte big-endian length, then that many bytes of
// one CBOR value. Blocking reads and writes, usable on any thread.

#include <QCborValue>
#include <QString>
#include <atomic>

class QTcpSocket;

namespace jxc::wire {

constexpr qint64 kMaxRequestBytes = 64LL << 20;  // what a server accepts from a client
constexpr qint64 kMaxReplyBytes = 1LL << 30;     // what a client accepts (backups are large)

enum class ReadStatus { Ok, Closed, Stopped, Malformed, TooLarge };

// Waits for one whole message, as long as it takes for one to begin. When stop becomes
// true before that, returns Stopped. Once begun, the rest must come within
// restTimeoutMs (< 0: no limit), else the connection counts as closed.
ReadStatus readFrame(QTcpSocket &socket, qint64 maxBytes, QCborValue *message,
                     const std::atomic_bool *stop = nullptr, int restTimeoutMs = -1);

bool writeFrame(QTcpSocket &socket, const QCborValue &message);

} // namespace jxc::wire
