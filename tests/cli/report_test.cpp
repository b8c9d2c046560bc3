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

}  // namespace
}  // namespace velm::cli::test
