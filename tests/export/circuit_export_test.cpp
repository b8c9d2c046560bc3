#include "export/circuit_export.h"

#include <gtest/gtest.h>

#include <complex>
#include <sstream>

#include "support/test_support.h"

namespace velm::test {
namespace {

// getline yields no extra empty line after a final line end, so the line counts below are exact.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const Calibration kCalibration{};
// The context holds addresses, so kCalibration must be defined before it and live as long as it
// does.
const ModelContext kContext{&builtInTables(), &kCalibration, false};

CoilResults evaluated(const CoilDesign& d) { return evaluate(d); }

TEST(SpiceSubcircuit, TheRlcModelBetweenTheLeadEndsAfterItsComments) {
    const CoilDesign d = defaultDesign();
    const CoilResults r = evaluated(d);
    // The file name contains a line end followed by a valid resistor statement. Copied unchanged,
    // it would add an element to the netlist; the line end becomes a question mark, which keeps it
    // inside the comment.
    const std::string text = spiceSubcircuit(d, r, builtInTables(), "tank_l1", "coil.vm\nR9 1 0 1");
    const auto lines = linesOf(text);
    ASSERT_GE(lines.size(), 5u);
    // Everything before the subcircuit is comment, the design file's name
    // included, whatever it holds.
    std::size_t i = 0;
    for (; i < lines.size() && lines[i].rfind(".subckt", 0) != 0; ++i) EXPECT_EQ(lines[i][0], '*') << lines[i];
    EXPECT_NE(text.find("* Design: coil.vm?R9 1 0 1"), std::string::npos);
    EXPECT_NE(text.find("19 turns of 2.053 mm solid Annealed Copper wire"), std::string::npos) << text;
    EXPECT_NE(text.find("At 14 MHz"), std::string::npos);
    // Five lines remain: the opening line, three elements and the closing line.
    ASSERT_EQ(lines.size(), i + 5);
    EXPECT_EQ(lines[i], ".subckt tank_l1 1 2");
    EXPECT_EQ(lines[i + 4], ".ends tank_l1");
    // The values read back as the model's single-precision values.
    struct Element {
        const char* prefix;
        float value;
    };
    // Resistance and inductance are in series through the inner node 3, and the capacitance lies
    // across both ends.
    const Element elements[] = {{"R1 1 3 ", r.modelResistance}, {"L1 3 2 ", r.modelInductance},
                                {"C1 1 2 ", r.modelCapacitance}};
    for (int k = 0; k < 3; ++k) {
        const std::string& line = lines[i + 1 + k];
        ASSERT_EQ(line.rfind(elements[k].prefix, 0), 0u) << line;
        // Each prefix is 7 characters long, so the value starts at position 7. Equal bits mean
        // that enough digits were written to restore the float exactly.
        EXPECT_TRUE(sameBits(std::stof(line.substr(7)), elements[k].value)) << line;
    }
}

TEST(SpiceSubcircuit, NamesAreOneWordForEverySimulator) {
    for (const char* good : {"velm_coil", "L1", "a", "Coil_14MHz_v2", "gnd1", "gn"}) EXPECT_TRUE(validSubcircuitName(good)) << good;
    // gnd in any case is ngspice's ground node, as 0 is.
    for (const char* bad : {"", "1coil", "_x", "my coil", "coil\n.end", "coil;", "x.y", "c-1", "\xC2\xB5H", "gnd",
                            "GND", "Gnd", "0"})
        EXPECT_FALSE(validSubcircuitName(bad)) << bad;
    EXPECT_TRUE(validSubcircuitName(std::string(64, 'c')));
    EXPECT_FALSE(validSubcircuitName(std::string(65, 'c')));
}

TEST(SweepPoints, EvenlyOrInRatiosWithBothEndsExact) {
    EXPECT_EQ(sweepPoints(1, 3, 3, false), (std::vector<double>{1, 2, 3}));
    const auto log = sweepPoints(1, 100, 5, true);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log.front(), 1);
    EXPECT_EQ(log.back(), 100);
    // Five points from 1 to 100 have a constant ratio of 100^(1/4), about 3.16, so the middle one
    // is 10. The ends are compared exactly because they must not carry the rounding of the powers.
    EXPECT_NEAR(log[2], 10, 1e-12);
    // A single point is the start value; spacing by the count minus one would divide by zero here.
    EXPECT_EQ(sweepPoints(7, 9, 1, false), (std::vector<double>{7}));
    EXPECT_TRUE(sweepPoints(1, 2, 0, false).empty());
}

// Z from a Touchstone data line, S in RI against 50 ohm.
std::complex<double> impedanceOf(const std::string& line, double& hz) {
    std::istringstream in(line);
    double re = 0, im = 0;
    in >> hz >> re >> im;
    const std::complex<double> s(re, im);
    // Inverts S = (Z - 50) / (Z + 50); S = 0, for example, gives back 50 ohm.
    return 50.0 * (1.0 + s) / (1.0 - s);
}

TEST(Touchstone, OnePortOfTheFullEvaluationAtEveryPoint) {
    const CoilDesign d = defaultDesign();
    // Across the self-resonance near 34.5 MHz: the points above it are
    // capacitive, and stay in the file.
    const std::vector<double> mhz = sweepPoints(1, 60, 60, false);
    const TouchstoneExport e = touchstoneOnePort(d, kContext, mhz, "coil.vm");
    ASSERT_EQ(e.errorCode, 0);
    const auto lines = linesOf(e.text);
    std::size_t i = 0;
    for (; i < lines.size() && lines[i][0] == '!'; ++i) {
    }
    ASSERT_LT(i, lines.size());
    EXPECT_EQ(lines[i], "# Hz S RI R 50");
    ASSERT_EQ(lines.size() - i - 1, mhz.size());
    bool capacitive = false;
    for (std::size_t k = 0; k < mhz.size(); ++k) {
        double f = 0;
        const std::complex<double> z = impedanceOf(lines[i + 1 + k], f);
        EXPECT_TRUE(sameBits(static_cast<float>(f / 1e6), static_cast<float>(mhz[k]))) << lines[i + 1 + k];
        CoilDesign at = d;
        at.frequency = static_cast<float>(mhz[k]);
        const CoilResults r = evaluated(at);
        const std::complex<double> want(r.inputImpedance.re, r.inputImpedance.im);
        EXPECT_LT(std::abs(z - want) / std::abs(want), 1e-9) << mhz[k];
        capacitive = capacitive || (r.errorCode == kNotInductive && z.imag() < 0);
    }
    EXPECT_TRUE(capacitive);
}

// Each line's frequency is the one its impedance was evaluated at: the
// design's single-precision megahertz, as its shortest decimal in Hz.
// Points closer than single precision resolves fall on one value, written
// once, so the frequencies still rise.
TEST(Touchstone, EachLineShowsTheFrequencyItWasEvaluatedAt) {
    const CoilDesign d = defaultDesign();
    const std::vector<double> mhz = sweepPoints(1, 1.00001, 1000, false);
    const TouchstoneExport e = touchstoneOnePort(d, kContext, mhz);
    ASSERT_EQ(e.errorCode, 0);
    std::vector<std::string> data;
    for (const std::string& line : linesOf(e.text))
        if (line[0] != '!' && line[0] != '#') data.push_back(line);
    ASSERT_EQ(data.size(), e.points);
    EXPECT_EQ(data.front().substr(0, 8), "1000000 ");
    EXPECT_EQ(data[1].substr(0, 10), "1000000.1 ");  // the next float above 1 MHz, 1.00000012
    EXPECT_EQ(data.back().substr(0, 8), "1000010 ");
    std::vector<float> distinct;
    for (double m : mhz)
        if (distinct.empty() || distinct.back() != static_cast<float>(m)) distinct.push_back(static_cast<float>(m));
    ASSERT_EQ(e.points, distinct.size());
    ASSERT_LT(e.points, mhz.size());
    for (std::size_t k = 0; k < data.size(); ++k) {
        double f = 0;
        const std::complex<double> z = impedanceOf(data[k], f);
        EXPECT_TRUE(sameBits(static_cast<float>(f / 1e6), distinct[k])) << data[k];
        CoilDesign at = d;
        at.frequency = distinct[k];
        const CoilResults r = evaluated(at);
        EXPECT_LT(std::abs(z - std::complex<double>(r.inputImpedance.re, r.inputImpedance.im)), 1e-9 * std::abs(z))
            << data[k];
    }
    // The ends of the bounds read as the bounds' values, not their binary expansion.
    const TouchstoneExport ends = touchstoneOnePort(d, kContext, std::vector<double>{0.001f, 999.999f});
    EXPECT_NE(ends.text.find("\n1000 "), std::string::npos) << ends.text;
}

TEST(Touchstone, APointWhereTheCoilCannotBeBuiltGivesNoFile) {
    CoilDesign d = defaultDesign();
    d.turns = 1.5f;  // fewer than two turns, at every frequency
    const std::vector<double> mhz = {1, 2};
    const TouchstoneExport e = touchstoneOnePort(d, kContext, mhz);
    EXPECT_EQ(e.text, "");
    EXPECT_EQ(e.errorCode, kFewerThanTwoTurns);
    // The failure is reported at the first frequency of the list, and no partial text is returned.
    EXPECT_EQ(e.failedMHz, 1);
}

}  // namespace
}  // namespace velm::test
