// The validity notes: in velm calc one line each after the results in text,
// the same lines in the JSON "notes" array, after any note on the input; and
// the same notes from every other command that prints a design.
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
        // 6 turns of #18 on 6 mm, 8 mm long: wire/diameter 0.171.
        {{"--wire", "18", "--turns", "6", "--diameter", "6mm", "--length", "8mm"},
         {"Inductance: wire/diameter 0.171 is above 0.075|thick-wire-on-a-small-form"}},
        // The default without its former: length/diameter 2.
        {{"--form-wall", "0"}, {"SRF: a coil without a former at length/diameter 2, within 1.65 to 8.75|measured-coils"}},
        // Phillips' first coil, heavy #24 magnet wire close-wound at 180 kHz.
        {{"--wire", "24", "--magnet-wire", "2", "--turns", "240", "--inside-diameter", "5.25in", "--length", "136.2mm",
          "--lead-length", "0", "--frequency", "180kHz"},
         {"Q: close-wound (a pitch of 1.11 wire diameters, below 1.25) with the wire 3.3 skin depths thick|measured-coils"}},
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

// Every command that prints a design adds its validity notes: in text after
// the results, in JSON in the design's "notes", in CSV on standard error.
TEST_F(CliTest, EveryCommandThatPrintsADesignGivesItsValidityNotes) {
    const std::vector<std::string> thick{"--wire", "18", "--turns", "6", "--diameter", "6mm", "--length", "8mm"};
    const std::string note = "Inductance: wire/diameter 0.171 is above 0.075, where the model's inductance lies more "
                             "than 1 % below that of coaxial round-wire rings, and further as the wire thickens "
                             "(docs/validation.md#thick-wire-on-a-small-form)";
    const auto with = [&thick](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), thick.begin(), thick.end());
        return arguments;
    };
    const auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    ASSERT_EQ(run(with({"export", "touchstone", "--from", "10MHz", "--to", "20MHz", "--points", "3", "--output",
                        "thick.s1p"}))
                  .code,
              0);
    struct Case {
        std::vector<std::string> arguments;
        bool onStandardError;
        std::string expected;
        std::size_t times;
    } cases[] = {
        {with({"calc"}), false, "Note: " + note + "\n", 1},
        {with({"calc", "--format", "csv"}), true, "velm: note: " + note + "\n", 1},
        {with({"solve", "--inductance", "100nH"}), false, "Note: " + note + "\n", 1},
        {with({"optimize", "--vary", "turns,length"}), false, "Note: " + note + "\n", 2},  // before and after
        {with({"sweep", "--vary", "length", "--from", "8mm", "--to", "9mm", "--points", "3", "--format", "json"}),
         false, jsonString(note), 3},
        {with({"sweep", "--vary", "length", "--from", "8mm", "--to", "9mm", "--points", "3", "--format", "text"}),
         false, "Note: 3 of 3 points (the first, point 0): " + note + "\n", 1},
        {with({"compare", "--measured", "thick.s1p"}), false, "Note: " + note + "\n", 1},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.arguments);
        ASSERT_EQ(r.code, 0) << c.arguments[0] << ": " << r.err;
        EXPECT_EQ(count(c.onStandardError ? r.err : r.out, c.expected), c.times)
            << c.arguments[0] << ":\n" << r.out << r.err;
    }
    // serve: each answer's notes, calc and solve alike.
    const CliRun serve = run({"serve"}, "{\"wire\": \"18\", \"turns\": 6, \"diameter\": \"6mm\", \"length\": \"8mm\"}\n"
                                        "{\"command\": \"solve\", \"inductance\": \"100nH\", \"wire\": \"18\", "
                                        "\"diameter\": \"6mm\", \"length\": \"8mm\"}\n");
    ASSERT_EQ(serve.code, 0) << serve.err;
    EXPECT_EQ(count(serve.out, "\"notes\":[" + jsonString(note) + "]"), 2u) << serve.out;
}

// A design the model cannot build has its error and no validity note.
TEST_F(CliTest, CalcGivesNoValidityNoteWithAnError) {
    const CliRun r = run({"calc", "--turns", "2", "--diameter", "10in", "--length", "0.1in"});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.out.find("Note: "), std::string::npos) << r.out;
}

}  // namespace
}  // namespace velm::cli::test
