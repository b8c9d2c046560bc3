// The optimizer's random generator: three 32-bit state words advanced by
// rotations and one odd multiplier, factors in [0.95, 1.05) that come in
// pairs through a one-value cache, and index triples for the population
// search. The program keeps one generator for its whole run, so that the
// state carries over from one optimization to the next.
#pragma once

#include <cstdint>

namespace velm {

class SeedSource;

struct RandomGenerator {
    std::uint32_t s0 = 0x67B276EA;
    std::uint32_t s1 = 0x0D311C37;
    std::uint32_t s2 = 0x037422E3;
    float cachedFactor = 0;  // 0 = empty; every factor is at least 0.95
};

struct RandomWords {
    std::uint32_t u1;
    std::uint32_t u2;
};

struct RandomTriple {
    std::uint32_t a;
    std::uint32_t b;
    std::uint32_t c;
};

// Fills s2, s1, s0 from the hardware instruction where the processor has
// it; otherwise, or as soon as one request fails, mixes the time-stamp
// counter into s0 (low half) and s2 (high half) and takes one step.
void seedRandom(RandomGenerator& g, SeedSource& source);

// One step of the generator; yields the old s0 and s2 times the multiplier.
RandomWords randomStep(RandomGenerator& g);

// A factor in [0.95, 1.05). Two consecutive calls return the factors made
// from u2 and then u1 of one step.
double randomFactor(RandomGenerator& g);

// Three pairwise different indices in [0, n), n >= 3.
RandomTriple randomIndices(RandomGenerator& g, std::uint32_t n);

inline constexpr int kPopulationSize = 200;

// The first member with the lowest merit, comparing the bit patterns of the
// single-precision values as unsigned integers (merits are positive).
int indexOfSmallest(const float (&values)[kPopulationSize]);

}  // namespace velm
