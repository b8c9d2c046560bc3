// velm resonate and the RF level of --power and --current, through the
// command line: the numbers against a computation of their own from what
// velm calc reports (its impedance, its loss shares and the design), the
// note of the turns' voltage at its threshold, and the errors.
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "cli/commands.h"
#include "cli_fixture.h"
#include "support/test_support.h"

namespace velm::cli::test {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

std::string hertz(double f) { return std::to_string(f) + "Hz"; }

struct Impedance {
    double f, r, x;
    double magnitude2() const { return r * r + x * x; }
};

class ResonateTest : public CliTest {
protected:
    Impedance calcImpedance(std::vector<std::string> options) {
        options.insert(options.begin(), {"calc", "--format", "json"});
        const CliRun r = run(options);
        EXPECT_EQ(r.code, 0) << r.err;
        return {jsonNumber(r.out, "frequency_hz"), jsonNumber(r.out, "resistance_ohm"), jsonNumber(r.out, "reactance_ohm")};
    }
};

// The capacitance at the design frequency is X / (omega |Z|^2) of calc's
// impedance less the stray; each standard value's resonance is where
// calc's own impedance makes the tank's susceptance zero; Q, bandwidth and
// impedance follow from calc's impedance there and the capacitor's Q.
TEST_F(ResonateTest, CapacitanceAndEachResonanceAgreeWithCalcsImpedance) {
    struct Case {
        std::vector<std::string> design;
        double stray, capacitorQ;
        const char* series;
        double below, above;  // the standard values expected either side
    };
    const Case cases[] = {
        {{"--frequency", "7MHz"}, 0, 0, "E12", 56e-12, 68e-12},
        {{"--frequency", "7MHz", "--turns", "21.7"}, 3e-12, 1000, "E24", 47e-12, 51e-12},
        {{"--frequency", "500kHz", "--turns", "40", "--wire", "100/40", "--length", "3in"}, 10e-12, 500, "E96",
         0, 0},
        {{"--frequency", "20MHz", "--turns", "8", "--lead-length", "4in"}, 1e-12, 0, "E6", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design.front() + " " + c.design[1] + " " + c.series);
        std::vector<std::string> options = {"resonate", "--format", "json", "--series", c.series,
                                            "--stray", std::to_string(c.stray * 1e12) + "pF"};
        if (c.capacitorQ > 0) options.insert(options.end(), {"--capacitor-q", std::to_string(c.capacitorQ)});
        options.insert(options.end(), c.design.begin(), c.design.end());
        const CliRun r = run(options);
        ASSERT_EQ(r.code, 0) << r.err;
        const Impedance z0 = calcImpedance(c.design);
        const double needed = z0.x / (kTwoPi * z0.f * z0.magnitude2()) - c.stray;
        const double capacitance = jsonNumber(r.out, "capacitance_f");
        EXPECT_REL(capacitance, needed, 1e-5);
        const std::size_t below = r.out.find("\"tuning\":\"below\""), above = r.out.find("\"tuning\":\"above\"");
        ASSERT_NE(below, std::string::npos);
        ASSERT_NE(above, std::string::npos);
        const double cBelow = jsonNumber(r.out, "capacitor_f", below), cAbove = jsonNumber(r.out, "capacitor_f", above);
        EXPECT_LE(cBelow, capacitance);
        EXPECT_GT(cAbove, capacitance);
        if (c.below > 0) {
            EXPECT_REL(cBelow, c.below, 1e-6);
            EXPECT_REL(cAbove, c.above, 1e-6);
        }
        EXPECT_REL(jsonNumber(r.out, "trimmer_span_f"), cAbove - cBelow, 1e-5);
        EXPECT_REL(jsonNumber(r.out, "trimmer_setting_f"), capacitance - cBelow, 1e-4);
        for (const auto& [from, capacitor, higher] :
             {std::tuple{below, cBelow, true}, std::tuple{above, cAbove, false}}) {
            const double f = jsonNumber(r.out, "resonance_hz", from);
            EXPECT_EQ(f > z0.f, higher) << f;
            std::vector<std::string> at = c.design;
            at.insert(at.end(), {"--frequency", hertz(f)});
            const Impedance z = calcImpedance(at);
            const double b = kTwoPi * z.f * (capacitor + c.stray);
            EXPECT_LT(std::fabs(-z.x / z.magnitude2() + b), 2e-5 * b) << f;
            const double g = z.r / z.magnitude2() + (c.capacitorQ > 0 ? kTwoPi * z.f * capacitor / c.capacitorQ : 0);
            EXPECT_REL(jsonNumber(r.out, "tank_q", from), b / g, 1e-4);
            EXPECT_REL(jsonNumber(r.out, "bandwidth_hz", from), f * g / b, 1e-4);
            EXPECT_REL(jsonNumber(r.out, "impedance_ohm", from), 1 / g, 1e-4);
            EXPECT_REL(jsonNumber(r.out, "coil_q", from), z.x / z.r, 1e-5);
        }
    }
}

// The tank at a power: the voltage that puts it into the tank's
// conductance, the capacitor's current and loss, and the coil's share.
TEST_F(ResonateTest, TankAtAPowerAndTheCoilInIt) {
    const CliRun r = run({"resonate", "--frequency", "7MHz", "--capacitor-q", "800", "--power", "100W", "--format", "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Impedance z = calcImpedance({"--frequency", "7MHz"});
    const double c = jsonNumber(r.out, "capacitance_f"), omega = kTwoPi * z.f;
    const double g = z.r / z.magnitude2() + omega * c / 800;
    const double v = std::sqrt(100 / g);
    EXPECT_REL(jsonNumber(r.out, "tank_power_w"), 100, 1e-5);
    EXPECT_REL(jsonNumber(r.out, "tank_voltage_v"), v, 1e-5);
    EXPECT_REL(jsonNumber(r.out, "capacitor_current_a"), v * omega * c, 1e-5);
    EXPECT_REL(jsonNumber(r.out, "capacitor_loss_w"), v * v * omega * c / 800, 1e-4);
    EXPECT_REL(jsonNumber(r.out, "current_a"), v / std::sqrt(z.magnitude2()), 1e-5);  // the coil's, under "coil"
    EXPECT_REL(jsonNumber(r.out, "power_w"), v * v * z.r / z.magnitude2(), 1e-4);
    // --current is the current through the coil's lead ends.
    const CliRun i = run({"resonate", "--frequency", "7MHz", "--current", "2A", "--format", "json"});
    ASSERT_EQ(i.code, 0) << i.err;
    EXPECT_REL(jsonNumber(i.out, "tank_voltage_v"), 2 * std::sqrt(z.magnitude2()), 1e-5);
    EXPECT_REL(jsonNumber(i.out, "current_a"), 2, 1e-6);
}

// calc --power: the level from calc's own impedance, loss shares and
// design, for a bare-wire coil and per strand for Litz.
TEST_F(ResonateTest, PowerAndCurrentFieldsAgainstAHandComputation) {
    struct Case {
        std::vector<std::string> options;
        double strands;
    };
    const Case cases[] = {
        {{"--power", "100W"}, 0},
        {{"--power", "0.5kW", "--lead-length", "0in", "--frequency", "3.5MHz"}, 0},
        {{"--current", "1500mA", "--frequency", "500kHz", "--turns", "40", "--wire", "100/40", "--length", "3in"}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.front() + " " + c.options[1]);
        std::vector<std::string> options = {"calc", "--format", "json"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const CliRun r = run(options);
        ASSERT_EQ(r.code, 0) << r.err;
        const double rs = jsonNumber(r.out, "resistance_ohm"), x = jsonNumber(r.out, "reactance_ohm");
        const double z = std::hypot(rs, x);
        const bool byPower = c.options[0] == "--power";
        const double current = byPower ? std::sqrt((c.options[1] == "100W" ? 100 : 500) / rs) : 1.5;
        const double power = current * current * rs;
        EXPECT_REL(jsonNumber(r.out, "power_w"), power, 1e-5);
        EXPECT_REL(jsonNumber(r.out, "current_a"), current, 1e-5);
        EXPECT_REL(jsonNumber(r.out, "voltage_v"), current * z, 1e-5);
        double parts = 0;
        for (const char* share : {"form", "lead", "radiation"}) {
            const double percent = jsonNumber(r.out, std::string(share) + "_loss_percent");
            parts += percent;
            EXPECT_NEAR(jsonNumber(r.out, share == std::string("radiation") ? "radiated_w"
                                                                             : std::string(share) + "_loss_w"),
                        power * percent / 100, 1e-5 * power);
        }
        EXPECT_NEAR(jsonNumber(r.out, "wire_loss_w"), power * (100 - parts) / 100, 1e-5 * power);
        const double turns = jsonNumber(r.out, "turns"), length = jsonNumber(r.out, "coil_length_m");
        const double wire = jsonNumber(r.out, "wire_diameter_m");
        const double windingCurrent = jsonNumber(r.out, "winding_current_a");
        EXPECT_REL(jsonNumber(r.out, "turn_voltage_v"), jsonNumber(r.out, "winding_voltage_v") / turns, 1e-6);
        const double area = std::numbers::pi / 4 * wire * wire;
        EXPECT_REL(jsonNumber(r.out, "current_density_a_per_m2"),
                   (c.strands > 0 ? windingCurrent / c.strands : windingCurrent) / area, 1e-5);
        if (c.strands == 0) {
            EXPECT_REL(jsonNumber(r.out, "turn_gap_m"), length / turns - wire, 1e-5);
            EXPECT_REL(jsonNumber(r.out, "gap_holds_v"), 3e6 * (length / turns - wire), 1e-5);
        }
        if (c.options.size() > 3 && c.options[3] == "0in") {  // no leads: the winding has the lead ends' voltage
            EXPECT_REL(jsonNumber(r.out, "winding_voltage_v"), current * z, 1e-5);
        }
    }
    // Without either option nothing of the level is written.
    const CliRun plain = run({"calc", "--format", "json"});
    EXPECT_EQ(plain.out.find("power_w"), std::string::npos);
    // In a sweep every point carries its level, and the text adds its columns.
    const CliRun sweep = run({"sweep", "--vary", "frequency", "--from", "7MHz", "--to", "14MHz", "--points", "3",
                              "--power", "100W", "--format", "json"});
    ASSERT_EQ(sweep.code, 0) << sweep.err;
    EXPECT_EQ(sweep.out.find("\"point\":3"), std::string::npos);
    EXPECT_REL(jsonNumber(sweep.out, "power_w", sweep.out.find("\"point\":2")), 100, 1e-5);
    const CliRun text = run({"sweep", "--vary", "turns", "--from", "10", "--to", "20", "--points", "2", "--current", "1A",
                             "--format", "text"});
    EXPECT_NE(text.out.find("current  voltage  turn voltage"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("1.000 A"), std::string::npos) << text.out;
}

// The note comes when the turns' voltage passes what their gap holds in
// air at 3 kV/mm, and not before: the power at the threshold from one run,
// then 1 % either side (the voltage goes as the root of the power).
TEST_F(ResonateTest, TurnVoltageNoteAtTheGapsThreshold) {
    for (const std::vector<std::string>& design :
         {std::vector<std::string>{"--frequency", "14MHz"},
          std::vector<std::string>{"--frequency", "7MHz", "--turns", "30", "--wire", "20", "--magnet-wire", "2",
                                   "--length", "1.2in"}}) {
        std::vector<std::string> options = {"calc", "--format", "json", "--power", "1W"};
        options.insert(options.end(), design.begin(), design.end());
        const CliRun probe = run(options);
        ASSERT_EQ(probe.code, 0) << probe.err;
        const double threshold =
            std::pow(jsonNumber(probe.out, "gap_holds_v") / jsonNumber(probe.out, "turn_voltage_v"), 2);
        for (const double ratio : {0.99, 1.01}) {
            options[4] = std::to_string(threshold * ratio) + "W";
            const CliRun r = run(options);
            ASSERT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.out.find("may arc over") != std::string::npos, ratio > 1) << options[4] << r.out;
        }
    }
    // The current density keeps its prefix: a million times the power, a
    // thousand times the density.
    {
        const CliRun low = run({"calc", "--power", "1mW"}), high = run({"calc", "--power", "1kW"});
        EXPECT_NE(low.out.find("11.19 mA/mm\xC2\xB2"), std::string::npos) << low.out;
        EXPECT_NE(high.out.find(" 11.19 A/mm\xC2\xB2"), std::string::npos) << high.out;
    }
    // The note's gap is in the units of the text, as the table's: millimetres
    // with --units mm for a design in inches.
    for (const char* units : {"mm", "in"}) {
        const CliRun r = run({"calc", "--power", "100kW", "--units", units});
        ASSERT_EQ(r.code, 0) << r.err;
        const std::size_t note = r.out.find("their gap of ");
        ASSERT_NE(note, std::string::npos) << r.out;
        const std::string unit = std::string(" ") + units + " holds in air";
        EXPECT_NE(r.out.find(unit, note), std::string::npos) << r.out;
    }
    // A sweep counts its points past the threshold in one note.
    const CliRun sweep = run({"sweep", "--vary", "frequency", "--from", "1MHz", "--to", "30MHz", "--points", "30",
                              "--power", "30kW", "--format", "text"});
    EXPECT_NE(sweep.out.find("points, the first point"), std::string::npos) << sweep.out;
}

#ifdef VELM_SOURCE_DIR  // the build machine's tests, which read the source tree
TEST(ResonateKeys, TheDocumentHasTheTableOfEachCapacitorsKeys) {
    std::ifstream in(std::string(VELM_SOURCE_DIR) + "/docs/command-line.md", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(resonateKeysMarkdown()), std::string::npos)
        << "docs/command-line.md's table of resonate's keys differs from src/cli/resonate_command.cpp's:\n"
        << resonateKeysMarkdown();
}
#endif

TEST_F(ResonateTest, BadLevelsBothLevelsAndCoilsNoCapacitorResonatesAreRefused) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
        const char* error;
    };
    const Case cases[] = {
        {{"calc", "--power", "-5W"}, 64, "velm: --power \"-5W\": a power cannot be negative\n"},
        {{"calc", "--power", "0"}, 64, "velm: --power \"0\": a power must be above 0\n"},
        {{"sweep", "--vary", "turns", "--from", "5", "--to", "9", "--current", "2 volts"}, 64,
         "a current is a number with A or mA"},
        {{"calc", "--power", "1MW"}, 64, "velm: --power \"1MW\": M is mega, m milli"},  // not a milliwatt
        {{"calc", "--current", "5MA"}, 64, "M is mega, m milli"},
        {{"calc", "--power", "10W", "--current", "1A"}, 64, "--power and --current both set the level"},
        {{"resonate", "--power", "10W", "--current", "1A"}, 64, "--power and --current both set the level"},
        {{"resonate", "--frequency", "40MHz"}, 5, "above its self-resonance"},
        {{"resonate", "--turns", "100"}, 1, "cannot be built (turns overlap)"},
        {{"resonate", "--series", "E7"}, 64, "velm: --series \"E7\""},
        {{"resonate", "--capacitor-q", "0"}, 64, "a Q must be above 0"},
        {{"resonate", "--stray", "-1pF"}, 64, "a capacitance cannot be negative"},
        {{"resonate", "--frequency", "7MHz", "--stray", "1nF"}, 6, "is more than the 67.70 pF that resonates"},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.arguments);
        EXPECT_EQ(r.code, c.code) << c.arguments.back();
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.arguments.back();
    }
}

}  // namespace
}  // namespace velm::cli::test
