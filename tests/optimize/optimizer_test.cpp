// Optimize Q and Optimize R on the default design, with the generator at its
// fixed initial words so that every run repeats exactly.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "console/action_bar.h"
#include "optimizer_fixture.h"

namespace velm {
namespace {

using test::OptimizerTest;
using test::redrawCount;

struct SelectionCase {
    const char* name;
    std::vector<int> parameters;
    int corrected;
    friend void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }
};

class OptimizeQ : public OptimizerTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(OptimizeQ, RaisesQAtTheSameInductanceAndOffersUndo) {
    const SelectionCase& c = GetParam();
    const CoilDesign start = app.design;
    const CoilResults before = app.results;
    ASSERT_EQ(before.errorCode, kValid);
    EXPECT_REL(before.effectiveInductance, 8.75e-6, 0.001);  // shown as 8.75 uH
    drawChangedPanels();
    const std::string inductanceLine = screenText(consoleScreen, 2, 18, 28);
    const double shownQ = std::stod(screenText(consoleScreen, 5, 20, 26));
    select(c.parameters);

    optimizeDesign();

    EXPECT_EQ(screenText(consoleScreen, 2, 18, 28), inductanceLine);
    EXPECT_GT(std::stod(screenText(consoleScreen, 5, 20, 26)), shownQ);

    const OptimizeRun& run = lastOptimizeRun();
    EXPECT_TRUE(run.accepted);
    EXPECT_FALSE(run.exhausted);
    EXPECT_EQ(app.results.errorCode, kValid);
    EXPECT_GT(app.results.qualityFactor, before.qualityFactor);
    EXPECT_REL(app.results.effectiveInductance, before.effectiveInductance, 0.0005);
    EXPECT_TRUE(resultsAreCurrent());

    EXPECT_EQ(app.loop.historyState, -1);
    EXPECT_STREQ(actionBarText(offeredAction(app)), "   Undo   ");
    EXPECT_EQ(barOnScreen(), "   Undo   ");
    EXPECT_TRUE(marksCleared());
    EXPECT_EQ(redrawCount, 1);

    // Unselected dimensions and every other field stay; the trim touches
    // only the parameter named for this selection.
    EXPECT_EQ(run.correctedParameter, c.corrected);
    for (int p = kFrequency; p <= kFormWall; ++p) {
        const bool chosen = std::find(c.parameters.begin(), c.parameters.end(), p) != c.parameters.end();
        if (!chosen) {
            EXPECT_TRUE(test::sameBits(getParameter(app.design, p), getParameter(start, p))) << p;
        }
        if (p >= kTurns && p <= kCoilLength && p != c.corrected) {
            EXPECT_TRUE(test::sameBits(getParameter(app.design, p), run.bestMember[p - kTurns])) << p;
        }
    }
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&app.design) + 28,
                          reinterpret_cast<const char*>(&start) + 28, kDesignBytes - 28),
              0);
    // The saved set is the starting design.
    for (int p = kTurns; p <= kCoilLength; ++p)
        EXPECT_TRUE(test::sameBits(historySaved[p - kTurns], getParameter(start, p)));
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
    CoilDesign design = defaultDesign();
    design.turns = static_cast<float>(-19.0 / design.coilLength);
    startWith(design);
    const CoilResults before = app.results;
    select({kTurns, kCoilLength});
    optimizeDesign();
    EXPECT_TRUE(lastOptimizeRun().accepted);
    EXPECT_LT(app.design.turns, 0.0f);
    EXPECT_GT(app.results.qualityFactor, before.qualityFactor);
    EXPECT_REL(app.results.effectiveInductance, before.effectiveInductance, 0.0005);
}

TEST_F(OptimizerTest, OptimizeRLowersTheModelResistanceAtTheSameModelInductance) {
    app.loop.rlcView = 1;
    evaluateCurrentDesign();
    const CoilResults before = app.results;
    select({kTurns, kCoilLength});
    EXPECT_STREQ(actionBarText(offeredAction(app)), "Optimize R");
    optimizeDesign();
    EXPECT_TRUE(lastOptimizeRun().accepted);
    EXPECT_LT(app.results.modelResistance, before.modelResistance);
    EXPECT_REL(app.results.modelInductance, before.modelInductance, 0.0005);
    EXPECT_EQ(app.loop.rlcView, 1);
}

TEST_F(OptimizerTest, RunsRepeatFromTheSameStateAndDifferAsTheStateCarriesOver) {
    select({kTurns, kCoilLength});
    optimizeDesign();
    const DesignBytes first = designToBytes(app.design);

    const CoilDesign start = defaultDesign();
    startWith(start);
    select({kTurns, kCoilLength});
    optimizeDesign();
    EXPECT_EQ(designToBytes(app.design), first);

    app.design = start;  // the generator now continues from where it stopped
    evaluateCurrentDesign();
    select({kTurns, kCoilLength});
    optimizeDesign();
    EXPECT_TRUE(lastOptimizeRun().accepted);
    EXPECT_NE(designToBytes(app.design), first);
}

TEST_F(OptimizerTest, AWheelVariationEndsWithTheRun) {
    app.loop.variedField = kCoilLength;
    select({kTurns, kCoilLength});
    optimizeDesign();
    EXPECT_EQ(app.loop.variedField, 0);
}

}  // namespace
}  // namespace velm
