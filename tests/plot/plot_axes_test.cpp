#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plot/plot_axes.h"

namespace velm {
namespace {

TEST(FrequencyAxis, RunsBetweenWholeMegahertzWithStepsOfTheSeries) {
    struct Case {
        float frequency;
        int span;
        int low, high, step, subdivision;
    };
    const Case cases[] = {
        {0.5f, 10, 0, 1, 1, 5},       // below 1 MHz: 0 to 1 MHz
        {14, 10, 6, 22, 2, 1},        // 7..21 is 12 wide or more, so steps of 2
        {10, 4, 8, 12, 1, 2},         // 4 MHz wide: half-megahertz subdivision
        {10, 2, 9, 11, 1, 5},
        {14, 12, 4, 24, 2, 1},
        {1000, 10, 500, 1500, 100, 1},  // through 2, 5, 10, 20, 50, 100
        {100, 19, 0, 200, 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << " MHz, span " << c.span);
        const FrequencyAxis a = frequencyAxis(c.frequency, c.span);
        EXPECT_EQ(a.lowMHz, c.low);
        EXPECT_EQ(a.highMHz, c.high);
        EXPECT_EQ(a.spanWidth, c.high - c.low);
        EXPECT_EQ(a.step, c.step);
        EXPECT_EQ(a.subdivision, c.subdivision);
    }
}

TEST(FrequencyAxis, EndsForFrequenciesNoDesignHas) {
    for (const float f : {0.0f, 1e30f, -5.0f, NAN}) {
        const FrequencyAxis a = frequencyAxis(f, 10);
        EXPECT_GT(a.spanWidth, 0) << f;
    }
}

TEST(ValueAxis, AddsADecadeToAQCurveBetween100And102) {
    const ValueAxis v = valueAxis(1, 100, 102);
    EXPECT_EQ(v.decades, 1);
    EXPECT_EQ(v.scale, 10);
    EXPECT_EQ(v.lowValue, 1000);
    EXPECT_EQ(v.valueHeight, 20);
    EXPECT_EQ(v.step, 5);  // labels every half unit: 100.0, 100.5, ...
    EXPECT_EQ(valueLabel(v.lowValue + v.step, v.decades), "100.5");
}

TEST(ValueAxis, WideRangesKeepTheUnitScale) {
    const ValueAxis v = valueAxis(1, 572, 741);  // the default design's Q
    EXPECT_EQ(v.decades, 0);
    EXPECT_EQ(v.lowValue, 550);
    EXPECT_EQ(v.valueHeight, 200);
    EXPECT_EQ(v.step, 50);
}

// All values equal (or one valid point) leave no range for the decade rule to
// stretch; the axis must still end with a height to divide by.
TEST(ValueAxis, FlatAndDegenerateSweepsEndWithARange) {
    struct Case {
        float scale, smallest, largest;
    };
    const Case cases[] = {
        {1, 100, 100},   {1, 100.3f, 100.3f}, {1, 0, 0},          {1e9f, 7.3e-6f, 7.3e-6f},
        {1, -2, -2},     {1, 3e37f, 3e37f},   {1, 100, std::nextafter(100.0f, 200.0f)},
        {1, -1e30f, 1e30f}, {1e12f, 1e-13f, 1.0001e-13f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " x " << c.smallest << " .. " << c.largest);
        const ValueAxis v = valueAxis(c.scale, c.smallest, c.largest);
        EXPECT_GT(v.valueHeight, 0);
        EXPECT_GT(v.step, 0);
        EXPECT_LE(v.decades, 7);
        if (c.smallest == c.largest) {
            EXPECT_EQ(v.decades, 0);
        }
    }
    const ValueAxis flat = valueAxis(1, 100, 100);
    EXPECT_EQ(flat.lowValue, 99);  // the flat curve runs through the middle
    EXPECT_EQ(flat.valueHeight, 2);
}

TEST(PlotLabels, Texts) {
    EXPECT_EQ(valueLabel(15, 2), "0.15");
    EXPECT_EQ(valueLabel(15, 1), "1.5");
    EXPECT_EQ(valueLabel(1000, 0), "1000");
    EXPECT_EQ(valueLabel(0, 1), "0.0");
    EXPECT_EQ(valueLabel(-15, 0), "-15");
    EXPECT_EQ(valueLabel(-5, 2), "-0.05");
    EXPECT_EQ(valueLabel(7340, 3), "7.340");

    EXPECT_EQ(frequencyLabel(0.0f + 1.0f / 5.0f), "0.2");
    EXPECT_EQ(frequencyLabel(0.0f + 3.0f / 5.0f), "0.6");
    EXPECT_EQ(frequencyLabel(6), "6");
    EXPECT_EQ(frequencyLabel(14), "14");
    EXPECT_EQ(frequencyLabel(1234.5f), "1234.5");
}

TEST(PlotLabels, UnitsByKindAndSize) {
    EXPECT_STREQ(plotUnit(0, 700).text, "Q");
    EXPECT_STREQ(plotUnit(2, 1).text, "~");  // the ohm glyph
    EXPECT_STREQ(plotUnit(3, 1e-12f).text, "pF");
    EXPECT_EQ(plotUnit(3, 1e-12f).scale, 1e12f);
    EXPECT_STREQ(plotUnit(1, 9.9e-7f).text, "nH");
    EXPECT_STREQ(plotUnit(4, 1e-6f).text, "\x7FH");  // the micro glyph
    EXPECT_EQ(plotUnit(4, 1e-6f).scale, 1e6f);
    EXPECT_STREQ(plotUnit(1, 0.001f).text, "mH");
}

}  // namespace
}  // namespace velm
