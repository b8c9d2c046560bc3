// The whole program on the in-memory console with the real panels: two
// dimensions marked, a click on the action bar, the optimized coil on the
// screen, a click on Undo and the first design back on the screen.
#include <string>
#include <vector>

#include "app/screen_panels.h"
#include "optimize/random_generator.h"
#include "scenario.h"
#include "support/test_support.h"

namespace velm {
namespace {

constexpr int kBarColumn = 30;  // 0-based mouse cell inside the action bar
constexpr int kBottomRow = 17;

std::vector<std::string> screenRows(const MemoryTextScreen& screen) {
    std::vector<std::string> rows;
    for (int r = 1; r <= kScreenRows; ++r) rows.push_back(screen.rowText(r));
    return rows;
}

double shownNumber(const std::string& row, std::size_t column, std::size_t width) {
    return std::stod(row.substr(column - 1, width));
}

TEST(OptimizeScenario, OptimizeQThenUndoOnTheScreen) {
    test::Scenario s;
    ConsolePanels consolePanels;
    s.realPanels = &consolePanels;
    std::vector<std::string> first, optimized, undone;
    s.input
        .happen([&] {
            first = screenRows(s.screen);
            // What right clicks on Turns and Coil Length select.
            s.state.loop.optimizeSelected[kTurns - kTurns] = true;
            s.state.loop.optimizeSelected[kCoilLength - kTurns] = true;
        })
        .click(kLeftButton, kBarColumn, kBottomRow)
        .happen([&] { optimized = screenRows(s.screen); })
        .click(kLeftButton, kBarColumn, kBottomRow)
        .happen([&] { undone = screenRows(s.screen); })
        .key("\x1b");
    EXPECT_EQ(s.run(), 0);
    ASSERT_EQ(optimized.size(), static_cast<std::size_t>(kScreenRows));
    ASSERT_EQ(undone.size(), static_cast<std::size_t>(kScreenRows));

    // Row 2 the inductance, row 5 Q, row 12 turns, row 15 coil length.
    EXPECT_EQ(first[1].substr(17, 28), " Inductance        8.75 \xE6H  ");
    EXPECT_EQ(optimized[1], first[1]);
    EXPECT_GT(shownNumber(optimized[4], 20, 26), shownNumber(first[4], 20, 26));
    EXPECT_NE(optimized[11], first[11]);
    EXPECT_NE(optimized[14], first[14]);
    EXPECT_EQ(optimized[17].substr(26, 10), "   Undo   ");

    for (int r = 0; r < kScreenRows - 1; ++r) EXPECT_EQ(undone[r], first[r]) << "row " << r + 1;
    EXPECT_EQ(undone[17].substr(26, 10), "   Redo   ");
    EXPECT_EQ(s.savedDesign().turns, defaultDesign().turns);  // saved at Escape as undone
}

}  // namespace
}  // namespace velm
