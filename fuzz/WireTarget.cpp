/*
 * Feeds fuzz bytes to the wire decoder and the dispatcher. A stub service answers every call with
 * a small result, so the reply encoding runs as well. The whole input is first decoded as one
 * body. It is then fed to a FrameBuffer in 7-byte pieces, and each complete frame is decoded and
 * dispatched. A frame status other than complete or incomplete ends the run.
 */
#include "fuzz/Targets.h"

#include "server/net/Dispatch.h"
#include "server/net/Frames.h"

namespace jxc::fuzz {

namespace {

// Answers every call with a small result, so that encoding runs too.
class AnsweringService : public Service {
public:
    // The result echoes the code it was given, so that input reaches the encoder.
    LoginResult login(const QString &code, const QString &, const QString &) override
    {
        LoginResult r;
        r.code = code;
        return r;
    }
    void setPassword(int, const QString &) override {}
    void changePassword(const QString &, const QString &) override {}
    OpenResult open(ServerObject, const QString &provider, const QString &, int) override
    {
        OpenResult r;
        r.columns.append({provider, schema::Type::Text, 10, {}});
        r.first.rows.append({QVariant(provider)});
        r.first.eof = true;
        return r;
    }
    Packet fetch(int, int) override { return {}; }
    void closeCursor(int) override {}
    int execute(ServerObject, const QString &, const QString &) override { return 0; }
    // One error per row of each change log, carrying the log and row indices, so the error list
    // gets encoded.
    ApplyResult applyUpdates(ServerObject, const QList<ChangeLog> &logs, int) override
    {
        ApplyResult r;
        for (int l = 0; l < logs.size(); ++l)
            for (int i = 0; i < logs.at(l).rows.size(); ++i)
                r.errors.append({l, i, logs.at(l).provider});
        r.errorCount = int(r.errors.size());
        return r;
    }
    void setFilter(ServerObject, const QString &, const QString &) override {}
    QList<CheckDifference> checkPostings(bool) override { return {}; }
    QByteArray backupSnapshot() override { return {}; }
};

void handle(const QByteArray &body)
{
    // A single instance, kept across inputs.
    static AnsweringService service;
    QCborValue message;
    // A body that fails to decode or is not a request is dropped without an answer.
    if (!wire::decodeBody(body, &message) || !wire::isRequest(message))
        return;
    // The reply is encoded and then thrown away; only the encoding path matters.
    wire::dispatch(service, message.toMap()).toCbor();
}

} // namespace

void runWire(const uint8_t *data, size_t size)
{
    // Wraps the fuzzer's buffer without copying it; the buffer lives for the whole call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    handle(bytes);
    wire::FrameBuffer frames;
    // Arriving in pieces, as on a slow connection.
    for (qsizetype at = 0; at < bytes.size(); at += 7) {
        frames.append(bytes.mid(at, 7));
        QByteArray body;
        for (;;) {
            // The login size limit caps each frame body.
            const auto status = frames.next(wire::kMaxLoginBytes, &body);
            if (status != wire::FrameBuffer::Complete) {
                if (status != wire::FrameBuffer::Incomplete)
                    return; // the reception closes such a connection
                break;
            }
            handle(body);
        }
    }
}

} // namespace jxc::fuzz
