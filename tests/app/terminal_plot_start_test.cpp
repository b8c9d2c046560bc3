// The top-row click without a graphics display: the plot opens on the
// terminal's pictures when the terminal shows sixel images, and the console
// comes back whole; otherwise the no-display notice stays.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "platform/memory_graphics.h"
#include "scenario.h"

namespace velm::test {
namespace {

TEST(TerminalPlotStart, WithoutADisplayTheTopRowOpensThePlotOnTheTerminal) {
    Scenario s;
    MemoryGraphicsWindow desktop;
    desktop.setDisplayAvailable(false);
    MemoryTerminalGraphics graphics;
    graphics.size = TerminalPixelSize{1280, 1024, 160, 64};  // cells of 8 x 16
    graphics.limit = SixelImageLimit{2048, 2048};
    s.plotWindow = &desktop;
    s.graphics = &graphics;
    bool shownDuringPlot = false;
    s.input.click(kLeftButton, 40, 0)
        .happen([&] { shownDuringPlot = graphics.showingPictures && !graphics.pictures.empty(); })
        .key("\x1b")  // leaves the plot
        .happen([&] { EXPECT_FALSE(s.state.loop.noDisplayNotice); })
        .key("\x1b");  // ends the program
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(shownDuringPlot);
    EXPECT_FALSE(graphics.showingPictures);
    EXPECT_EQ(graphics.wholeRepaints, 1);
    ASSERT_EQ(graphics.pictures.size(), 1u);
    // 1024 x 768 fits 1280 x 1024 less a row; the window's size on the
    // desktop stays the one the settings chose.
    EXPECT_NE(graphics.pictures[0].find("\"1;1;1024;768"), std::string::npos);
    EXPECT_EQ(s.savedSettings().plotScreenMode, 19);
}

TEST(TerminalPlotStart, ATerminalWithoutSixelKeepsTheNoticeAndIsAskedOnce) {
    Scenario s;
    MemoryTerminalGraphics graphics;
    graphics.answersSixel = false;
    s.graphics = &graphics;
    s.input.click(kLeftButton, 40, 0)
        .happen([&] { EXPECT_TRUE(s.state.loop.noDisplayNotice); })
        .click(kLeftButton, 40, 0)
        .key("\x1b");
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(graphics.queries, 1);
    EXPECT_TRUE(graphics.pictures.empty());
    EXPECT_EQ(graphics.wholeRepaints, 0);
}

TEST(TerminalPlotStart, ThePictureTakesTheLargestSizeTheTerminalHolds) {
    struct Case {
        std::optional<TerminalPixelSize> pixels;
        SixelImageLimit limit;
        int during;  // the window size while the plot runs
    };
    const Case cases[] = {
        {TerminalPixelSize{1280, 1024, 160, 64}, SixelImageLimit{4096, 4096}, 20},
        {TerminalPixelSize{1280, 1024, 160, 64}, kUntoldSixelImageLimit, 19},  // 1024 is wider than xterm shows
        {TerminalPixelSize{840, 650, 140, 50}, kUntoldSixelImageLimit, 19},   // 600 rows fit below 650 - 13
        {TerminalPixelSize{840, 610, 140, 47}, kUntoldSixelImageLimit, 12},   // 600 would reach the last row
        {TerminalPixelSize{660, 500, 110, 38}, kUntoldSixelImageLimit, 12},
        {TerminalPixelSize{484, 316, 80, 24}, kUntoldSixelImageLimit, 16},    // none fits: the smallest
        {std::nullopt, kUntoldSixelImageLimit, 19},            // not reported: the settings' size
    };
    for (const Case& c : cases) {
        AppState state;
        state.settings.plotScreenMode = 19;
        int during = 0;
        EXPECT_TRUE(plotInTerminal(state, c.pixels, c.limit, [&] {
            during = state.settings.plotScreenMode;
            return true;
        }));
        EXPECT_EQ(during, c.during);
        EXPECT_EQ(state.settings.plotScreenMode, 19);
    }
    // Resized by the user on the terminal: the new size stays.
    AppState state;
    state.settings.plotScreenMode = 19;
    plotInTerminal(state, TerminalPixelSize{1280, 1024, 160, 64}, SixelImageLimit{4096, 4096}, [&] {
        state.settings.plotScreenMode = 12;
        return true;
    });
    EXPECT_EQ(state.settings.plotScreenMode, 12);
}

}  // namespace
}  // namespace velm::test
