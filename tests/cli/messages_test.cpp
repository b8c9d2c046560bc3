// The messages of bad input: each names the option or key and what is wrong
// with its value; a minus sign, -0 included, is refused on every quantity;
// values, paths and names are quoted with control characters escaped; serve
// says the same words whichever JSON parser reads its lines; text from
// outside the program (material names from Form.txt and Wire.txt) cannot
// drive the terminal and leaves JSON valid UTF-8.
#include <memory>
#include <sstream>

#include "cli/json_writer.h"
#include "cli/message_text.h"
#include "cli/request_parser.h"
#include "cli_fixture.h"

namespace velm::cli::test {
namespace {

struct Refusal {
    std::vector<std::string> arguments;
    const char* message;  // the one line on standard error, without "velm: " and the line end
    int code = 64;
};

const Refusal kRefusals[] = {
    // Negative values and -0, for each kind of quantity.
    {{"calc", "--frequency", "-5MHz"}, "--frequency \"-5MHz\": a frequency cannot be negative"},
    {{"calc", "--frequency", "-0Hz"}, "--frequency \"-0Hz\": a frequency cannot be negative"},
    {{"calc", "--frequency", "-0"}, "--frequency \"-0\": a frequency cannot be negative"},
    {{"calc", "--turns", "-0"}, "--turns \"-0\": a number of turns cannot be negative"},
    {{"calc", "--turns", "-5"}, "--turns \"-5\": a number of turns cannot be negative"},
    {{"calc", "--turns-per-length", "-3/in"}, "--turns-per-length \"-3/in\": turns per length cannot be negative"},
    {{"calc", "--turns-per-length", "-0/cm"}, "--turns-per-length \"-0/cm\": turns per length cannot be negative"},
    {{"calc", "--length", "-0"}, "--length \"-0\": a length cannot be negative"},
    {{"calc", "--overall-length", "-1-3/4in"}, "--overall-length \"-1-3/4in\": a length cannot be negative"},
    {{"calc", "--diameter", "-0in"}, "--diameter \"-0in\": a length cannot be negative"},
    {{"calc", "--inside-diameter", "-3/4in"}, "--inside-diameter \"-3/4in\": a length cannot be negative"},
    {{"calc", "--outside-diameter", "-50mm"}, "--outside-diameter \"-50mm\": a length cannot be negative"},
    {{"calc", "--lead-length", "-0"}, "--lead-length \"-0\": a length cannot be negative"},
    {{"calc", "--lead-length", "-1in"}, "--lead-length \"-1in\": a length cannot be negative"},
    {{"calc", "--form-wall", "-0mm"}, "--form-wall \"-0mm\": a length cannot be negative"},
    {{"calc", "--wire", "-0mm"}, "--wire \"-0mm\": a wire diameter cannot be negative"},
    {{"calc", "--wire", "0mm"}, "--wire \"0mm\": a wire diameter must be above 0"},
    {{"calc", "--wire", "-0"},
     "--wire \"-0\": a gauge cannot be negative; the gauges below 0 are written 00 to 0000 (2/0 to 4/0)"},
    {{"calc", "--wire", "-2/0"}, "--wire \"-2/0\": a gauge cannot be negative; the thick gauges are 1/0 to 4/0"},
    {{"calc", "--wire", "-330/46"}, "--wire \"-330/46\": a strand count cannot be negative"},
    {{"calc", "--wire", "100/-0.1mm"}, "--wire \"100/-0.1mm\": a wire diameter cannot be negative"},
    {{"solve", "--inductance", "0H"}, "--inductance \"0H\": an inductance must be above 0"},
    {{"solve", "--inductance", "-10uH"}, "--inductance \"-10uH\": an inductance cannot be negative"},
    {{"solve", "--inductance", "-0uH"}, "--inductance \"-0uH\": an inductance cannot be negative"},
    {{"sweep", "--vary", "frequency", "--from", "-5MHz", "--to", "30MHz"},
     "--from \"-5MHz\": a frequency cannot be negative"},
    {{"sweep", "--vary", "turns", "--from", "2", "--to", "-0"}, "--to \"-0\": a number of turns cannot be negative"},
    {{"sweep", "--vary", "length", "--from", "-0", "--to", "2in"}, "--from \"-0\": a length cannot be negative"},
    {{"sweep", "--vary", "wire", "--from", "-0", "--to", "20"},
     "--from \"-0\": a gauge cannot be negative; the gauges below 0 are written 00 to 0000 (2/0 to 4/0)"},
    {{"export", "touchstone", "--from", "-1", "--to", "5"}, "--from \"-1\": a frequency cannot be negative"},
    // The right problem named.
    {{"sweep", "--vary", "turns", "--from", "5", "--to", "2/in"},
     "sweep: --from \"5\" and --to \"2/in\": both turn counts or both turns per length"},
    {{"sweep", "--vary", "turns"}, "sweep: --from is required for a turns sweep, such as --from 5 --to 40"},
    {{"sweep", "--vary", "wire", "--from", "12"},
     "sweep: --to is required for a wire sweep, such as --from 10 --to 20"},
    {{"sweep", "--vary", "frequency", "--to", "30MHz"},
     "sweep: --from is required for a frequency sweep, such as --from 1MHz --to 30MHz"},
    {{"sweep", "--vary", "lead-length"},
     "sweep: --from is required for a lead-length sweep, such as --from 0in --to 2in"},
    {{"calc", "--turns-per-length"}, "calc: --turns-per-length needs a value, such as --turns-per-length 10/in"},
    {{"calc", "--turns"}, "calc: --turns needs a value, such as --turns 19"},
    // The option whose value is missing is the one CLI11 matched, whatever
    // names its message holds: a longer name with a shorter one inside it,
    // a value form with nothing after its "=".
    {{"calc", "--turns-per-length="}, "calc: --turns-per-length needs a value, such as --turns-per-length 10/in"},
    {{"sweep", "--vary", "turns", "--from", "3", "--to", "4", "--points"},
     "sweep: --points needs a value, such as --points 11"},
    {{"calc", "--length", "--turns", "3"}, "calc: --length needs a value, such as --length 4in"},
    // Values and paths with control characters, escaped.
    {{"calc", "--turns", "1\x1b[31m"},
     "--turns \"1\\x1b[31m\": a number of turns, such as 19 or 12.5 (a number is decimal, with an optional "
     "exponent (19, 2.5, 1e-3))"},
    {{"calc", "--design", "a\x1b[31m\n.vm"}, "--design \"a\\x1b[31m\\n.vm\": cannot be opened", 66},
    {{"calc", "--shape", "round\xc2\x9b" "31m"},
     "--shape \"round\\xc2\\x9b31m\": one of round, octagon, hexagon or square"},
    {{"calc", "--\x07"}, "calc: unknown option \"--\\x07\"; velm calc --help lists the options"},
};

TEST_F(CliTest, BadValuesAndMissingOnesAreNamedWithWhatIsWrong) {
    for (const Refusal& c : kRefusals) {
        std::string shown;
        for (const auto& a : c.arguments) shown += a + " ";
        const CliRun r = run(c.arguments);
        EXPECT_EQ(r.code, c.code) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err, "velm: " + std::string(c.message) + "\n") << shown;
    }
}

TEST_F(CliTest, PathsThatCannotBeWrittenAreShownWithTheirControlCharactersEscaped) {
    files.failReplaceAfter = 0;
    files.failForever = true;
    const CliRun spice = run({"export", "spice", "--output", "/x/a\x1b[31mred.cir"});
    EXPECT_EQ(spice.code, 73);
    EXPECT_EQ(spice.err, "velm: --output \"/x/a\\x1b[31mred.cir\": cannot be written\n");
    const CliRun saved = run({"calc", "--save", "\x1b]0;title\x07.vm"});
    EXPECT_EQ(saved.code, 73);
    EXPECT_EQ(saved.err, "velm: --save \"\\x1b]0;title\\x07.vm\": cannot be written\n");
}

// 0 itself is no minus sign: clamped where the bounds do not take it, taken
// where it is a value, refused where nothing can be 0.
TEST_F(CliTest, ZeroIsClampedTakenOrRefusedButNeverTheLargestValue) {
    struct Zero {
        std::vector<std::string> arguments;
        int code;
        const char* found;  // in the output (a note), or on standard error
    };
    const Zero cases[] = {
        {{"calc", "--frequency", "0"}, 0, "Note: --frequency 0 is below the minimum; 0.001 MHz used"},
        {{"calc", "--turns", "0"}, 0, "Note: --turns 0 is below the minimum; 2 turns used"},
        {{"calc", "--length", "0"}, 1, "Note: --length 0 is below the minimum; 0.00393701 in used"},
        {{"calc", "--diameter", "0mm"}, 1, "Note: --diameter 0mm is below the minimum; 0.00393701 in used"},
        {{"calc", "--lead-length", "0"}, 0, "Lead Length            0.000 in"},
        {{"calc", "--form-wall", "0in"}, 0, "Form Wall              0.000 in"},
        {{"calc", "--wire", "0mm"}, 64, "velm: --wire \"0mm\": a wire diameter must be above 0\n"},
        {{"solve", "--inductance", "0uH"}, 64, "velm: --inductance \"0uH\": an inductance must be above 0\n"},
    };
    for (const Zero& c : cases) {
        const CliRun r = run(c.arguments);
        EXPECT_EQ(r.code, c.code) << c.arguments[1];
        EXPECT_NE((c.code == 64 ? r.err : r.out).find(c.found), std::string::npos) << r.out << r.err;
    }
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Lines serve refuses, with the error each gets.
const std::pair<const char*, const char*> kRefusedRequests[] = {
    {"", "not valid JSON: the line is empty"},
    {" \t", "not valid JSON: the line is empty"},
    {"not json", "not valid JSON"},
    {"nul", "not valid JSON"},
    {"{\"turns\": 12,,}", "not valid JSON"},
    {"{\"turns\": 12", "not valid JSON"},
    {"{\"turns\": 12}}", "not valid JSON: text after the value"},
    {"{\"x\": [1,,2]}", "not valid JSON"},
    {"{\"turns\": 1.}", "not valid JSON"},
    {"{\"a\x1b\": 1}", "not valid JSON"},
    {"{\"turns\":1e999}", "not valid JSON: a number does not fit a double"},
    {"[19]", "a request is a JSON object"},
    {"\"turns\"", "a request is a JSON object"},
    {"null", "a request is a JSON object"},
    {"{\"frequency\": -1}", "frequency \\\"-1\\\": a frequency cannot be negative"},
    {"{\"frequency\": -0.0}", "frequency \\\"-0\\\": a frequency cannot be negative"},
    {"{\"turns\": -0}", "turns \\\"-0\\\": a number of turns cannot be negative"},
    {"{\"length\": -0}", "length \\\"-0\\\": a length cannot be negative"},
    {"{\"turns_per_length\": -0}", "turns-per-length \\\"-0\\\": turns per length cannot be negative"},
    {"{\"wire\": -0}", "wire \\\"-0\\\": a wire diameter cannot be negative"},
    {"{\"wire\": 0}", "wire \\\"0\\\": a wire diameter must be above 0"},
    {"{\"lead-length\": \"-1in\"}", "lead-length \\\"-1in\\\": a length cannot be negative"},
    {"{\"command\": \"solve\", \"inductance\": -0}", "inductance \\\"-0\\\": an inductance cannot be negative"},
    {"{\"command\": \"solve\", \"inductance\": 0}", "inductance \\\"0\\\": an inductance must be above 0"},
    {"{\"command\": \"solve\", \"inductance\": \"-5uH\"}",
     "inductance \\\"-5uH\\\": an inductance cannot be negative"},
    {"{\"turns\": 12, \"turns-per-length\": 400}",
     "turns-per-length \\\"400\\\": sets the same value as --turns; give one of them"},
    {"{\"save\": \"x.vm\"}",
     "\\\"save\\\" is not taken by serve: its answers are lines of JSON, it writes no design file"},
    {"{\"design\": \"x.vm\"}", "\\\"design\\\" is not taken by serve; give --design on its command line"},
    {"{\"shape\": \"\\u001b[31m\"}", "shape \\\"\\\\x1b[31m\\\": one of round, octagon, hexagon or square"},
    {"{\"col\\u00e9\\u001b\": 1}",
     "unknown key \\\"col\xc3\xa9\\\\x1b\\\"; the keys are the design options without their dashes, command, "
     "inductance and adjust"},
};

TEST_F(CliTest, ServeRefusesLinesInTheSameWordsWithEitherParser) {
    std::string input;
    for (const auto& [line, error] : kRefusedRequests) input += std::string(line) + "\n";
    // Nested deeper than simdjson goes: valid JSON all the same.
    input += "{\"turns\": " + std::string(2000, '[') + std::string(2000, ']') + "}\n";
    for (auto parser : {&makeSimdjsonRequestParser, &makeNlohmannRequestParser}) {
        if (!parser()) continue;  // a build without simdjson
        requestParser = parser;
        const CliRun r = run({"serve"}, input);
        ASSERT_EQ(r.code, 0);
        const std::vector<std::string> answers = lines(r.out);
        ASSERT_EQ(answers.size(), std::size(kRefusedRequests) + 1);
        EXPECT_EQ(answers.back(),
                  "{\"line\":" + std::to_string(answers.size()) + ",\"error\":\"turns: a text or a number\"}");
        for (std::size_t i = 0; i < std::size(kRefusedRequests); ++i)
            EXPECT_EQ(answers[i], "{\"line\":" + std::to_string(i + 1) + ",\"error\":\"" +
                                      kRefusedRequests[i].second + "\"}")
                << kRefusedRequests[i].first;
    }
}

// A material name may hold any bytes: escape sequences that would colour the
// terminal, and bytes that are not UTF-8.
TEST_F(CliTest, MaterialNamesCannotDriveTheTerminalAndJsonStaysUtf8) {
    const std::string form = "11,\"Red\x1b[31m Glass\xff\",1,0,0,1\n";
    const std::string wire = "4,\"Cu\xc0\xaf\x9b" "2J\",1.7e-8\n";
    files.files["Form.txt"].assign(form.begin(), form.end());
    files.files["Wire.txt"].assign(wire.begin(), wire.end());
    const CliRun text = run({"calc"});
    EXPECT_NE(text.out.find("Red\\x1b[31m Glass\\xff, round, solid wall"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(", Cu\\xc0\\xaf\\x9b2J\n"), std::string::npos) << text.out;
    const CliRun csv = run({"calc", "--format", "csv"});
    EXPECT_NE(csv.out.find(",Red\\x1b[31m Glass\\xff,11,Cu\\xc0\\xaf\\x9b2J,4,"), std::string::npos) << csv.out;
    const CliRun refused = run({"calc", "--dielectric", "glass"});
    EXPECT_NE(refused.err.find(", Red\\x1b[31m Glass\\xff, "), std::string::npos) << refused.err;
    const CliRun spice = run({"export", "spice"});
    EXPECT_EQ(spice.out.find('\x1b'), std::string::npos) << spice.out;
    for (const CliRun& r : {text, csv, refused, spice}) EXPECT_EQ(r.out.find('\x1b'), std::string::npos);

    const CliRun json = run({"calc", "--format", "json"});
    EXPECT_NE(json.out.find("\"dielectric\":\"Red\\u001b[31m Glass\xef\xbf\xbd\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"metal\":\"Cu\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" "2J\""), std::string::npos)
        << json.out;
    const CliRun served = run({"serve"}, "{}\n");
    EXPECT_NE(served.out.find("\"metal\":\"Cu\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" "2J\""), std::string::npos);
}

// Each invalid UTF-8 form once, beside valid text that passes untouched.
TEST(MessageText, EscapesControlsAndBytesThatAreNotUtf8AndJsonWritesThemAsReplacementCharacters) {
    struct Case {
        std::string text, escaped, json;
    };
    const Case cases[] = {
        {"plain \"text\"", "plain \"text\"", "\"plain \\\"text\\\"\""},
        {"\xc2\xb5H \xe2\x82\xac \xf0\x9f\x93\xbb", "\xc2\xb5H \xe2\x82\xac \xf0\x9f\x93\xbb",
         "\"\xc2\xb5H \xe2\x82\xac \xf0\x9f\x93\xbb\""},
        {"a\nb\tc\x1b\x7f", "a\\nb\\tc\\x1b\\x7f", "\"a\\nb\\tc\\u001b\x7f\""},
        {"\xc2\x9b\xc2\x80", "\\xc2\\x9b\\xc2\\x80", "\"\xc2\x9b\xc2\x80\""},     // C1 controls: valid UTF-8
        {"\x80", "\\x80", "\"\xef\xbf\xbd\""},                                     // a stray continuation byte
        {"\xc0\xaf", "\\xc0\\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                // an overlong form
        {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80",
         "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},                  // past U+10FFFF
        {"\xe2\x82", "\\xe2\\x82", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                // cut short at the end
        {"\xe2\x82x", "\\xe2\\x82x", "\"\xef\xbf\xbd\xef\xbf\xbdx\""},             // cut short before ASCII
        {"\xff\xfe", "\\xff\\xfe", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapedText(c.text), c.escaped) << c.escaped;
        EXPECT_EQ(inQuotes(c.text), "\"" + c.escaped + "\"");
        std::string json;
        appendJsonString(json, c.text);
        EXPECT_EQ(json, c.json) << c.escaped;
    }
}

}  // namespace
}  // namespace velm::cli::test
