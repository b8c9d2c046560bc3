// The validity notes of velm calc: one line each after the results in text,
// the same lines in the JSON "notes" array, after any note on the input.
#include <algorithm>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace velm::cli::test {
namespace {

std::vector<std::string> textNotes(const std::string& out) {
    std::vector<std::string> notes;
    for (std::size_t at = out.find("Note: "); at != std::string::npos; at = out.find("Note: ", at + 1))
        notes.push_back(out.substr(at + 6, out.find('\n', at) - at - 6));
    return notes;
}

// A JSON string as the writer escapes it: these notes need only quotes.
std::string jsonString(const std::string& text) { return "\"" + text + "\""; }

TEST_F(CliTest, CalcNotesEachRegionTheValidationPageMarksAndNotTheDefault) {
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> expected;  // each note's start and its section
    } cases[] = {
        {{}, {}},
        {{"--turns", "2", "--diameter", "10in", "--length", "1in"},
         {"Self-capacitance: length/diameter 0.1 is below 0.2|self-capacitance"}},
        {{"--frequency", "1", "--turns", "300", "--wire", "0.3mm", "--diameter", "1cm", "--length", "25cm"},
         {"Self-capacitance: length/diameter 25 is above 20|self-capacitance"}},
        {{"--frequency", "24"}, {"Inductance and Q: Freq/SRF 0.70 is above 0.5|self-resonance"}},
        {{"--frequency", "1", "--turns", "48"}, {"Resistance: a pitch of 1.03 wire diameters is below 1.05|ac-resistance"}},
        {{"--frequency", "1kHz"}, {"Resistance: the wire is 0.98 skin depths thick, below 1|ac-resistance"}},
        // The input's own note comes first.
        {{"--frequency", "0.5kHz"},
         {"--frequency 0.5kHz is below the minimum|", "Resistance: the wire is 0.98 skin depths thick|ac-resistance"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"calc"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun text = run(arguments);
        ASSERT_EQ(text.code, 0) << text.err;
        arguments.insert(arguments.end(), {"--format", "json"});
        const CliRun json = run(arguments);
        ASSERT_EQ(json.code, 0) << json.err;

        const std::vector<std::string> notes = textNotes(text.out);
        ASSERT_EQ(notes.size(), c.expected.size()) << text.out;
        std::string array;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const std::string& e = c.expected[i];
            const std::string start = e.substr(0, e.find('|')), section = e.substr(e.find('|') + 1);
            EXPECT_EQ(notes[i].rfind(start, 0), 0u) << notes[i];
            if (!section.empty()) {
                const std::string link = "(docs/validation.md#" + section + ")";
                EXPECT_EQ(notes[i].substr(notes[i].size() - link.size()), link) << notes[i];
            }
            array += (i ? "," : "") + jsonString(notes[i]);
        }
        EXPECT_NE(json.out.find("\"notes\":[" + array + "]"), std::string::npos) << json.out;
    }
}

// CSV has no place for notes: they go to standard error, one line each, and
// standard output stays a header and one row, in calc and in solve.
TEST_F(CliTest, CsvNotesGoToStandardError) {
    const CliRun calc = run({"calc", "--format", "csv", "--turns", "1"});
    EXPECT_EQ(calc.code, 0);
    EXPECT_EQ(calc.err, "velm: note: --turns 1 is below the minimum; 2 turns used\n");
    EXPECT_EQ(std::count(calc.out.begin(), calc.out.end(), '\n'), 2) << calc.out;
    EXPECT_EQ(calc.out.find("Note"), std::string::npos);
    const CliRun solve = run({"solve", "--inductance", "5uH", "--format", "csv", "--frequency", "0.5kHz"});
    EXPECT_EQ(solve.code, 0) << solve.err;
    EXPECT_EQ(solve.err.rfind("velm: note: --frequency 0.5kHz is below the minimum", 0), 0u) << solve.err;
    EXPECT_NE(solve.err.find("\nvelm: note: turns solved for 5"), std::string::npos) << solve.err;
    EXPECT_EQ(std::count(solve.out.begin(), solve.out.end(), '\n'), 2) << solve.out;
}

// A design the model cannot build has its error and no validity note.
TEST_F(CliTest, CalcGivesNoValidityNoteWithAnError) {
    const CliRun r = run({"calc", "--turns", "2", "--diameter", "10in", "--length", "0.1in"});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.out.find("Note: "), std::string::npos) << r.out;
}

}  // namespace
}  // namespace velm::cli::test
