#pragma once
// A small seeded generator whose sequence is the same on every platform and
// library (the standard distributions are not), so a demo database is
// reproducible from its options.

#include <QList>
#include <QtGlobal>

#include <cmath>
#include <cstdint>

namespace jxc::admin {

class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        // splitmix64
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1)
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // lo..hi inclusive
    int between(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }
    double between(double lo, double hi) { return lo + unit() * (hi - lo); }
    bool chance(double p) { return unit() < p; }
    // How many events happen when `expected` are expected: its whole part, plus one
    // with the probability of its fraction.
    int count(double expected)
    {
        const double whole = std::floor(expected);
        return int(whole) + (chance(expected - whole) ? 1 : 0);
    }
    template<typename T>
    const T &pick(const QList<T> &list) { return list[between(0, int(list.size()) - 1)]; }
    // Picks index i with weight 1/(i+1)^0.8: a few popular items, a long tail.
    int popular(int size)
    {
        const double u = unit();
        return std::min(size - 1, int(std::pow(u, 2.2) * size));
    }

private:
    std::uint64_t m_state;
};

} // namespace jxc::admin
