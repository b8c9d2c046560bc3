// A fresh program state with the built-in tables and the default design,
// and a window in memory to plot into.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/state.h"
#include "platform/memory_graphics.h"
#include "plot/plot_window.h"
#include "plot/saved_curve.h"

namespace velm::test {

class PlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        buildTables(tables);
        padTableNames(tables);
        app = AppState{};
        app.design = defaultDesign();
        updateParameterBounds(app.design);
        evaluateCurrentDesign();
        std::fill(std::begin(savedCurveImage), std::end(savedCurveImage), std::uint8_t{0});
        flushCount = 0;
    }

    // Runs the window on the script pushed so far (it ends with the close
    // button when the script runs out).
    PlotOutcome run() { return runPlot(window, [] { ++flushCount; }); }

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

    MemoryGraphicsWindow window;
    static inline int flushCount = 0;
};

}  // namespace velm::test
