// Where the screen goes in a terminal, its colours, and its character set.
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/terminal_layout.h"

namespace velm {
namespace {

TEST(TerminalLayout, ScreenNeedsSixtyNineByEighteen) {
    EXPECT_TRUE(terminalFitsScreen(69, 18));
    EXPECT_TRUE(terminalFitsScreen(200, 60));
    EXPECT_FALSE(terminalFitsScreen(68, 18));
    EXPECT_FALSE(terminalFitsScreen(69, 17));
}

TEST(TerminalLayout, SizeMessageIsCentredAndNamesBothSizes) {
    const auto lines = sizeMessage(60, 15);
    ASSERT_FALSE(lines.empty());
    std::string all;
    for (const auto& line : lines) {
        EXPECT_GE(line.column, 0);
        EXPECT_LE(line.column + static_cast<int>(line.text.size()), 60);
        EXPECT_LE(std::abs(2 * line.column + static_cast<int>(line.text.size()) - 60), 1) << line.text;
        all += line.text + "\n";
    }
    EXPECT_NE(all.find("69 x 18"), std::string::npos);
    EXPECT_NE(all.find("60 x 15"), std::string::npos);
    const int middle = (lines.front().row + lines.back().row) / 2;
    EXPECT_NEAR(middle, 7, 1);
}

TEST(TerminalLayout, SizeMessageIsCutToATinyTerminal) {
    for (const auto& line : sizeMessage(10, 2)) {
        EXPECT_LT(line.row, 2);
        EXPECT_LE(line.column + static_cast<int>(line.text.size()), 10);
    }
    EXPECT_TRUE(sizeMessage(0, 0).empty());
}

TEST(TerminalLayout, ScreenColoursMapToTheirAnsiNamesakes) {
    // Screen order: black blue green cyan red magenta brown grey; ANSI:
    // black red green yellow blue magenta cyan white.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(ansiColor(c), expected[c]) << c;
}

TEST(CodePage437, UnitSignsAndTheirReverseMapping) {
    EXPECT_EQ(cp437ToUnicode(0xE6), U'\u00B5');
    EXPECT_EQ(cp437ToUnicode(0xEA), U'\u03A9');
    EXPECT_EQ(cp437ToUnicode('"'), U'"');
    EXPECT_EQ(cp437ToUnicode(0xC4), U'\u2500');
    EXPECT_EQ(unicodeToCp437(U'\u00B5'), 0xE6);
    EXPECT_EQ(unicodeToCp437(U'\u03BC'), 0xE6);  // Greek mu, the same glyph
    EXPECT_EQ(unicodeToCp437(U'\u2126'), 0xEA);  // ohm sign
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);
    for (int b = 0x80; b < 0x100; ++b) EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<unsigned char>(b))), b);
    EXPECT_EQ(asciiFallback(0xE6), 'u');
}

}  // namespace
}  // namespace velm
