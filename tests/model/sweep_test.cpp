// The frequency sweep: each point is the design evaluated at that
// frequency, the design itself is never touched, and a sweep asked to end
// at the first error ends there.
#include "model/sweep.h"

#include <array>
#include <cstring>
#include <vector>

#include "model/evaluation_pool.h"

#include "support/test_support.h"

namespace velm {
namespace {

TEST(Sweep, EachPointIsTheDesignAtItsFrequencyAndTheDesignStaysAsItWas) {
    const CoilDesign design = defaultDesign();
    const DesignBytes before = designToBytes(design);
    const Calibration cal;
    const std::array<float, 3> frequencies = {1.0f, 14.0f, 30.0f};
    std::array<CoilResults, 3> results{};
    EXPECT_EQ(sweepFrequencies(design, ModelContext{&test::builtInTables(), &cal, false}, frequencies, results), 3u);
    EXPECT_EQ(designToBytes(design), before);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        CoilDesign at = design;
        at.frequency = frequencies[i];
        const CoilResults expected = test::evaluate(at);
        EXPECT_TRUE(test::sameBits(results[i].qualityFactor, expected.qualityFactor)) << i;
        EXPECT_TRUE(test::sameBits(results[i].effectiveInductance, expected.effectiveInductance)) << i;
    }
}

TEST(Sweep, EndsAtTheFirstErrorWhenAskedTo) {
    // The default coil resonates near 35 MHz: above it the coil is no
    // longer inductive.
    const CoilDesign design = defaultDesign();
    const Calibration cal;
    const ModelContext context{&test::builtInTables(), &cal, false};
    const std::vector<float> frequencies = {10.0f, 20.0f, 60.0f, 10.0f};
    std::vector<CoilResults> results(frequencies.size());
    EXPECT_EQ(sweepFrequencies(design, context, frequencies, results, SweepEnd::kFirstError), 3u);
    EXPECT_EQ(results[2].errorCode, kNotInductive);
    EXPECT_EQ(results[3].errorCode, kValid);  // never evaluated: still as it was made
    EXPECT_EQ(results[3].qualityFactor, 0.0f);
    EXPECT_EQ(sweepFrequencies(design, context, frequencies, results, SweepEnd::kAllPoints), 4u);
    EXPECT_GT(results[3].qualityFactor, 0.0f);
}

// Shared among threads, in runs: the same records, and a sweep that ends at
// the first error leaves every later record as it was, in the run of that
// error too.
TEST(Sweep, OnAPoolTheSameRecordsAndTheSameEnd) {
    const CoilDesign design = defaultDesign();
    const Calibration cal;
    const ModelContext alone{&test::builtInTables(), &cal, false};
    EvaluationPool pool(3);
    ModelContext shared = alone;
    shared.pool = &pool;
    std::vector<float> frequencies;
    for (int i = 0; i < 150; ++i) frequencies.push_back(0.5f + 0.5f * static_cast<float>(i));  // to 75 MHz
    CoilResults untouched{};
    untouched.qualityFactor = -1.0f;
    std::vector<CoilResults> one(frequencies.size(), untouched), many(frequencies.size(), untouched);
    for (const SweepEnd end : {SweepEnd::kAllPoints, SweepEnd::kFirstError}) {
        const std::size_t n = sweepFrequencies(design, alone, frequencies, one, end);
        EXPECT_EQ(sweepFrequencies(design, shared, frequencies, many, end), n);
        for (std::size_t i = 0; i < frequencies.size(); ++i)
            ASSERT_EQ(std::memcmp(&one[i], &many[i], sizeof(CoilResults)), 0) << i;
        if (end == SweepEnd::kFirstError) {
            EXPECT_GT(n, 64u);  // past the first run
            EXPECT_LT(n, 128u);
            EXPECT_NE(many[n - 1].errorCode, kValid);
            for (std::size_t i = n; i < frequencies.size(); ++i) ASSERT_EQ(many[i].qualityFactor, -1.0f) << i;
        }
        one.assign(frequencies.size(), untouched);
        many.assign(frequencies.size(), untouched);
    }
}

}  // namespace
}  // namespace velm
