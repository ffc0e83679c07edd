#include "server/net/LoginThrottle.h"

#include <algorithm>

namespace jxc::net {

namespace {
constexpr qint64 kForgetAfterMs = 15 * 60 * 1000;
constexpr qint64 kMaxDelayMs = 10'000;
} // namespace

std::chrono::milliseconds LoginThrottle::delayFor(const QString &address)
{
    std::lock_guard lock(m_mutex);
    auto it = m_records.find(address);
    if (it == m_records.end())
        return {};
    if (it->sinceLast.elapsed() > kForgetAfterMs) {
        m_records.erase(it);
        return {};
    }
    const int over = it->failures - m_freeFailures;
    if (over < 0)
        return {};
    const qint64 ms = std::min<qint64>(kMaxDelayMs, 250LL << std::min(over, 10));
    return std::chrono::milliseconds(ms);
}

void LoginThrottle::failed(const QString &address)
{
    std::lock_guard lock(m_mutex);
    Record &r = m_records[address];
    ++r.failures;
    r.sinceLast.start();
}

void LoginThrottle::succeeded(const QString &address)
{
    std::lock_guard lock(m_mutex);
    m_records.remove(address);
}

} // namespace jxc::net
