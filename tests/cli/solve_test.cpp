#include <cmath>

#include "cli/inductance_solver.h"
#include "cli_fixture.h"
#include "support/test_support.h"

namespace velm::cli::test {
namespace {

TEST_F(CliTest, SolveReachesItsTargetForTurnsLengthAndDiameter) {
    struct Case {
        std::vector<std::string> options;
        double target;
        const char* field;  // the design field that must have changed
    };
    const Case cases[] = {
        {{"--inductance", "10uH"}, 10e-6, "turns"},
        {{"--inductance", "1mH"}, 1e-3, "turns"},  // close to the self-resonance
        {{"--inductance", "2.2uH", "--adjust", "length", "--turns", "8"}, 2.2e-6, "coil_length_m"},
        {{"--inductance", "4uH", "--adjust", "length"}, 4e-6, "coil_length_m"},
        {{"--inductance", "3uH", "--adjust", "diameter"}, 3e-6, "coil_diameter_m"},
        {{"--inductance", "300uH", "--adjust", "diameter"}, 300e-6, "coil_diameter_m"},
        {{"--inductance", "20uH", "--turns-per-length", "5/in"}, 20e-6, "turns_per_m"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"solve", "--format", "json"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun r = run(arguments);
        SCOPED_TRACE(c.options[1]);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_LT(std::fabs(jsonNumber(r.out, "effective_inductance_h") - c.target), 0.0005 * c.target);
        EXPECT_NE(r.out.find("\"reached\":true"), std::string::npos);
        const CliRun calc = run({"calc", "--format", "json"});
        EXPECT_NE(jsonNumber(r.out, c.field), jsonNumber(calc.out, c.field));
    }
}

TEST_F(CliTest, SolvedDesignIsSavedAndEvaluatesToTheTarget) {
    const CliRun r = run({"solve", "--inductance", "12uH", "--adjust", "diameter", "--save", "coil.vm"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Note: diameter solved for 12 \xC2\xB5H: "), std::string::npos) << r.out;
    const auto& bytes = files.files["coil.vm"];
    ASSERT_EQ(bytes.size(), kDesignBytes);
    const CoilResults results = velm::test::evaluate(designFromBytes(bytes.data(), bytes.size()));
    EXPECT_REL(results.effectiveInductance, 12e-6, 0.0005);
}

TEST_F(CliTest, SolveOutOfReachNamesTheBoundAndExitsWith6) {
    struct Case {
        std::vector<std::string> options;
        const char* message;
    };
    const Case cases[] = {
        {{"--inductance", "1nH"}, "velm: solve: 1 nH is out of reach: the turns minimum, 2 turns, gives 245.073 nH\n"},
        {{"--inductance", "2uH", "--adjust", "length"},
         "velm: solve: 2 \xC2\xB5H is out of reach: the length maximum, 393.697 in, gives 3.00266 \xC2\xB5H\n"},
        // Shorter coils have more inductance up to a peak just before the
        // turns overlap.
        {{"--inductance", "100uH", "--adjust", "length"},
         "velm: solve: 100 \xC2\xB5H is out of reach: the inductance is at most 20.6"},
        {{"--inductance", "1pH", "--adjust", "diameter"},
         "velm: solve: 1 pH is out of reach: past 0.161616 in the design fails (wire diameter > coil radius); "
         "0.161616 in gives 48.0574 nH\n"},
        {{"--inductance", "1H"}, "velm: solve: 1 H is out of reach: the inductance is at most 14.9479 mH, at 46.9178 turns\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"solve", "--save", "never.vm"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun r = run(arguments);
        EXPECT_EQ(r.code, 6);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        // The design at the bound is printed, with the reason as a note; nothing is saved.
        EXPECT_NE(r.out.find("Note: "), std::string::npos);
        EXPECT_NE(r.out.find("is out of reach"), std::string::npos);
        EXPECT_EQ(files.files.count("never.vm"), 0u);
    }
}

TEST(InductanceSolver, DesignThatCannotBeBuiltAtTheStartIsSearchedFromOneThatCan) {
    CoilDesign d = defaultDesign();
    d.turns = 80;  // the turns overlap
    const Calibration cal;
    const ModelContext context{&velm::test::builtInTables(), &cal, false};
    const InductanceSolution s = solveInductance(d, context, kTurns, 10e-6);
    EXPECT_TRUE(s.reached);
    EXPECT_REL(s.results.effectiveInductance, 10e-6, 0.0005);
    EXPECT_REL(s.design.turns, 20.11, 0.001);
}

}  // namespace
}  // namespace velm::cli::test
