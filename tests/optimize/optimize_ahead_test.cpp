// The search drawn ahead against the search in order: from the same design
// and generator words, both must end with the same design bytes, the same
// decision, the same evaluation counts and the same generator state.
#include <cstring>
#include <functional>
#include <vector>

#include "model/evaluation_pool.h"
#include "optimizer_fixture.h"

namespace velm {
namespace {

using test::OptimizerTest;

struct Outcome {
    DesignBytes design;
    float saved[4];
    std::int32_t historyState;
    CoilResults results;
    OptimizeRun run;
    RandomGenerator generator;
};

struct AheadCase {
    const char* name;
    std::function<CoilDesign()> design;
    std::vector<int> parameters;
    std::int64_t limit = kOptimizerEvaluationLimit;
    bool rlcView = false;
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
        buildTables(tables);
        app = AppState{};
        app.design = defaultDesign();
        resetParameterBounds();
        evaluateCurrentDesign();
        updateParameterBounds(app.design);
        randomGenerator = RandomGenerator{};
        app.loop.optimizeSelected[kTurns - kTurns] = -1;
        app.loop.optimizeSelected[kCoilLength - kTurns] = -1;
        optimizeDesign(OptimizeOptions{OptimizerSearch::kInOrder, nullptr, 0});
        return app.design;
    }();
    return optimized;
}

class SearchAheadTest : public OptimizerTest, public ::testing::WithParamInterface<AheadCase> {
protected:
    Outcome runFrom(const RandomGenerator& words, const OptimizeOptions& options) {
        startWith(GetParam().design());
        app.loop.rlcView = GetParam().rlcView ? 1 : 0;
        evaluateCurrentDesign();
        // What an earlier design with leads left in the fields that a pass
        // without leads does not write.
        app.results.leadCosh = {0.5f, 0.25f};
        setOptimizerEvaluationLimit(GetParam().limit);
        randomGenerator = words;
        select(GetParam().parameters);
        optimizeDesign(options);
        Outcome o{designToBytes(app.design), {}, app.loop.historyState, app.results, lastOptimizeRun(),
                  randomGenerator};
        std::memcpy(o.saved, historySaved, sizeof o.saved);
        return o;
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
    EvaluationPool pool(3);
    int accepted = 0, exhausted = 0;
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        SCOPED_TRACE(seed);
        const RandomGenerator words = wordsFor(seed);
        const Outcome inOrder = runFrom(words, {OptimizerSearch::kInOrder, nullptr, 0});
        // On three threads the batches adapt; without threads every third
        // seed runs batches of seven, which draw well past most changes.
        const Outcome ahead = runFrom(words, seed % 3 == 2 ? OptimizeOptions{OptimizerSearch::kAhead, nullptr, 7}
                                                           : OptimizeOptions{OptimizerSearch::kAhead, &pool, 0});
        EXPECT_EQ(ahead.design, inOrder.design);
        EXPECT_EQ(std::memcmp(ahead.saved, inOrder.saved, sizeof ahead.saved), 0);
        EXPECT_EQ(ahead.historyState, inOrder.historyState);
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

INSTANTIATE_TEST_SUITE_P(
    Designs, SearchAheadTest,
    ::testing::Values(AheadCase{"Default", defaultDesign, {kTurns, kCoilLength}},
                      AheadCase{"Litz", litz, {kTurns, kCoilDiameter}},
                      AheadCase{"HexagonTubesLeadsRadiation", hexagonTubesWithLeadsAndRadiation,
                                {kWireDiameter, kCoilDiameter}},
                      AheadCase{"Rejected", alreadyOptimized, {kTurns, kCoilLength}},
                      AheadCase{"EvaluationLimit", defaultDesign, {kTurns, kCoilLength}, 12000}),
    [](const ::testing::TestParamInfo<AheadCase>& c) { return c.param.name; });

}  // namespace
}  // namespace velm
