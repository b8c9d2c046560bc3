#include <cmath>
#include <cstring>

#include "app/batch.h"
#include "cli_fixture.h"
#include "support/test_support.h"

namespace velm::cli::test {
namespace {

TEST_F(CliTest, DefaultDesignAsJsonHasTheBatchRepliesValuesBitForBit) {
    const CliRun r = run({"calc", "--format", "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const CoilResults results = velm::test::evaluate(defaultDesign());
    const BatchReply reply = batchReply(results);
    float expected[7];
    std::memcpy(expected, reply.data(), sizeof expected);
    const char* keys[6] = {"effective_inductance_h", "q", "frequency_ratio", "model_inductance_h",
                           "model_capacitance_f", "model_resistance_ohm"};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(velm::test::sameBits(static_cast<float>(jsonNumber(r.out, keys[i])), expected[i])) << keys[i];
    // The seventh is infinite for solid wire: null.
    EXPECT_NE(r.out.find("\"strands_per_bundle_limit\":null"), std::string::npos);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
}

TEST_F(CliTest, LitzStrandLimitAsJsonIsTheBatchRepliesSeventhValue) {
    const CliRun r = run({"calc", "--wire", "330/46", "--frequency", "1", "--format", "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    CoilDesign d = defaultDesign();
    d.strands = 330;
    d.wireDiameter = static_cast<float>(gaugeToDiameter(46));
    d.frequency = 1;
    const BatchReply reply = batchReply(velm::test::evaluate(d));
    float expected[7];
    std::memcpy(expected, reply.data(), sizeof expected);
    EXPECT_TRUE(std::isfinite(expected[6]));
    EXPECT_TRUE(velm::test::sameBits(static_cast<float>(jsonNumber(r.out, "strands_per_bundle_limit")), expected[6]));
}

TEST_F(CliTest, DefaultDesignAsTextReadsAsTheResultsPanel) {
    const CliRun r = run({"calc"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("  Inductance              8.75 \xC2\xB5H\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Q                        740\n"), std::string::npos) << r.out;
    // Lines the panel shows only one at a time, or in the RLC view.
    for (const char* label : {"Lead Loss", "Radiation Loss", "Freq/SRF", "SRF ", "RLC Model C"})
        EXPECT_NE(r.out.find(label), std::string::npos) << label;
    EXPECT_NE(r.out.find("  Coil Diameter          2.000 in\n"), std::string::npos) << r.out;
}

TEST_F(CliTest, ModelErrorIsTheExitCodeAndTheOutputSaysWhich) {
    struct Case {
        std::vector<std::string> options;
        int code;
        const char* error;
    };
    const Case cases[] = {
        {{"--turns-per-length", "1/in", "--length", "1in"}, 2, "less than 2 turns"},
        {{"--turns", "100"}, 1, "turns overlap"},
        {{"--wire", "0000", "--diameter", "0.3in", "--turns", "3"}, 3, "wire diameter > coil radius"},
        {{"--wire", "10/30", "--frequency", "30", "--turns", "5"}, 4, "strand diameter > skin depth"},
        {{"--frequency", "100"}, 5, "not inductive"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> json = {"calc", "--format", "json"};
        json.insert(json.end(), c.options.begin(), c.options.end());
        const CliRun r = run(json);
        EXPECT_EQ(r.code, c.code) << c.error;
        EXPECT_NE(r.out.find("\"error_code\":" + std::to_string(c.code) + ",\"error\":\"" + c.error + "\""),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("\"q\":null"), std::string::npos);
        std::vector<std::string> text = {"calc"};
        text.insert(text.end(), c.options.begin(), c.options.end());
        EXPECT_NE(run(text).out.find(std::string("Error") ), std::string::npos);
    }
}

TEST_F(CliTest, CsvIsAHeaderAndOneRowWithEmptyFieldsForWhatIsNotFinite) {
    const CliRun r = run({"calc", "--format", "csv"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::size_t header = r.out.find('\n');
    ASSERT_NE(header, std::string::npos);
    const std::string head = r.out.substr(0, header), row = r.out.substr(header + 1);
    EXPECT_EQ(std::count(head.begin(), head.end(), ','), std::count(row.begin(), row.end(), ','));
    EXPECT_EQ(head.rfind("frequency_hz,turns,effective_inductance_h,", 0), 0u);
    EXPECT_EQ(row.rfind("1.4e+07,19,8.754842e-06,", 0), 0u) << row;
    EXPECT_NE(row.find(",,0,,"), std::string::npos) << row;  // no strand limit, error code 0, no error
}

TEST_F(CliTest, SaveWritesTheResultingDesignThatTheInteractiveProgramOpens) {
    const CliRun r = run({"calc", "--turns", "12", "--save", "coil.vm"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& bytes = files.files["coil.vm"];
    ASSERT_EQ(bytes.size(), kDesignBytes);
    CoilDesign expected = defaultDesign();
    expected.turns = 12;
    const DesignBytes want = designToBytes(expected);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), want.begin()));
    EXPECT_EQ(files.replaceCalls, 1);  // through a temporary file renamed over it
    files.readOnlyFiles.insert("coil.vm");
    const CliRun refused = run({"calc", "--save", "coil.vm"});
    EXPECT_EQ(refused.code, 73);
    EXPECT_EQ(refused.err, "velm: --save \"coil.vm\": cannot be written\n");
}

TEST_F(CliTest, HelpListsEveryOptionWithAnExample) {
    for (const CommandSpec& c : commandTable()) {
        const CliRun r = run({std::string(c.name), "--help"});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out.rfind("Usage: velm " + std::string(c.name), 0), 0u) << r.out;
        for (const OptionSpec& o : c.options) {
            EXPECT_NE(r.out.find("  " + std::string(o.name)), std::string::npos) << o.name;
            EXPECT_NE(r.out.find("e.g. " + std::string(o.example)), std::string::npos) << o.example;
        }
    }
    EXPECT_NE(commandListHelp().find("  optimize"), std::string::npos);
}

TEST(NearCommandWord, OneSlipInAShortArgumentTwoInALongerOneNeverAPath) {
    const struct {
        const char* argument;
        const char* word;  // nullptr: no suggestion
    } kCases[] = {
        // One slip: a letter added, changed, dropped, two swapped; any case.
        {"calcc", "calc"}, {"sweap", "sweep"}, {"solv", "solve"}, {"cacl", "calc"}, {"clc", "calc"},
        {"plo", "plot"}, {"seve", "serve"}, {"optimise", "optimize"}, {"Calc", "calc"}, {"SWEEP", "sweep"},
        {"calc\x1b", "calc"},
        // Two slips in five letters or more.
        {"xalcc", "calc"}, {"calcxx", "calc"}, {"sovle", "solve"}, {"exprot", "export"},
        // Too far, too short, or a path.
        {"abc", nullptr}, {"sol", nullptr}, {"ca", nullptr}, {"", nullptr}, {"calcxyz", nullptr},
        {"coil.vm", nullptr}, {"last.vm", nullptr}, {"./calc", nullptr}, {"x/calcc", nullptr},
        {"d\\calc", nullptr},
    };
    for (const auto& c : kCases) {
        const auto word = nearCommandWord(c.argument);
        if (c.word == nullptr)
            EXPECT_FALSE(word.has_value()) << c.argument << " -> " << *word;
        else
            EXPECT_EQ(word.value_or("(none)"), c.word) << c.argument;
    }
}

}  // namespace
}  // namespace velm::cli::test
