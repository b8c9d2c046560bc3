// Clicks and the wheel on the main screen, area by area: the results panel,
// the material lists, the labels, values and units of the input panel, the
// optimizer marks, and the top and bottom rows.
#include <gtest/gtest.h>

#include "main_screen_fixture.h"

namespace velm {
namespace {

using test::kLeft;
using test::kMiddle;
using test::kRight;
using test::MainScreenTest;

using Mouse = MainScreenTest;

// A design the model rejects: far more turns than fit on the length.
void overlapping(CoilDesign& d) { d.turns = 500; }

TEST_F(Mouse, RightClickOnResultsSwitchesTheRlcViewAndThePlotKind) {
    PlotKind& kind = state.plot.kind;
    kind = PlotKind::kInductance;
    click(3, 20, kRight);
    EXPECT_TRUE(state.loop.rlcView);
    EXPECT_EQ(kind, PlotKind::kModelResistance);  // the first RLC view of a run, whatever the kind was
    EXPECT_EQ(screenText(screen), redrawn());
    EXPECT_EQ(resultRow(2).substr(0, 11), " L         ");
    EXPECT_EQ(resultRow(3).substr(0, 11), " C         ");

    click(3, 20, kRight);
    EXPECT_FALSE(state.loop.rlcView);
    EXPECT_EQ(kind, PlotKind::kResistance);
    EXPECT_EQ(resultRow(2).substr(0, 11), " Inductance");
    kind = PlotKind::kQuality;
    click(3, 20, kRight);
    EXPECT_EQ(kind, PlotKind::kModelCapacitance);  // later switches keep the quantity
}

TEST_F(Mouse, LeftClicksOnResultLines) {
    click(1, 20);  // the lines above Q set the resolution
    EXPECT_EQ(state.settings.resultsResolution, 1);
    click(3, 40);
    click(2, 17);
    EXPECT_EQ(state.settings.resultsResolution, 0);
    click(4, 20);  // Q: nothing
    EXPECT_EQ(state.settings.resultsResolution, 0);

    const char* const lossLabels[] = {" Radiation Loss ", " Dipole Rad Loss", " Loop Rad Loss  ", " Lead Loss      "};
    const int modes[] = {3, 2, 1, 0};
    for (int i = 0; i < 4; ++i) {
        click(6, 20);
        EXPECT_EQ(state.design.radiationMode, modes[i]);
        EXPECT_EQ(resultRow(7).substr(0, 16), lossLabels[i]);
    }
    EXPECT_EQ(screenText(screen), redrawn());  // each change evaluated before drawing

    click(7, 20);
    EXPECT_NE(state.settings.showSrf, 0);
    EXPECT_EQ(resultRow(8).substr(0, 4), " SRF");
    click(7, 20);
    EXPECT_EQ(state.settings.showSrf, 0);
    state.settings.showSrf = 1;  // any nonzero byte from the settings file turns off too
    click(7, 20);
    EXPECT_EQ(state.settings.showSrf, 0);
}

TEST_F(Mouse, ResultClicksNeedAValidDesign) {
    start(overlapping);
    ASSERT_NE(state.results.errorCode, 0);
    click(1, 20, kLeft | kRight);
    click(6, 20);
    EXPECT_FALSE(state.loop.rlcView);
    EXPECT_EQ(state.settings.resultsResolution, 0);
    EXPECT_EQ(state.design.radiationMode, 0);
}

TEST_F(Mouse, MaterialLists) {
    state.history.offer = HistoryOffer::kUndo;
    click(3, 5);  // Teflon
    EXPECT_EQ(state.design.dielectricIndex, 3);
    EXPECT_EQ(state.history.offer, HistoryOffer::kNone);
    EXPECT_EQ(screen.cell(4, 3).background, kLightGrey);
    EXPECT_EQ(screen.cell(12, 3).background, kGreen);  // PVC no longer marked
    EXPECT_EQ(screenText(screen), redrawn());

    wheel(8, 5, 1);  // away from the user: the row above
    EXPECT_EQ(state.design.dielectricIndex, 2);
    mouse(8, 5, kLeft, 1);  // the wheel wins over a click in the same event
    EXPECT_EQ(state.design.dielectricIndex, 1);
    wheel(8, 5, 1);
    EXPECT_EQ(state.design.dielectricIndex, 16);
    wheel(8, 5, -1);
    EXPECT_EQ(state.design.dielectricIndex, 1);

    click(5, 5, kRight);
    EXPECT_TRUE(state.loop.showFormDetails);
    EXPECT_EQ(state.design.dielectricIndex, 1);
    EXPECT_EQ(screenText(screen), redrawn());

    click(16, 60);  // Stainless 316L
    EXPECT_EQ(state.design.metalIndex, 16);
    wheel(1, 60, -1);
    EXPECT_EQ(state.design.metalIndex, 1);
    click(1, 60, kRight);
    EXPECT_TRUE(state.loop.showMetalDetails);
    EXPECT_EQ(screenText(screen), redrawn());
}

TEST_F(Mouse, WheelOverTheInputPanelMovesTheMarker) {
    wheel(12, 20, 1);  // away from the user: up, 1 wraps to 7
    EXPECT_EQ(state.loop.currentField, 7);
    EXPECT_EQ(screen.readCell(17, 33), '>');
    EXPECT_EQ(screen.readCell(11, 33), ' ');
    wheel(12, 20, -1);
    wheel(12, 20, -1);
    EXPECT_EQ(state.loop.currentField, 2);
}

TEST_F(Mouse, ValueClickMovesTheInputField) {
    click(13, 38, kMiddle);  // vary the coil diameter
    ASSERT_EQ(state.loop.variedField, kCoilDiameter);
    click(14, 32);
    EXPECT_EQ(state.loop.currentField, kCoilLength);
    EXPECT_EQ(state.loop.variedField, 0);
    EXPECT_EQ(screenText(screen), redrawn());
    click(15, 31);  // between label and value: nothing
    click(15, 40);
    EXPECT_EQ(state.loop.currentField, kCoilLength);
}

TEST_F(Mouse, TurnsLabelSwitchesToTurnsPerLengthKeepingTheCount) {
    state.history.offer = HistoryOffer::kUndo;
    click(11, 20);
    EXPECT_TRUE(test::sameBits(state.design.turns, static_cast<float>(-19.0 / static_cast<double>(0.1016f))));
    EXPECT_EQ(line(2), " Turns/inch        4.75     ");
    EXPECT_TRUE(test::sameBits(state.bounds.min[kTurns], -1.0f));
    EXPECT_EQ(state.history.offer, HistoryOffer::kUndo);
    click(11, 20);
    EXPECT_NEAR(state.design.turns, 19.0f, 1e-5);
    EXPECT_EQ(line(2), " Turns            19.00     ");
    EXPECT_TRUE(test::sameBits(state.bounds.min[kTurns], 2.0f));
}

TEST_F(Mouse, TurnsStayACountOnACoilOfNoLength) {
    start([](CoilDesign& d) { d.coilLength = 0; });  // as a design file may hold it
    click(11, 20);
    EXPECT_TRUE(test::sameBits(state.design.turns, 19.0f));
    EXPECT_EQ(line(2), " Turns            19.00     ");
}

TEST_F(Mouse, WireLabel) {
    const char* const lines[] = {" Mag1 Gauge          12     ", " Mag2 Gauge          12     ", " Mag3 Gauge          12     ",
                                 " Mag4 Gauge          12     ", " Wire Gauge          12     "};
    const int strands[] = {-1, -2, -3, -4, 0};
    for (int i = 0; i < 5; ++i) {
        state.history.offer = HistoryOffer::kUndo;
        click(12, 19);
        EXPECT_EQ(state.design.strands, strands[i]);
        EXPECT_EQ(line(3), lines[i]);
        EXPECT_EQ(state.history.offer, HistoryOffer::kNone);
    }
    EXPECT_EQ(screenText(screen), redrawn());

    click(12, 24);  // "Gauge"
    EXPECT_EQ(state.design.wireByDiameter, 1);
    EXPECT_EQ(line(3), " Wire Diameter    .0808 \"   ");
    click(12, 22);  // between the words: nothing
    EXPECT_EQ(state.design.wireByDiameter, 1);

    // Litz wire: the first word does nothing, "Gauge" starts further right.
    start([](CoilDesign& d) {
        d.strands = 330;
        d.wireDiameter = static_cast<float>(gaugeToDiameter(46));
    });
    click(12, 19);
    click(12, 25);
    EXPECT_EQ(state.design.strands, 330);
    EXPECT_EQ(state.design.wireByDiameter, 0);
    click(12, 26);
    EXPECT_EQ(state.design.wireByDiameter, 1);
}

TEST_F(Mouse, CoilDiameterLabelCyclesTheFormShape) {
    const char* const labels[] = {" Octagon Diag   ", " Hexagon Diag   ", " Square Diag    ", " Coil Diameter  "};
    float previousQ = state.results.qualityFactor;
    for (int i = 0; i < 4; ++i) {
        state.history.offer = HistoryOffer::kRedo;
        click(13, 25);
        EXPECT_EQ(state.design.formShape, (i + 1) % 4);
        EXPECT_EQ(line(4).substr(0, 16), labels[i]);
        EXPECT_NE(state.results.qualityFactor, previousQ);  // evaluated anew
        previousQ = state.results.qualityFactor;
        EXPECT_EQ(state.history.offer, HistoryOffer::kNone);
    }
    EXPECT_EQ(screenText(screen), redrawn());
}

TEST_F(Mouse, FormWallLabelAndRodCount) {
    click(16, 25);
    EXPECT_EQ(state.design.formType, 1);
    const std::string fourRods = std::string(" 4 Rods         ") + "  0.125 \"   ";
    EXPECT_EQ(line(7), fourRods);
    const int counts[] = {6, 8, 2, 3, 4};
    for (const int count : counts) {
        click(16, 18);  // the rod count's digit
        EXPECT_EQ(state.design.rodCount, count);
        EXPECT_EQ(state.design.formType, 1);
    }
    EXPECT_EQ(line(7), fourRods);
    click(16, 19);  // beside the digit: nothing
    EXPECT_EQ(state.design.formType, 1);

    // A polygon's rods are its corners; their count does not cycle.
    state.design.formShape = 2;
    click(16, 18);
    EXPECT_EQ(state.design.rodCount, 4);
    EXPECT_EQ(line(7).substr(0, 16), " 6 Rods         ");

    const char* const labels[] = {"   Tubes        ", "   Inner Rods   ", "   Inner Tubes  ", " Form Wall      "};
    for (int i = 0; i < 4; ++i) {
        click(16, 25);
        EXPECT_EQ(state.design.formType, (i + 2) % 5);
        if (i < 3) {
            EXPECT_EQ(line(7).substr(2, 14), std::string(labels[i]).substr(2));
        } else {
            EXPECT_EQ(line(7).substr(0, 16), labels[i]);
        }
    }
    click(16, 18);  // with a wall, column 18 is the label too
    EXPECT_EQ(state.design.formType, 1);
}

TEST_F(Mouse, UnitClick) {
    click(14, 42);
    EXPECT_EQ(state.design.metricUnits, 1);
    EXPECT_EQ(line(4), " Coil Diameter     50.8 mm  ");
    EXPECT_EQ(screenText(screen), redrawn());  // wire length and skin depth in metric too
    click(12, 42);  // the wire in gauge form has no unit
    click(11, 42);
    EXPECT_EQ(state.design.metricUnits, 1);

    start([](CoilDesign& d) {
        d.strands = 330;
        d.wireByDiameter = 1;
        d.wireDiameter = static_cast<float>(gaugeToDiameter(46));
    });
    click(12, 41);  // the wider Litz value
    EXPECT_EQ(state.design.metricUnits, 0);
    click(12, 43);
    EXPECT_EQ(state.design.metricUnits, 1);

    // Any nonzero byte from a design file reads as millimetres and switches off.
    start([](CoilDesign& d) { d.metricUnits = 2; });
    click(14, 42);
    EXPECT_EQ(state.design.metricUnits, 0);
    EXPECT_EQ(line(5), " Coil Length      4.000 \"   ");
}

TEST_F(Mouse, RightClicksSelectForTheOptimizer) {
    click(11, 20, kRight);  // Turns
    EXPECT_EQ(actionBar(), "          ");
    click(14, 40, kRight);  // Coil Length, any column
    EXPECT_TRUE(state.loop.optimizeSelected[0]);
    EXPECT_TRUE(state.loop.optimizeSelected[3]);
    EXPECT_EQ(actionBar(), "Optimize Q");
    EXPECT_EQ(screen.cell(12, 19).background, kLightGrey);

    click(3, 20, kRight);  // the RLC view
    EXPECT_EQ(actionBar(), "Optimize R");
    EXPECT_EQ(resultRow(2).substr(0, 11), " L         ");

    click(10, 20, kRight);  // the frequency cannot be optimized
    click(15, 20, kRight);
    EXPECT_EQ(screen.cell(12, 19).background, kLightGrey);
    click(11, 20, kRight);
    EXPECT_EQ(actionBar(), "          ");

    start(overlapping);
    click(14, 20, kRight);
    EXPECT_FALSE(state.loop.optimizeSelected[3]);
}

TEST_F(Mouse, TopRowOpensThePlotOnlyForAValidDesign) {
    click(0, 40);
    EXPECT_EQ(actionLog.plots, 1);
    click(0, 40, kRight);
    EXPECT_EQ(actionLog.plots, 1);
    EXPECT_EQ(screenText(screen, 1, 1, 69), std::string(69, ' '));

    // No window opened: the reason, centred, until the next click there.
    struct Case {
        PlotNotice notice;
        int column;
        const char* text;
    };
    for (const Case& c : {Case{PlotNotice::kNoDisplay, 21, "No graphics display available"},
                          Case{PlotNotice::kTerminalTooSmall, 20, "Terminal too small for the plot"}}) {
        actionLog.plotNotice = c.notice;
        click(0, 5);
        const int length = static_cast<int>(std::string_view(c.text).size());
        EXPECT_EQ(screenText(screen, 1, c.column, length), c.text);
        EXPECT_EQ(screenText(screen, 1, 1, c.column - 1), std::string(static_cast<std::size_t>(c.column - 1), ' '));
        EXPECT_EQ(screenText(screen, 1, c.column + length, 70 - c.column - length),
                  std::string(static_cast<std::size_t>(70 - c.column - length), ' '));
        actionLog.plotNotice = PlotNotice::kNone;
        click(0, 5);
        EXPECT_EQ(screenText(screen, 1, 1, 69), std::string(69, ' '));
    }

    start(overlapping);
    click(0, 40);
    EXPECT_EQ(actionLog.plots, 0);
}

TEST_F(Mouse, BottomRow) {
    struct Case {
        const char* what;
        std::function<void(AppState&)> setup;
        int column;
        int optimizations, undoRedos, helpPage;
    };
    const auto two = [](AppState& s) { s.loop.optimizeSelected[0] = s.loop.optimizeSelected[2] = true; };
    const Case cases[] = {
        {"two marks run the optimizer", two, 30, 1, 0, 0},
        {"one mark and an undo", [](AppState& s) { s.loop.optimizeSelected[1] = true, s.history.offer = HistoryOffer::kUndo; }, 26, 0, 1, 0},
        {"a redo", [](AppState& s) { s.history.offer = HistoryOffer::kRedo; }, 35, 0, 1, 0},
        {"nothing offered: results help", nullptr, 30, 0, 0, 2},
        {"beside the bar", two, 36, 0, 0, 2},
        {"under the dielectrics", two, 2, 0, 0, 1},
        {"under the metals", two, 66, 0, 0, 3},
        {"between the lists", two, 15, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        if (c.setup) c.setup(state);
        const Changes result = click(17, c.column);
        EXPECT_EQ(actionLog.optimizations, c.optimizations);
        EXPECT_EQ(actionLog.undoRedos, c.undoRedos);
        EXPECT_EQ(result.helpPage, c.helpPage);
    }

    // With a design error the bar is blank and a click on it shows the help.
    start(overlapping);
    state.loop.optimizeSelected[0] = state.loop.optimizeSelected[1] = true;
    EXPECT_EQ(click(17, 30).helpPage, 2);
    EXPECT_EQ(actionLog.optimizations, 0);
    EXPECT_EQ(click(17, 30, kRight).helpPage, 0);
}

TEST_F(Mouse, CellsBesideTheScreenHitNothing) {
    const auto before = screenText(screen);
    for (const Changes c : {click(18, 30), click(5, 69)}) {
        EXPECT_EQ(c.redraw, kNoRedraw);
        EXPECT_EQ(c.helpPage, 0);
        EXPECT_FALSE(c.designChanged);
    }
    EXPECT_EQ(screenText(screen), before);
}

}  // namespace
}  // namespace velm
