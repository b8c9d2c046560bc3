// The wheel's digit variation: a middle click selects a shown digit, each
// wheel step adds or takes one unit of it, steps beyond the bounds are
// refused, and turning back to the start restores the exact starting value.
#include <gtest/gtest.h>

#include "design/units.h"
#include "main_screen_fixture.h"

namespace velm {
namespace {

using test::kMiddle;
using test::MainScreenTest;

using test::gauge;

class Variation : public MainScreenTest {
protected:
    // Middle click on the value cell of line p at 0-based column c.
    void select(int p, int column) { click(p + 9, column, kMiddle); }
    // Turns the wheel over the input panel (anywhere on it works).
    void turn(int steps) {
        for (; steps > 0; --steps) wheel(16, 20, 1);
        for (; steps < 0; ++steps) wheel(16, 20, -1);
    }
};

TEST_F(Variation, TensOfTheFrequencyUpTwiceAndBack) {
    start([](CoilDesign& d) { d.frequency = 14.0001f; });  // more precise than the line shows
    state.history.offer = HistoryOffer::kUndo;
    select(1, 34);  // the "1" of 14.000
    EXPECT_EQ(state.loop.variedField, kFrequency);
    EXPECT_EQ(state.loop.variedDigit, 6);
    EXPECT_EQ(screen.cell(11, 35).background, kYellow);

    turn(2);
    EXPECT_TRUE(test::sameBits(state.design.frequency, 34.0f));
    EXPECT_EQ(line(1), " Frequency     > 34.000 MHz ");
    EXPECT_EQ(screenText(screen), redrawn());  // results and detail lines follow the frequency

    turn(-2);
    EXPECT_TRUE(test::sameBits(state.design.frequency, 14.0001f));  // exact, not 14.000
    EXPECT_EQ(state.history.offer, HistoryOffer::kUndo);  // a frequency keeps the offered undo
}

TEST_F(Variation, OnlyShownDigitsCanBeSelected) {
    select(1, 33);  // the blank hundreds of 14.000
    EXPECT_EQ(state.loop.variedField, 0);
    select(1, 36);  // the decimal point
    EXPECT_EQ(state.loop.variedField, 0);

    select(1, 35);
    EXPECT_EQ(state.loop.variedField, kFrequency);
    select(1, 35);  // the same digit again ends the variation
    EXPECT_EQ(state.loop.variedField, 0);
    EXPECT_EQ(screen.cell(11, 36).background, kBlue);
}

TEST_F(Variation, StepBeyondTheBoundsIsRefused) {
    start([](CoilDesign& d) { d.frequency = 999.999f; });
    select(1, 39);  // the last decimal
    turn(1);
    EXPECT_TRUE(test::sameBits(state.design.frequency, 999.999f));
    EXPECT_EQ(state.loop.variationSteps, 0);
    turn(-1);
    EXPECT_TRUE(test::sameBits(state.design.frequency, 999.998f));
}

TEST_F(Variation, SelectingAnotherLineMovesTheMark) {
    select(1, 35);
    select(5, 35);  // the "4" of 4.000 inches
    EXPECT_EQ(state.loop.variedField, kCoilLength);
    EXPECT_EQ(screen.cell(11, 36).background, kBlue);  // the old line drawn without its mark
    EXPECT_EQ(screen.cell(15, 36).background, kYellow);
}

TEST_F(Variation, EveryParameterStepsItsShownDigit) {
    struct Case {
        const char* what;
        std::function<void(CoilDesign&)> setup;
        int p;
        int column;  // 0-based column of the digit
        int steps;
        float expected;
    };
    const Case cases[] = {
        {"turns, units", nullptr, 2, 36, 1, 20.0f},
        {"turns, hundredths", nullptr, 2, 39, -3, 18.97f},
        {"turns per inch", [](CoilDesign& d) { d.turns = static_cast<float>(-19 / kMetresPerInch); }, 2, 36, 1,
         static_cast<float>(-2000 / (100 * kMetresPerInch))},
        {"turns per cm", [](CoilDesign& d) { d.turns = -1900, d.metricUnits = 1; }, 2, 36, 1, -2000.0f},
        {"coil length, inch", nullptr, 5, 35, 1, static_cast<float>(5000 * 0.0000254)},
        {"coil length, thousandth", nullptr, 5, 39, 2, static_cast<float>(4002 * 0.0000254)},
        {"coil length, mm units", [](CoilDesign& d) { d.metricUnits = 1; }, 5, 37, 1,
         static_cast<float>(1026 * 0.0001)},
        {"lead length to 0", nullptr, 6, 35, -1, 0.0f},
        {"gauge 12 to 13", nullptr, 3, 39, 1, gauge(13)},
        {"gauge 12 to 2", nullptr, 3, 38, -1, gauge(2)},
        {"fractional gauge", [](CoilDesign& d) { d.wireDiameter = gauge(12.5); }, 3, 39, 1, gauge(12.51)},
        {"wire diameter, inch", [](CoilDesign& d) { d.wireByDiameter = 1; }, 3, 37, 1,
         static_cast<float>(908 * 0.00000254)},
        {"wire diameter, mm", [](CoilDesign& d) { d.wireByDiameter = 1, d.metricUnits = 1; }, 3, 39, -1,
         static_cast<float>(204 * 0.00001)},
        {"Litz strand gauge", [](CoilDesign& d) { d.strands = 330, d.wireDiameter = gauge(40); }, 3, 38, -1,
         gauge(30)},
        {"Litz strand diameter, mm",
         [](CoilDesign& d) { d.strands = 330, d.wireDiameter = 0.0001f, d.wireByDiameter = 1, d.metricUnits = 1; },
         3, 40, 1, static_cast<float>(101 * 0.000001)},
        {"Litz strand diameter, inch",
         [](CoilDesign& d) { d.strands = 330, d.wireDiameter = static_cast<float>(0.004 * kMetresPerInch), d.wireByDiameter = 1; },
         3, 40, 1, static_cast<float>(50 * 0.00000254)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.setup);
        state.history.offer = HistoryOffer::kUndo;
        select(c.p, c.column);
        ASSERT_EQ(state.loop.variedField, c.p) << line(c.p);
        turn(c.steps);
        EXPECT_TRUE(test::sameBits(getParameter(state.design, c.p), c.expected))
            << getParameter(state.design, c.p) << " instead of " << c.expected << "\n" << line(c.p);
        EXPECT_EQ(state.history.offer, HistoryOffer::kNone);
    }
}

TEST_F(Variation, GaugeZeroTurnedDownToTheThickestGauge) {
    start([](CoilDesign& d) { d.wireDiameter = gauge(0); });
    select(3, 39);
    ASSERT_EQ(state.loop.variedField, kWireDiameter);
    turn(-1);
    EXPECT_TRUE(test::sameBits(state.design.wireDiameter, gauge(-1)));
    EXPECT_EQ(line(3), " Wire Gauge          00     ");
    turn(-4);
    EXPECT_TRUE(test::sameBits(state.design.wireDiameter, gauge(-5)));
    EXPECT_EQ(line(3), " Wire Gauge      000000     ");
    const auto before = screenText(screen);
    turn(-1);  // beyond 000000 the wheel stops, without a redraw
    EXPECT_TRUE(test::sameBits(state.design.wireDiameter, gauge(-5)));
    EXPECT_EQ(state.loop.variationSteps, -5);
    EXPECT_EQ(screenText(screen), before);
}

TEST_F(Variation, FractionalThickGaugeCannotBeSelected) {
    start([](CoilDesign& d) { d.wireDiameter = gauge(-0.5); });
    EXPECT_EQ(line(3), " Wire Gauge           0+    ");
    select(3, 39);
    EXPECT_EQ(state.loop.variedField, 0);
}

TEST_F(Variation, LitzStrandCount) {
    start([](CoilDesign& d) {
        d.strands = 330;
        d.wireDiameter = gauge(46);
    });
    select(3, 34);  // the "3" of 330
    EXPECT_EQ(state.loop.variedWirePart, -3);
    turn(1);
    EXPECT_EQ(state.design.strands, 430);
    EXPECT_EQ(line(3), " Strands/Gauge   430/46     ");

    start([](CoilDesign& d) {
        d.strands = 4;
        d.wireDiameter = gauge(46);
    });
    select(3, 36);
    turn(-3);  // 3 is the fewest
    EXPECT_EQ(state.design.strands, 3);
    start([](CoilDesign& d) {
        d.strands = 9999;
        d.wireDiameter = gauge(46);
    });
    select(3, 33);
    turn(1);
    EXPECT_EQ(state.design.strands, 9999);
}

TEST_F(Variation, SwitchingUnitsEndsOnlyLengthVariations) {
    select(5, 35);
    click(14, 42);  // the inch sign of Coil Length
    EXPECT_EQ(state.design.metricUnits, 1);
    EXPECT_EQ(state.loop.variedField, 0);
    EXPECT_EQ(line(6), " Lead Length       25.4 mm  ");

    select(1, 35);
    click(14, 42);
    EXPECT_EQ(state.design.metricUnits, 0);
    EXPECT_EQ(state.loop.variedField, kFrequency);

    // The wire's unit in diameter form ends a wire variation too.
    start([](CoilDesign& d) { d.wireByDiameter = 1; });
    select(3, 37);
    click(12, 42);
    EXPECT_EQ(state.design.metricUnits, 1);
    EXPECT_EQ(state.loop.variedField, 0);
}

}  // namespace
}  // namespace velm
