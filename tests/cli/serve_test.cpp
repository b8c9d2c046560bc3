#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "cli/request_parser.h"
#include "cli_fixture.h"

namespace velm::cli::test {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// An answer without its line number, to compare answers to the same request.
std::string withoutLine(const std::string& answer) { return answer.substr(answer.find(',')); }

TEST_F(CliTest, ServeAnswersTenThousandLinesInOrderAndAMalformedOneAlone) {
    std::string input;
    for (int i = 0; i < 10000; ++i) {
        if (i == 5000)
            input += "{\"turns\": 12,,}\n";
        else
            input += "{\"turns\": " + std::to_string(5 + i % 20) + ", \"frequency\": \"" + std::to_string(10 + i % 7) +
                     "MHz\"}\n";
    }
    const CliRun r = run({"serve"}, input, {4096});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> answers = lines(r.out);
    ASSERT_EQ(answers.size(), 10000u);
    for (std::size_t i = 0; i < answers.size(); ++i)
        ASSERT_EQ(answers[i].rfind("{\"line\":" + std::to_string(i + 1) + ",", 0), 0u) << answers[i];
    EXPECT_EQ(answers[5000].rfind("{\"line\":5001,\"error\":\"not valid JSON", 0), 0u) << answers[5000];
    // The same request has the same answer wherever it stands, before the
    // malformed line or after it, and the one calc gives.
    for (std::size_t i : {std::size_t{4860}, std::size_t{5140}, std::size_t{9999}}) {
        EXPECT_EQ(withoutLine(answers[i]), withoutLine(answers[i % 140])) << i;
    }
    const CliRun calc = run({"calc", "--format", "json", "--turns", "5", "--frequency", "10MHz"});
    EXPECT_EQ(withoutLine(answers[0]), "," + calc.out.substr(1, calc.out.size() - 2));
}

// The calc requests of a piece are evaluated together: the answers are
// those of one line at a time, in order among solves and errors, with each
// request's own notes, however the input is cut and however many threads.
TEST_F(CliTest, ServeAnswersAPieceTogetherAsItAnswersOneLineAtATime) {
    const std::string mixed[] = {
        "{\"turns\": 12}",
        "{\"turns\": 1}",                                        // the model's error
        "{\"frequency\": \"0.5kHz\"}",                           // an input note and a validity note
        "{\"command\": \"solve\", \"inductance\": \"5uH\", \"frequency\": \"24\"}",
        "{\"turns\": 12,,}",                                     // not JSON
        "{\"colour\": 3}",                                       // an unknown key
        "{\"wire\": \"330/46\", \"frequency\": \"1.8MHz\"}",
    };
    std::string input;
    for (int i = 0; i < 600; ++i) {  // more calc requests in a row than are evaluated together
        input += i % 100 < 7 ? mixed[i % 100] : "{\"turns\": " + std::to_string(3 + i % 40) + "}";
        input += '\n';
    }
    const CliRun oneByOne = run({"serve"}, input, {1});
    ASSERT_EQ(oneByOne.code, 0) << oneByOne.err;
    ASSERT_EQ(lines(oneByOne.out).size(), 600u);
    EXPECT_NE(oneByOne.out.find("\"notes\":[\"--frequency 0.5kHz is below the minimum"), std::string::npos);
    for (int t : {1, 4}) {
        threads = t;
        EXPECT_EQ(run({"serve"}, input).out, oneByOne.out) << t << " threads, one piece";
        EXPECT_EQ(run({"serve"}, input, {4096}).out, oneByOne.out) << t << " threads, pieces of 4096 bytes";
    }
}

TEST_F(CliTest, ServeFlushesWhenItWaitsAndNotAfterEveryLine) {
    const std::string request = "{\"turns\": 12}\n";
    // One line at a time: each answer is out before the next read.
    MemorySource source(request + request + request, {request.size()});
    MemorySink out, err;
    CommandEnvironment e;
    e.files = &files;
    e.input = &source;
    e.output = &out;
    e.errors = &err;
    e.threads = 1;
    ASSERT_EQ(runCommandLine({"serve"}, e), 0);
    ASSERT_EQ(out.writes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(out.writes[i].rfind("{\"line\":" + std::to_string(i + 1), 0), 0u);
    // A bulk run: all lines in one piece, one write.
    std::string bulk;
    for (int i = 0; i < 200; ++i) bulk += request;
    MemorySource all(bulk);
    MemorySink allOut;
    e.input = &all;
    e.output = &allOut;
    ASSERT_EQ(runCommandLine({"serve"}, e), 0);
    EXPECT_EQ(allOut.writes.size(), 1u);
    EXPECT_EQ(lines(allOut.text).size(), 200u);
}

TEST_F(CliTest, ServeRequestsStartFromTheCommandLinesDesignAndTakeSIUnitsOrTexts) {
    const std::string input =
        "{}\n"
        "{\"frequency\": 1.8e6, \"lead_length\": 0.05, \"wire\": \"330/46\"}\n"
        "{\"frequency\": \"1.8MHz\", \"lead-length\": \"50mm\", \"wire\": \"330/46\"}\r\n"
        "{\"command\": \"solve\", \"inductance\": 5e-6, \"adjust\": \"length\"}\n"
        "{\"dielectric\": 3, \"metal\": \"silver\", \"shape\": \"hexagon\", \"rods\": 6, \"form\": 1}\n"
        "{\"turns\": 12";  // the last line has no line end
    const CliRun r = run({"serve", "--turns", "12"}, input);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> answers = lines(r.out);
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_NE(answers[0].find("\"design\":{\"frequency_hz\":1.4e+07,\"turns\":12,"), std::string::npos);
    EXPECT_EQ(withoutLine(answers[1]), withoutLine(answers[2]));
    EXPECT_NE(answers[1].find("\"error_code\":0,"), std::string::npos);
    EXPECT_NE(answers[1].find("\"strands\":330"), std::string::npos);
    const std::size_t l = answers[3].find("\"effective_inductance_h\":");
    ASSERT_NE(l, std::string::npos);
    EXPECT_LT(std::fabs(std::strtod(answers[3].c_str() + l + 25, nullptr) - 5e-6), 0.0005 * 5e-6) << answers[3];
    EXPECT_NE(answers[3].find("\"solve\":{\"adjust\":\"length\",\"target_inductance_h\":5e-06,\"reached\":true}"),
              std::string::npos);
    EXPECT_NE(answers[4].find("\"dielectric\":\"Teflon\""), std::string::npos);
    EXPECT_NE(answers[4].find("\"metal\":\"Silver\""), std::string::npos);
    EXPECT_NE(answers[4].find("\"shape\":\"hexagon\",\"form\":\"rods\",\"rods\":6"), std::string::npos);
    EXPECT_NE(answers[5].find("\"error\":\"not valid JSON"), std::string::npos);
}

TEST_F(CliTest, ServeAnswersBadRequestsWithTheirLineAndGoesOn) {
    const std::string input =
        "{\"colour\": \"red\"}\n"
        "{\"turns\": \"many\"}\n"
        "{\"turns\": true}\n"
        "[19]\n"
        "{\"command\": \"sweep\"}\n"
        "{\"command\": \"solve\"}\n"
        "{\"inductance\": \"5uH\"}\n"
        "{\"design\": \"last.vm\"}\n"
        "{\"turns\": 19}\n";
    const CliRun r = run({"serve"}, input);
    ASSERT_EQ(r.code, 0);
    const std::vector<std::string> answers = lines(r.out);
    ASSERT_EQ(answers.size(), 9u);
    const char* expected[] = {
        "{\"line\":1,\"error\":\"unknown key \\\"colour\\\"; the keys are the design options without their dashes, "
        "command, inductance and adjust\"}",
        "{\"line\":2,\"error\":\"turns \\\"many\\\": a number of turns, such as 19 or 12.5 (a number is decimal, with "
        "an optional exponent (19, 2.5, 1e-3))\"}",
        "{\"line\":3,\"error\":\"turns: a text or a number\"}",
        "{\"line\":4,\"error\":\"a request is a JSON object\"}",
        "{\"line\":5,\"error\":\"command: \\\"calc\\\" or \\\"solve\\\"\"}",
        "{\"line\":6,\"error\":\"\\\"command\\\": \\\"solve\\\" needs \\\"inductance\\\"\"}",
        "{\"line\":7,\"error\":\"inductance goes with \\\"command\\\": \\\"solve\\\"\"}",
        "{\"line\":8,\"error\":\"\\\"design\\\" is not taken by serve; give --design on its command line\"}",
    };
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(answers[i], expected[i]);
    EXPECT_NE(answers[8].find("\"error_code\":0"), std::string::npos);
}

// A file saved by Notepad starts with a byte-order mark, and files put one
// after the other have one at the start of each: skipped at the start of
// any line, once. Every line is held to 1 MiB, its line end aside, however
// the buffer happens to lie.
TEST_F(CliTest, ServeSkipsAByteOrderMarkAndRefusesLinesLongerThanOneMebibyte) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string request = "{\"turns\": 12}";
    const std::string longest = "{}" + std::string((1 << 20) - 2, ' ');
    const std::string input = bom + request + "\n" + request + "\r\n" + bom + request + "\r\n" + bom + "\n" + bom +
                              bom + request + "\n" + longest + "\n" + longest + " \n" + std::string(3 << 20, ' ') +
                              "\n" + request;
    // Both parsers: nlohmann-json skips a mark of its own accord, simdjson does not.
    for (auto parser : {&makeSimdjsonRequestParser, &makeNlohmannRequestParser}) {
        if (!parser()) continue;  // a build without simdjson
        requestParser = parser;
        const CliRun r = run({"serve"}, input);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::vector<std::string> answers = lines(r.out);
        ASSERT_EQ(answers.size(), 9u);
        EXPECT_NE(answers[0].find("\"turns\":12,"), std::string::npos) << answers[0];
        for (std::size_t i : {1u, 2u, 8u}) EXPECT_EQ(withoutLine(answers[i]), withoutLine(answers[0])) << i;
        EXPECT_EQ(answers[3], "{\"line\":4,\"error\":\"not valid JSON: the line is empty\"}");
        EXPECT_EQ(answers[4].find("{\"line\":5,\"error\":\"not valid JSON"), 0u) << answers[4];  // one mark only
        EXPECT_NE(answers[5].find("\"error_code\":0"), std::string::npos) << answers[5].substr(0, 80);
        for (std::size_t i : {6u, 7u})
            EXPECT_EQ(answers[i], "{\"line\":" + std::to_string(i + 1) +
                                      ",\"error\":\"the line is longer than 1048576 bytes\"}");
    }
}

TEST(RequestParsers, BothReadTheSameMembers) {
    const std::string line = "{\"turns\": 19, \"wire\": \"330/46\", \"frequency\": 1.4e7, \"x\": [1, {\"y\": 2}]}";
    std::string padded = line + std::string(kRequestPadding, ' ');
    std::unique_ptr<RequestParser> parsers[] = {makeSimdjsonRequestParser(), makeNlohmannRequestParser()};
    for (auto& parser : parsers) {
        if (!parser) continue;  // a build without simdjson
        std::vector<RequestMember> members;
        std::string error;
        ASSERT_TRUE(parser->parse(std::string_view(padded.data(), line.size()), members, error)) << error;
        ASSERT_EQ(members.size(), 4u);
        std::sort(members.begin(), members.end(), [](auto& a, auto& b) { return a.key < b.key; });
        EXPECT_EQ(members[0].key, "frequency");
        EXPECT_EQ(members[0].value.number, 1.4e7);
        EXPECT_EQ(members[1].value.number, 19);
        EXPECT_EQ(members[2].value.text, "330/46");
        EXPECT_EQ(members[3].value.kind, RequestValue::kOther);
        for (const char* bad : {"{\"a\": 1", "{\"a\": 1}}", "", "nul", "{'a': 1}"}) {
            std::string text = std::string(bad) + std::string(kRequestPadding, ' ');
            EXPECT_FALSE(parser->parse(std::string_view(text.data(), std::strlen(bad)), members, error)) << bad;
        }
    }
}

}  // namespace
}  // namespace velm::cli::test
