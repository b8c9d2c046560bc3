/*
 * Compares whole screens drawn by drawMainScreen with maps of the expected text, foregrounds and
 * backgrounds, 18 rows of 69 cells. expectScreen walks the three maps in step, row by row. The
 * start-up screen and the one with both detail lines share the colour maps and differ in the text
 * of row 18. A last test feeds in a design made of damaged bytes and checks that the drawing keeps
 * to the panels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

#include "panel_fixture.h"

namespace velm {
namespace {

// The start-up screen of the default design (inch units, gauge form, the
// input marker on the frequency line), laid out by hand from the screen map:
// dielectrics in columns 3-15, results and inputs in 18-45, metals in 48-67,
// the action bar in 27-36 of row 18. Colours are one hex digit per cell.
const char* const kDefaultText[kScreenRows] = {
    //  3-15           18-45                          48-67
    "  " "             " "  " "                            " "  " "                    " "  ",
    "  " " Air         " "  " " Inductance        8.75 µH  " "  " " Silver             " "  ",
    "  " " Styrofoam   " "  " " Reactance          770 Ω   " "  " " Ultra-Pure Copper  " "  ",
    "  " " Teflon      " "  " " Resistance        1.04 Ω   " "  " " Oxygen-Free Copper " "  ",
    "  " " Polypropene " "  " " Q                  740     " "  " " Annealed Copper    " "  ",
    "  " " HDPE        " "  " " Form Loss            2 %   " "  " " Medium-Hard Copper " "  ",
    "  " " Polystyrene " "  " " Lead Loss            1 %   " "  " " Hard-Drawn Copper  " "  ",
    "  " " PLA         " "  " " Freq/SRF          0.41     " "  " " HTW Copper         " "  ",
    "  " " Plexiglas   " "  " " Wire Length       10.1 ft  " "  " " XHTW Copper        " "  ",
    "  " " Lexan       " "  " "                            " "  " " Aluminum 1199-O    " "  ",
    "  " " ABS         " "  " " Frequency     > 14.000 MHz " "  " " Aluminum 1350-O    " "  ",
    "  " " PVC         " "  " " Turns            19.00     " "  " " Aluminum 1100-O    " "  ",
    "  " " PETE        " "  " " Wire Gauge          12     " "  " " Aluminum 5005-O    " "  ",
    "  " " Delrin      " "  " " Coil Diameter    2.000 \"   " "  " " Aluminum 3003-O    " "  ",
    "  " " Steatite    " "  " " Coil Length      4.000 \"   " "  " " Cartridge Brass    " "  ",
    "  " " Fiberglass  " "  " " Lead Length      1.000 \"   " "  " " Phosphor Bronze    " "  ",
    "  " " Phenolic    " "  " " Form Wall        0.125 \"   " "  " " Stainless 316L     " "  ",
    "  " "             " "  " "                            " "  " "                    " "  ",
};

// Row 5 is black across the metals and row 12 across the dielectrics: these are the default
// choices, Annealed Copper and PVC. The single B in row 11 is the light cyan input marker in
// column 33. Row 18 is dark grey under the detail lines even while they are blank, so this map
// also fits the screen that shows them.
const char* const kDefaultForeground[kScreenRows] = {
    "777777777777777777777777777777777777777777777777777777777777777777777",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF770000000000000000000077",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFBFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77000000000000077FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "77FFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFFFFFFFFFF77FFFFFFFFFFFFFFFFFFFF77",
    "778888888888888777777777777777777777777777777778888888888888888888877",
};

// The digits match the colour constants of the panels: 2 is green for dielectrics, 4 red for
// results, 1 blue for inputs, 5 magenta for metals and 7 light grey for the current choices. Row
// 10 of the results is black because the default wire is solid; Litz wire would turn it red.
const char* const kDefaultBackground[kScreenRows] = {
    "000000000000000000000000000000000000000000000000000000000000000000000",
    "002222222222222004444444444444444444444444444005555555555555555555500",
    "002222222222222004444444444444444444444444444005555555555555555555500",
    "002222222222222004444444444444444444444444444005555555555555555555500",
    "002222222222222004444444444444444444444444444007777777777777777777700",
    "002222222222222004444444444444444444444444444005555555555555555555500",
    "002222222222222004444444444444444444444444444005555555555555555555500",
    "002222222222222004444444444444444444444444444005555555555555555555500",
    "002222222222222004444444444444444444444444444005555555555555555555500",
    "002222222222222000000000000000000000000000000005555555555555555555500",
    "002222222222222001111111111111111111111111111005555555555555555555500",
    "007777777777777001111111111111111111111111111005555555555555555555500",
    "002222222222222001111111111111111111111111111005555555555555555555500",
    "002222222222222001111111111111111111111111111005555555555555555555500",
    "002222222222222001111111111111111111111111111005555555555555555555500",
    "002222222222222001111111111111111111111111111005555555555555555555500",
    "002222222222222001111111111111111111111111111005555555555555555555500",
    "000000000000000000000000000000000000000000000000000000000000000000000",
};

// Screen rows count from 1 and the arrays from 0, hence r - 1. The checks are EXPECT, not ASSERT,
// so one run reports every row that differs.
void expectScreen(const ConsoleScreen& s, const char* const text[], const char* const fg[], const char* const bg[]) {
    for (int r = 1; r <= kScreenRows; ++r) {
        EXPECT_EQ(screenRowText(s, r), text[r - 1]) << "text of row " << r;
        EXPECT_EQ(screenRowForegrounds(s, r), fg[r - 1]) << "foregrounds of row " << r;
        EXPECT_EQ(screenRowBackgrounds(s, r), bg[r - 1]) << "backgrounds of row " << r;
    }
}

TEST(MainScreen, DefaultDesignAtStartUp) {
    AppState state = test::defaultState();
    // The expected text has blanks in the gaps and margins, so a single '@' left over fails the
    // test: drawMainScreen has to write the entire screen, not just the panels.
    ConsoleScreen s = test::markedScreen();
    drawMainScreen(s, state);
    expectScreen(s, kDefaultText, kDefaultForeground, kDefaultBackground);
}

TEST(MainScreen, DefaultDesignWithBothDetailLines) {
    AppState state = test::defaultState();
    // Both flags are set before drawing, because the detail texts are produced while row 18 is
    // drawn.
    state.loop.showFormDetails = true;
    state.loop.showMetalDetails = true;
    ConsoleScreen s;
    drawMainScreen(s, state);

    const char* text[kScreenRows];
    // Copies the pointers to the first 17 rows; the last row gets its own text below.
    for (int r = 0; r < kScreenRows - 1; ++r) text[r] = kDefaultText[r];
    // The pieces follow the screen map: 13 cells of dielectric detail from column 3, then blanks
    // that include the action bar in columns 27 to 36, then 20 cells of metal detail from column
    // 48. With gaps and margins they add up to 69.
    text[17] = "  " "2.88 0.015599" "  " "         " "          " "           " "100.0%      0.70 mil" "  ";
    expectScreen(s, text, kDefaultForeground, kDefaultBackground);
}

// A design file is read without any check: every float NaN and every byte
// choice out of range must still draw each panel row in its own width.
TEST(MainScreen, DamagedDesignStaysInsideThePanels) {
    AppState state = test::defaultState();
    std::uint8_t bytes[kDesignBytes];
    // A float whose bits are all ones is a NaN, and a byte choice becomes 255, outside the 16 rows
    // of either list.
    std::fill(std::begin(bytes), std::end(bytes), std::uint8_t{0xFF});
    state.design = designFromBytes(bytes, kDesignBytes);
    // These results are replaced before anything is drawn, so this line shows just that evaluating
    // such a design comes to an end.
    state.results = test::evaluate(state.design);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Starting from fresh results gives the value lines instead of an error banner; the NaNs are
    // then put in one field at a time.
    state.results = CoilResults{};
    state.results.effectiveInductance = nan;
    state.results.inputImpedance = {nan, nan};
    state.results.qualityFactor = nan;
    state.results.modelInductance = nan;
    state.results.modelCapacitance = nan;
    state.results.skinDepth = nan;
    state.loop.showFormDetails = true;
    state.loop.showMetalDetails = true;
    state.loop.variedField = 4;
    state.loop.variedDigit = 40;  // off the left edge of the screen
    // The '@' background makes the gap checks below meaningful, since a gap that was skipped would
    // not read as blanks.
    ConsoleScreen s = test::markedScreen();
    drawMainScreen(s, state);
    // Columns 16 to 17 and 46 to 47 are the gaps on either side of the middle panels. A value
    // wider than its field would run into the right one, and an overlong dielectric name into the
    // left one.
    for (int row = 2; row <= 17; ++row) {
        EXPECT_EQ(screenText(s, row, 16, 2), "  ") << row;
        EXPECT_EQ(screenText(s, row, 46, 2), "  ") << row;
    }
    // NaN is set right-aligned in the number's field, so the unit keeps its column and the line
    // its 28 cells.
    EXPECT_EQ(screenText(s, 11, 18, 28), " Frequency     >    NaN MHz ");
    // The strand count of all one bits reads as -1, which gives Mag1. The flags for diameter and
    // metric units count as set at 255 just as at 1, hence "Diameter" and "mm".
    EXPECT_EQ(screenText(s, 13, 18, 28), " Mag1 Diameter      NaN mm  ");
    EXPECT_EQ(screenText(s, 2, 18, 28), " Inductance         NaN mH  ");  // NaN is below no bound
}

}  // namespace
}  // namespace velm
