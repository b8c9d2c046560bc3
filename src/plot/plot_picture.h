// One page of the plot as a picture, without a window: the drawing the plot
// window makes when it opens, for a design and plot settings, drawn by the
// same code into a window that lives in memory. What files and terminals are
// given (PNG, sixel) comes from here.
#pragma once

#include <cstdint>
#include <vector>

#include "design/coil_design.h"
#include "design/tables.h"
#include "model/coil_model.h"
#include "platform/raster.h"
#include "plot/plot_layout.h"
#include "plot/plot_window.h"
#include "state/app_state.h"

namespace velm {

class EvaluationPool;

// The plot settings a picture is drawn with; the defaults are those of a
// fresh settings block: Q, 800 x 600, no minor grid, the design's own span.
struct PlotPictureSettings {
    PlotKind kind = PlotKind::kQuality;
    std::uint8_t screenMode = kDefaultPlotMode;  // one of the four window sizes
    std::uint8_t grid = 0;                       // 0, 2 or 5 minor lines per division
    int span = 0;                                // 1..19; 0: the design's own plotSpan
};

// Palette indices, one byte per pixel, rows from the top; the palette holds
// at least the 16 standard entries and an entry for every index used.
struct PlotPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<Rgb> palette;
    int marksShown = 0;  // the marks drawn (those inside the plot area)
};

// The page the plot window shows right after opening for these settings.
// Settings outside their values are brought to the window's defaults, as
// the window does with a settings file. Marks (measured points) are drawn
// over the curve where they fall inside the plot area.
PlotPicture renderPlotPicture(const CoilDesign& design, const Tables& tables, const Calibration& calibration,
                              const PlotPictureSettings& settings, std::span<const PlotMark> marks = {},
                              EvaluationPool* pool = nullptr);

// The shown page of a raster as a picture.
PlotPicture shownPicture(const Raster& raster);

}  // namespace velm
