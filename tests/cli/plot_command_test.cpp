// velm plot against the plot window: the PNG it writes for the default
// design is, pixel for pixel, the page the window draws in memory for the
// same settings, at every window size and for every kind; the sixel image
// of --terminal holds the same palette indices. velm compare --png draws
// the same page with the measured points as crosses over the curve.
#include <gtest/gtest.h>
#include <png.h>

#include <set>
#include <utility>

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


// velm compare --png: a measurement that is the model itself (its own
// Touchstone export) puts each cross's centre on the curve, and a
// measurement 20 % above it puts the crosses 20 % higher; every pixel that
// differs from velm plot's page is a pixel of a cross, in the crosses'
// colour, and every cross is drawn whole.
TEST_F(CliTest, ComparePngIsThePlotsPageWithACrossAtEachMeasuredPoint) {
    const CliRun e = run({"export", "touchstone", "--from", "8MHz", "--to", "20MHz", "--points", "7", "--parameter", "z",
                          "--output", "own.s1p"});
    ASSERT_EQ(e.code, 0) << e.err;
    // The same points with 1.2 times the reactance and the resistance: L
    // and R 1.2 times the model's, Q the same.
    std::string scaled = "# HZ Z RI R 1\n";
    {
        const std::string own(files.files["own.s1p"].begin(), files.files["own.s1p"].end());
        std::size_t at = 0;
        while (at < own.size()) {
            const std::size_t end = own.find('\n', at);
            const std::string line = own.substr(at, end - at);
            at = end == std::string::npos ? own.size() : end + 1;
            double f = 0, re = 0, im = 0;
            if (line.empty() || line[0] == '!' || line[0] == '#' || std::sscanf(line.c_str(), "%lf %lf %lf", &f, &re, &im) != 3)
                continue;
            char row[128];
            std::snprintf(row, sizeof row, "%.10g %.10g %.10g\n", f, 1.2 * re * 50, 1.2 * im * 50);
            scaled += row;
        }
    }
    files.files["scaled.s1p"].assign(scaled.begin(), scaled.end());

    struct Case {
        const char* file;
        const char* kind;
        int kindIndex;
        double factor;  // measured over model for the plotted quantity
    };
    for (const Case c : {Case{"own.s1p", "inductance", 1, 1.0}, Case{"own.s1p", "resistance", 2, 1.0},
                         Case{"scaled.s1p", "inductance", 1, 1.2}, Case{"scaled.s1p", "q", 0, 1.0}}) {
        SCOPED_TRACE(std::string(c.file) + " " + c.kind);
        const CliRun r = run({"compare", "--measured", c.file, "--kind", c.kind, "--size", "640x480", "--png", "c.png"});
        ASSERT_EQ(r.code, 0) << r.err;
        int width = 0, height = 0;
        const std::vector<std::uint8_t> rgb = velm::test::decodePngRgb(files.files["c.png"], width, height);
        ASSERT_EQ(width, 640);

        // velm plot's page, and where its axes put each measured point.
        AppState app;
        app.tables = velm::test::builtInTables();
        app.design = defaultDesign();
        app.settings = SettingsBlock{};
        app.settings.plotScreenMode = 12;
        app.plot.kind = plotKindAt(c.kindIndex);
        evaluateState(app);
        MemoryGraphicsWindow window;
        PlotWindow plot(window, app);
        ASSERT_TRUE(plot.openAndDraw());
        const std::vector<std::uint8_t> page = window.shownPixels();
        const auto palette = window.raster().palette();
        const PlotDrawing& d = plot.latest();
        const PlotSize& size = kPlotSizes[1];
        std::set<std::pair<int, int>> cross;
        for (int i = 0; i < 7; ++i) {
            const double mhz = 8 + 2 * i;
            CoilDesign at = app.design;
            at.frequency = static_cast<float>(mhz);
            CoilResults m;
            evaluateCoil(at, modelContext(app), m);
            const double model = c.kindIndex == 0 ? m.qualityFactor : c.kindIndex == 1 ? m.effectiveInductance : m.inputImpedance.re;
            const double x = size.x0 + static_cast<double>(d.xs) * (mhz - d.axis.lowMHz);
            const double y = size.y0 + static_cast<double>(d.ys) * (d.valueAxis.scale * c.factor * model - d.valueAxis.lowValue);
            const PixelPoint p = window.raster().toPixel(x, y);
            for (int k = -kMarkArm; k <= kMarkArm; ++k) {
                cross.insert({p.x + k, p.y + k});
                cross.insert({p.x + k, p.y - k});
            }
            if (c.factor == 1.0) {
                // On the curve: a pixel of the model's curve within one pixel of the centre.
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        near = near || page[static_cast<std::size_t>((p.y + dy) * width + p.x + dx)] == kCurveColour;
                EXPECT_TRUE(near) << "point " << i << " at " << p.x << ", " << p.y;
            }
        }
        const Rgb magenta{255, 0, 255};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * width + x);
                const Rgb got{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
                if (cross.count({x, y})) {
                    ASSERT_EQ(got, magenta) << "cross pixel " << x << ", " << y;
                } else {
                    ASSERT_EQ(got, palette[page[i]]) << "pixel " << x << ", " << y;
                }
            }
    }
}

TEST_F(CliTest, ComparePngNamesThePointsOutsideThePictureAndRefusesTheModelsKinds) {
    ASSERT_EQ(run({"export", "touchstone", "--from", "1MHz", "--to", "40MHz", "--points", "40", "--output", "m.s1p"}).code, 0);
    // The axis around 14 MHz holds 17 of the 1 MHz steps; the rest, the
    // points past the resonance (of negative L) among them, fall outside.
    const CliRun r = run({"compare", "--measured", "m.s1p", "--kind", "inductance", "--png", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.substr(1, 3), "PNG");
    EXPECT_NE(r.err.find("velm: note: --png: 23 of 40 measured points lie outside the picture's frequency or value range\n"),
              std::string::npos) << r.err;
    const CliRun model = run({"compare", "--measured", "m.s1p", "--kind", "model-inductance", "--png", "m.png"});
    EXPECT_EQ(model.code, 64);
    EXPECT_EQ(model.err, "velm: --kind \"model-inductance\": the plot kinds are q, inductance or resistance\n");
    EXPECT_EQ(run({"compare", "--measured", "m.s1p", "--span", "4"}).code, 64);
}

}  // namespace
}  // namespace velm::cli::test
