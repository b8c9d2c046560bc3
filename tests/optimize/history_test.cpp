// Undo and Redo of an optimization, the turns sign rule, rejected runs and
// runs that give up, which all leave the design exactly as it was.
#include "console/action_bar.h"
#include "optimizer_fixture.h"

namespace velm {
namespace {

using test::OptimizerTest;
using test::redrawCount;

const char* barText() { return actionBarText(offeredAction(app)); }

TEST_F(OptimizerTest, UndoRedoUndoAlternatesTheDesignAndTheBar) {
    const DesignBytes start = designToBytes(app.design);
    drawChangedPanels();
    const std::string startPanels = panelsOnScreen();
    select({kTurns, kCoilLength});
    optimizeDesign();
    const DesignBytes optimized = designToBytes(app.design);
    const std::string optimizedPanels = panelsOnScreen();
    ASSERT_NE(optimized, start);
    ASSERT_NE(optimizedPanels, startPanels);
    ASSERT_EQ(barOnScreen(), "   Undo   ");

    struct Step {
        const DesignBytes* design;
        const std::string* panels;
        std::int32_t state;
        const char* bar;
    };
    const Step steps[] = {{&start, &startPanels, 1, "   Redo   "},
                          {&optimized, &optimizedPanels, -1, "   Undo   "},
                          {&start, &startPanels, 1, "   Redo   "}};
    int redraws = redrawCount;
    for (const Step& s : steps) {
        app.loop.variedField = kTurns;
        undoRedo();
        EXPECT_EQ(designToBytes(app.design), *s.design);
        EXPECT_EQ(app.loop.historyState, s.state);
        EXPECT_STREQ(barText(), s.bar);
        EXPECT_EQ(barOnScreen(), s.bar);
        EXPECT_EQ(panelsOnScreen(), *s.panels);
        EXPECT_TRUE(resultsAreCurrent());
        EXPECT_EQ(app.loop.variedField, 0);
        EXPECT_EQ(redrawCount, ++redraws);
    }
}

// A saved set and an offered Undo, as a kept optimization leaves them.
void offerUndo(const float (&saved)[4]) {
    for (int i = 0; i < 4; ++i) historySaved[i] = saved[i];
    app.loop.historyState = -1;
}

TEST_F(OptimizerTest, UndoConvertsTheTurnsIntoTheRepresentationInUse) {
    struct Case {
        const char* name;
        float currentTurns;  // in the design when Undo is clicked
        float savedTurns;    // coming back
        float expected;      // with the coil length coming back, 0.2 m
        float boundMin;
    };
    const Case cases[] = {
        {"count comes back into turns per length", -100.0f, 30.0f, -150.0f, -1.0f},
        {"turns per length come back as a count", 25.0f, -200.0f, 40.0f, 2.0f},
        {"same representation: nothing converted", 25.0f, 30.0f, 30.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoilDesign design = defaultDesign();
        design.turns = c.currentTurns;
        startWith(design);
        offerUndo({c.savedTurns, design.wireDiameter, 0.06f, 0.2f});
        undoRedo();
        EXPECT_EQ(app.design.turns, c.expected);
        EXPECT_EQ(app.design.coilLength, 0.2f);
        EXPECT_EQ(historySaved[0], c.currentTurns);
        EXPECT_EQ(parameterMin[kTurns], c.boundMin);
        EXPECT_EQ(app.loop.historyState, 1);
    }
}

TEST_F(OptimizerTest, UndoAfterASwitchToTurnsPerLengthStaysInThatMode) {
    const float startTurns = app.design.turns;
    const float startLength = app.design.coilLength;
    select({kTurns, kCoilLength});
    optimizeDesign();
    // The switch the input panel makes: same turn count, now per metre.
    app.design.turns = static_cast<float>(-app.design.turns / static_cast<double>(app.design.coilLength));
    updateParameterBounds(app.design);
    const float optimizedPerMetre = app.design.turns;
    undoRedo();
    EXPECT_EQ(app.design.coilLength, startLength);
    EXPECT_EQ(app.design.turns, static_cast<float>(-startTurns / static_cast<double>(startLength)));
    EXPECT_EQ(parameterMax[kTurns], -393700.4f);
    undoRedo();  // both sides now per metre: Redo brings the switched value back as it was
    EXPECT_EQ(app.design.turns, optimizedPerMetre);
}

TEST_F(OptimizerTest, UndoKeepsAFrequencyChangedSinceTheRun) {
    select({kTurns, kCoilLength});
    optimizeDesign();
    app.design.frequency = 7.0f;
    undoRedo();
    CoilDesign expected = defaultDesign();
    expected.frequency = 7.0f;
    EXPECT_EQ(designToBytes(app.design), designToBytes(expected));
}

TEST_F(OptimizerTest, ARejectedRunLeavesEveryByteAndWithdrawsTheOffer) {
    // From the generator's initial words, a second run over the same two
    // dimensions finds nothing better than the first one's result.
    select({kTurns, kCoilLength});
    optimizeDesign();
    ASSERT_TRUE(lastOptimizeRun().accepted);
    const DesignBytes first = designToBytes(app.design);
    const CoilResults firstResults = app.results;
    select({kTurns, kCoilLength});
    optimizeDesign();

    EXPECT_FALSE(lastOptimizeRun().accepted);
    EXPECT_FALSE(lastOptimizeRun().exhausted);
    EXPECT_EQ(designToBytes(app.design), first);
    EXPECT_TRUE(test::sameBits(app.results.qualityFactor, firstResults.qualityFactor));
    EXPECT_EQ(app.loop.historyState, 0);
    EXPECT_STREQ(barText(), "          ");
    EXPECT_EQ(barOnScreen(), "          ");
    EXPECT_TRUE(marksCleared());
    EXPECT_EQ(redrawCount, 2);
}

TEST_F(OptimizerTest, ARunThatUsesUpItsEvaluationsGivesUpInEveryPhase) {
    select({kTurns, kCoilLength});
    optimizeDesign();
    const std::int64_t needed = lastOptimizeRun().evaluations;  // the closing evaluation included
    const std::int64_t trials = lastOptimizeRun().trials;
    ASSERT_GT(trials, 200);

    struct Case {
        const char* phase;
        std::int64_t limit;
    };
    const Case cases[] = {
        {"initial population", 1000},
        {"generations", needed - 1 - trials / 2},
        {"inductance correction", needed - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        startWith(defaultDesign());
        const DesignBytes start = designToBytes(app.design);
        const CoilResults before = app.results;
        app.loop.historyState = 1;  // an older offer goes as well
        setOptimizerEvaluationLimit(c.limit);
        select({kTurns, kCoilLength});
        optimizeDesign();
        EXPECT_TRUE(lastOptimizeRun().exhausted);
        EXPECT_FALSE(lastOptimizeRun().accepted);
        EXPECT_EQ(lastOptimizeRun().evaluations, c.limit + 1);
        EXPECT_EQ(designToBytes(app.design), start);
        EXPECT_TRUE(test::sameBits(app.results.qualityFactor, before.qualityFactor));
        EXPECT_EQ(app.loop.historyState, 0);
        EXPECT_TRUE(marksCleared());
    }
}

TEST_F(OptimizerTest, ACoilAtItsSelfResonanceGivesUpInsteadOfHanging) {
    // At 34.5 MHz the default coil works at 0.9987 of its self-resonance
    // with a Q near 2.4: a 5 % change of a dimension moves the effective
    // inductance by far more than the 0.1 % a candidate may, so candidates
    // are almost never kept.
    CoilDesign design = defaultDesign();
    design.frequency = 34.5f;
    startWith(design);
    ASSERT_EQ(app.results.errorCode, kValid);
    const DesignBytes start = designToBytes(app.design);
    setOptimizerEvaluationLimit(100'000);
    select({kTurns, kCoilLength});
    optimizeDesign();
    EXPECT_TRUE(lastOptimizeRun().exhausted);
    EXPECT_EQ(designToBytes(app.design), start);
    EXPECT_EQ(app.loop.historyState, 0);
}

TEST_F(OptimizerTest, EditsThatClearTheHistoryLeaveTheOptimizerOnOffer) {
    offerUndo({20.0f, 0.002f, 0.05f, 0.1f});
    EXPECT_STREQ(barText(), "   Undo   ");
    select({kTurns, kWireDiameter});
    EXPECT_STREQ(barText(), "Optimize Q");
    app.loop.optimizeSelected[kWireDiameter - kTurns] = 0;
    EXPECT_STREQ(barText(), "   Undo   ");
    select({kWireDiameter});
    clearHistory();
    EXPECT_STREQ(barText(), "Optimize Q");
    for (std::int8_t& mark : app.loop.optimizeSelected) mark = 0;
    EXPECT_STREQ(barText(), "          ");
}

}  // namespace
}  // namespace velm
