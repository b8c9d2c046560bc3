#include <cmath>

#include "cli_fixture.h"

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

}  // namespace
}  // namespace velm::cli::test
