// Designs that differ only in numbers that apply alone: the first made by
// applyDesignValues and the others by applyNumber onto a copy of it are
// the designs applyDesignValues makes of each, byte for byte.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cli/design_options.h"
#include "support/test_support.h"

namespace velm::cli {
namespace {

OptionValue numberValue(double n) { return {true, {}, n, true}; }
OptionValue textValue(std::string_view t) { return {true, t, 0, false}; }

struct Made {
    bool ok = false;
    CoilDesign design{};
    ParameterBounds bounds{};
};

Made byApplyDesignValues(const DesignValues& values) {
    Made m;
    m.design = defaultDesign();
    updateParameterBounds(m.bounds, m.design);
    std::vector<std::string> notes;
    const Calibration cal;
    m.ok = !applyDesignValues(values, velm::test::builtInTables(), cal, m.design, m.bounds, notes);
    return m;
}

TEST(ApplyNumberTest, CopiesOfTheFirstDesignWithTheirNumbersAreTheDesignsOfAllTheValues) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // The values every design shares, each over a wire and a form of the turns.
    const std::vector<std::pair<DesignOption, OptionValue>> shared[] = {
        {},
        {{kWireOption, textValue("330/46")}},
        {{kWireOption, textValue("14")}, {kMagnetWireOption, textValue("2")}, {kInsideDiameterOption, textValue("30mm")}},
        {{kTurnsPerLengthOption, textValue("8/in")}, {kOverallLengthOption, textValue("3in")}},
        {{kWireOption, numberValue(0.004)}, {kShapeOption, textValue("hexagon")}, {kRodsOption, textValue("6")}},
    };
    // Numbers of the options that apply alone: within the bounds, beyond
    // them (clamped), 0, and refused (negative, -0, not finite).
    const DesignOption alone[] = {kFrequencyOption, kTurnsOption,     kDiameterOption,
                                  kLengthOption,    kLeadLengthOption, kFormWallOption};
    const double numbers[] = {7.1e6, 12.5, 0.03, 0.08, 0.0, 1e12, 1e-9, 0.5, 3.0, -0.0, -2.0, inf, nan};
    for (const auto& base : shared) {
        for (const DesignOption option : alone) {
            DesignValues values{};
            for (const auto& [o, v] : base) values[o] = v;
            // Two options that set the same value: refused for every design.
            const bool clash = (values[kTurnsPerLengthOption].given && option == kTurnsOption) ||
                               (values[kInsideDiameterOption].given && option == kDiameterOption) ||
                               (values[kOverallLengthOption].given && option == kLengthOption);
            values[option] = numberValue(numbers[0]);
            const Made first = byApplyDesignValues(values);
            ASSERT_EQ(first.ok, !clash) << option;
            if (clash) continue;
            for (const double n : numbers) {
                values[option] = numberValue(n);
                const Made each = byApplyDesignValues(values);
                CoilDesign copy = first.design;
                EXPECT_TRUE(appliesAlone(option));
                EXPECT_EQ(applyNumber(option, n, first.bounds, copy), each.ok) << option << " " << n;
                if (each.ok) EXPECT_EQ(designToBytes(copy), designToBytes(each.design)) << option << " " << n;
                else EXPECT_EQ(designToBytes(copy), designToBytes(first.design)) << option << " " << n;
            }
        }
    }
    for (const DesignOption option : {kWireOption, kInsideDiameterOption, kOverallLengthOption, kTurnsPerLengthOption,
                                      kDielectricOption, kDesignFile}) {
        EXPECT_FALSE(appliesAlone(option)) << option;
        CoilDesign d = defaultDesign();
        EXPECT_FALSE(applyNumber(option, 1.0, ParameterBounds{}, d));
    }
}

}  // namespace
}  // namespace velm::cli
