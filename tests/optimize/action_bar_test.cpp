// The action bar: its text and the click that runs what it offers, through
// the mouse handler with the optimizer and its history as the actions.
#include "console/action_bar.h"
#include "interaction/handlers.h"
#include "optimizer_fixture.h"

namespace velm {
namespace {

using test::OptimizerTest;

constexpr int kBarRow = 17;  // 0-based mouse row of the bottom line

bool actionRan = false;

// A left click at a 0-based cell; true if it ran the optimizer or Undo/Redo.
// Help pages are left unset: a click beside the bar runs nothing.
bool clickAt(int column, int row) {
    InteractionActions actions;
    actions.optimizeDesign = [] {
        actionRan = true;
        optimizeDesign();
    };
    actions.undoRedo = [] {
        actionRan = true;
        undoRedo();
    };
    actionRan = false;
    app.event = InputEvent{};
    app.event.leftClick = 1;
    app.event.mouseColumn = column;
    app.event.mouseRow = row;
    ConsoleScreen screen;
    handleMouse(screen, app, tables, actions);
    return actionRan;
}

TEST_F(OptimizerTest, BarTextFollowsErrorSelectionViewAndHistory) {
    struct Case {
        const char* name;
        bool error;
        int marks;
        int rlcView;
        std::int32_t history;
        const char* text;
    };
    const Case cases[] = {
        {"design error blanks everything", true, 2, 0, -1, "          "},
        {"two marks", false, 2, 0, -1, "Optimize Q"},
        {"four marks in the RLC view", false, 4, 1, 0, "Optimize R"},
        {"one mark with Undo offered", false, 1, 0, -1, "   Undo   "},
        {"Redo offered", false, 0, 1, 1, "   Redo   "},
        {"nothing", false, 1, 0, 0, "          "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.results.errorCode = c.error ? kFewerThanTwoTurns : kValid;
        for (int i = 0; i < 4; ++i) app.loop.optimizeSelected[i] = i < c.marks ? -1 : 0;
        app.loop.rlcView = c.rlcView;
        app.loop.historyState = c.history;
        EXPECT_STREQ(actionBarText(offeredAction(app)), c.text);
    }
}

TEST_F(OptimizerTest, ClicksOnlyCountOnTheTenColumnsOfTheBar) {
    struct Case {
        int column;
        int row;
        bool acts;
    };
    const Case cases[] = {{25, kBarRow, false}, {26, kBarRow, true}, {35, kBarRow, true},
                          {36, kBarRow, false}, {30, kBarRow - 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
        startWith(defaultDesign());
        historySaved[0] = 25.0f;
        historySaved[1] = app.design.wireDiameter;
        historySaved[2] = app.design.coilDiameter;
        historySaved[3] = app.design.coilLength;
        app.loop.historyState = -1;
        EXPECT_EQ(clickAt(c.column, c.row), c.acts);
        EXPECT_EQ(app.design.turns, c.acts ? 25.0f : 19.0f);
        // Off the bottom row the click lands on the input panel, whose own
        // actions may withdraw the Undo; on it, only the bar may act.
        if (c.row == kBarRow) {
            EXPECT_EQ(app.loop.historyState, c.acts ? 1 : -1);
        }
    }
}

TEST_F(OptimizerTest, ClickRunsTheOptimizerBeforeAnOfferedUndo) {
    historySaved[0] = 25.0f;
    app.loop.historyState = -1;
    select({kTurns, kCoilLength});
    EXPECT_TRUE(clickAt(30, kBarRow));
    EXPECT_TRUE(lastOptimizeRun().accepted);
    EXPECT_EQ(historySaved[0], 19.0f);  // the new run saved its own start
    EXPECT_EQ(app.loop.historyState, -1);
    EXPECT_GT(app.results.qualityFactor, test::evaluate(defaultDesign()).qualityFactor);
}

TEST_F(OptimizerTest, ClickDoesNothingOnADesignWithAnError) {
    CoilDesign design = defaultDesign();
    design.turns = 1.5f;  // fewer than two turns
    startWith(design);
    ASSERT_NE(app.results.errorCode, kValid);
    const DesignBytes start = designToBytes(app.design);
    select({kTurns, kCoilLength});
    app.loop.historyState = -1;
    EXPECT_FALSE(clickAt(30, kBarRow));
    EXPECT_EQ(designToBytes(app.design), start);
    EXPECT_EQ(app.loop.historyState, -1);
    EXPECT_EQ(app.loop.optimizeSelected[0], -1);
}

TEST_F(OptimizerTest, ClickWithNothingOfferedIsLeftToTheBottomRow) {
    select({kCoilLength});
    EXPECT_FALSE(clickAt(30, kBarRow));
    EXPECT_EQ(app.loop.optimizeSelected[kCoilLength - kTurns], -1);
}

}  // namespace
}  // namespace velm
