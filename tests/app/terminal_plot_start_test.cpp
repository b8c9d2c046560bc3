// The top-row click without a graphics display: the plot opens on the
// terminal's pictures when the terminal shows sixel images, and the console
// comes back whole; otherwise the no-display notice stays.
#include <gtest/gtest.h>

#include "app/screen_panels.h"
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
        .happen([&] { EXPECT_EQ(s.state.loop.plotNotice, PlotNotice::kNone); })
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
        .happen([&] { EXPECT_EQ(s.state.loop.plotNotice, PlotNotice::kNoDisplay); })
        .click(kLeftButton, 40, 0)
        .key("\x1b");
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(graphics.queries, 1);
    EXPECT_TRUE(graphics.pictures.empty());
    EXPECT_EQ(graphics.wholeRepaints, 0);
}

TEST(TerminalPlotStart, ATerminalTooSmallForThePlotSaysSoOnTheTopRowAndTheConsoleCarriesOn) {
    Scenario s;
    ConsolePanels consolePanels;
    s.realPanels = &consolePanels;
    MemoryGraphicsWindow desktop;
    desktop.setDisplayAvailable(false);
    MemoryTerminalGraphics graphics;
    graphics.size = TerminalPixelSize{640, 384, 80, 24};  // 384 rows reach the last one
    s.plotWindow = &desktop;
    s.graphics = &graphics;
    std::string topRow, frequencyLine;
    s.input.click(kLeftButton, 40, 0)
        .happen([&] { topRow = s.screen.rowText(1); })
        .key("2")
        .key("1")
        .key("\r")
        .happen([&] { frequencyLine = s.screen.rowText(11).substr(17, 28); })
        .key("\x1b");
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(topRow, std::string(19, ' ') + "Terminal too small for the plot" + std::string(19, ' '));
    EXPECT_EQ(frequencyLine, " Frequency     > 21.000 MHz ");
    EXPECT_TRUE(graphics.pictures.empty());
    EXPECT_FALSE(graphics.showingPictures);
    EXPECT_EQ(graphics.wholeRepaints, 0);
    EXPECT_FLOAT_EQ(s.savedDesign().frequency, 21);
}

TEST(TerminalPlotStart, ThePictureTakesTheLargestSizeTheTerminalHolds) {
    struct Case {
        std::optional<TerminalPixelSize> pixels;
        SixelImageLimit limit;
        int during;               // the window size while the plot runs; 0: too small, not run
        std::uint8_t chosen = 19; // the settings' size
    };
    const Case cases[] = {
        {TerminalPixelSize{1280, 1024, 160, 64}, SixelImageLimit{4096, 4096}, 20},
        {TerminalPixelSize{1280, 1024, 160, 64}, kUntoldSixelImageLimit, 19},  // 1024 is wider than xterm shows
        {TerminalPixelSize{840, 650, 140, 50}, kUntoldSixelImageLimit, 19},   // 600 rows fit below 650 - 13
        {TerminalPixelSize{840, 610, 140, 47}, kUntoldSixelImageLimit, 12},   // 600 would reach the last row
        {TerminalPixelSize{660, 500, 110, 38}, kUntoldSixelImageLimit, 12},
        {TerminalPixelSize{520, 400, 65, 25}, kUntoldSixelImageLimit, 16},    // 384 rows fit below 400 - 16
        {TerminalPixelSize{520, 399, 65, 24}, kUntoldSixelImageLimit, 0},     // 384 would reach the last row
        {TerminalPixelSize{484, 316, 80, 24}, kUntoldSixelImageLimit, 0},     // none fits
        {TerminalPixelSize{1280, 1024, 160, 64}, SixelImageLimit{511, 1000}, 0},  // nor does any image
        {std::nullopt, kUntoldSixelImageLimit, 19},            // not reported: the settings' size
        {std::nullopt, kUntoldSixelImageLimit, 16, 16},
        {std::nullopt, kUntoldSixelImageLimit, 19, 20},        // within the largest image
        {std::nullopt, SixelImageLimit{700, 700}, 12},
        {std::nullopt, SixelImageLimit{500, 500}, 0},
    };
    for (const Case& c : cases) {
        AppState state;
        state.settings.plotScreenMode = c.chosen;
        int during = 0;
        const PlotNotice notice = plotInTerminal(state, c.pixels, c.limit, [&] {
            during = state.settings.plotScreenMode;
            return true;
        });
        EXPECT_EQ(notice, c.during == 0 ? PlotNotice::kTerminalTooSmall : PlotNotice::kNone) << c.limit.width;
        EXPECT_EQ(during, c.during) << c.limit.width << " " << int(c.chosen);
        EXPECT_EQ(state.settings.plotScreenMode, c.chosen);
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
