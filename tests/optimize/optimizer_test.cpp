// Optimize Q and Optimize R on the default design, with the generator at its
// fixed initial words so that every run repeats exactly.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "optimizer_fixture.h"

namespace velm {
namespace {

using test::OptimizerTest;

struct SelectionCase {
    const char* name;
    std::vector<int> parameters;
    int corrected;
    friend void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }
};

class OptimizeQ : public OptimizerTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(OptimizeQ, RaisesQAtTheSameInductanceAndOffersUndo) {
    const SelectionCase& c = GetParam();
    const CoilDesign start = design;
    const CoilResults before = results;
    ASSERT_EQ(before.errorCode, kValid);
    EXPECT_REL(before.effectiveInductance, 8.75e-6, 0.001);  // shown as 8.75 uH
    select(c.parameters);
    const OptimizerSelection selection = marks;
    const RandomGenerator generator = random;
    const ParameterBounds startBounds = bounds;

    const OptimizeRun& run = optimize();

    EXPECT_TRUE(run.accepted);
    EXPECT_FALSE(run.exhausted);
    EXPECT_EQ(results.errorCode, kValid);
    EXPECT_GT(results.qualityFactor, before.qualityFactor);
    EXPECT_REL(results.effectiveInductance, before.effectiveInductance, 0.0005);
    EXPECT_TRUE(resultsAreCurrent());
    EXPECT_EQ(history.offer, HistoryOffer::kUndo);
    // The run works on copies: only the generator moved on.
    EXPECT_FALSE(random.s0 == generator.s0 && random.s1 == generator.s1 && random.s2 == generator.s2);
    RandomGenerator again = generator;
    EXPECT_EQ(designToBytes(optimizeDesign(start, startBounds, context(), selection, again).design),
              designToBytes(design));

    // Unselected dimensions and every other field stay; the trim touches
    // only the parameter named for this selection.
    EXPECT_EQ(run.correctedParameter, c.corrected);
    for (int p = kFrequency; p <= kFormWall; ++p) {
        const bool chosen = std::find(c.parameters.begin(), c.parameters.end(), p) != c.parameters.end();
        if (!chosen) {
            EXPECT_TRUE(test::sameBits(getParameter(design, p), getParameter(start, p))) << p;
        }
        if (p >= kTurns && p <= kCoilLength && p != c.corrected) {
            EXPECT_TRUE(test::sameBits(getParameter(design, p), run.bestMember[p - kTurns])) << p;
        }
    }
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&design) + 28,
                          reinterpret_cast<const char*>(&start) + 28, kDesignBytes - 28),
              0);
    // The saved set is the starting design.
    for (int p = kTurns; p <= kCoilLength; ++p)
        EXPECT_TRUE(test::sameBits(history.saved[p - kTurns], getParameter(start, p)));
}

INSTANTIATE_TEST_SUITE_P(
    Selections, OptimizeQ,
    ::testing::Values(SelectionCase{"TurnsAndLength", {kTurns, kCoilLength}, kCoilLength},
                      SelectionCase{"AllFour", {kTurns, kWireDiameter, kCoilDiameter, kCoilLength}, kCoilLength},
                      SelectionCase{"TurnsAndWire", {kTurns, kWireDiameter}, kTurns},
                      SelectionCase{"WireAndDiameter", {kWireDiameter, kCoilDiameter}, kCoilDiameter}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(OptimizerTest, TurnsPerLengthModeTrimsTheLengthTheOtherWay) {
    // With turns per metre held fixed, a longer coil has more turns: the
    // trim must raise the ratio to +1, not -1, to restore the inductance.
    CoilDesign perLength = defaultDesign();
    perLength.turns = static_cast<float>(-19.0 / perLength.coilLength);
    startWith(perLength);
    const CoilResults before = results;
    select({kTurns, kCoilLength});
    EXPECT_TRUE(optimize().accepted);
    EXPECT_LT(design.turns, 0.0f);
    EXPECT_GT(results.qualityFactor, before.qualityFactor);
    EXPECT_REL(results.effectiveInductance, before.effectiveInductance, 0.0005);
}

TEST_F(OptimizerTest, OptimizeRLowersTheModelResistanceAtTheSameModelInductance) {
    rlcView = true;
    evaluateDesign();
    const CoilResults before = results;
    select({kTurns, kCoilLength});
    EXPECT_TRUE(optimize().accepted);
    EXPECT_LT(results.modelResistance, before.modelResistance);
    EXPECT_REL(results.modelInductance, before.modelInductance, 0.0005);
}

TEST_F(OptimizerTest, RunsRepeatFromTheSameStateAndDifferAsTheStateCarriesOver) {
    select({kTurns, kCoilLength});
    optimize();
    const DesignBytes first = designToBytes(design);

    const CoilDesign start = defaultDesign();
    startWith(start);
    select({kTurns, kCoilLength});
    optimize();
    EXPECT_EQ(designToBytes(design), first);

    design = start;  // the generator now continues from where it stopped
    evaluateDesign();
    select({kTurns, kCoilLength});
    EXPECT_TRUE(optimize().accepted);
    EXPECT_NE(designToBytes(design), first);
}

}  // namespace
}  // namespace velm
