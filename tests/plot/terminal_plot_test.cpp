// The plot window's own event loop on the terminal's pictures: every page
// it shows goes to the terminal as a sixel image that decodes to the page
// the window draws for the same settings, keys and the wheel come from the
// console input, and closing gives the screen back to the console.
#include <gtest/gtest.h>

#include "platform/memory_console.h"
#include "platform/sixel_window.h"
#include "plot/plot_picture.h"
#include "plot/plot_window.h"
#include "plot_fixture.h"
#include "support/sixel_decode.h"

namespace velm::test {
namespace {

class TerminalPlot : public PlotTest {
protected:
    PlotOutcome runInTerminal() { return runPlot(sixelWindow, app, [this] { ++flushCount; }); }

    // The picture decodes to the page drawn for these settings.
    void expectPicture(const std::string& sixel, const PlotPictureSettings& settings) {
        const PlotPicture want = renderPlotPicture(defaultDesign(), app.tables, app.calibration, settings);
        const DecodedSixel got = decodeSixel(sixel);
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        EXPECT_TRUE(got.pixels == want.pixels) << "span " << settings.span << " grid " << int(settings.grid);
    }

    MemoryTerminalGraphics terminal;
    MemoryConsoleInput input;
    SixelGraphicsWindow sixelWindow{terminal, input};
};

TEST_F(TerminalPlot, TheEventLoopRunsOnTheTerminalAndEscapeGivesTheScreenBack) {
    input.wheel(1, 10, 10)  // span 10 -> 12 (11 leaves the axis as it is)
        .key("g")           // minor grid 2
        .key("\x1b")
        .key("never read");
    EXPECT_EQ(runInTerminal(), PlotOutcome::kClosed);
    EXPECT_EQ(terminal.queries, 1);
    EXPECT_FALSE(terminal.showingPictures);
    EXPECT_EQ(terminal.wholeRepaints, 1);
    EXPECT_EQ(flushCount, 1);
    ASSERT_EQ(terminal.pictures.size(), 3u);
    expectPicture(terminal.pictures[0], {});
    expectPicture(terminal.pictures[1], {PlotKind::kQuality, 19, 0, 12});
    expectPicture(terminal.pictures[2], {PlotKind::kQuality, 19, 2, 12});
    EXPECT_EQ(app.design.plotSpan, 12);
    EXPECT_EQ(app.settings.plotGrid, 2);
    EXPECT_FALSE(input.script.empty());
}

TEST_F(TerminalPlot, ClicksOnThePictureStepTheKindResizesReopen) {
    // 100 x 40 cells of 10 x 20 pixels: the 800 x 600 picture covers 80 x 30.
    terminal.size = TerminalPixelSize{1000, 800, 100, 40};
    input.click(kLeftButton, 85, 5)  // beside the picture: nothing
        .click(kLeftButton, 79, 29)  // its bottom right cell: inductance
        .key("-")                    // 640 x 480, opened again
        .key("\x1b");
    EXPECT_EQ(runInTerminal(), PlotOutcome::kClosed);
    ASSERT_EQ(terminal.pictures.size(), 3u);
    expectPicture(terminal.pictures[1], {PlotKind::kInductance, 19, 0, 0});
    expectPicture(terminal.pictures[2], {PlotKind::kInductance, 12, 0, 0});
    EXPECT_EQ(terminal.wholeRepaints, 2);  // the reopening closed the picture once
}

TEST_F(TerminalPlot, PlusTakesTheNextSizeOnlyWhereTheTerminalShowsItWhole) {
    struct Case {
        std::optional<TerminalPixelSize> pixels;
        SixelImageLimit limit;
        std::uint8_t from, after;  // sizes before and after "+"
    };
    const Case cases[] = {
        {TerminalPixelSize{1280, 1024, 160, 64}, SixelImageLimit{4096, 4096}, 19, 20},
        {TerminalPixelSize{1280, 1024, 160, 64}, kUntoldSixelImageLimit, 19, 19},  // 1024 is wider than xterm shows
        {TerminalPixelSize{1020, 1024, 170, 64}, SixelImageLimit{4096, 4096}, 19, 19},  // wider than the terminal
        {TerminalPixelSize{840, 650, 140, 50}, kUntoldSixelImageLimit, 12, 19},  // 600 rows fit below 650 - 13
        {TerminalPixelSize{840, 610, 140, 47}, kUntoldSixelImageLimit, 12, 12},  // 600 would reach the last row
        {std::nullopt, SixelImageLimit{700, 700}, 12, 12},                       // wider than the largest image
        {std::nullopt, kUntoldSixelImageLimit, 16, 12},
    };
    for (const Case& c : cases) {
        SetUp();
        terminal.size = c.pixels;
        terminal.limit = c.limit;
        terminal.pictures.clear();
        app.settings.plotScreenMode = c.from;
        input.key("+").key("\x1b");
        EXPECT_EQ(runInTerminal(), PlotOutcome::kClosed);
        EXPECT_EQ(app.settings.plotScreenMode, c.after) << int(c.from) << " in " << c.limit.width;
        // Refused: nothing drawn again; taken: the larger picture, whole.
        ASSERT_EQ(terminal.pictures.size(), c.after == c.from ? 1u : 2u);
        const DecodedSixel got = decodeSixel(terminal.pictures.back());
        EXPECT_EQ(got.width, findPlotSize(c.after)->width);
        EXPECT_EQ(got.height, findPlotSize(c.after)->height);
    }
}

TEST_F(TerminalPlot, APictureLargerThanTheTerminalShowsIsCutToItsTopLeft) {
    terminal.limit = SixelImageLimit{700, 1000};
    input.key("\x1b");
    runInTerminal();
    ASSERT_EQ(terminal.pictures.size(), 1u);
    const DecodedSixel got = decodeSixel(terminal.pictures[0]);
    ASSERT_EQ(got.width, 700);
    ASSERT_EQ(got.height, 600);
    const PlotPicture want = renderPlotPicture(defaultDesign(), app.tables, app.calibration, {});
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 700; ++x)
            ASSERT_EQ(got.pixels[static_cast<std::size_t>(y * 700 + x)], want.pixels[static_cast<std::size_t>(y * 800 + x)])
                << x << ", " << y;
}

TEST_F(TerminalPlot, ALostPictureIsShownAgain) {
    input.happen([this] { terminal.lost = true; }).key("\x1b");
    runInTerminal();
    ASSERT_EQ(terminal.pictures.size(), 2u);
    EXPECT_EQ(terminal.pictures[1], terminal.pictures[0]);
}

TEST_F(TerminalPlot, WithoutSixelNothingOpensAndTheTerminalIsAskedOnce) {
    terminal.answersSixel = false;
    EXPECT_EQ(runInTerminal(), PlotOutcome::kNoDisplay);
    EXPECT_EQ(runInTerminal(), PlotOutcome::kNoDisplay);
    EXPECT_EQ(terminal.queries, 1);
    EXPECT_TRUE(terminal.pictures.empty());
    EXPECT_EQ(terminal.wholeRepaints, 0);
}

}  // namespace
}  // namespace velm::test
