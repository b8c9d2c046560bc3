/*
 * Draws the seven input lines and the action bar onto a screen held in memory and compares text,
 * colours and cell positions with expected values. A test takes a fresh AppState, edits its
 * design, loop, results or history, calls drawInputLine, drawActionBar or drawPanels, and reads
 * the cells back. Design lengths are held in metres and converted while drawing, so the expected
 * strings pin units as well as layout. Where the edges of a drawn area matter, the screen starts
 * full of '@', and a cell that was not written keeps that character.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "panel_fixture.h"

namespace velm {
namespace {

using test::defaultState;

// The input line p as drawn from column 18 to the right edge, trailing cells
// beyond the panel cut back to the 28 of the panel unless the line overflows.
std::string drawnLine(AppState& state, int p) {
    ConsoleScreen s;
    drawInputLine(s, state, p);
    return screenText(s, p + 10, 18, 28);
}

// One expected line. The change, when there is one, edits the default design just before drawing;
// a null change tests the default value itself.
struct LineCase {
    const char* what;
    int p;
    std::function<void(CoilDesign&)> change;
    // Exactly 28 characters with the blanks counted, so a value that moves by one column fails the
    // case.
    const char* line;
};

TEST(InputPanel, LinesShowTheDesignInItsUnits) {
    // Gauges below 0 are written as rows of zeros, one more than the size of the number: -1 gives
    // 00 and -4 gives 00000. A gauge between two of these takes a plus sign, so -0.5 shows 0+, and
    // -6 lies past the longest form of six zeros and shows 000000+.
    const LineCase cases[] = {
        {"frequency", 1, nullptr, " Frequency       14.000 MHz "},
        {"turns", 2, nullptr, " Turns            19.00     "},
        {"gauge", 3, nullptr, " Wire Gauge          12     "},
        {"diameter", 4, nullptr, " Coil Diameter    2.000 \"   "},
        {"length", 5, nullptr, " Coil Length      4.000 \"   "},
        {"leads", 6, nullptr, " Lead Length      1.000 \"   "},
        {"wall", 7, nullptr, " Form Wall        0.125 \"   "},
        {"millimetres", 5, [](CoilDesign& d) { d.metricUnits = 1; }, " Coil Length      101.6 mm  "},
        {"half gauge", 3, [](CoilDesign& d) { d.wireDiameter = static_cast<float>(gaugeToDiameter(12.5)); },
         " Wire Gauge       12.50     "},
        {"Litz gauge", 3,
         [](CoilDesign& d) {
             // A strand count of 330 turns the label into "Strands/Gauge" and puts the count
             // before the slash, with the gauge of a single strand after it.
             d.strands = 330;
             d.wireDiameter = static_cast<float>(gaugeToDiameter(46));
         },
         " Strands/Gauge   330/46     "},
        {"Litz half gauge", 3,
         [](CoilDesign& d) {
             d.strands = 330;
             d.wireDiameter = static_cast<float>(gaugeToDiameter(46.5));
         },
         " Strands/Gauge   330/46.50  "},
        {"gauge 00", 3, [](CoilDesign& d) { d.wireDiameter = static_cast<float>(gaugeToDiameter(-1)); },
         " Wire Gauge          00     "},
        {"between 0 and 00", 3, [](CoilDesign& d) { d.wireDiameter = static_cast<float>(gaugeToDiameter(-0.5)); },
         " Wire Gauge           0+    "},
        {"gauge 00000", 3, [](CoilDesign& d) { d.wireDiameter = static_cast<float>(gaugeToDiameter(-4)); },
         " Wire Gauge       00000     "},
        {"beyond 000000", 3, [](CoilDesign& d) { d.wireDiameter = static_cast<float>(gaugeToDiameter(-6)); },
         " Wire Gauge      000000+    "},
        {"diameter in inches", 3, [](CoilDesign& d) { d.wireByDiameter = 1; }, " Wire Diameter    .0808 \"   "},
        {"diameter in mm", 3,
         [](CoilDesign& d) {
             // wireDiameter keeps the same metres here; the two flags choose how it is written.
             // Gauge 12 is 0.0808 inch, and 0.0808 * 25.4 gives the 2.05 mm expected.
             d.wireByDiameter = 1;
             d.metricUnits = 1;
         },
         " Wire Diameter     2.05 mm  "},
        {"Litz diameter in mm", 3,
         [](CoilDesign& d) {
             d.wireByDiameter = 1;
             d.metricUnits = 1;
             d.strands = 330;
             // 0.00004 m is 0.040 mm, drawn as .040 without the leading zero.
             d.wireDiameter = 0.00004f;
         },
         " Strands/Diam   330/.040 mm "},
        {"Litz diameter in inches", 3,
         [](CoilDesign& d) {
             d.wireByDiameter = 1;
             d.strands = 330;
             // 0.0000254 m is 0.001 inch, drawn with four decimals as .0010.
             d.wireDiameter = 0.0000254f;
         },
         " Strands/Diam   330/.0010 \" "},
        {"magnet wire", 3, [](CoilDesign& d) { d.strands = -2; }, " Mag2 Gauge          12     "},
        {"magnet wire by diameter", 3,
         [](CoilDesign& d) {
             // A negative strand count selects magnet wire, and its size becomes the digit in the
             // label: -2 gives Mag2 and -4 gives Mag4.
             d.strands = -4;
             d.wireByDiameter = 1;
         },
         " Mag4 Diameter    .0808 \"   "},
        {"turns per inch", 2, [](CoilDesign& d) { d.turns = static_cast<float>(-19 * 39.37007874015748); },
         " Turns/inch       19.00     "},
        {"turns per cm", 2,
         [](CoilDesign& d) {
             // Negative turns hold a winding density per metre instead of a count. 750 per metre
             // is 7.50 per centimetre; the inch case above stores 19 * 39.37, about 748 per metre,
             // to get 19.00 back.
             d.turns = -750.0f;
             d.metricUnits = 1;
         },
         " Turns/cm          7.50     "},
        {"hexagon rods", 7,
         [](CoilDesign& d) {
             d.formType = 1;
             d.formShape = 2;
         },
         " 6 Rods           0.125 \"   "},
        {"round inner tubes", 7,
         [](CoilDesign& d) {
             // On this round form the number in the label is the rodCount set here, while the
             // hexagon case above sets no rodCount and expects 6.
             d.formType = 4;
             d.rodCount = 3;
         },
         " 3 Inner Tubes    0.125 \"   "},
        {"square form", 4, [](CoilDesign& d) { d.formShape = 3; }, " Square Diag      2.000 \"   "},
        {"negative length shows its size", 6, [](CoilDesign& d) { d.leadLength = -0.0254f; },
         " Lead Length      1.000 \"   "},
    };
    for (const LineCase& c : cases) {
        // Built anew for every case, so an edit made by one case cannot reach the next.
        AppState state = defaultState();
        // With no current field the '>' marker stays off the line, which the expected strings rely
        // on.
        state.loop.currentField = 0;
        if (c.change) c.change(state.design);
        EXPECT_EQ(drawnLine(state, c.p), c.line) << c.what;
    }
}

// Turns above the upper bound are whole numbers through a wider field.
TEST(InputPanel, TurnsAboveTheBoundDropTheDecimals) {
    AppState state = defaultState();
    state.loop.currentField = 0;
    // A value equal to the bound must still be drawn with two decimals; the switch comes strictly
    // above it.
    state.design.turns = state.bounds.max[kTurns];
    // The first 16 characters are the label part. The 12 left start at column 34 and match the 12
    // characters of either mask.
    EXPECT_EQ(drawnLine(state, 2).substr(16), std::string(DisplayMask("####.##     ").format({state.bounds.max[kTurns]})));
    // The next float above the bound is the smallest value that has to lose its decimals.
    state.design.turns = std::nextafter(state.bounds.max[kTurns], 1e30f);
    EXPECT_EQ(drawnLine(state, 2).substr(16), DisplayMask("#######     ").format({state.design.turns}));
}

TEST(InputPanel, LinesAreWhiteOnBlueAcrossThePanel) {
    AppState state = defaultState();
    state.loop.currentField = 0;
    // On a marked screen the '@' left in columns 17 and 46 shows that the line ends exactly at the
    // panel's edges.
    ConsoleScreen s = test::markedScreen();
    drawInputLine(s, state, 5);
    for (int c = 18; c <= 45; ++c) EXPECT_EQ(s.cell(15, c).background, kBlue) << c;
    EXPECT_EQ(s.readCell(15, 17), '@');
    EXPECT_EQ(s.readCell(15, 46), '@');
}

TEST(InputPanel, InputMarkerStandsInColumn33OrLeftOfAWideStrandCount) {
    AppState state = defaultState();
    state.loop.currentField = 3;
    ConsoleScreen s;
    drawInputLine(s, state, 3);
    EXPECT_EQ(s.cell(13, 33), (ScreenCell{'>', kLightCyan, kBlue}));

    // Four digits reach into column 33, the marker's usual place, so the marker has to move to
    // column 32 or it would hide the 1.
    state.design.strands = 1200;
    state.design.wireByDiameter = 1;
    drawInputLine(s, state, 3);
    EXPECT_EQ(s.cell(13, 32), (ScreenCell{'>', kLightCyan, kBlue}));
    EXPECT_EQ(screenText(s, 13, 18, 28), " Strands/Diam >1200/.0808 \" ");

    // A count of three digits fills columns 34 to 36 and alone would leave column 33 free. Varying
    // digit 8 of the line moves the marker to column 32 all the same.
    state.design.strands = 300;
    state.loop.variedField = 3;
    state.loop.variedDigit = 8;
    drawInputLine(s, state, 3);
    EXPECT_EQ(s.readCell(13, 32), '>');
}

TEST(InputPanel, OptimizingMarkCoversTheLabel) {
    AppState state = defaultState();
    state.loop.currentField = 0;
    // The flags are indexed by parameter number less 2.
    state.loop.optimizeSelected[kTurns - 2] = true;
    ConsoleScreen s;
    drawInputLine(s, state, 2);
    // The mark spans the 13 cells of columns 19 to 31. The label text stays readable under it, and
    // the cells on both sides keep the panel's blue.
    EXPECT_EQ(screenText(s, 12, 19, 13), "Turns        ");
    EXPECT_EQ(s.cell(12, 18).background, kBlue);
    for (int c = 19; c <= 31; ++c) EXPECT_EQ(s.cell(12, c).background, kLightGrey) << c;
    EXPECT_EQ(s.cell(12, 32).background, kBlue);

    // Litz: only the word after "Strands/".
    state.design.strands = 330;
    state.loop.optimizeSelected[kWireDiameter - 2] = true;
    drawInputLine(s, state, 3);
    // "Strands/" takes columns 19 to 26, so the grey begins at column 27 and covers the five
    // letters of "Gauge".
    for (int c = 18; c <= 45; ++c)
        EXPECT_EQ(s.cell(13, c).background, c >= 27 && c <= 31 ? kLightGrey : kBlue) << c;
    EXPECT_EQ(screenText(s, 13, 27, 5), "Gauge");
}

// The coil diameter line in inches holds "2.000" in columns 34 to 40.
TEST(InputPanel, VariedDigitIsMarkedAndBlanksUpToItBecomeZeros) {
    AppState state = defaultState();
    state.loop.currentField = 0;
    state.loop.variedField = kCoilDiameter;
    ConsoleScreen s;

    // Digits count leftwards from the right end of the number: digit d stands in column 41 - d.
    // Digit 5 is therefore column 36, where the 2 stands.
    state.loop.variedDigit = 5;
    drawInputLine(s, state, 4);
    EXPECT_EQ(s.cell(14, 36), (ScreenCell{'2', kBlack, kYellow}));
    EXPECT_EQ(screenText(s, 14, 34, 7), "  2.000");

    // Digit 7 is column 34, two cells left of the 2. Both blanks become zeros, but yellow marks
    // the varied one alone.
    state.loop.variedDigit = 7;
    drawInputLine(s, state, 4);
    EXPECT_EQ(s.cell(14, 34), (ScreenCell{'0', kBlack, kYellow}));
    EXPECT_EQ(s.cell(14, 35), (ScreenCell{'0', kWhite, kBlue}));
    EXPECT_EQ(s.cell(14, 36), (ScreenCell{'2', kWhite, kBlue}));
    EXPECT_EQ(screenText(s, 14, 34, 7), "002.000");

    // A digit right of the number's first digit is reprinted as it stands.
    state.loop.variedDigit = 2;
    // The screen is reused, so this drawing must also turn the two zeros of the previous step back
    // into blanks.
    drawInputLine(s, state, 4);
    EXPECT_EQ(s.cell(14, 39), (ScreenCell{'0', kBlack, kYellow}));
    EXPECT_EQ(screenText(s, 14, 34, 7), "  2.000");
}

// While the wheel varies the wire line, the gauge keeps its whole or
// fractional form even when the gauge it reaches says otherwise.
TEST(InputPanel, GaugeFormIsHeldWhileTheWireLineIsVaried) {
    AppState state = defaultState();
    state.loop.currentField = 0;
    drawnLine(state, 3);
    // The gauge is worked back from a diameter stored in single precision, hence a tolerance
    // instead of an exact 12.
    EXPECT_NEAR(shownWireGauge(state.design), 12.0f, 1e-5f);
    EXPECT_TRUE(wireGaugeShownWhole(state));

    // The variation began on the whole gauge 12.
    state.loop.variedField = kWireDiameter;
    state.loop.variedDigit = 1;
    // Holds the form the gauge had when the variation began; it counts while variedField names the
    // wire line.
    state.loop.variedGaugeWhole = true;
    // The design really moves to 12.3 although the line goes on showing 12, so the drawn text is
    // no measure of the stored value during a variation.
    state.design.wireDiameter = static_cast<float>(gaugeToDiameter(12.3));
    EXPECT_EQ(drawnLine(state, 3), " Wire Gauge          12     ");
    EXPECT_NEAR(shownWireGauge(state.design), 12.3f, 1e-5f);
    EXPECT_TRUE(wireGaugeShownWhole(state));

    // Ending the variation releases the form. variedGaugeWhole is still true here, yet the line
    // now follows the gauge and shows 12.30.
    state.loop.variedField = 0;
    EXPECT_EQ(drawnLine(state, 3), " Wire Gauge       12.30     ");
    EXPECT_FALSE(wireGaugeShownWhole(state));
}

TEST(ActionBar, OffersOneActionAtATime) {
    struct Case {
        int errorCode, selected;
        bool rlcView;
        HistoryOffer history;
        const char* text;
    };
    // The cases fix an order of precedence. An error blanks the bar whatever else is on offer, two
    // selected parameters come next and win over an undo, and undo or redo shows otherwise. One
    // selected parameter is not enough to optimize, so the case with 1 and kUndo shows Undo. The
    // RLC view changes the offer from Q to R.
    const Case cases[] = {
        {0, 0, false, HistoryOffer::kNone, "          "}, {0, 2, false, HistoryOffer::kNone, "Optimize Q"},
        {0, 2, true, HistoryOffer::kNone, "Optimize R"},  {0, 1, false, HistoryOffer::kUndo, "   Undo   "},
        {0, 2, false, HistoryOffer::kUndo, "Optimize Q"}, {0, 0, false, HistoryOffer::kRedo, "   Redo   "},
        {3, 2, false, HistoryOffer::kUndo, "          "}, {5, 0, false, HistoryOffer::kRedo, "          "},
    };
    for (const Case& c : cases) {
        AppState state = defaultState();
        state.results.errorCode = c.errorCode;
        for (int i = 0; i < c.selected; ++i) state.loop.optimizeSelected[static_cast<std::size_t>(i)] = true;
        state.loop.rlcView = c.rlcView;
        state.history.offer = c.history;
        ConsoleScreen s = test::markedScreen();
        // An empty offer is still drawn as ten light grey on black blanks, which removes the text
        // of an earlier offer.
        drawActionBar(s, state);
        EXPECT_EQ(screenText(s, 18, 27, 10), c.text) << c.errorCode << " " << c.selected << " " << static_cast<int>(c.history);
        EXPECT_EQ(s.cell(18, 27).foreground, kLightGrey);
        EXPECT_EQ(s.cell(18, 36).background, kBlack);
        EXPECT_EQ(s.readCell(18, 26), '@');
        EXPECT_EQ(s.readCell(18, 37), '@');
    }
}

TEST(ActionBar, RedrawOfSomeInputLinesTouchesOnlyThoseAndTheBar) {
    AppState state = defaultState();
    ConsoleScreen s = test::markedScreen();
    // Redraw flags combine with a bitwise or, so one call can refresh several lines and the bar.
    drawPanels(s, state, inputLineRedraw(5) | inputLineRedraw(6) | inputLineRedraw(7) | kActionBar);
    EXPECT_EQ(s.readCell(14, 18), '@');
    EXPECT_EQ(screenText(s, 15, 18, 12), " Coil Length");
    EXPECT_EQ(screenText(s, 17, 18, 10), " Form Wall");
    // Blanks in place of '@' show that the bar was redrawn even though it had nothing to offer.
    EXPECT_EQ(screenText(s, 18, 27, 10), "          ");
}

}  // namespace
}  // namespace velm
