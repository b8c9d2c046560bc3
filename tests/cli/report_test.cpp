// The report's field table as its outputs show it: the key list of
// docs/command-line.md, and CSV and JSON walking the same fields.
#include <fstream>
#include <regex>
#include <sstream>

#include "cli/report.h"
#include "cli_fixture.h"

namespace velm::cli::test {
namespace {

#ifdef VELM_SOURCE_DIR  // the build machine's tests, which read the source tree
TEST(OutputKeys, TheDocumentsKeyListIsTheFieldTable) {
    const std::string path = std::string(VELM_SOURCE_DIR) + "/docs/command-line.md";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string document = text.str();
    const auto made = withOutputKeys(document);
    ASSERT_TRUE(made) << "docs/command-line.md has lost the marker lines around its key list";
    EXPECT_EQ(*made, document) << "docs/command-line.md's key list differs from the field table of "
                                  "src/cli/report.cpp: run cmake --build BUILD --target command_line_keys "
                                  "and commit the document with the change of the table. The list it makes:\n"
                               << outputKeysMarkdown();
}
#endif

// The fields of one CSV line, quotes taken off.
std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::vector<std::string> csvLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST_F(CliTest, CsvColumnsAreTheJsonKeysInTheirOrderAndEveryRowFillsThem) {
    // A dielectric whose name needs quotes in CSV and escapes in text.
    const std::string form = "3,\"Glass, hard\",4.6,0.0005,0,1\n";
    files.files["Form.txt"].assign(form.begin(), form.end());
    const CliRun json = run({"calc", "--wire", "330/46", "--frequency", "1MHz", "--dielectric", "3", "--format", "json"});
    ASSERT_EQ(json.code, 0) << json.err;
    std::vector<std::string> expected;
    bool inDesign = false;
    const std::regex key("\"([a-z_]+)\":");
    for (auto it = std::sregex_iterator(json.out.begin(), json.out.end(), key); it != std::sregex_iterator(); ++it) {
        const std::string k = (*it)[1];
        if (k == "design") {
            inDesign = true;
        } else if (k != "notes") {
            expected.push_back(inDesign ? "design_" + k : k);
        }
    }
    EXPECT_NE(json.out.find("\"dielectric\":\"Glass, hard\""), std::string::npos) << json.out;

    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> leading;  // the command's own columns
    };
    const Case cases[] = {
        {{"calc", "--wire", "330/46", "--frequency", "1MHz", "--dielectric", "3"}, {}},
        {{"calc", "--turns", "1", "--magnet-wire", "2"}, {}},  // an error: the results empty
        {{"solve", "--inductance", "1H"}, {"adjust", "target_inductance_h", "reached"}},
        // The first point's inductance cannot be held: error 6 with the results empty.
        {{"sweep", "--vary", "length", "--from", "0.1in", "--to", "30in", "--points", "5", "--hold-inductance",
          "--dielectric", "3"},
         {"point", "value", "adjusted"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--format", "csv"});
        const CliRun csv = run(arguments);
        const std::vector<std::string> rows = csvLines(csv.out);
        ASSERT_GE(rows.size(), 2u) << c.arguments[0] << ": " << csv.out << csv.err;
        std::vector<std::string> header = csvFields(rows[0]);
        ASSERT_GE(header.size(), c.leading.size());
        EXPECT_EQ(std::vector<std::string>(header.begin(), header.begin() + c.leading.size()), c.leading);
        EXPECT_EQ(std::vector<std::string>(header.begin() + c.leading.size(), header.end()), expected)
            << c.arguments[0];
        for (std::size_t r = 1; r < rows.size(); ++r)
            EXPECT_EQ(csvFields(rows[r]).size(), header.size()) << c.arguments[0] << " row " << r << ": " << rows[r];
    }
}

// --units shows the text as a design file of those units would: a design in
// inches with --units mm reads exactly as the same design from a file in
// millimetres, lines, columns and notes, and the other way round; without
// --units the text is the design's own, and JSON and CSV stay in SI units.
TEST_F(CliTest, UnitsShowEveryCommandsTextInMillimetresOrInchesAndLeaveJsonAndCsvAlone) {
    CoilDesign metric = defaultDesign();
    metric.metricUnits = 1;
    for (const auto& [name, design] : {std::pair{"inch.vm", defaultDesign()}, std::pair{"mm.vm", metric}}) {
        const DesignBytes bytes = designToBytes(design);
        files.files[name].assign(bytes.begin(), bytes.end());
    }
    const std::vector<std::vector<std::string>> commands = {
        {"calc", "--turns-per-length", "4/cm"},
        {"calc", "--wire", "2mm", "--length", "5in"},
        {"solve", "--inductance", "10uH", "--adjust", "length"},
        {"sweep", "--vary", "length", "--from", "50mm", "--to", "100mm", "--points", "3", "--hold-inductance",
         "--adjust", "diameter", "--format", "text"},
        {"optimize", "--vary", "turns,diameter,length", "--seed", "1"},
    };
    for (const auto& command : commands) {
        const auto with = [&](std::vector<std::string> extra) {
            std::vector<std::string> arguments = command;
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            return run(arguments);
        };
        const CliRun inches = with({"--design", "inch.vm"}), millimetres = with({"--design", "mm.vm"});
        const CliRun asMillimetres = with({"--design", "inch.vm", "--units", "mm"});
        const CliRun asInches = with({"--design", "mm.vm", "--units", "in"});
        EXPECT_EQ(inches.code, 0) << command[0] << inches.err;
        EXPECT_NE(inches.out, millimetres.out) << command[0];
        EXPECT_EQ(asMillimetres.out, millimetres.out) << command[0];
        EXPECT_EQ(asInches.out, inches.out) << command[0];
        EXPECT_EQ(with({}).out, inches.out) << command[0];  // the defaults are in inches
        for (const char* format : {"json", "csv"}) {
            if (command[0] == "sweep") continue;  // its --format is given already
            EXPECT_EQ(with({"--format", format, "--units", "mm"}).out, with({"--format", format}).out) << format;
        }
    }
    EXPECT_EQ(run({"sweep", "--vary", "length", "--from", "50mm", "--to", "100mm", "--units", "mm"}).out,
              run({"sweep", "--vary", "length", "--from", "50mm", "--to", "100mm"}).out);
    const CliRun bad = run({"calc", "--units", "cm"});
    EXPECT_EQ(bad.code, 64);
    EXPECT_EQ(bad.err, "velm: --units \"cm\": the units are mm or in\n");
}

// The text of the default design, byte for byte as it was before --units:
// the screen's inches.
TEST_F(CliTest, DefaultTextIsInTheDesignsInches) {
    EXPECT_EQ(run({"calc", "--turns", "12", "--wire", "14", "--diameter", "1.5in", "--length", "2in"}).out,
              "Design\n"
              "  Frequency             14.000 MHz\n"
              "  Turns                  12.00\n"
              "  Wire                  gauge 14, Annealed Copper\n"
              "  Coil Diameter          1.500 in\n"
              "  Coil Length            2.000 in\n"
              "  Lead Length            1.000 in\n"
              "  Form Wall              0.125 in\n"
              "  Form                  PVC, round, solid wall\n"
              "  Radiation             none\n"
              "Results\n"
              "  Inductance              3.19 \xC2\xB5H\n"
              "  Reactance                281 \xCE\xA9\n"
              "  Resistance             0.489 \xCE\xA9\n"
              "  Q                        574\n"
              "  Form Loss                  0 %\n"
              "  Lead Loss                  3 %\n"
              "  Radiation Loss             0 %\n"
              "  Radiation Resistance   0.000 \xCE\xA9\n"
              "  Freq/SRF                0.24\n"
              "  SRF                     59.3 MHz\n"
              "  Wire Length              4.9 ft\n"
              "  Skin Depth              17.7 \xC2\xB5m\n"
              "  Coil Inductance         2.99 \xC2\xB5H\n"
              "  RLC Model L             3.02 \xC2\xB5H\n"
              "  RLC Model C             2.38 pF\n"
              "  RLC Model R            0.436 \xCE\xA9\n");
}

}  // namespace
}  // namespace velm::cli::test
