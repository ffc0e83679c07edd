#pragma once
// Slows login answers down for an address after repeated failures, so that
// passwords cannot be guessed at full speed. Shared by all sessions of a server.

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <chrono>
#include <mutex>

namespace jxc::net {

class LoginThrottle {
public:
    // Failures tolerated before answers slow down; then the delay doubles per failure.
    explicit LoginThrottle(int freeFailures = 5) : m_freeFailures(freeFailures) {}

    std::chrono::milliseconds delayFor(const QString &address);
    void failed(const QString &address);
    void succeeded(const QString &address);

private:
    struct Record {
        int failures = 0;
        QElapsedTimer sinceLast;
    };
    std::mutex m_mutex;
    QHash<QString, Record> m_records;
    int m_freeFailures;
};

} // namespace jxc::net
