#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

#include "model/validity.h"
#include "support/test_support.h"
#include "validation_page.h"

namespace velm::validation {
namespace {

namespace fs = std::filesystem;

const fs::path kDocs = fs::path(VELM_SOURCE_DIR) / "docs";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ValidationPage generatedPage() {
    const fs::path data = kDocs / "data";
    return buildValidationPage(test::builtInTables(),
                               MeasuredData{parseMedhurstTable(readFile(data / "medhurst-1947.csv")),
                                            parseFreeCoils(readFile(data / "pettit-knight-srf.csv")),
                                            parseLfCoils(readFile(data / "phillips-lowfer-2003.csv"))});
}

// The first line where two texts differ, both versions, for the message.
std::string firstDifference(const std::string& committed, const std::string& generated) {
    std::size_t line = 1, start = 0;
    for (std::size_t i = 0; i < std::min(committed.size(), generated.size()); ++i) {
        if (committed[i] != generated[i]) break;
        if (committed[i] == '\n') ++line, start = i + 1;
    }
    auto lineAt = [start](const std::string& text) { return text.substr(start, text.find('\n', start) - start); };
    return "line " + std::to_string(line) + "\n  committed: " + lineAt(committed) + "\n  generated: " + lineAt(generated);
}

// The page and its picture are regenerated into a directory of their own
// and compared byte for byte with the committed ones.
TEST(ValidationPageTest, CommittedPageIsWhatTheModelGives) {
    const ValidationPage page = generatedPage();
    const fs::path scratch = fs::temp_directory_path() / ("velm-validation-" + std::to_string(std::random_device{}()));
    fs::create_directories(scratch);
    const std::string picture(page.picture.begin(), page.picture.end());
    writeFile(scratch / kPageFile, page.markdown);
    writeFile(scratch / kPictureFile, picture);

    const std::string regenerate =
        "\nThe model no longer gives the committed validation page. Regenerate it with\n"
        "  cmake --build build/release --target validation_page\n"
        "and commit docs/validation.md and docs/validation-self-capacitance.png with the change of the model.\n"
        "What the model gives now is in " + scratch.string() + "\n";
    const std::string committedPage = readFile(kDocs / kPageFile);
    const bool pageSame = committedPage == readFile(scratch / kPageFile);
    const bool pictureSame = readFile(kDocs / kPictureFile) == readFile(scratch / kPictureFile);
    EXPECT_TRUE(pageSame) << "docs/validation.md differs at " << firstDifference(committedPage, page.markdown)
                          << regenerate;
    EXPECT_TRUE(pictureSame) << "docs/validation-self-capacitance.png differs" << regenerate;
    if (pageSame && pictureSame) fs::remove_all(scratch);
}

// GitHub's anchor of a heading: lower case, spaces as hyphens, other
// punctuation dropped.
std::string anchor(std::string_view heading) {
    std::string out;
    for (char c : heading) {
        if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (c == ' ' || c == '-') out += '-';
    }
    return out;
}

TEST(ValidationPageTest, EverySectionTheNotesNameIsAHeading) {
    const std::string page = generatedPage().markdown;
    std::vector<std::string> anchors;
    for (std::size_t at = page.find("\n## "); at != std::string::npos; at = page.find("\n## ", at + 1))
        anchors.push_back(anchor(std::string_view(page).substr(at + 4, page.find('\n', at + 4) - at - 4)));
    for (const char* section : {kCapacitanceSection, kResonanceSection, kResistanceSection})
        EXPECT_NE(std::find(anchors.begin(), anchors.end(), section), anchors.end()) << section;
}

TEST(MedhurstTableTest, SkipsCommentsAndHeaderAndRefusesMalformedLines) {
    const auto points = parseMedhurstTable("# source\nlength_over_diameter,K_pF_per_cm\r\n50,5.8\r\n0.10,0.96\n");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].lengthOverDiameter, 0.1);
    EXPECT_EQ(points[1].kPfPerCm, 0.96);
    for (const char* bad : {"h\n1.0\n", "h\n1.0,0.5,7\n", "h\n1.0;0.5\n", "h\n-1,0.5\n", "h\n1,0\n"})
        EXPECT_THROW(parseMedhurstTable(bad), std::runtime_error) << bad;
}

}  // namespace
}  // namespace velm::validation
