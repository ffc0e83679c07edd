#pragma once
// Slows login attempts down after repeated failures, per user code and per address
// together, so that passwords cannot be guessed at full speed: neither by one code
// from many places nor by many codes from one place. Only a success of the same code
// clears that code's failures; nothing clears an address's but time. Unknown codes
// count like known ones. Shared by all sessions of a server; thread-safe.

#include <QHash>
#include <QString>
#include <chrono>
#include <mutex>

namespace jxc::net {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    // Failures tolerated before attempts slow down; then the wait doubles per failure.
    explicit LoginThrottle(int freeCodeFailures = 5, int freeAddressFailures = 20)
        : m_freeCode(freeCodeFailures), m_freeAddress(freeAddressFailures)
    {
    }

    // The key of a typed code: blanks trimmed, letter case folded, length bounded.
    static QString codeKey(const QString &code);

    // The earliest time the next attempt for this code from this address may be checked.
    Clock::time_point readyAt(const QString &code, const QString &address);
    // How long that is from now (0 when it may be checked at once).
    std::chrono::milliseconds delayFor(const QString &code, const QString &address);

    // Records the outcome of an attempt that has just been checked.
    void failed(const QString &code, const QString &address);
    void succeeded(const QString &code, const QString &address);

private:
    struct Record {
        int failures = 0;
        Clock::time_point last; // end of the last failed attempt
    };
    Clock::time_point readyFor(QHash<QString, Record> &records, const QString &key, int freeFailures);
    void note(QHash<QString, Record> &records, const QString &key);
    void forgetOld(QHash<QString, Record> &records);

    std::mutex m_mutex;
    QHash<QString, Record> m_codes, m_addresses;
    int m_freeCode, m_freeAddress;
};

} // namespace jxc::net
