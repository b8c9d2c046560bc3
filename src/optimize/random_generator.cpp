#include "optimize/random_generator.h"

#include <bit>

#include "platform/random_seed.h"

namespace velm {

namespace {

constexpr std::uint32_t kMultiplier = 0xC61D672B;
constexpr double kFactorSpread = static_cast<double>(0.1f);  // the single-precision 0.1, 0x3DCCCCCD

// A double in [1, 2) whose mantissa carries the word in its top 32 bits:
// exactly 1 + word / 2^32.
double unitFromWord(std::uint32_t word) {
    return std::bit_cast<double>(0x3FF0000000000000ull | (static_cast<std::uint64_t>(word) << 20));
}

double factorFromWord(std::uint32_t word) { return 1.0 + (unitFromWord(word) - 1.5) * kFactorSpread; }

std::uint32_t indexFromWord(std::uint32_t word, std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(word) * n) >> 32);
}

}  // namespace

void seedRandom(RandomGenerator& g, SeedSource& source) {
    if (source.hasHardwareRandom()) {
        std::uint32_t word = 0;
        if (source.hardwareRandom(word)) {
            g.s2 = word;
            if (source.hardwareRandom(word)) {
                g.s1 = word;
                if (source.hardwareRandom(word)) {
                    g.s0 = word;
                    return;
                }
            }
        }
    }
    // Words already filled from the hardware stay in place under the counter.
    const std::uint64_t counter = source.timeStampCounter();
    g.s0 ^= static_cast<std::uint32_t>(counter);
    g.s2 ^= static_cast<std::uint32_t>(counter >> 32);
    randomStep(g);
}

RandomWords randomStep(RandomGenerator& g) {
    const std::uint32_t a = g.s0, b = g.s1, c = g.s2;
    const std::uint32_t cK = c * kMultiplier;
    const std::uint32_t t1 = std::rotl(c - b, 22);
    const std::uint32_t t2 = std::rotl(b - a, 6);
    g.s0 = t1 * kMultiplier;
    g.s2 = std::rotl(t1 - t2, 22);
    g.s1 = std::rotl(t2 - cK, 6);
    return {a, cK};
}

double randomFactor(RandomGenerator& g) {
    if (g.cachedFactor != 0) {
        const double cached = g.cachedFactor;
        g.cachedFactor = 0;
        return cached;
    }
    const RandomWords w = randomStep(g);
    g.cachedFactor = static_cast<float>(factorFromWord(w.u1));
    return factorFromWord(w.u2);
}

RandomTriple randomIndices(RandomGenerator& g, std::uint32_t n) {
    RandomTriple t{};
    do {
        const RandomWords w = randomStep(g);
        t.a = indexFromWord(w.u1, n);
        t.b = indexFromWord(w.u2, n);
    } while (t.a == t.b);
    for (;;) {
        const RandomWords w = randomStep(g);
        const std::uint32_t first = indexFromWord(w.u1, n);
        if (first != t.a && first != t.b) {
            t.c = first;
            return t;
        }
        const std::uint32_t second = indexFromWord(w.u2, n);
        if (second != t.a && second != t.b) {
            t.c = second;
            return t;
        }
    }
}

int indexOfSmallest(const float (&values)[kPopulationSize]) {
    int smallest = 0;
    std::uint32_t lowest = std::bit_cast<std::uint32_t>(values[0]);
    for (int i = 1; i < kPopulationSize; ++i) {
        const std::uint32_t key = std::bit_cast<std::uint32_t>(values[i]);
        if (key < lowest) {
            lowest = key;
            smallest = i;
        }
    }
    return smallest;
}

}  // namespace velm
