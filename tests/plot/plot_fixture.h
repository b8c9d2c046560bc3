// A program state with the built-in tables and the default design, and a
// window in memory to plot into.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/memory_graphics.h"
#include "plot/plot_window.h"
#include "plot/saved_curve.h"
#include "state/app_state.h"
#include "support/test_support.h"

namespace velm::test {

class PlotTest : public ::testing::Test {
protected:
    // A fresh start of the program (also called again by a test for the
    // next run): what start-up leaves for the plot window.
    void SetUp() override {
        app.tables = builtInTables();
        app.design = defaultDesign();
        app.settings = SettingsBlock{};
        app.savedCurveState = SavedCurveState::kNone;
        app.plot = PlotState{};
        app.bounds = ParameterBounds{};
        updateParameterBounds(app.bounds, app.design);
        evaluateState(app);
        std::fill(app.savedCurveImage.begin(), app.savedCurveImage.end(), std::uint8_t{0});
        flushCount = 0;
    }

    // Runs the window on the script pushed so far (it ends with the close
    // button when the script runs out).
    PlotOutcome run() { return plot.run([this] { ++flushCount; }); }
    const PlotDrawing& latestPlotDrawing() const { return plot.latest(); }
    void waitPlotEvent() { plot.waitEvent(); }

    Raster& raster() { return window.raster(); }
    const PlotSize& size() const { return *findPlotSize(app.settings.plotScreenMode); }

    // Pixels of the page last put on the screen with the given palette index.
    int countShown(int colour) const {
        int n = 0;
        for (const std::uint8_t p : window.shownPixels()) n += p == colour;
        return n;
    }

    // Whether text drawn at (x, y) in plot units shows on the shown page: every
    // pixel of its glyphs has the colour there.
    bool textShown(double x, double y, const std::string& text, int colour) {
        Raster probe;
        probe.reset(raster().width(), raster().height());
        probe.setLogicalWindow(0, 0, 639, 479);
        probe.text(x, y, text, 1);
        int glyphPixels = 0;
        for (int py = 0; py < probe.height(); ++py)
            for (int px = 0; px < probe.width(); ++px)
                if (probe.pixel(0, px, py) == 1) {
                    ++glyphPixels;
                    if (window.shownPixel(px, py) != colour) return false;
                }
        return glyphPixels > 0;
    }

    AppState app;
    std::uint8_t* const savedCurveImage = app.savedCurveImage.data();
    MemoryGraphicsWindow window;
    PlotWindow plot{window, app};
    int flushCount = 0;
};

}  // namespace velm::test
