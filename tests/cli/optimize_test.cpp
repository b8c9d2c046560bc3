#include <cmath>
#include <limits>

#include "cli_fixture.h"
#include "design/tables.h"

namespace velm::cli::test {
namespace {

TEST_F(CliTest, OptimizeWithASeedRepeatsExactlyOnAnyNumberOfThreads) {
    const std::vector<std::string> arguments = {"optimize", "--vary", "turns,diameter,length", "--seed", "1"};
    const CliRun first = run(arguments);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(run(arguments).out, first.out);
    threads = 4;  // the search drawn ahead on a pool, as in the interactive program
    EXPECT_EQ(run(arguments).out, first.out);
    std::vector<std::string> other = arguments;
    other.back() = "2";
    EXPECT_NE(run(other).out, first.out);
}

TEST_F(CliTest, KeptDesignHoldsTheInductanceWithAHigherQ) {
    for (const char* vary : {"turns,wire", "diameter,length", "turns,wire,diameter,length"}) {
        const CliRun r = run({"optimize", "--vary", vary, "--seed", "7", "--format", "json", "--save", "better.vm"});
        ASSERT_EQ(r.code, 0) << r.err;
        SCOPED_TRACE(vary);
        ASSERT_NE(r.out.find("\"kept\":true"), std::string::npos) << r.out.substr(0, 200);
        const std::size_t result = r.out.find("\"result\":");
        const double startL = jsonNumber(r.out, "effective_inductance_h");
        const double endL = jsonNumber(r.out, "effective_inductance_h", result);
        EXPECT_LT(std::fabs(endL - startL), 0.0005 * startL);
        EXPECT_GT(jsonNumber(r.out, "q", result), jsonNumber(r.out, "q"));
        // --save keeps the optimized design.
        const auto& saved = files.files["better.vm"];
        ASSERT_EQ(saved.size(), kDesignBytes);
        EXPECT_FLOAT_EQ(designFromBytes(saved.data(), saved.size()).coilDiameter,
                        static_cast<float>(jsonNumber(r.out, "coil_diameter_m", r.out.find("\"design\":", result))));
    }
}

TEST_F(CliTest, OptimizeRMinimisesTheModelResistance) {
    const CliRun r = run({"optimize", "--vary", "turns,length", "--merit", "r", "--seed", "3", "--format", "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_NE(r.out.find("\"kept\":true"), std::string::npos);
    const std::size_t result = r.out.find("\"result\":");
    EXPECT_LT(jsonNumber(r.out, "model_resistance_ohm", result), jsonNumber(r.out, "model_resistance_ohm"));
    const double startL = jsonNumber(r.out, "model_inductance_h");
    EXPECT_LT(std::fabs(jsonNumber(r.out, "model_inductance_h", result) - startL), 0.0005 * startL);
    // The inductance held is the RLC model's, and the note says so in the
    // words of the rows: the Inductance at the lead ends may move.
    EXPECT_NE(r.out.find("\"notes\":[\"kept: a lower RLC Model R at the same RLC Model L (the RLC model's "
                         "inductance; the Inductance at the lead ends is not held), the "),
              std::string::npos)
        << r.out;
    const CliRun q = run({"optimize", "--vary", "turns,length", "--seed", "3"});
    EXPECT_NE(q.out.find("Note: kept: a higher Q at the same inductance, the "), std::string::npos) << q.out;
}

TEST_F(CliTest, OptimizeTextShowsBothDesignsAndTheDecision) {
    const CliRun r = run({"optimize", "--vary", "wire,length", "--seed", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("                        Start", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Optimized (kept)"), std::string::npos);
    EXPECT_NE(r.out.find("Note: kept: "), std::string::npos);
    EXPECT_NE(r.out.find(" evaluations; varied wire,length\n"), std::string::npos);
}

TEST_F(CliTest, OptimizeRefusesWhatTheActionBarWouldNotOffer) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"optimize", "--vary", "turns"}, 64,
         "velm: --vary \"turns\": two to four of turns, wire, diameter and length, separated by commas\n"},
        {{"optimize", "--vary", "turns,turns"}, 64, nullptr},
        {{"optimize", "--vary", "turns,frequency"}, 64, nullptr},
        {{"optimize", "--vary", "turns,wire", "--seed", "-1"}, 64,
         "velm: --seed \"-1\": a whole number from 0 to 18446744073709551615\n"},
        {{"optimize", "--vary", "turns,wire", "--merit", "l"}, 64, "velm: --merit \"l\": one of q or r\n"},
        {{"optimize", "--vary", "turns,wire", "--turns", "100"}, 1,
         "velm: optimize: the starting design cannot be built (turns overlap)\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.arguments);
        EXPECT_EQ(r.code, c.code) << c.arguments[2];
        EXPECT_EQ(r.out, "");
        if (c.message != nullptr) {
            EXPECT_EQ(r.err, c.message);
        }
    }
}

// --- Limits and standard values ---

constexpr double kNone = std::numeric_limits<double>::infinity();

// The limits a case gives, in metres and turns, as its options say them.
struct Bounds {
    double minDiameter = 0, maxDiameter = kNone, maxLength = kNone, maxTurns = kNone;
    double minWire = 0, maxWire = kNone, maxWireLength = kNone;
};

class OptimizeLimitsTest : public CliTest {
protected:
    // A run in JSON that saves its design; the saved design.
    CoilDesign saved() {
        const auto& bytes = files.files["limited.vm"];
        EXPECT_EQ(bytes.size(), kDesignBytes);
        return bytes.size() == kDesignBytes ? designFromBytes(bytes.data(), kDesignBytes) : CoilDesign{};
    }
    CliRun runJson(std::vector<std::string> arguments) {
        files.files.erase("limited.vm");
        arguments.insert(arguments.begin(), "optimize");
        for (const char* a : {"--seed", "5", "--format", "json", "--save", "limited.vm"}) arguments.push_back(a);
        return run(arguments);
    }

    // The saved design within every bound, and the result's inductance
    // (the one the merit holds) that of the start.
    void expectWithin(const CliRun& r, const Bounds& b, bool rlc = false) {
        const CoilDesign d = saved();
        EXPECT_GE(d.coilDiameter, static_cast<float>(b.minDiameter));
        EXPECT_LE(d.coilDiameter, static_cast<float>(b.maxDiameter));
        EXPECT_LE(d.coilLength, static_cast<float>(b.maxLength));
        EXPECT_LE(d.turns, static_cast<float>(b.maxTurns));
        EXPECT_GE(d.wireDiameter, static_cast<float>(b.minWire));
        EXPECT_LE(d.wireDiameter, static_cast<float>(b.maxWire));
        const std::size_t result = r.out.find("\"result\":");
        ASSERT_NE(result, std::string::npos) << r.out;
        EXPECT_LE(jsonNumber(r.out, "wire_length_m", result), b.maxWireLength * (1 + 1e-7));
        EXPECT_FLOAT_EQ(static_cast<float>(jsonNumber(r.out, "coil_diameter_m", result)), d.coilDiameter);
        const char* held = rlc ? "model_inductance_h" : "effective_inductance_h";
        const double startL = jsonNumber(r.out, held);
        EXPECT_LT(std::fabs(jsonNumber(r.out, held, result) - startL), 0.0005 * startL);
    }
};

TEST_F(OptimizeLimitsTest, TheDesignStaysWithinEveryLimit) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        Bounds bounds;
        bool rlc = false;
    };
    Bounds size;
    size.maxDiameter = 0.0762;
    size.maxLength = 0.1016;
    size.minWire = gaugeToDiameter(14);
    size.maxWire = gaugeToDiameter(8);
    Bounds wire;
    wire.maxWireLength = 15 * 0.3048;
    Bounds small;  // the default coil is 50.8 mm across and 101.6 mm long
    small.maxDiameter = 0.04;
    small.maxLength = 0.06;
    Bounds ring;
    ring.minDiameter = 0.05588;
    ring.maxDiameter = 0.0762;
    ring.maxTurns = 15;
    ring.maxWireLength = 3.2;
    Bounds shortWire;  // a wire on a larger coil would be longer than 3.156 m
    shortWire.maxWireLength = 3.12;
    Bounds shorter;
    shorter.maxLength = 0.0762;
    Bounds scanned;  // the default design's wire is 3.085 m
    scanned.maxWireLength = 2.9;
    // 1 mH of 330/46 Litz, 109.55 turns on 150 mm by 200 mm: cut to 81 mm
    // the turns overlap, and no trim by the correction can start from there;
    // 77.49 turns on 160 mm by 79.5 mm hold the inductance.
    ASSERT_EQ(run({"solve", "--inductance", "1mH", "--frequency", "137kHz", "--wire", "330/46", "--diameter", "150mm",
                   "--length", "200mm", "--save", "litz.vm"})
                  .code,
              0);
    Bounds tube;
    tube.maxDiameter = 0.16;
    tube.maxLength = 0.081;
    Bounds litzLength;  // met by the start
    litzLength.maxLength = 0.25;
    const Case cases[] = {
        {"size and wire gauges",
         {"--vary", "turns,wire,diameter,length", "--max-diameter", "3in", "--max-length", "4in", "--min-wire", "14",
          "--max-wire", "8"},
         size},
        {"wire length", {"--vary", "turns,wire,diameter,length", "--max-wire-length", "15ft"}, wire},
        {"a start outside the limits", {"--vary", "turns,diameter,length", "--max-diameter", "40mm", "--max-length", "60mm"},
         small},
        {"a diameter range, turns and wire length",
         {"--vary", "turns,wire,diameter", "--min-diameter", "2.2in", "--max-diameter", "3in", "--max-turns", "15",
          "--max-wire-length", "3.2m"},
         ring},
        {"a wire length the closing trim lengthens", {"--vary", "wire,diameter", "--max-wire-length", "3.12m"},
         shortWire},
        {"merit r", {"--vary", "turns,length", "--merit", "r", "--max-length", "3in"}, shorter, true},
        {"a start only a scan brings within", {"--vary", "turns,diameter,length", "--max-wire-length", "2.9m"},
         scanned},
        {"a start cut to a length its turns overlap at",
         {"--design", "litz.vm", "--vary", "turns,diameter,length", "--max-diameter", "160mm", "--max-length", "81mm"},
         tube},
        {"a best member the correction stops short of the inductance from",
         {"--design", "litz.vm", "--vary", "turns,wire", "--max-length", "250mm"}, litzLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        threads = 1;
        const CliRun r = runJson(c.arguments);
        ASSERT_EQ(r.code, 0) << r.err;
        expectWithin(r, c.bounds, c.rlc);
        // The search drawn ahead on a pool keeps to the limits the same way.
        threads = 4;
        EXPECT_EQ(runJson(c.arguments).out, r.out);
    }
    // The start outside the limits is brought within them first, and the
    // note says so.
    const CliRun moved = runJson(cases[2].arguments);
    EXPECT_NE(moved.out.find("the starting design breaks a limit: brought within the limits, its "),
              std::string::npos)
        << moved.out;
    // No one parameter of the start trimmed shortens its wire enough: one
    // is stepped over its range and another trimmed at each step.
    EXPECT_NE(runJson(cases[6].arguments).out.find(" scanned over its range, its "), std::string::npos);
    // With the diameter at its limit the run's own trim of it cannot restore
    // the inductance: the best member is trimmed by the turns instead.
    const CliRun atLimit = runJson(cases[3].arguments);
    EXPECT_NE(atLimit.out.find("\"kept\":true"), std::string::npos);
    EXPECT_NE(atLimit.out.find(", the turns trimmed to restore it (the search's own trim, of the diameter, could not "
                               "within the limits)"),
              std::string::npos)
        << atLimit.out;
    // From the Litz start's best member the correction of the turns stops
    // 0.1 % short: the wire trimmed over its range restores the inductance.
    const CliRun stalled = runJson(cases[8].arguments);
    EXPECT_NE(stalled.out.find("\"kept\":true"), std::string::npos) << stalled.out;
    EXPECT_NE(stalled.out.find(", the wire trimmed to restore it (the search's own trim, of the turns, could not "
                               "within the limits)"),
              std::string::npos)
        << stalled.out;
}

// Whether the wire is on a row of the Litz table: the strand size of one
// of its segments and one of that segment's strand counts.
bool onLitzRow(const CoilDesign& d) {
    Tables t;
    buildTables(t);
    for (int s = 0; s + 1 < kLitzSegments; ++s) {
        if (t.litzSegment[s].strandDiameter != d.wireDiameter) continue;
        for (int row = t.litzSegment[s].firstRow; row < t.litzSegment[s + 1].firstRow; ++row)
            if (t.litzRow[row].strands == d.strands) return true;
    }
    return false;
}

TEST_F(OptimizeLimitsTest, StandardValuesGiveWholeGaugesLitzRowsAndMultiplesOfTheStep) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        double turnsStep;  // 0: the turns are not rounded
        enum { kGauge, kLitzRow, kAsGiven } wire;
        Bounds bounds{};
        const char* note = nullptr;  // in the note on the design as built
    };
    // 1 mH of 330/46 Litz at 137 kHz: the optimum in a 160 mm tube is close
    // wound (77.5 turns, a pitch of 1.03 mm), so 78 turns at its length
    // overlap, and only a coil lengthened past that holds the inductance.
    ASSERT_EQ(run({"solve", "--inductance", "1mH", "--frequency", "137kHz", "--wire", "330/46", "--diameter", "150mm",
                   "--length", "200mm", "--save", "litz.vm"})
                  .code,
              0);
    Bounds tube;
    tube.maxDiameter = 0.16;
    tube.maxLength = 0.25;
    Bounds tight = tube;  // 78 turns close wound need 80.3 mm, and 81.5 mm at 160 mm across
    tight.maxLength = 0.081;
    const Case cases[] = {
        {"a loading coil in a given size",
         {"--frequency", "1.85MHz", "--turns", "49", "--vary", "turns,wire,diameter,length", "--max-diameter", "110mm",
          "--max-length", "200mm", "--standard-wire", "--turns-step", "1"},
         1, Case::kGauge},
        {"magnet wire, quarter turns",
         {"--magnet-wire", "2", "--vary", "turns,wire,length", "--standard-wire", "--turns-step", "0.25"},
         0.25, Case::kGauge},
        {"Litz wire",
         {"--wire", "300/43", "--turns", "60", "--frequency", "137kHz", "--diameter", "80mm", "--length", "100mm",
          "--vary", "turns,wire,diameter,length", "--max-diameter", "120mm", "--max-length", "150mm",
          "--standard-wire", "--turns-step", "1"},
         1, Case::kLitzRow},
        {"half turns only", {"--vary", "turns,diameter,length", "--turns-step", "0.5"}, 0.5, Case::kAsGiven},
        {"close wound, lengthened past the turns that overlap",
         {"--design", "litz.vm", "--vary", "turns,diameter,length", "--max-diameter", "160mm", "--max-length", "250mm",
          "--turns-step", "1"},
         1, Case::kAsGiven, tube, "; of the 2 combinations of the neighbouring values, 1 hold the inductance within "
                                  "the limits, the length trimmed to restore it"},
        {"close wound, too short for the length alone",
         {"--design", "litz.vm", "--turns", "77.49", "--diameter", "160mm", "--length", "79.5mm", "--vary",
          "turns,diameter,length", "--max-diameter", "160mm", "--max-length", "81mm", "--turns-step", "1"},
         1, Case::kAsGiven, tight, ", 1 hold the inductance within the limits, the length scanned over its range, the "
                                   "diameter trimmed to restore it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = runJson(c.arguments);
        ASSERT_EQ(r.code, 0) << r.err;
        expectWithin(r, c.bounds);
        const CoilDesign d = saved();
        const double steps = d.turns / c.turnsStep;
        EXPECT_EQ(steps, std::nearbyint(steps)) << d.turns;
        switch (c.wire) {
            case Case::kGauge: {
                const double gauge = diameterToGauge(d.wireDiameter);
                EXPECT_NEAR(gauge, std::nearbyint(gauge), 1e-5);
                EXPECT_EQ(d.wireDiameter, static_cast<float>(gaugeToDiameter(std::nearbyint(gauge))));
                EXPECT_EQ(d.wireByDiameter, 0);
                break;
            }
            case Case::kLitzRow: EXPECT_TRUE(onLitzRow(d)) << d.strands << " strands of " << d.wireDiameter; break;
            case Case::kAsGiven:  // the start's
                EXPECT_EQ(d.wireDiameter, static_cast<float>(jsonNumber(r.out, "wire_diameter_m")));
                EXPECT_EQ(d.strands, jsonNumber(r.out, "strands"));
                break;
        }
        if (c.note != nullptr) {
            EXPECT_NE(r.out.find(c.note), std::string::npos) << r.out;
        }
        if (c.wire == Case::kGauge && c.turnsStep == 0.25) {
            EXPECT_EQ(d.strands, -2);  // the build stays
        }
        // The continuous optimum is shown beside the design as built.
        EXPECT_NE(r.out.find("\"continuous\":{"), std::string::npos);
    }
}

TEST_F(OptimizeLimitsTest, TheRoundingLossComparesTheBuiltDesignWithTheContinuousOptimum) {
    struct Case {
        std::vector<std::string> arguments;
        bool rlc;
    };
    const Case cases[] = {
        {{"--vary", "turns,length", "--turns-step", "1"}, false},
        {{"--vary", "wire,length", "--standard-wire"}, false},
        {{"--vary", "turns,wire,diameter,length", "--standard-wire", "--turns-step", "1", "--max-diameter", "3in"},
         false},
        {{"--vary", "turns,length", "--turns-step", "1", "--merit", "r"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        const CliRun r = runJson(c.arguments);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::size_t continuous = r.out.find("\"continuous\":"), result = r.out.find("\"result\":");
        ASSERT_NE(continuous, std::string::npos);
        const char* merit = c.rlc ? "model_resistance_ohm" : "q";
        const double atOptimum = jsonNumber(r.out, merit, continuous), built = jsonNumber(r.out, merit, result);
        const double loss = jsonNumber(r.out, "rounding_loss_percent");
        EXPECT_NEAR(loss, c.rlc ? (built / atOptimum - 1) * 100 : (1 - built / atOptimum) * 100, 1e-4);
        // The neighbours of the optimum cost little, and gain nothing to
        // speak of.
        EXPECT_LT(loss, 3.0);
        EXPECT_GT(loss, -0.1);

        // The text says both and the loss, as the table rounds them.
        std::vector<std::string> text = c.arguments;
        text.insert(text.begin(), "optimize");
        text.push_back("--seed");
        text.push_back("5");
        const CliRun shown = run(text);
        ASSERT_EQ(shown.code, 0) << shown.err;
        const std::string prefix = c.rlc ? "\nRLC Model R " : "\nQ ";
        const std::size_t line = shown.out.find(prefix);
        ASSERT_NE(line, std::string::npos) << shown.out;
        const std::string said = shown.out.substr(line + 1, shown.out.find('\n', line + 1) - line - 1);
        char percent[32];
        std::snprintf(percent, sizeof percent, "%.2f", std::fabs(loss));
        EXPECT_NE(said.find(" continuous, "), std::string::npos) << said;
        EXPECT_NE(said.find(std::string(" as built: ") + percent + (loss < 0 ? " % gained" : " % lost") +
                            " in rounding"),
                  std::string::npos)
            << said;
        if (!c.rlc) {
            EXPECT_EQ(said.rfind("Q " + std::to_string(std::lround(atOptimum)) + " continuous, " +
                                     std::to_string(std::lround(built)) + " as built: ",
                                 0),
                      0u)
                << said;
        }
    }
}

TEST_F(OptimizeLimitsTest, ALimitThatCannotBeMetIsAnError) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string message;  // the whole message, or its start when it ends with "..."
    };
    const Case cases[] = {
        {{"--vary", "turns,wire", "--max-length", "3in"}, 6,
         "velm: optimize: the coil length, 4 in, is above --max-length 3in, and the length is not varied\n"},
        {{"--vary", "turns,diameter", "--max-wire-length", "9ft"}, 6,
         "velm: optimize: no design within the limits holds the inductance, 8.75 \xC2\xB5H\n"},
        {{"--vary", "turns,length", "--merit", "r", "--max-wire-length", "2ft"}, 6,
         "velm: optimize: no design within the limits holds the RLC Model L, 7.31 \xC2\xB5H\n"},
        {{"--vary", "turns,wire,diameter", "--min-wire", "1.03mm", "--max-wire", "1.1mm", "--standard-wire"}, 6,
         "velm: optimize: no whole gauge next to the optimized wire, gauge 17..."},
        {{"--vary", "turns,wire", "--standard-wire", "--turns-step", "1"}, 6,
         "velm: optimize: no design on standard values within the limits holds the inductance, 8.75 \xC2\xB5H, within "
         "0.05 % (4 combinations tried); vary the diameter or the length as well, to restore it\n"},
        {{"--vary", "turns,diameter", "--max-turns", "1"}, 64,
         "velm: optimize: the limits leave no turns (at least 2 turns, at most 1 turn)\n"},
        {{"--vary", "turns,diameter", "--min-diameter", "3in", "--max-diameter", "2in"}, 64,
         "velm: optimize: the limits leave no coil diameter (at least 3 in, at most 2 in)\n"},
        {{"--vary", "turns,length", "--turns-per-length", "5/in", "--turns-step", "1"}, 64,
         "velm: --turns-step \"1\": steps of a turn count, for a design with a turn count; this one has turns per "
         "length (give --turns)\n"},
        {{"--vary", "turns,length", "--max-length", "0"}, 64, "velm: --max-length \"0\": a length above 0\n"},
        {{"--vary", "turns,wire", "--min-wire", "330/46"}, 64, "velm: --min-wire \"330/46\": a wire size: ..."},
        {{"--vary", "turns,wire", "--turns-step", "-1"}, 64,
         "velm: --turns-step \"-1\": a number of turns above 0 and up to 1000, such as 0.25 or 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun r = runJson(c.arguments);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(files.files.count("limited.vm"), 0u);  // no design is saved
        if (c.message.ends_with("...")) {
            EXPECT_EQ(r.err.rfind(c.message.substr(0, c.message.size() - 3), 0), 0u) << r.err;
        } else {
            EXPECT_EQ(r.err, c.message);
        }
    }
}

}  // namespace
}  // namespace velm::cli::test
