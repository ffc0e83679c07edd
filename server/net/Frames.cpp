#include "server/net/Frames.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QtEndian>

namespace jxc::wire {

namespace {

constexpr int kPollMs = 50; // how soon an idle connection notices a stop

// Waits until at least n bytes can be read; false (with the reason) when it cannot be.
bool waitFor(QTcpSocket &s, qint64 n, const std::atomic_bool *stop, bool mayStop, const QDeadlineTimer &deadline,
             ReadStatus *status)
{
    while (s.bytesAvailable() < n) {
        if (mayStop && stop && stop->load()) {
            *status = ReadStatus::Stopped;
            return false;
        }
        if (s.state() != QAbstractSocket::ConnectedState || deadline.hasExpired()) {
            *status = ReadStatus::Closed;
            return false;
        }
        int wait = deadline.isForever() ? -1 : int(std::min<qint64>(deadline.remainingTime(), INT_MAX));
        if (stop)
            wait = wait < 0 ? kPollMs : std::min(wait, kPollMs);
        s.waitForReadyRead(wait);
    }
    return true;
}

} // namespace

ReadStatus readFrame(QTcpSocket &s, qint64 maxBytes, QCborValue *message, const std::atomic_bool *stop,
                     int restTimeoutMs)
{
    ReadStatus status = ReadStatus::Ok;
    if (!waitFor(s, 1, stop, true, QDeadlineTimer(QDeadlineTimer::Forever), &status))
        return status;
    const QDeadlineTimer deadline = restTimeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                      : QDeadlineTimer(restTimeoutMs);
    if (!waitFor(s, 4, stop, false, deadline, &status))
        return status;
    char header[4];
    s.read(header, 4);
    const quint32 length = qFromBigEndian<quint32>(header);
    if (length == 0)
        return ReadStatus::Malformed;
    if (qint64(length) > maxBytes)
        return ReadStatus::TooLarge;
    if (!waitFor(s, length, stop, false, deadline, &status))
        return status;
    const QByteArray body = s.read(length);
    QCborParserError error;
    *message = QCborValue::fromCbor(body, &error);
    if (error.error != QCborError::NoError || error.offset != body.size())
        return ReadStatus::Malformed;
    return ReadStatus::Ok;
}

QByteArray frame(const QByteArray &body)
{
    char header[4];
    qToBigEndian<quint32>(quint32(body.size()), header);
    return QByteArray(header, 4) + body;
}

FrameBuffer::Status FrameBuffer::next(qint64 maxBytes, QByteArray *body)
{
    if (m_bytes.size() < 4)
        return Incomplete;
    const quint32 length = qFromBigEndian<quint32>(m_bytes.constData());
    if (length == 0)
        return Malformed;
    if (qint64(length) > maxBytes)
        return TooLarge;
    if (m_bytes.size() < qint64(length) + 4)
        return Incomplete;
    *body = m_bytes.mid(4, length);
    m_bytes.remove(0, qsizetype(length) + 4);
    return Complete;
}

bool writeFrame(QTcpSocket &s, const QCborValue &message)
{
    const QByteArray bytes = frame(message.toCbor());
    if (s.write(bytes) != bytes.size())
        return false;
    while (s.bytesToWrite() > 0) {
        if (!s.waitForBytesWritten(30'000))
            return false;
    }
    return true;
}

} // namespace jxc::wire
