/*
 * Counts failed logins in two tables behind one mutex, one keyed by the folded code and one by the
 * address. readyAt takes the later of the two ready times, so either record alone can hold an
 * attempt back. failed notes a failure in both tables, while succeeded clears only the code's
 * record. A record is forgotten once it is older than fifteen minutes, either when it is next read
 * or when its table has grown to the pruning limit.
 */
#include "server/net/LoginThrottle.h"

#include <algorithm>

namespace jxc::net {

namespace {

constexpr auto kForgetAfter = std::chrono::minutes(15);
constexpr std::chrono::milliseconds kFirstDelay{250};
constexpr std::chrono::milliseconds kMaxDelay{10'000};
constexpr int kMaxCodeLength = 32;      // stored codes are 8 bytes; longer ones share a key
constexpr int kPruneAbove = 10'000;     // records kept before old ones are dropped

} // namespace

QString LoginThrottle::codeKey(const QString &code)
{
    // Codes that differ only in surrounding blanks or letter case share one record, as do codes
    // that agree in their first 32 characters.
    return code.trimmed().toCaseFolded().left(kMaxCodeLength);
}

LoginThrottle::Clock::time_point LoginThrottle::readyFor(QHash<QString, Record> &records, const QString &key,
                                                         int freeFailures)
{
    auto it = records.find(key);
    // A default time point lies in the past, so in the max taken by readyAt it never holds an
    // attempt back.
    if (it == records.end())
        return {};
    if (Clock::now() - it->last > kForgetAfter) {
        records.erase(it);
        return {};
    }
    const int over = it->failures - freeFailures;
    if (over < 0)
        return {};
    // With five free failures, five failures give over 0 and a 250 ms wait after the last one, and
    // seven give 1000 ms. Eleven would give 16 s, which is capped at 10 s. The shift is bounded at
    // 10 so it cannot overflow.
    const auto delay = std::min<std::chrono::milliseconds>(kMaxDelay, kFirstDelay * (1LL << std::min(over, 10)));
    return it->last + delay;
}

LoginThrottle::Clock::time_point LoginThrottle::readyAt(const QString &code, const QString &address)
{
    std::lock_guard lock(m_mutex);
    return std::max(readyFor(m_codes, codeKey(code), m_freeCode), readyFor(m_addresses, address, m_freeAddress));
}

std::chrono::milliseconds LoginThrottle::delayFor(const QString &code, const QString &address)
{
    const auto wait = readyAt(code, address) - Clock::now();
    // Rounded up, so a wait of 0.3 ms reports 1 ms rather than 0; a time already past gives 0.
    return std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(wait));
}

void LoginThrottle::forgetOld(QHash<QString, Record> &records)
{
    if (records.size() < kPruneAbove)
        return;
    const auto now = Clock::now();
    for (auto it = records.begin(); it != records.end();)
        it = now - it->last > kForgetAfter ? records.erase(it) : std::next(it);
    // Still full (a flood of fresh codes): drop the records that slow nobody down.
    if (records.size() >= kPruneAbove)
        for (auto it = records.begin(); it != records.end();)
            it = it->failures <= 1 ? records.erase(it) : std::next(it);
}

void LoginThrottle::note(QHash<QString, Record> &records, const QString &key)
{
    forgetOld(records);
    Record &r = records[key];
    ++r.failures;
    r.last = Clock::now();
}

void LoginThrottle::failed(const QString &code, const QString &address)
{
    std::lock_guard lock(m_mutex);
    note(m_codes, codeKey(code));
    note(m_addresses, address);
}

void LoginThrottle::succeeded(const QString &code, const QString &address)
{
    std::lock_guard lock(m_mutex);
    m_codes.remove(codeKey(code));
    Q_UNUSED(address) // an address's failures stay until they are old
}

} // namespace jxc::net
