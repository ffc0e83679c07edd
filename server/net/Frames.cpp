/*
 * Frames CBOR messages on a TCP socket as a 4-byte big-endian length followed by the body.
 * readFrame blocks in waitFor until the whole frame has arrived, checks the length against the
 * caller's cap, and passes the body to decodeBody. decodeBody first walks the body with Scanner to
 * reject implausible structure before Qt's decoder builds anything. FrameBuffer does the same
 * framing for callers that receive bytes piecemeal and must not block. writeFrame sends one framed
 * message and waits for it to drain.
 */
#include "server/net/Frames.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QtEndian>

namespace jxc::wire {

namespace {

constexpr int kPollMs = 50; // how soon an idle connection notices a stop
constexpr int kMaxNesting = 32;

// Walks one CBOR item (RFC 8949) without building it.
class Scanner {
public:
    Scanner(const QByteArray &bytes)
        : m_p(reinterpret_cast<const uchar *>(bytes.constData())), m_end(m_p + bytes.size())
    {
    }
    // The body must be exactly one item: bytes left over after it make the check fail.
    bool whole() { return item(0) && m_p == m_end; }

private:
    quint64 left() const { return quint64(m_end - m_p); }
    bool item(int depth)
    {
        if (depth > kMaxNesting || m_p >= m_end)
            return false;
        const uchar initial = *m_p++;
        const int major = initial >> 5;
        // The initial byte holds the major type in its top three bits and extra information in the
        // low five. For example, 0xA2 is major 5 (a map) with info 2, meaning two pairs.
        const int info = initial & 31;
        quint64 argument = 0;
        if (info < 24) {
            argument = quint64(info);
        } else if (info <= 27) {
            // Info values 24 to 27 mean the argument follows in 1, 2, 4 or 8 big-endian bytes. For
            // example, 0x19 0x01 0x00 has info 25, size 2 and argument 256.
            const int size = 1 << (info - 24);
            if (left() < quint64(size))
                return false;
            for (int i = 0; i < size; ++i)
                argument = (argument << 8) | *m_p++;
        } else {
            return false; // reserved, or an indefinite length our peers never send
        }
        switch (major) {
        case 2: // bytes
        case 3: // text
            if (argument > left())
                return false;
            m_p += argument;
            return true;
        case 4: // array
            // Each array element takes at least one byte, so a count larger than the remaining
            // bytes cannot be honest.
            if (argument > left())
                return false;
            for (quint64 i = 0; i < argument; ++i)
                if (!item(depth + 1))
                    return false;
            return true;
        case 5: // map
            // Each map pair takes at least two bytes. A 20-byte body claiming millions of pairs
            // therefore fails here, before any recursion.
            if (argument > left() / 2)
                return false;
            for (quint64 i = 0; i < 2 * argument; ++i)
                if (!item(depth + 1))
                    return false;
            return true;
        case 6: // tag
            // A tag wraps exactly one following item, and that item counts as one more nesting
            // level.
            return item(depth + 1);
        default: // integers, simple values, floats
            // For integers, simple values and floats, the argument bytes just consumed are the
            // whole item.
            return true;
        }
    }

    const uchar *m_p;
    const uchar *m_end;
};

// Waits until at least n bytes can be read; false (with the reason) when it cannot be.
bool waitFor(QTcpSocket &s, qint64 n, const std::atomic_bool *stop, bool mayStop, const QDeadlineTimer &deadline,
             ReadStatus *status)
{
    while (s.bytesAvailable() < n) {
        // The stop flag is honoured only when mayStop is set. readFrame sets it only while waiting
        // for the first byte, so a frame that has begun is never abandoned on stop; only the
        // deadline can cut it short.
        if (mayStop && stop && stop->load()) {
            *status = ReadStatus::Stopped;
            return false;
        }
        if (s.state() != QAbstractSocket::ConnectedState || deadline.hasExpired()) {
            *status = ReadStatus::Closed;
            return false;
        }
        // The remaining time is clamped to an int. With a stop flag, each wait is capped at
        // kPollMs so the flag is checked again at least every 50 ms.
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
    // Waiting for a message to begin has no deadline.
    if (!waitFor(s, 1, stop, true, QDeadlineTimer(QDeadlineTimer::Forever), &status))
        return status;
    // The deadline starts once the first byte is there and covers the header and the body
    // together.
    const QDeadlineTimer deadline = restTimeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                      : QDeadlineTimer(restTimeoutMs);
    if (!waitFor(s, 4, stop, false, deadline, &status))
        return status;
    char header[4];
    s.read(header, 4);
    const quint32 length = qFromBigEndian<quint32>(header);
    // A zero length cannot hold a CBOR item, so it is malformed.
    if (length == 0)
        return ReadStatus::Malformed;
    // The length is checked before waiting for the body, so an oversized frame is refused without
    // being buffered.
    if (qint64(length) > maxBytes)
        return ReadStatus::TooLarge;
    if (!waitFor(s, length, stop, false, deadline, &status))
        return status;
    return decodeBody(s.read(length), message) ? ReadStatus::Ok : ReadStatus::Malformed;
}

bool decodeBody(const QByteArray &body, QCborValue *message)
{
    if (!Scanner(body).whole())
        return false;
    QCborParserError error;
    *message = QCborValue::fromCbor(body, &error);
    // Qt's parse must also succeed and consume every byte of the body.
    return error.error == QCborError::NoError && error.offset == body.size();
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
    // An incomplete frame stays buffered. For example, a header saying 10 followed by only 8 bytes
    // gives Incomplete until more is appended.
    if (m_bytes.size() < qint64(length) + 4)
        return Incomplete;
    *body = m_bytes.mid(4, length);
    // Only the returned frame is removed, so the next call starts at the following header.
    m_bytes.remove(0, qsizetype(length) + 4);
    return Complete;
}

bool writeFrame(QTcpSocket &s, const QCborValue &message)
{
    const QByteArray bytes = frame(message.toCbor());
    if (s.write(bytes) != bytes.size())
        return false;
    while (s.bytesToWrite() > 0) {
        // Each wait allows 30 seconds; a send that makes no progress for that long fails.
        if (!s.waitForBytesWritten(30'000))
            return false;
    }
    return true;
}

} // namespace jxc::wire
