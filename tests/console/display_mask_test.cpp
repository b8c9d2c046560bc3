#include "console/display_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velm {
namespace {

struct MaskCase {
    const char* mask;
    std::vector<double> values;
    const char* printed;
};

std::string format(const char* mask, const std::vector<double>& values) {
    std::string out;
    DisplayMask(mask).format(out, values);
    return out;
}

// The rule's own examples and the edge cases around them: rounding at the
// field's decimals, the sign position, the lone zero, both overflow forms.
TEST(DisplayMask, FormatsValuesByTheMaskRules) {
    const MaskCase cases[] = {
        {"#.##", {0.5}, "0.50"},
        {"#.#", {1.23}, "1.2"},
        {"#.##", {0.125}, "0.13"},
        {"###", {2.5}, "  3"},
        {".####", {0.5}, ".5000"},
        {"###.###", {0.0004}, "  0.000"},
        {"#.##", {0}, "0.00"},
        {"#", {12.5}, "%13"},
        {"#.##", {9999}, "%9999.00"},
        {"#.##", {10000}, "%0.10E+5"},
        {"##.##", {1234567}, "% 1.23E+6"},
        {".####", {1234}, "%.1234E+4"},
        {"#.##", {1000000000}, "%0.10E+%10"},
        {"#.##", {-0.5}, "-.50"},
        {"#.##", {-1.5}, "%-1.50"},
        {"###.###", {999.9999}, "%1000.000"},
        // Two fields and the literal text between and after them.
        {"###.#% ######.## mil", {99.1, 2.61}, " 99.1%      2.61 mil"},
        {" ####/##.##  ", {330, 46}, "  330/46.00  "},
        {" ####/##.##  ", {33000, 46.25}, " %33000/46.25  "},
        // A negative value that rounds to zero keeps its sign.
        {"#.###", {-0.0004}, "-.000"},
        {"##.##", {-0.5}, "-0.50"},
        {"###", {-0.4}, " -0"},
        {" Freq/SRF          #.##     ", {15.7}, " Freq/SRF          %15.70     "},
        // The exponent form: a negative mantissa, a mantissa that rounds up
        // to the next power of ten, a whole-number field.
        {"##.##", {-1234567}, "%-1.23E+6"},
        {"##.##", {9996000}, "% 1.00E+7"},
        {"#####", {123456789}, "% 1235E+5"},
        {"#.##", {1e300}, "%0.10E+%301"},
        // Carry through a run of nines into a new integer digit.
        {"###.#", {99.96}, "100.0"},
        {"###.#", {-99.96}, "%-100.0"},
        // A field with no point and no integer positions left for a mantissa digit.
        {"#", {123456}, "%1E+5"},
        // Literal text: "%" after a field, a point not followed by '#', the code page 437 signs.
        {"###.#% x.", {5}, "  5.0% x."},
        {"##.## \xEA", {1.5}, " 1.50 \xEA"},
        // Fields without values are not printed; values without fields are dropped.
        {"a # b # c", {1}, "a 1 b "},
        {"a # b", {1, 2}, "a 1 b"},
        {"no fields", {}, "no fields"},
    };
    for (const MaskCase& c : cases) EXPECT_EQ(format(c.mask, c.values), c.printed) << c.mask;
}

// The decimal is taken at 16 significant digits before the field rounds it:
// the double 0.35 is 0.3500000000000000 there and rounds up, while the single
// 0.35 lies below it (0.3499999940...) and rounds down.
TEST(DisplayMask, SixteenDigitsDecideHalves) {
    EXPECT_EQ(format("#.#", {0.35}), "0.4");
    EXPECT_EQ(format("#.#", {static_cast<double>(0.35f)}), "0.3");
    // The double 1.005 (1.00499999999999989...) is 1.005000000000000 at 16
    // digits; the single 1.005 (1.0049999952...) stays below the half.
    EXPECT_EQ(format("#.##", {1.005}), "1.01");
    EXPECT_EQ(format("#.##", {static_cast<double>(1.005f)}), "1.00");
    EXPECT_EQ(format("#.##", {1.0049999}), "1.00");
    // 1 + 2^-16 = 1.0000152587890625 exactly: a true half in the 17th digit rounds up.
    EXPECT_EQ(format("#.###############", {1.0000152587890625}), "1.000015258789063");
    EXPECT_EQ(format("#.###############", {std::nextafter(1.0000152587890625, 0.0)}), "1.000015258789062");
}

TEST(DisplayMask, NotANumberKeepsTheFieldWidth) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(format("#.##", {nan}), " NaN");
    EXPECT_EQ(format("###.### MHz ", {inf}), "    Inf MHz ");
    EXPECT_EQ(format("#.##", {-inf}), "-Inf");
    EXPECT_EQ(format("##", {nan}), "??");
    EXPECT_EQ(format(" ####/##  ", {330, nan}), "  330/??  ");
}

TEST(DisplayMask, ParsesFieldsAndLiterals) {
    const DisplayMask m(" ####/.### mm ");
    ASSERT_EQ(m.fieldCount(), 2);
    EXPECT_EQ(m.field(0).integerPositions, 4);
    EXPECT_FALSE(m.field(0).hasPoint);
    EXPECT_EQ(m.field(1).integerPositions, 0);
    EXPECT_EQ(m.field(1).decimals, 3);
    EXPECT_EQ(m.literal(0), " ");
    EXPECT_EQ(m.literal(1), "/");
    EXPECT_EQ(m.literal(2), " mm ");
}

}  // namespace
}  // namespace velm
