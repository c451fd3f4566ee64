#pragma once

// The fuzz run's one source of chance: splitmix64, the same sequence on every machine and library (the
// standard distributions are not), so that a seed and an index name one mutated input for good.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace brx::fuzz {

class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    // Seeded by a run's seed, an input's index and what else names the input (its file, its mutator).
    static Random forInput(std::uint64_t seed, int index, const QString &source, int kind);

    std::uint64_t next();
    // 0 .. n-1 (0 when n <= 0).
    int below(int n) { return n <= 0 ? 0 : int(next() % std::uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N>
    const T &pick(const T (&items)[N]) { return items[below(int(N))]; }

private:
    std::uint64_t m_state;
};

} // namespace brx::fuzz
