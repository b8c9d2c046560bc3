#include "console/console_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen_text.h"

namespace velm {
namespace {

TEST(ConsoleScreen, StartsBlankInLightGreyOnBlack) {
    const ConsoleScreen s;
    for (const ScreenCell& c : s.cells()) ASSERT_EQ(c, (ScreenCell{' ', 7, 0}));
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorColumn(), 1);
}

TEST(ConsoleScreen, MoveCursorKeepsZeroCoordinatesAndIgnoresOffScreenMoves) {
    ConsoleScreen s;
    s.moveCursor(5, 20);
    s.moveCursor(0, 30);
    EXPECT_EQ(s.cursorRow(), 5);
    EXPECT_EQ(s.cursorColumn(), 30);
    s.moveCursor(7, 0);
    EXPECT_EQ(s.cursorRow(), 7);
    EXPECT_EQ(s.cursorColumn(), 30);
    const std::pair<int, int> offScreen[] = {{19, 1}, {1, 70}, {-1, 5}, {3, -2}, {0, 70}, {19, 0}};
    for (const auto& [row, column] : offScreen) {
        s.moveCursor(row, column);
        EXPECT_EQ(s.cursorRow(), 7) << row << "," << column;
        EXPECT_EQ(s.cursorColumn(), 30) << row << "," << column;
    }
}

// The row convention: a row printed with a line break, then moveCursor(0, 18)
// puts the next row under it at the same column.
TEST(ConsoleScreen, LineBreakThenColumnMoveStartsTheNextRow) {
    ConsoleScreen s;
    s.moveCursor(2, 18);
    s.printText("abc", true);
    EXPECT_EQ(s.cursorRow(), 3);
    EXPECT_EQ(s.cursorColumn(), 1);
    s.moveCursor(0, 18);
    s.printText("def");
    EXPECT_EQ(screenText(s, 2, 18, 3), "abc");
    EXPECT_EQ(screenText(s, 3, 18, 3), "def");
    EXPECT_EQ(s.cursorColumn(), 21);
}

TEST(ConsoleScreen, TextPastTheRightEdgeIsCutNotWrapped) {
    ConsoleScreen s;
    s.moveCursor(4, 66);
    s.printText("123456789");
    EXPECT_EQ(screenText(s, 4, 66, 4), "1234");
    EXPECT_EQ(screenRowText(s, 5), std::string(69, ' '));
    EXPECT_EQ(s.cursorRow(), 4);
    // A line break on the last row does not scroll.
    s.moveCursor(18, 1);
    s.printText("last", true);
    EXPECT_EQ(s.cursorRow(), 18);
    EXPECT_EQ(screenText(s, 18, 1, 4), "last");
    EXPECT_EQ(screenText(s, 1, 1, 4), "    ");
}

TEST(ConsoleScreen, ColoursAreTakenModulo16AndOneSidedChangesKeepTheOther) {
    ConsoleScreen s;
    s.setColor(15 + 16, 4 + 32);
    EXPECT_EQ(s.foreground(), 15);
    EXPECT_EQ(s.background(), 4);
    s.setBackground(0);
    EXPECT_EQ(s.foreground(), 15);
    s.setForeground(-1);
    EXPECT_EQ(s.foreground(), 15);
    EXPECT_EQ(s.background(), 0);
    s.setForeground(2);
    EXPECT_EQ(s.background(), 0);
}

// Printing 28 spaces with a black background over a red row leaves it black.
TEST(ConsoleScreen, PrintingTakesTheCurrentPairAndOverwritesCells) {
    ConsoleScreen s;
    s.setColor(15, 4);
    s.moveCursor(10, 18);
    s.printText("red row of twenty-eight char");
    s.setBackground(0);
    s.moveCursor(10, 18);
    s.printText(std::string(28, ' '));
    for (int c = 18; c < 46; ++c) EXPECT_EQ(s.cell(10, c), (ScreenCell{' ', 15, 0})) << c;
    EXPECT_EQ(s.cell(10, 46), (ScreenCell{' ', 7, 0}));
}

TEST(ConsoleScreen, ReadCellShowsCodePageBytesAndBlanksOffScreen) {
    ConsoleScreen s;
    s.moveCursor(3, 5);
    s.printText("\xE6H");
    EXPECT_EQ(s.readCell(3, 5), 0xE6);
    EXPECT_EQ(s.readCell(3, 6), 'H');
    EXPECT_EQ(screenText(s, 3, 5, 2), "\xC2\xB5H");  // shown as UTF-8 "µH" by the debugging view
    EXPECT_EQ(s.readCell(0, 5), ' ');
    EXPECT_EQ(s.readCell(3, 70), ' ');
    EXPECT_EQ(s.readCell(19, 1), ' ');
}

TEST(ConsoleScreen, PrintMaskedWritesTheFormattedValues) {
    ConsoleScreen s;
    s.moveCursor(1, 1);
    s.printMasked("###.#% ######.## mil", {99.1, 2.61}, true);
    EXPECT_EQ(screenText(s, 1, 1, 20), " 99.1%      2.61 mil");
    EXPECT_EQ(s.cursorRow(), 2);
}

TEST(ConsoleScreen, ClearUsesTheCurrentColours) {
    ConsoleScreen s;
    s.setColor(1, 2);
    s.moveCursor(9, 9);
    s.printText("x");
    const auto before = s.revision();
    s.clear();
    EXPECT_GT(s.revision(), before);
    EXPECT_EQ(s.cell(9, 9), (ScreenCell{' ', 1, 2}));
    EXPECT_EQ(s.cursorRow(), 1);
}

TEST(ScreenText, DescribeShowsEachRowWithItsColours) {
    ConsoleScreen s;
    s.setColor(kWhite, kRed);
    s.moveCursor(2, 3);
    s.printText("\xEA\x01");
    const std::string picture = describeScreen(s);
    const std::string blank(69, ' ');
    EXPECT_NE(picture.find(" 2 |  \xCE\xA9\\x01" + blank.substr(4) + "|\n"), std::string::npos);
    EXPECT_NE(picture.find("  f 77FF" + std::string(65, '7') + "\n"), std::string::npos);
    EXPECT_NE(picture.find("  b 0044" + std::string(65, '0') + "\n"), std::string::npos);
}

}  // namespace
}  // namespace velm
