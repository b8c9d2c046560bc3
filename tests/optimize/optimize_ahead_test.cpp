// The search drawn ahead against the search in order: from the same design
// and generator words, both must end with the same design bytes, the same
// decision, the same evaluation counts and the same generator state.
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "model/evaluation_pool.h"
#include "optimizer_fixture.h"

namespace velm {
namespace {

using test::OptimizerTest;

struct Outcome {
    DesignBytes design;
    History history;
    ParameterBounds bounds;
    CoilResults results;
    OptimizeRun run;
    RandomGenerator generator;
};

struct AheadCase {
    const char* name;
    std::function<CoilDesign()> design;
    std::vector<int> parameters;
    std::int64_t limit = kOptimizerEvaluationLimit;
    double maxWireLength = std::numeric_limits<double>::infinity();  // m
    friend void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }
};

// Without leads: the lead fields of the results are never written.
CoilDesign litz() {
    CoilDesign d = defaultDesign();
    d.frequency = 1.0f;
    d.strands = 100;
    d.wireDiameter = static_cast<float>(gaugeToDiameter(44));
    d.turns = 40.0f;
    d.coilDiameter = 0.03f;
    d.coilLength = 0.03f;
    d.leadLength = 0.0f;
    return d;
}

CoilDesign hexagonTubesWithLeadsAndRadiation() {
    CoilDesign d = defaultDesign();
    d.formShape = 2;
    d.formType = 2;
    d.formWall = 0.006f;
    d.dielectricIndex = 3;
    d.leadLength = 0.05f;
    d.radiationMode = 3;
    d.turns = 12.5f;
    return d;
}

// The default design after one run over turns and length from the
// generator's initial words: little is left to gain, and most runs from it
// are rejected.
CoilDesign alreadyOptimized() {
    static const CoilDesign optimized = [] {
        const Calibration calibration;
        const ModelContext context{&test::builtInTables(), &calibration, false};
        ParameterBounds bounds;
        updateParameterBounds(bounds, defaultDesign());
        RandomGenerator random;
        OptimizerSelection selection{};
        selection[kTurns - kTurns] = selection[kCoilLength - kTurns] = true;
        OptimizeOptions inOrder;
        inOrder.search = OptimizerSearch::kInOrder;
        return optimizeDesign(defaultDesign(), bounds, context, selection, random, inOrder).design;
    }();
    return optimized;
}

class SearchAheadTest : public OptimizerTest, public ::testing::WithParamInterface<AheadCase> {
protected:
    Outcome runFrom(const RandomGenerator& words, OptimizerSearch search, EvaluationPool* pool, int fixedBatch) {
        startWith(GetParam().design());
        random = words;
        select(GetParam().parameters);
        ModelContext shared = context();
        shared.pool = pool;
        const OptimizeOptions options{GetParam().limit, search, fixedBatch, GetParam().maxWireLength};
        const OptimizeRun run = optimizeDesign(design, bounds, shared, marks, random, options);
        return Outcome{designToBytes(run.design), run.history, run.bounds, run.results, run, random};
    }
};

// Generator words from a seed, as seeding leaves them; every other seed
// starts with a factor waiting in the cache, as a run may leave it.
RandomGenerator wordsFor(std::uint32_t seed) {
    auto mix = [](std::uint64_t x) {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>(x ^ (x >> 31));
    };
    RandomGenerator g;
    g.s0 = mix(seed * 3u);
    g.s1 = mix(seed * 3u + 1);
    g.s2 = mix(seed * 3u + 2);
    g.cachedFactor = seed % 2 == 1 ? 1.0123f : 0.0f;
    return g;
}

TEST_P(SearchAheadTest, MakesTheSameDecisionsAsTheSearchInOrder) {
    EvaluationPool pool(3), single(1);
    int accepted = 0, exhausted = 0;
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        SCOPED_TRACE(seed);
        const RandomGenerator words = wordsFor(seed);
        // Given a pool, the search left to choose runs in order only on
        // one thread.
        const Outcome inOrder = runFrom(words, seed % 2 == 0 ? OptimizerSearch::kInOrder : OptimizerSearch::kAutomatic,
                                        seed % 2 == 0 ? &pool : &single, 0);
        // On three threads the batches adapt; without threads every third
        // seed runs batches of seven, which draw well past most changes.
        const Outcome ahead = seed % 3 == 2 ? runFrom(words, OptimizerSearch::kAhead, nullptr, 7)
                                            : runFrom(words, OptimizerSearch::kAutomatic, &pool, 0);
        EXPECT_EQ(inOrder.run.batches, 0);
        EXPECT_EQ(ahead.design, inOrder.design);
        EXPECT_EQ(std::memcmp(ahead.history.saved, inOrder.history.saved, sizeof ahead.history.saved), 0);
        EXPECT_EQ(ahead.history.offer, inOrder.history.offer);
        EXPECT_EQ(std::memcmp(&ahead.bounds, &inOrder.bounds, sizeof(ParameterBounds)), 0);
        EXPECT_EQ(std::memcmp(&ahead.results, &inOrder.results, sizeof(CoilResults)), 0);
        EXPECT_EQ(ahead.run.accepted, inOrder.run.accepted);
        EXPECT_EQ(ahead.run.exhausted, inOrder.run.exhausted);
        EXPECT_EQ(ahead.run.evaluations, inOrder.run.evaluations);
        EXPECT_EQ(ahead.run.trials, inOrder.run.trials);
        EXPECT_EQ(std::memcmp(ahead.run.bestMember, inOrder.run.bestMember, sizeof ahead.run.bestMember), 0);
        EXPECT_EQ(ahead.generator.s0, inOrder.generator.s0);
        EXPECT_EQ(ahead.generator.s1, inOrder.generator.s1);
        EXPECT_EQ(ahead.generator.s2, inOrder.generator.s2);
        EXPECT_TRUE(test::sameBits(ahead.generator.cachedFactor, inOrder.generator.cachedFactor));
        EXPECT_GT(ahead.run.batches, 0);
        accepted += inOrder.run.accepted;
        exhausted += inOrder.run.exhausted;
        // A kept design keeps to the wire length; the start is the one design
        // that may pass it, and it must then stand.
        if (inOrder.run.accepted) {
            EXPECT_LE(wireLength(inOrder.run.design, inOrder.run.results), GetParam().maxWireLength);
        }
    }
    // Each case stands for the kind of run its name says.
    const std::string name = GetParam().name;
    if (name == "Rejected") {
        EXPECT_LT(accepted, 50);
    } else if (name == "EvaluationLimit") {
        EXPECT_EQ(exhausted, 50);
    } else {
        EXPECT_EQ(accepted, 50);
    }
}

// On five threads the caller only draws the candidates and the workers
// evaluate them; the decisions stay those of the search in order.
TEST_P(SearchAheadTest, MakesTheSameDecisionsWhenTheWorkersEvaluateTheCandidates) {
    EvaluationPool pool(5);
    for (std::uint32_t seed = 100; seed < 112; ++seed) {
        SCOPED_TRACE(seed);
        const RandomGenerator words = wordsFor(seed);
        const Outcome inOrder = runFrom(words, OptimizerSearch::kInOrder, nullptr, 0);
        const Outcome ahead = runFrom(words, OptimizerSearch::kAutomatic, &pool, 0);
        EXPECT_EQ(ahead.design, inOrder.design);
        EXPECT_EQ(std::memcmp(ahead.history.saved, inOrder.history.saved, sizeof ahead.history.saved), 0);
        EXPECT_EQ(std::memcmp(&ahead.results, &inOrder.results, sizeof(CoilResults)), 0);
        EXPECT_EQ(ahead.run.accepted, inOrder.run.accepted);
        EXPECT_EQ(ahead.run.evaluations, inOrder.run.evaluations);
        EXPECT_EQ(ahead.run.trials, inOrder.run.trials);
        EXPECT_EQ(ahead.generator.s0, inOrder.generator.s0);
        EXPECT_EQ(ahead.generator.s1, inOrder.generator.s1);
        EXPECT_EQ(ahead.generator.s2, inOrder.generator.s2);
        EXPECT_TRUE(test::sameBits(ahead.generator.cachedFactor, inOrder.generator.cachedFactor));
        EXPECT_GT(ahead.run.batches, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Designs, SearchAheadTest,
    ::testing::Values(AheadCase{"Default", defaultDesign, {kTurns, kCoilLength}},
                      AheadCase{"Litz", litz, {kTurns, kCoilDiameter}},
                      AheadCase{"HexagonTubesLeadsRadiation", hexagonTubesWithLeadsAndRadiation,
                                {kWireDiameter, kCoilDiameter}},
                      AheadCase{"Rejected", alreadyOptimized, {kTurns, kCoilLength}},
                      AheadCase{"EvaluationLimit", defaultDesign, {kTurns, kCoilLength}, 12000},
                      // The default design's wire is 3.085 m; without the
                      // limit the runs end near 3.156 m. The trim of the
                      // diameter lengthens the wire: every run is kept all
                      // the same, within the limit.
                      AheadCase{"WireLengthLimit", defaultDesign, {kWireDiameter, kCoilDiameter},
                                kOptimizerEvaluationLimit, 3.12}),
    [](const ::testing::TestParamInfo<AheadCase>& c) { return c.param.name; });

}  // namespace
}  // namespace velm
