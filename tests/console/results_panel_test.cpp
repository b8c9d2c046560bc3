/*
 * Checks the results panel: nine lines on rows 2 to 10 that show the evaluated values, or a
 * two-line banner when the model reports an error. The tests put values straight into the state,
 * mostly without evaluating again, call drawResultsPanel and compare the text and colours of the
 * rows. This isolates the choice of unit, decimals and label from the model itself. Two helpers
 * support the cases: resultLine draws and reads one line, and setSelfResonance finds model values
 * for an exact resonance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "panel_fixture.h"

namespace velm {
namespace {

using test::defaultState;

// Result line n (1 to 9, on row n + 1) as drawn, with up to two characters
// of overflow beyond the panel.
std::string resultLine(const AppState& state, int n, int width = 28) {
    ConsoleScreen s;
    drawResultsPanel(s, state);
    // Width 28 ends at the panel's last column; a caller passes 30 to see what runs past it.
    return screenText(s, n + 1, 18, width);
}

// Sets the model's L and C so that the self-resonance, as the panel reads it
// in single precision, is exactly the given frequency.
void setSelfResonance(CoilResults& r, float hertz) {
    // L is fixed at 1 µH, so C = 1 / (w * w * L). For 1 MHz, w is 6.283e6 and C comes out near
    // 25.3 nF.
    r.modelInductance = 1e-6f;
    const double w = 6.28318530717958 * hertz;
    r.modelCapacitance = static_cast<float>(1.0 / (w * w * 1e-6));
    // Rounding C to single precision can put the resonance slightly off the wanted float. Each
    // round moves C by one representable step: up when the frequency is too high, since a larger C
    // lowers it, and down otherwise.
    for (int step = 0; step < 64; ++step) {
        const float s = static_cast<float>(selfResonantFrequency(r));
        if (s == hertz) return;
        r.modelCapacitance = std::nextafter(r.modelCapacitance, s > hertz ? 1.0f : 0.0f);
    }
    // FAIL leaves this helper alone, so the calling case still goes on to draw its line.
    FAIL() << "no capacitance gives " << hertz << " Hz";
}

struct ResultCase {
    const char* what;
    int line;
    // Gets the whole state because a line can depend on the settings, the loop and the results as
    // well as on the design.
    std::function<void(AppState&)> change;
    const char* text;
};

TEST(ResultsPanel, LinesChooseUnitsAndDecimalsByValueAndResolution) {
    const ResultCase cases[] = {
        {"default inductance", 1, nullptr, " Inductance        8.75 µH  "},
        {"winding inductance", 1, [](AppState& s) { s.results.effectiveInductance = s.results.coilInductance; },
         " Inductance        7.29 µH  "},
        {"winding inductance, resolution 1", 1,
         [](AppState& s) {
             // The expected 7.29 µH becomes 7.293 with resolution 1. Each resolution step adds one
             // decimal, as the 8.7548 of resolution 2 shows against the default 8.75.
             s.results.effectiveInductance = s.results.coilInductance;
             s.settings.resultsResolution = 1;
         },
         " Inductance       7.293 µH  "},
        {"nanohenry", 1, [](AppState& s) { s.results.effectiveInductance = 9.99e-7f; }, " Inductance         999 nH  "},
        // The single nearest 1e-6 lies below it: range 1, rounded up to 1000.
        {"just below 1 uH", 1, [](AppState& s) { s.results.effectiveInductance = 1e-6f; }, " Inductance        1000 nH  "},
        {"microhenry", 1, [](AppState& s) { s.results.effectiveInductance = 1.5e-6f; }, " Inductance        1.50 µH  "},
        {"millihenry", 1, [](AppState& s) { s.results.effectiveInductance = 0.0125f; }, " Inductance       12.50 mH  "},
        {"resolution 2", 1, [](AppState& s) { s.settings.resultsResolution = 2; }, " Inductance      8.7548 µH  "},
        {"damaged resolution reads as 2", 1, [](AppState& s) { s.settings.resultsResolution = 7; },
         " Inductance      8.7548 µH  "},
        {"default reactance", 2, nullptr, " Reactance          770 Ω   "},
        {"kilohm reactance", 2, [](AppState& s) { s.results.inputImpedance.im = 1230.0f; }, " Reactance         1.23 kΩ  "},
        {"default resistance", 3, nullptr, " Resistance        1.04 Ω   "},
        {"small resistance", 3, [](AppState& s) { s.results.inputImpedance.re = 0.0625f; }, " Resistance       0.063 Ω   "},
        {"rlc inductance", 1, [](AppState& s) { s.loop.rlcView = true; }, " L                 7.31 µH  "},
        {"rlc capacitance", 2,
         [](AppState& s) {
             s.loop.rlcView = true;
             s.results.modelCapacitance = 150e-12f;
         },
         " C                  150 pF  "},
        {"rlc default capacitance", 2, [](AppState& s) { s.loop.rlcView = true; }, " C                 2.91 pF  "},
        {"rlc resistance", 3, [](AppState& s) { s.loop.rlcView = true; }, " R                0.726 Ω   "},
        {"default Q", 4, nullptr, " Q                  740     "},
        {"Q rounds half away from zero", 4, [](AppState& s) { s.results.qualityFactor = 99.5f; },
         " Q                  100     "},
        {"rlc Q is the same line", 4, [](AppState& s) { s.loop.rlcView = true; }, " Q                  740     "},
        {"form loss", 5, nullptr, " Form Loss            2 %   "},
        {"lead loss", 6, nullptr, " Lead Loss            1 %   "},
        {"loop radiation", 6, [](AppState& s) { s.design.radiationMode = 1; }, " Loop Rad Loss        0 %   "},
        {"dipole radiation", 6, [](AppState& s) { s.design.radiationMode = 2; }, " Dipole Rad Loss      0 %   "},
        {"radiation", 6, [](AppState& s) { s.design.radiationMode = 3; }, " Radiation Loss       0 %   "},
        {"other radiation mode", 6, [](AppState& s) { s.design.radiationMode = 9; }, " Radiation Loss       0 %   "},
        {"frequency ratio", 7, nullptr, " Freq/SRF          0.41     "},
        {"srf of the default", 7, [](AppState& s) { s.settings.showSrf = 1; }, " SRF               34.5 MHz "},
        {"srf of exactly 1 MHz", 7,
         [](AppState& s) {
             s.settings.showSrf = 1;
             setSelfResonance(s.results, 1e6f);
         },
         " SRF               1.00 MHz "},
        {"srf just below 1 MHz", 7,
         [](AppState& s) {
             // 0.999999 MHz takes the three decimals used below 1 MHz and rounds up to 1.000,
             // while exactly 1 MHz already has two and shows 1.00.
             s.settings.showSrf = 1;
             setSelfResonance(s.results, 999999.0f);
         },
         " SRF              1.000 MHz "},
        {"srf of 150 MHz", 7,
         [](AppState& s) {
             // 255 switches the line over just as 1 does.
             s.settings.showSrf = 255;
             setSelfResonance(s.results, 150e6f);
         },
         " SRF                150 MHz "},
        {"wire length in feet", 8, nullptr, " Wire Length       10.1 ft  "},
        {"wire length in inches", 8,
         [](AppState& s) {
             // With no coil left, the wire is its two leads: 2 * 0.125 m = 0.25 m, or 9.8 inches.
             // The line changes without a new evaluation, so the length is worked out from the
             // design while drawing.
             s.design.coilDiameter = 0;
             s.design.coilLength = 0;
             s.design.leadLength = 0.125f;
         },
         " Wire Length        9.8 \"   "},
        {"wire length in metres", 8, [](AppState& s) { s.design.metricUnits = 1; }, " Wire Length        3.1 m   "},
        {"99 cm", 8,
         [](AppState& s) {
             s.design.metricUnits = 1;
             s.design.coilDiameter = 0;
             s.design.coilLength = 0;
             // 2 * 0.495 m = 0.99 m is still shown in centimetres.
             s.design.leadLength = 0.495f;
         },
         " Wire Length         99 cm  "},
        {"0.995 m", 8,
         [](AppState& s) {
             s.design.metricUnits = 1;
             s.design.coilDiameter = 0;
             s.design.coilLength = 0;
             // 2 * 0.4975 m = 0.995 m would round to 100 cm, and the line changes to metres
             // instead.
             s.design.leadLength = 0.4975f;
         },
         " Wire Length        1.0 m   "},
    };
    for (const ResultCase& c : cases) {
        AppState state = defaultState();
        if (c.change) c.change(state);
        EXPECT_EQ(resultLine(state, c.line), c.text) << c.what;
    }
}

// A frequency ratio of 10 or more overflows its mask and runs two cells past
// the panel.
TEST(ResultsPanel, OverflowingValueRunsPastThePanel) {
    AppState state = defaultState();
    // The ratio takes its frequency from the results, so that field is the one to change. 12.30
    // needs two digits where the mask has room for one; it is printed with a leading '%' and takes
    // six cells instead of four.
    state.results.frequencyHz = static_cast<float>(12.3 * selfResonantFrequency(state.results));
    EXPECT_EQ(resultLine(state, 7, 30), " Freq/SRF          %12.30     ");
}

TEST(ResultsPanel, SolidWireLeavesRow10Black) {
    AppState state = defaultState();
    ConsoleScreen s = test::markedScreen();
    drawResultsPanel(s, state);
    for (int row = 2; row <= 10; ++row) {
        for (int c = 18; c <= 45; ++c) {
            // Solid wire has no strand limit to show, so row 10 is written as white on black
            // blanks. It is still drawn, as the missing '@' proves.
            ASSERT_EQ(s.cell(row, c).background, row == 10 ? kBlack : kRed) << row << "," << c;
            ASSERT_EQ(s.cell(row, c).foreground, kWhite) << row << "," << c;
        }
        EXPECT_EQ(s.readCell(row, 17), '@');
        EXPECT_EQ(s.readCell(row, 46), '@');
    }
    EXPECT_EQ(screenText(s, 10, 18, 28), std::string(28, ' '));
    // Row 11 belongs to the input lines and must stay untouched.
    EXPECT_EQ(s.readCell(11, 18), '@');
}

TEST(ResultsPanel, LitzWireShowsTheStrandLimitOnRow10) {
    AppState state = defaultState();
    state.design.frequency = 1.0f;
    state.design.strands = 100;
    state.design.wireDiameter = static_cast<float>(gaugeToDiameter(46));
    // The strand limit comes from the results, which still describe the default solid wire until
    // this call.
    test::reevaluate(state);
    // An error would replace the lines by a banner and make the text check below meaningless.
    ASSERT_EQ(state.results.errorCode, 0);
    ConsoleScreen s;
    drawResultsPanel(s, state);
    EXPECT_EQ(screenText(s, 10, 18, 28),
              DisplayMask(" Strands/Bundle######## max ").format({strandsPerBundleLimit(state.results)}));
    // With something to show, row 10 takes the red of the rest of the panel.
    EXPECT_EQ(s.cell(10, 18).background, kRed);
}

TEST(ResultsPanel, ErrorShowsOnlyTheBanner) {
    // Indexed by error code, so entry 0 stays empty. Each half is 28 characters wide and centred
    // by its own blanks.
    const char* banners[6][2] = {
        {},
        {"            Turns           ", "           Overlap          "},
        {"          Less Than         ", "           2 Turns          "},
        {"        Wire Diameter       ", "        > Coil Radius       "},
        {"       Strand Diameter      ", "        > Skin Depth        "},
        {"             Not            ", "          Inductive         "},
    };
    // 6 and -1 stand for codes outside the known range; they get the same banner as 5.
    for (int code : {1, 2, 3, 4, 5, 6, -1}) {
        AppState state = defaultState();  // the default's values stay in the results
        state.results.errorCode = code;
        ConsoleScreen s = test::markedScreen();
        drawResultsPanel(s, state);
        const int b = code >= 1 && code <= 5 ? code : 5;
        for (int row = 2; row <= 10; ++row) {
            // The banner takes rows 5 and 6, and the remaining rows must be blank. The default's
            // good values are still in the results, so any of them showing through would be caught
            // here.
            const std::string expected = row == 5 ? banners[b][0] : row == 6 ? banners[b][1] : std::string(28, ' ');
            EXPECT_EQ(screenText(s, row, 18, 28), expected) << code << " row " << row;
            EXPECT_EQ(s.cell(row, 30).background, row == 10 ? kBlack : kRed) << code << " row " << row;
        }
    }
}

TEST(ResultsPanel, RadiationModeChangesOnlyItsRow) {
    AppState state = defaultState();
    ConsoleScreen before;
    drawResultsPanel(before, state);
    // The results are left as they are, so a difference outside row 7 could come from the drawing
    // alone.
    state.design.radiationMode = 1;
    ConsoleScreen after;
    drawResultsPanel(after, state);
    for (int row = 1; row <= kScreenRows; ++row) {
        if (row != 7) {
            EXPECT_EQ(screenRowText(after, row), screenRowText(before, row)) << row;
        }
    }
    EXPECT_EQ(screenText(after, 7, 18, 16), " Loop Rad Loss  ");
}

}  // namespace
}  // namespace velm
