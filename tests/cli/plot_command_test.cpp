// velm plot against the plot window: the PNG it writes for the default
// design is, pixel for pixel, the page the window draws in memory for the
// same settings, at every window size and for every kind; the sixel image
// of --terminal holds the same palette indices.
#include <gtest/gtest.h>
#include <png.h>

#include "cli_fixture.h"
#include "cli/commands.h"
#include "platform/memory_graphics.h"
#include "plot/plot_window.h"
#include "support/png_decode.h"
#include "support/sixel_decode.h"
#include "support/test_support.h"

namespace velm::cli::test {
namespace {

// The page the window shows after opening with these settings, and its palette.
struct WindowPage {
    std::vector<std::uint8_t> pixels;
    std::vector<Rgb> palette;
};

WindowPage windowPage(std::uint8_t mode, int kind, std::uint8_t grid = 0, std::uint8_t span = 10) {
    AppState app;
    app.tables = velm::test::builtInTables();
    app.design = defaultDesign();
    app.design.plotSpan = span;
    app.settings = SettingsBlock{};
    app.settings.plotScreenMode = mode;
    app.settings.plotGrid = grid;
    app.plot.kind = plotKindAt(kind);
    evaluateState(app);
    MemoryGraphicsWindow window;
    window.pushKey("\x1B");
    runPlot(window, app, {});
    const auto palette = window.raster().palette();
    return {window.shownPixels(), {palette.begin(), palette.end()}};
}

TEST_F(CliTest, PlotPngIsTheWindowsPageAtEverySizeAndForEveryKind) {
    const auto sizes = plotSizeWords();
    const auto kinds = plotKindWords();
    for (std::size_t s = 0; s < sizes.size(); ++s)
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            const CliRun r = run({"plot", "--size", std::string(sizes[s]), "--kind", std::string(kinds[k]), "--png", "-"});
            ASSERT_EQ(r.code, 0) << r.err;
            int width = 0, height = 0;
            const std::vector<std::uint8_t> rgb = velm::test::decodePngRgb(r.out, width, height);
            ASSERT_EQ(width, kPlotSizes[s].width);
            ASSERT_EQ(height, kPlotSizes[s].height);
            const WindowPage page = windowPage(kPlotSizes[s].mode, static_cast<int>(k));
            ASSERT_EQ(page.pixels.size(), rgb.size() / 3);
            for (std::size_t i = 0; i < page.pixels.size(); ++i) {
                const Rgb c = page.palette[page.pixels[i]];
                ASSERT_TRUE(rgb[3 * i] == c.r && rgb[3 * i + 1] == c.g && rgb[3 * i + 2] == c.b)
                    << sizes[s] << " " << kinds[k] << " pixel " << i % width << ", " << i / width;
            }
        }
}

TEST_F(CliTest, PlotPngFileWithGridAndSpan) {
    const CliRun r = run({"plot", "--grid", "5", "--span", "19", "--size", "640x480", "--png", "q.png"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const auto& bytes = files.files["q.png"];
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = velm::test::decodePngRgb(bytes, width, height);
    const WindowPage page = windowPage(12, 0, 5, 19);
    ASSERT_EQ(page.pixels.size(), rgb.size() / 3);
    for (std::size_t i = 0; i < page.pixels.size(); ++i) {
        const Rgb c = page.palette[page.pixels[i]];
        ASSERT_TRUE(rgb[3 * i] == c.r && rgb[3 * i + 1] == c.g && rgb[3 * i + 2] == c.b) << i;
    }
}

TEST_F(CliTest, APngThatCannotBeWrittenLeavesTheOldFileAndNothingBesideIt) {
    files.files["q.png"] = {'o', 'l', 'd'};
    files.failReplaceAfter = 0;  // the replace fails half-way (a full disk)
    const CliRun r = run({"plot", "--png", "q.png"});
    EXPECT_EQ(r.code, 73);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "velm: --png \"q.png\": cannot be written\n");
    EXPECT_EQ(files.files.size(), 1u);
    EXPECT_EQ(files.files["q.png"], (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

TEST_F(CliTest, APathThatCannotBeWrittenIsShownWithItsControlCharactersEscaped) {
    files.failReplaceAfter = 0;
    const CliRun r = run({"plot", "--png", "/x/a\x1b[31mred\n.png"});
    EXPECT_EQ(r.code, 73);
    EXPECT_EQ(r.err, "velm: --png \"/x/a\\x1b[31mred\\n.png\": cannot be written\n");
}

TEST_F(CliTest, PlotTerminalIsOneSixelImageOfTheSamePage) {
    const CliRun r = run({"plot", "--terminal", "--kind", "model-resistance", "--size", "512x384"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("\x1bP", 0), 0u);
    // The terminator, then a line end: the next prompt starts below the picture.
    EXPECT_EQ(r.out.substr(r.out.size() - 3), "\x1b\\\n");
    const velm::test::DecodedSixel d = velm::test::decodeSixel(r.out);
    ASSERT_EQ(d.width, 512);
    ASSERT_EQ(d.height, 384);
    EXPECT_TRUE(d.pixels == windowPage(16, 5).pixels);
}

}  // namespace
}  // namespace velm::cli::test
