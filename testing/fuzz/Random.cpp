/*
 * Advances the generator's state and seeds one generator per input from the run's seed, the
 * source's name, the input's index and its kind, so that each of the four enters the starting
 * state.
 */
#include "testing/fuzz/Random.h"

namespace brx::fuzz {

std::uint64_t Random::next()
{
    std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

Random Random::forInput(std::uint64_t seed, int index, const QString &source, int kind)
{
    // FNV-1a of the source's name: qHash is seeded per process.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : source.toUtf8()) {
        h ^= std::uint8_t(c);
        h *= 0x100000001b3ULL;
    }
    Random r(seed ^ h);
    r.m_state ^= Random(std::uint64_t(index) * 1000003ULL + std::uint64_t(kind)).next();
    return r;
}

} // namespace brx::fuzz
