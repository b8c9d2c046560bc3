// Undo and Redo of an optimization, the turns sign rule, rejected runs and
// runs that give up, which all leave the design exactly as it was.
#include "optimizer_fixture.h"

namespace velm {
namespace {

using test::OptimizerTest;

TEST_F(OptimizerTest, UndoRedoUndoAlternatesTheDesignAndTheOffer) {
    const DesignBytes start = designToBytes(design);
    const CoilResults startResults = results;
    select({kTurns, kCoilLength});
    optimize();
    const DesignBytes optimized = designToBytes(design);
    const CoilResults optimizedResults = results;
    ASSERT_NE(optimized, start);
    ASSERT_EQ(history.offer, HistoryOffer::kUndo);

    struct Step {
        const DesignBytes* design;
        const CoilResults* results;
        HistoryOffer offer;
    };
    const Step steps[] = {{&start, &startResults, HistoryOffer::kRedo},
                          {&optimized, &optimizedResults, HistoryOffer::kUndo},
                          {&start, &startResults, HistoryOffer::kRedo}};
    for (const Step& s : steps) {
        undoOrRedo();
        EXPECT_EQ(designToBytes(design), *s.design);
        EXPECT_EQ(history.offer, s.offer);
        EXPECT_TRUE(test::sameBits(results.qualityFactor, s.results->qualityFactor));
        EXPECT_TRUE(resultsAreCurrent());
    }
}

// A saved set and an offered Undo, as a kept optimization leaves them.
void offerUndo(History& history, const float (&saved)[4]) {
    for (int i = 0; i < 4; ++i) history.saved[i] = saved[i];
    history.offer = HistoryOffer::kUndo;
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
        CoilDesign start = defaultDesign();
        start.turns = c.currentTurns;
        startWith(start);
        offerUndo(history, {c.savedTurns, start.wireDiameter, 0.06f, 0.2f});
        undoOrRedo();
        EXPECT_EQ(design.turns, c.expected);
        EXPECT_EQ(design.coilLength, 0.2f);
        EXPECT_EQ(history.saved[0], c.currentTurns);
        EXPECT_EQ(bounds.min[kTurns], c.boundMin);
        EXPECT_EQ(history.offer, HistoryOffer::kRedo);
    }
}

TEST_F(OptimizerTest, UndoAfterASwitchToTurnsPerLengthStaysInThatMode) {
    const float startTurns = design.turns;
    const float startLength = design.coilLength;
    select({kTurns, kCoilLength});
    optimize();
    // The switch the input panel makes: same turn count, now per metre.
    design.turns = static_cast<float>(-design.turns / static_cast<double>(design.coilLength));
    updateParameterBounds(bounds, design);
    const float optimizedPerMetre = design.turns;
    undoOrRedo();
    EXPECT_EQ(design.coilLength, startLength);
    EXPECT_EQ(design.turns, static_cast<float>(-startTurns / static_cast<double>(startLength)));
    EXPECT_EQ(bounds.max[kTurns], -393700.4f);
    undoOrRedo();  // both sides now per metre: Redo brings the switched value back as it was
    EXPECT_EQ(design.turns, optimizedPerMetre);
}

TEST_F(OptimizerTest, UndoKeepsAFrequencyChangedSinceTheRun) {
    select({kTurns, kCoilLength});
    optimize();
    design.frequency = 7.0f;
    undoOrRedo();
    CoilDesign expected = defaultDesign();
    expected.frequency = 7.0f;
    EXPECT_EQ(designToBytes(design), designToBytes(expected));
}

TEST_F(OptimizerTest, ARejectedRunLeavesEveryByteAndWithdrawsTheOffer) {
    // From the generator's initial words, a second run over the same two
    // dimensions finds nothing better than the first one's result.
    select({kTurns, kCoilLength});
    ASSERT_TRUE(optimize().accepted);
    const DesignBytes first = designToBytes(design);
    const CoilResults firstResults = results;
    select({kTurns, kCoilLength});
    optimize();

    EXPECT_FALSE(last.accepted);
    EXPECT_FALSE(last.exhausted);
    EXPECT_EQ(designToBytes(design), first);
    EXPECT_TRUE(test::sameBits(results.qualityFactor, firstResults.qualityFactor));
    EXPECT_EQ(history.offer, HistoryOffer::kNone);
}

TEST_F(OptimizerTest, ARunThatUsesUpItsEvaluationsGivesUpInEveryPhase) {
    select({kTurns, kCoilLength});
    optimize();
    const std::int64_t needed = last.evaluations;  // the closing evaluation included
    const std::int64_t trials = last.trials;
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
        const DesignBytes start = designToBytes(design);
        const CoilResults before = results;
        history.offer = HistoryOffer::kRedo;  // an older offer goes as well
        select({kTurns, kCoilLength});
        optimize(c.limit);
        EXPECT_TRUE(last.exhausted);
        EXPECT_FALSE(last.accepted);
        EXPECT_EQ(last.evaluations, c.limit + 1);
        EXPECT_EQ(designToBytes(design), start);
        EXPECT_TRUE(test::sameBits(results.qualityFactor, before.qualityFactor));
        EXPECT_EQ(history.offer, HistoryOffer::kNone);
    }
}

TEST_F(OptimizerTest, ACoilAtItsSelfResonanceGivesUpInsteadOfHanging) {
    // At 34.5 MHz the default coil works at 0.9987 of its self-resonance
    // with a Q near 2.4: a 5 % change of a dimension moves the effective
    // inductance by far more than the 0.1 % a candidate may, so candidates
    // are almost never kept.
    CoilDesign resonant = defaultDesign();
    resonant.frequency = 34.5f;
    startWith(resonant);
    ASSERT_EQ(results.errorCode, kValid);
    const DesignBytes start = designToBytes(design);
    select({kTurns, kCoilLength});
    optimize(100'000);
    EXPECT_TRUE(last.exhausted);
    EXPECT_EQ(designToBytes(design), start);
    EXPECT_EQ(history.offer, HistoryOffer::kNone);
}

}  // namespace
}  // namespace velm
