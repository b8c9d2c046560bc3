// calc --input through the command line on in-memory files and streams:
// each row answered as calc answers the same options, in every format; JSON
// lines as serve reads them; bad rows among good ones; headers and inputs
// refused whole; the text forms of CSV (quotes, CRLF, a byte-order mark);
// answers written as the input is read.
#include <map>
#include <sstream>

#include "cli_fixture.h"

namespace velm::cli::test::calc_input {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The command line every run here has: its values are the defaults of the
// rows' missing and empty fields.
const std::map<std::string, std::string> kCommandLine = {{"--wire", "18"}, {"--frequency", "3.5MHz"}};

// A CSV row and the calc options that describe the same design.
struct RowCase {
    std::string csv;
    std::map<std::string, std::string> options;  // over kCommandLine
};
const std::string kHeader = "turns,wire,diameter,length,frequency\n";
const RowCase kRows[] = {
    {"12,14,1.5in,2in,7MHz", {{"--turns", "12"}, {"--wire", "14"}, {"--diameter", "1.5in"}, {"--length", "2in"},
                              {"--frequency", "7MHz"}}},
    // Empty fields keep the command line's wire and frequency.
    {"20,,25mm,40mm,", {{"--turns", "20"}, {"--diameter", "25mm"}, {"--length", "40mm"}}},
    // Quoted fields, a doubled quote inside one: 2" is two inches.
    {"\"8\",330/46,\"2\"\"\",3in,1.8MHz", {{"--turns", "8"}, {"--wire", "330/46"}, {"--diameter", "2\""},
                                           {"--length", "3in"}, {"--frequency", "1.8MHz"}}},
    // Blanks around fields are not part of them; the model's error.
    {" 40 , 12 ,1in,1in, \"30MHz\" ", {{"--turns", "40"}, {"--wire", "12"}, {"--diameter", "1in"}, {"--length", "1in"},
                                    {"--frequency", "30MHz"}}},
    // Below the frequency's bounds: clamped, with calc's note.
    {"10,12,1in,1in,0.5kHz", {{"--turns", "10"}, {"--wire", "12"}, {"--diameter", "1in"}, {"--length", "1in"},
                              {"--frequency", "0.5kHz"}}},
};

std::vector<std::string> withCommandLine(std::vector<std::string> arguments) {
    for (const auto& [name, value] : kCommandLine) {
        arguments.push_back(name);
        arguments.push_back(value);
    }
    return arguments;
}

class CalcInputTest : public CliTest {
protected:
    // calc's own run on a row's design, in a format.
    CliRun calc(const RowCase& row, const std::string& format) {
        std::map<std::string, std::string> options = kCommandLine;
        for (const auto& [name, value] : row.options) options[name] = value;
        std::vector<std::string> arguments = {"calc", "--format", format};
        for (const auto& [name, value] : options) {
            arguments.push_back(name);
            arguments.push_back(value);
        }
        return run(arguments);
    }
};

TEST_F(CalcInputTest, EachCsvRowIsAnsweredAsCalcAnswersItsOptionsInEveryFormat) {
    std::string input = kHeader;
    for (const RowCase& row : kRows) input += row.csv + "\n";
    files.files["coils.csv"] = std::vector<std::uint8_t>(input.begin(), input.end());
    for (const std::string format : {"text", "json", "csv"}) {
        SCOPED_TRACE(format);
        std::string expected, notes;
        int code = 0;
        for (std::size_t i = 0; i < std::size(kRows); ++i) {
            const CliRun one = calc(kRows[i], format);
            if (code == 0) code = one.code;
            const std::string row = std::to_string(i + 1);
            if (format == "text") {
                expected += (i == 0 ? "" : "\n") + ("Row " + row + "\n") + one.out;
            } else if (format == "json") {
                expected += "{\"row\":" + row + "," + one.out.substr(1);
            } else {
                const std::size_t header = one.out.find('\n') + 1;
                if (i == 0) expected += "row," + one.out.substr(0, header);
                expected += row + "," + one.out.substr(header);
                for (const std::string& note : lines(one.err))
                    notes += "velm: note: row " + row + ": " + note.substr(std::string("velm: note: ").size()) + "\n";
            }
        }
        const CliRun r = run(withCommandLine({"calc", "--input", "coils.csv", "--format", format}));
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.err, notes);
        EXPECT_EQ(r.code, code) << "the model's error of the first row that has one";
        EXPECT_NE(code, 0);
        EXPECT_NE((r.out + r.err).find("--frequency 0.5kHz is below"), std::string::npos) << "the clamp's note";
    }
}

// JSON lines are read as serve reads them (texts as typed, numbers in SI
// units) and answered as the CSV rows of the same designs; a line
// starts with a byte-order mark or is blank as serve allows.
TEST_F(CalcInputTest, JsonLinesGiveTheAnswersOfTheSameCsvRows) {
    const std::string json = "\n"
                             "\xEF\xBB\xBF{\"turns\": 12, \"wire\": \"14\", \"diameter\": 0.0381, \"length\": \"2in\", "
                             "\"frequency\": 7e6}\n"
                             "{\"turns\": \"20\", \"diameter\": \"25mm\", \"length\": 0.04, \"command\": \"calc\"}\n"
                             "{\"command\": \"solve\", \"inductance\": \"5uH\"}\n"
                             "{\"inductance\": \"5uH\"}\n"
                             "{\"design\": \"a.vm\"}\n"
                             "{\"turns\": 12,,}";
    const CliRun fromJson = run(withCommandLine({"calc", "--input", "-", "--format", "json"}), json);
    const CliRun fromCsv = run(withCommandLine({"calc", "--input", "-", "--format", "json"}),
                               kHeader + kRows[0].csv + "\n" + kRows[1].csv + "\n");
    const std::vector<std::string> answers = lines(fromJson.out), csv = lines(fromCsv.out);
    ASSERT_EQ(answers.size(), 7u) << fromJson.out;
    EXPECT_EQ(answers[0], "{\"row\":1,\"error\":\"not valid JSON: the line is empty\"}");
    EXPECT_EQ(answers[1], "{\"row\":2," + csv[0].substr(csv[0].find(',') + 1));
    EXPECT_EQ(answers[2], "{\"row\":3," + csv[1].substr(csv[1].find(',') + 1));
    EXPECT_EQ(answers[3], "{\"row\":4,\"error\":\"command: \\\"calc\\\" (unless given); velm serve answers \\\"solve\\\"\"}");
    EXPECT_EQ(answers[4],
              "{\"row\":5,\"error\":\"inductance goes with \\\"command\\\": \\\"solve\\\", which velm serve answers\"}");
    EXPECT_EQ(answers[5], "{\"row\":6,\"error\":\"\\\"design\\\" is not taken by calc --input; give --design on its "
                          "command line\"}");
    EXPECT_EQ(answers[6].rfind("{\"row\":7,\"error\":\"not valid JSON", 0), 0u) << answers[6];
    EXPECT_EQ(fromJson.code, kExitDataError);
}

// A row that cannot be taken is answered where it stands with calc's words
// for the same value, in the format chosen, and the rows after it are
// answered; the exit code says a row was refused.
TEST_F(CalcInputTest, ABadRowGetsCalcsWordsInItsPlaceAndTheRestGoOn) {
    const std::string input = kHeader + kRows[0].csv + "\n" + "12,abc,1in,1in,7MHz\n" + "12,14,1in\n" + kRows[3].csv +
                              "\n" + "\"12\"x,14,1in,1in,7MHz\n" + kRows[1].csv + "\n";
    const CliRun calcSays = run({"calc", "--wire", "abc"});
    ASSERT_EQ(calcSays.code, kExitUsage);
    const std::string words = calcSays.err.substr(6, calcSays.err.size() - 7);  // without "velm: " and the line end
    ASSERT_EQ(words.rfind("--wire \"abc\": a wire is", 0), 0u) << words;
    const std::string fields = "3 fields where the header has 5";
    const std::string quote = "text after the closing quote of a field";

    const CliRun json = run(withCommandLine({"calc", "--input", "-", "--format", "json"}), input);
    const std::vector<std::string> answers = lines(json.out);
    ASSERT_EQ(answers.size(), 6u) << json.out;
    EXPECT_EQ(answers[1], "{\"row\":2,\"error\":\"--wire \\\"abc\\\"" + words.substr(12) + "\"}");
    EXPECT_EQ(answers[2], "{\"row\":3,\"error\":\"" + fields + "\"}");
    EXPECT_EQ(answers[4], "{\"row\":5,\"error\":\"" + quote + "\"}");
    for (std::size_t i : {0u, 3u, 5u}) EXPECT_NE(answers[i].find("\"error_code\":"), std::string::npos) << i;
    EXPECT_EQ(json.code, kExitDataError) << "a refused row outweighs the model's error of row 4";

    const CliRun text = run(withCommandLine({"calc", "--input", "-"}), input);
    EXPECT_NE(text.out.find("\n\nRow 2: " + words + "\n\nRow 3: " + fields + "\n\nRow 4\nDesign\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\n\nRow 5: " + quote + "\n\nRow 6\n"), std::string::npos);
    EXPECT_EQ(text.code, kExitDataError);

    // CSV: the row, then every column empty but the error's.
    const CliRun csv = run(withCommandLine({"calc", "--input", "-", "--format", "csv"}), input);
    const std::vector<std::string> rows = lines(csv.out);
    ASSERT_EQ(rows.size(), 7u);
    const std::size_t columns = static_cast<std::size_t>(std::count(rows[0].begin(), rows[0].end(), ',')) + 1;
    const std::size_t errorColumn = static_cast<std::size_t>(
        std::count(rows[0].begin(), rows[0].begin() + static_cast<std::ptrdiff_t>(rows[0].find(",error,")), ',') + 1);
    const auto errorRow = [&](const std::string& row, const std::string& why) {
        std::string quoted;
        for (char c : why) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        const bool quotes = why.find_first_of(",\"") != std::string::npos;
        return row + std::string(errorColumn, ',') + (quotes ? "\"" + quoted + "\"" : why) +
               std::string(columns - errorColumn - 1, ',');
    };
    EXPECT_EQ(rows[2], errorRow("2", words));
    EXPECT_EQ(rows[3], errorRow("3", fields));
    EXPECT_EQ(rows[5], errorRow("5", quote));
    EXPECT_EQ(csv.code, kExitDataError);
}

// What stops the run before any row: the input as a whole is not a table of
// designs. One line on standard error naming what is wrong, nothing on
// standard output, exit 65; a file that cannot be opened exits 66 as
// --design does, and --save, which has one design to save, is refused.
TEST_F(CalcInputTest, AnInputOrHeaderThatCannotBeTakenStopsBeforeAnyRow) {
    const struct {
        std::string input;
        std::string message;
    } cases[] = {
        {"turns,colour\n12,red\n", "unknown column \"colour\"; the columns are the design options without their "
                                   "dashes, such as turns,wire,diameter,length,frequency"},
        {"turns,wire,Turns\n", "unknown column \"Turns\""},
        {"turns,wire,turns\n12,14,12\n", "column \"turns\" is named twice"},
        {"turns,,wire\n", "column 2 of the header has no name"},
        {"design,turns\n", "column \"design\": give --design on the command line"},
        {"turns,\"wire\n", "the header: a quoted field has no closing quote"},
        {"", "holds no designs and no header"},
        {"\xEF\xBB\xBF\r\n  \n", "holds no designs and no header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const CliRun r = run({"calc", "--input", "-", "--format", "csv"}, c.input);
        EXPECT_EQ(r.code, kExitDataError);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("velm: calc: --input \"-\": " + c.message, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
    // A header and no rows is a table with no designs: the output's header.
    const CliRun empty = run({"calc", "--input", "-", "--format", "csv"}, "turns,wire\r\n");
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(lines(empty.out).size(), 1u);
    EXPECT_EQ(empty.out.rfind("row,frequency_hz,", 0), 0u);

    const CliRun missing = run({"calc", "--input", "none.csv"});
    EXPECT_EQ(missing.code, kExitNoInput);
    EXPECT_EQ(missing.err, "velm: --input \"none.csv\": cannot be opened\n");
    const CliRun save = run({"calc", "--input", "-", "--save", "a.vm"}, kHeader + kRows[0].csv + "\n");
    EXPECT_EQ(save.code, kExitUsage);
    EXPECT_EQ(save.out, "");
    EXPECT_FALSE(files.files.contains("a.vm"));
}

// The same rows with CRLF line ends and a byte-order mark (a spreadsheet's
// "CSV UTF-8"), and cut into pieces anywhere, give the same answers;
// blank lines are no rows; a quoted field may hold a line end, which no
// value takes, and one the input ends in is refused.
TEST_F(CalcInputTest, CrlfAByteOrderMarkAndPiecesReadAsPlainCsv) {
    std::string plain = kHeader, windows = "\xEF\xBB\xBF";
    for (const RowCase& row : kRows) plain += row.csv + "\n";
    for (char c : plain) windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const CliRun expected = run(withCommandLine({"calc", "--input", "-", "--format", "csv"}), plain);
    ASSERT_EQ(lines(expected.out).size(), std::size(kRows) + 1);
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
        const CliRun r = run(withCommandLine({"calc", "--input", "-", "--format", "csv"}), windows, {piece});
        EXPECT_EQ(r.out, expected.out) << piece;
    }
    const CliRun blanks = run({"calc", "--input", "-", "--format", "json"},
                              "\n" + kHeader + "\r\n" + kRows[0].csv + "\n \n" + kRows[1].csv + "\n");
    const std::vector<std::string> answers = lines(blanks.out);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].rfind("{\"row\":2,\"frequency_hz\"", 0), 0u);

    const CliRun lineEnd = run({"calc", "--input", "-", "--format", "json"},
                               "turns,length\n\"12\",\"2\nin\"\n5,2in\n7,\"3in");
    const std::vector<std::string> rows = lines(lineEnd.out);
    ASSERT_EQ(rows.size(), 3u) << lineEnd.out;
    EXPECT_EQ(rows[0].rfind("{\"row\":1,\"error\":\"--length \\\"2\\\\nin\\\": ", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("{\"row\":2,\"frequency_hz\"", 0), 0u);
    EXPECT_EQ(rows[2], "{\"row\":3,\"error\":\"a quoted field has no closing quote\"}");
}

// Rows are answered as they are read: with one row a piece, each answer
// is out before the next read; in one piece, one write; more rows than
// are evaluated together keep their order, on one thread or four.
TEST_F(CalcInputTest, AnswersGoOutAsTheRowsAreRead) {
    const std::string row = "12,14,1.5in,2in,7MHz\n";
    MemorySource source(kHeader + row + row + row, {kHeader.size(), row.size()});
    MemorySink out, err;
    CommandEnvironment e;
    e.files = &files;
    e.input = &source;
    e.output = &out;
    e.errors = &err;
    e.threads = 1;
    ASSERT_EQ(runCommandLine({"calc", "--input", "-", "--format", "json"}, e), 0) << err.text;
    ASSERT_EQ(out.writes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(out.writes[i].rfind("{\"row\":" + std::to_string(i + 1), 0), 0u);

    std::string bulk = kHeader;
    for (int i = 0; i < 600; ++i)
        bulk += i % 97 == 5 ? "x\n" : std::to_string(3 + i % 40) + ",," + std::to_string(1 + i % 3) + "in,2in,\n";
    const CliRun oneByOne = run({"calc", "--input", "-", "--format", "json"}, bulk, {1});
    const std::vector<std::string> answers = lines(oneByOne.out);
    ASSERT_EQ(answers.size(), 600u);
    for (std::size_t i = 0; i < answers.size(); ++i)
        ASSERT_EQ(answers[i].rfind("{\"row\":" + std::to_string(i + 1) + ",", 0), 0u) << answers[i];
    for (int t : {1, 4}) {
        threads = t;
        const CliRun r = run({"calc", "--input", "-", "--format", "json"}, bulk);
        EXPECT_EQ(r.out, oneByOne.out) << t << " threads";
        EXPECT_EQ(r.outWrites, 1u);
    }
}

}  // namespace
}  // namespace velm::cli::test::calc_input
