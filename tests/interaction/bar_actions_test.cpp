// The action bar with the real optimizer and history behind it: what it
// offers, which clicks run it, and the screen after a run, an Undo and a
// Redo, drawn from the changes the handler reports.
#include <string>

#include "console/action_bar.h"
#include "main_screen_fixture.h"

namespace velm {
namespace {

constexpr int kBarRow = 17;  // 0-based mouse row of the bottom line

class BarActions : public test::MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        installRealActions();
    }

    // A fresh start with the real actions (start() installs recording ones).
    void restart(const std::function<void(CoilDesign&)>& change = nullptr) {
        start(change);
        installRealActions();
    }

    void installRealActions() {
        const InteractionActions real = standardActions(nullptr);
        actions.optimize = [this, real](AppState& s) {
            ++actionLog.optimizations;
            real.optimize(s);
        };
        actions.undoRedo = [this, real](AppState& s) {
            ++actionLog.undoRedos;
            real.undoRedo(s);
        };
    }

    void select(std::initializer_list<int> parameters) {
        for (const int p : parameters) state.loop.optimizeSelected[static_cast<std::size_t>(p - kTurns)] = true;
    }
    bool marksCleared() const {
        for (const bool mark : state.loop.optimizeSelected)
            if (mark) return false;
        return true;
    }
    const char* barText() const { return actionBarText(offeredAction(state)); }
    // Rows 2 to 17: the panels that show the design.
    std::string panels() const {
        std::string text;
        for (int row = 2; row <= 17; ++row) text += screenRowText(screen, row) + "\n";
        return text;
    }
    // A left click at a 0-based cell; true if it ran the optimizer or Undo/Redo.
    bool clickAt(int column, int row) {
        const int before = actionLog.optimizations + actionLog.undoRedos;
        click(row, column);
        return actionLog.optimizations + actionLog.undoRedos != before;
    }
    void offerUndo(float turns) {
        state.history.saved[0] = turns;
        state.history.saved[1] = state.design.wireDiameter;
        state.history.saved[2] = state.design.coilDiameter;
        state.history.saved[3] = state.design.coilLength;
        state.history.offer = HistoryOffer::kUndo;
    }
};

TEST_F(BarActions, OptimizeQShowsTheBetterCoilAtTheSameInductanceAndOffersUndo) {
    const std::string inductanceLine = resultRow(2);
    const double shownQ = std::stod(screenText(screen, 5, 20, 26));
    state.loop.variedField = kCoilLength;
    field(kFrequency);
    select({kTurns, kCoilLength});
    const Changes changes = click(kBarRow, 30);
    EXPECT_FALSE(changes.designChanged);  // the run leaves its results current: no second evaluation
    EXPECT_EQ(actionLog.optimizations, 1);
    EXPECT_EQ(resultRow(2), inductanceLine);
    EXPECT_GT(std::stod(screenText(screen, 5, 20, 26)), shownQ);
    EXPECT_EQ(actionBar(), "   Undo   ");
    EXPECT_TRUE(marksCleared());
    EXPECT_EQ(state.loop.variedField, 0);  // a wheel variation ends with the run
    EXPECT_EQ(screenText(screen), redrawn());
}

TEST_F(BarActions, UndoRedoUndoAlternatesTheScreenAndTheBar) {
    const std::string startPanels = panels();
    select({kTurns, kCoilLength});
    click(kBarRow, 30);
    const std::string optimizedPanels = panels();
    ASSERT_NE(optimizedPanels, startPanels);
    ASSERT_EQ(actionBar(), "   Undo   ");
    struct Step {
        const std::string* panels;
        const char* bar;
    };
    const Step steps[] = {{&startPanels, "   Redo   "}, {&optimizedPanels, "   Undo   "}, {&startPanels, "   Redo   "}};
    for (const Step& s : steps) {
        state.loop.variedField = kTurns;
        click(kBarRow, 30);
        EXPECT_EQ(actionBar(), s.bar);
        EXPECT_STREQ(barText(), s.bar);
        EXPECT_EQ(panels(), *s.panels);
        EXPECT_EQ(state.loop.variedField, 0);
        EXPECT_EQ(screenText(screen), redrawn());
    }
    EXPECT_EQ(actionLog.undoRedos, 3);
}

TEST_F(BarActions, ARejectedRunBlanksTheBar) {
    // From the generator's initial words, a second run over the same two
    // dimensions finds nothing better than the first one's result.
    select({kTurns, kCoilLength});
    click(kBarRow, 30);
    const std::string first = panels();
    select({kTurns, kCoilLength});
    click(kBarRow, 30);
    EXPECT_EQ(actionLog.optimizations, 2);
    EXPECT_EQ(panels(), first);
    EXPECT_EQ(actionBar(), "          ");
    EXPECT_TRUE(marksCleared());
}

TEST_F(BarActions, BarTextFollowsErrorSelectionViewAndHistory) {
    struct Case {
        const char* name;
        bool error;
        int marks;
        bool rlcView;
        HistoryOffer history;
        const char* text;
    };
    const Case cases[] = {
        {"design error blanks everything", true, 2, false, HistoryOffer::kUndo, "          "},
        {"two marks", false, 2, false, HistoryOffer::kUndo, "Optimize Q"},
        {"four marks in the RLC view", false, 4, true, HistoryOffer::kNone, "Optimize R"},
        {"one mark with Undo offered", false, 1, false, HistoryOffer::kUndo, "   Undo   "},
        {"Redo offered", false, 0, true, HistoryOffer::kRedo, "   Redo   "},
        {"nothing", false, 1, false, HistoryOffer::kNone, "          "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.results.errorCode = c.error ? kFewerThanTwoTurns : kValid;
        for (int i = 0; i < 4; ++i) state.loop.optimizeSelected[static_cast<std::size_t>(i)] = i < c.marks;
        state.loop.rlcView = c.rlcView;
        state.history.offer = c.history;
        EXPECT_STREQ(barText(), c.text);
    }
}

TEST_F(BarActions, EditsThatClearTheHistoryLeaveTheOptimizerOnOffer) {
    offerUndo(20.0f);
    EXPECT_STREQ(barText(), "   Undo   ");
    select({kTurns, kWireDiameter});
    EXPECT_STREQ(barText(), "Optimize Q");
    state.loop.optimizeSelected[kWireDiameter - kTurns] = false;
    EXPECT_STREQ(barText(), "   Undo   ");
    select({kWireDiameter});
    state.history.offer = HistoryOffer::kNone;
    EXPECT_STREQ(barText(), "Optimize Q");
    state.loop.optimizeSelected = {};
    EXPECT_STREQ(barText(), "          ");
}

TEST_F(BarActions, ClicksOnlyCountOnTheTenColumnsOfTheBar) {
    struct Case {
        int column;
        int row;
        bool acts;
    };
    const Case cases[] = {{25, kBarRow, false}, {26, kBarRow, true}, {35, kBarRow, true},
                          {36, kBarRow, false}, {30, kBarRow - 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
        restart();
        offerUndo(25.0f);
        EXPECT_EQ(clickAt(c.column, c.row), c.acts);
        EXPECT_EQ(state.design.turns, c.acts ? 25.0f : 19.0f);
        // Off the bottom row the click lands on the input panel, whose own
        // actions may withdraw the Undo; on it, only the bar may act.
        if (c.row == kBarRow) {
            EXPECT_EQ(state.history.offer, c.acts ? HistoryOffer::kRedo : HistoryOffer::kUndo);
        }
    }
}

TEST_F(BarActions, ClickRunsTheOptimizerBeforeAnOfferedUndo) {
    offerUndo(25.0f);
    select({kTurns, kCoilLength});
    EXPECT_TRUE(clickAt(30, kBarRow));
    EXPECT_EQ(actionLog.optimizations, 1);
    EXPECT_EQ(state.history.saved[0], 19.0f);  // the new run saved its own start
    EXPECT_EQ(state.history.offer, HistoryOffer::kUndo);
    EXPECT_GT(state.results.qualityFactor, test::evaluate(defaultDesign()).qualityFactor);
}

TEST_F(BarActions, ClickDoesNothingOnADesignWithAnError) {
    restart([](CoilDesign& d) { d.turns = 1.5f; });  // fewer than two turns
    ASSERT_NE(state.results.errorCode, kValid);
    const DesignBytes before = designToBytes(state.design);
    select({kTurns, kCoilLength});
    state.history.offer = HistoryOffer::kUndo;
    EXPECT_FALSE(clickAt(30, kBarRow));
    EXPECT_EQ(designToBytes(state.design), before);
    EXPECT_EQ(state.history.offer, HistoryOffer::kUndo);
    EXPECT_TRUE(state.loop.optimizeSelected[0]);
}

TEST_F(BarActions, ClickWithNothingOfferedIsLeftToTheBottomRow) {
    select({kCoilLength});
    EXPECT_FALSE(clickAt(30, kBarRow));
    EXPECT_TRUE(state.loop.optimizeSelected[kCoilLength - kTurns]);
}

}  // namespace
}  // namespace velm
