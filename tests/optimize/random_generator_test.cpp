// The generator against the independent reference in generator_vectors.py.
#include <bit>
#include <cstdint>
#include <set>

#include "optimize/random_generator.h"
#include "platform/random_seed.h"
#include "support/test_support.h"

namespace velm {
namespace {

// GoogleTest builds a new fixture for each test, so no test starts from words that another has
// moved on.
class RandomGeneratorTest : public ::testing::Test {
protected:
    RandomGenerator randomGenerator;  // at its fixed initial words
};

// A step returns as u1 the s0 it started from: 0x3471F76B, u1 of the second step, is also the s0
// that the next test finds after one step.
TEST_F(RandomGeneratorTest, StepsFromTheInitialWords) {
    const RandomWords expected[] = {
        {0x67B276EAu, 0xD4423121u},
        {0x3471F76Bu, 0x9C088285u},
        {0x4C35AADCu, 0x7CA68D33u},
        {0x634BEFB7u, 0x12D67945u},
    };
    for (const RandomWords& e : expected) {
        const RandomWords w = randomStep(randomGenerator);
        EXPECT_EQ(w.u1, e.u1);
        EXPECT_EQ(w.u2, e.u2);
    }
    EXPECT_EQ(randomGenerator.s0, 0xB8190077u);
    EXPECT_EQ(randomGenerator.s1, 0xA8B3AB1Au);
    EXPECT_EQ(randomGenerator.s2, 0x7D283B97u);
}

// A word maps to 0.95 + 0.1 * word / 2^32. In the first step u2 = 0xD4423121 is about 0.829135 of
// 2^32 and gives 1.0329135; u1 = 0x67B276EA is about 0.405067 and gives 0.9905067.
TEST_F(RandomGeneratorTest, FactorsComeInPairsSecondFromTheFirstWord) {
    // First call: from u2 of the first step, in full precision; second call:
    // from u1, rounded to single precision in the cache; no step in between.
    EXPECT_TRUE(test::sameBits(randomFactor(randomGenerator), 1.0329135013293624));
    EXPECT_EQ(randomGenerator.s0, 0x3471F76Bu);
    EXPECT_TRUE(test::sameBits(randomFactor(randomGenerator), static_cast<double>(0.9905067086219788f)));
    EXPECT_EQ(randomGenerator.s0, 0x3471F76Bu);
    // Zero marks an empty cache, which works because factors start at 0.95; the next call
    // therefore has to step again.
    EXPECT_EQ(randomGenerator.cachedFactor, 0.0f);
    randomFactor(randomGenerator);
    EXPECT_EQ(randomGenerator.s0, 0x4C35AADCu);
}

// Every second call is served from the cache, so 100000 calls cover 50000 steps and test both the
// double and the rounded factors.
TEST_F(RandomGeneratorTest, FactorsStayInTheirRange) {
    for (int i = 0; i < 100000; ++i) {
        const double f = randomFactor(randomGenerator);
        ASSERT_GE(f, 0.95);
        ASSERT_LT(f, 1.05);
    }
}

TEST_F(RandomGeneratorTest, IndicesAreThreeDifferentValuesInRange) {
    // Three is the smallest n with three different indices; each triple is then a permutation of
    // 0, 1 and 2.
    for (const std::uint32_t n : {3u, 4u, 200u}) {
        std::set<std::uint32_t> seen;
        for (int i = 0; i < 20000; ++i) {
            const RandomTriple t = randomIndices(randomGenerator, n);
            ASSERT_LT(t.a, n);
            ASSERT_LT(t.b, n);
            ASSERT_LT(t.c, n);
            ASSERT_NE(t.a, t.b);
            ASSERT_NE(t.a, t.c);
            ASSERT_NE(t.b, t.c);
            // Two of the three indices are enough for coverage: at n = 200 the 40000 inserts come
            // to about 200 per index, so a missing one means it cannot be drawn.
            seen.insert(t.a);
            seen.insert(t.c);
        }
        EXPECT_EQ(seen.size(), n) << "every index is reachable for n = " << n;
    }
}

TEST(IndexOfSmallest, ComparesBitPatternsAndTakesTheFirstOfEqualMerits) {
    float merits[kPopulationSize];
    for (float& m : merits) m = 500.0f;
    merits[7] = 3.0f;
    merits[150] = 3.0f;
    // One bit pattern below 3.0f: 0x403FFFFF against 0x40400000.
    merits[199] = std::nextafter(3.0f, 0.0f);
    EXPECT_EQ(indexOfSmallest(merits), 199);
    merits[199] = 3.0f;
    EXPECT_EQ(indexOfSmallest(merits), 7);
    merits[0] = 1e-40f;  // a subnormal is still the smallest pattern
    EXPECT_EQ(indexOfSmallest(merits), 0);
    // As a pattern -1.0f is 0xBF800000, above 0x40400000, so index 0 drops out and the first 3.0f
    // wins again.
    merits[0] = -1.0f;  // the sign bit makes a pattern larger than every positive one
    EXPECT_EQ(indexOfSmallest(merits), 7);
}

// The source hands out the listed words in order and fails once they run out. The expected
// requests include the failing one: two words and a third request make 3.
struct SeedCase {
    const char* name;
    bool reportsHardware;
    std::vector<std::uint32_t> words;
    std::uint32_t s0, s1, s2;
    std::size_t requests;
    std::size_t counterReads;
};

TEST_F(RandomGeneratorTest, SeedingTakesHardwareWordsOrFallsBackToTheCounter) {
    constexpr std::uint64_t kCounter = 0x0123456789ABCDEFull;
    // The second and third rows end with equal words because neither stored a hardware word before
    // falling back. The last row had already filled s2 and s1, so the same counter gives another
    // result.
    const SeedCase cases[] = {
        {"three hardware words fill s2, s1, s0", true, {0xAAAA0001u, 0xBBBB0002u, 0xCCCC0003u},
         0xCCCC0003u, 0xBBBB0002u, 0xAAAA0001u, 3, 0},
        {"no hardware instruction", false, {0xAAAA0001u}, 0x302F1986u, 0x23F356D9u, 0x42C3693Fu, 0, 1},
        {"the first request fails", true, {}, 0x302F1986u, 0x23F356D9u, 0x42C3693Fu, 1, 1},
        {"the third request fails; filled words stay under the counter", true, {0x22222222u, 0x11111111u},
         0xCA0E4A87u, 0xCED9DC4Eu, 0x4373CBBEu, 3, 1},
    };
    for (const SeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fallback builds on the words already in the generator, so without this reset a case
        // would depend on the one before it.
        randomGenerator = RandomGenerator{};
        FixedSeedSource source(kCounter, c.reportsHardware, c.words);
        seedRandom(randomGenerator, source);
        EXPECT_EQ(randomGenerator.s0, c.s0);
        EXPECT_EQ(randomGenerator.s1, c.s1);
        EXPECT_EQ(randomGenerator.s2, c.s2);
        EXPECT_EQ(source.requests(), c.requests);
        EXPECT_EQ(source.counterReads(), c.counterReads);
    }
}

TEST(ProcessorSeedSource, SeedsAwayFromTheInitialWords) {
    // Whatever this processor offers, two seedings differ from the fixed
    // start and, through the counter or the hardware, from each other.
    RandomGenerator randomGenerator;
    seedRandom(randomGenerator, processorSeedSource());
    const RandomGenerator first = randomGenerator;
    // Starting again from the initial words leaves the seed source as the only cause of a
    // difference between the two seedings.
    randomGenerator = RandomGenerator{};
    seedRandom(randomGenerator, processorSeedSource());
    const RandomGenerator initial;
    EXPECT_FALSE(first.s0 == initial.s0 && first.s1 == initial.s1 && first.s2 == initial.s2);
    EXPECT_FALSE(first.s0 == randomGenerator.s0 && first.s1 == randomGenerator.s1 &&
                 first.s2 == randomGenerator.s2);
}

}  // namespace
}  // namespace velm
