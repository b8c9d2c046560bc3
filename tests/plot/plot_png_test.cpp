// The PNG of a plot is the page the plot window shows: decoded by libpng,
// every pixel has the colour of the window's pixel in the window's palette.
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "plot/plot_picture.h"
#include "plot/png_encoder.h"
#include "plot_fixture.h"
#include "support/png_decode.h"

namespace velm::test {
namespace {

class PlotPng : public PlotTest {
protected:
    // Opens the plot window in memory with the settings and closes it at
    // once; then draws the picture for the same settings and checks that
    // its PNG holds the window's page.
    void expectPngIsTheWindowPage(const PlotPictureSettings& s) {
        SetUp();
        app.settings.plotScreenMode = s.screenMode;
        app.settings.plotGrid = s.grid;
        if (s.span != 0) app.design.plotSpan = static_cast<std::uint8_t>(s.span);
        app.plot.kind = s.kind;
        window.pushKey("\x1B");
        ASSERT_EQ(run(), PlotOutcome::kClosed);
        const std::vector<std::uint8_t>& shown = window.shownPixels();
        const Raster& r = window.raster();

        const PlotPicture picture = renderPlotPicture(defaultDesign(), app.tables, app.calibration, s);
        int width = 0, height = 0;
        const std::vector<std::uint8_t> rgb = decodePngRgb(encodePlotPng(picture), width, height);
        const PlotSize& sz = *findPlotSize(s.screenMode);
        ASSERT_EQ(width, sz.width);
        ASSERT_EQ(height, sz.height);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(width * height));
        int curve = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Rgb c = r.paletteEntry(shown[i]);
            curve += shown[i] == kCurveColour;
            ASSERT_TRUE(rgb[3 * i] == c.r && rgb[3 * i + 1] == c.g && rgb[3 * i + 2] == c.b)
                << "mode " << int(s.screenMode) << " kind " << plotKindIndex(s.kind) << " pixel (" << i % width
                << ", " << i / width << ")";
        }
        EXPECT_GT(curve, 300) << "a curve is drawn";
    }
};

TEST_F(PlotPng, EveryWindowSizeAndEveryKind) {
    for (const PlotSize& size : kPlotSizes)
        for (int kind = 0; kind < kPlotKinds; ++kind) expectPngIsTheWindowPage({plotKindAt(kind), size.mode, 0, 0});
}

TEST_F(PlotPng, GridAndSpanAsTheWindowDrawsThem) {
    expectPngIsTheWindowPage({PlotKind::kQuality, 12, 5, 3});
    expectPngIsTheWindowPage({PlotKind::kModelResistance, 20, 2, 19});
}

TEST(PlotPicture, SettingsTheWindowCannotShowFallBackToItsDefaults) {
    const Tables tables = builtInTables();
    const PlotPicture fallback = renderPlotPicture(defaultDesign(), tables, Calibration{}, {plotKindAt(0), 7, 3, 0});
    const PlotPicture plain = renderPlotPicture(defaultDesign(), tables, Calibration{}, {});
    EXPECT_EQ(fallback.width, 800);
    EXPECT_EQ(fallback.height, 600);
    EXPECT_EQ(fallback.pixels, plain.pixels);
}

}  // namespace
}  // namespace velm::test
