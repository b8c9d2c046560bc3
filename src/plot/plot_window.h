// The plot window: sweeps the current design's frequency, plots one quantity
// with grid and labels, and runs its own event loop until Escape or the close
// button. Works on the program state in app (design, results, settings block,
// savedCurveState, plot state).
#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics_window.h"
#include "plot/plot_axes.h"
#include "plot/plot_layout.h"

namespace velm {

// Shown by the console on its top row when the window cannot be opened.
inline constexpr const char* kNoDisplayNotice = "No graphics display available";

enum class PlotOutcome {
    kClosed,     // the window was shown and closed by the user
    kNoDisplay,  // no window could be opened; nothing was changed
};

// Opens the window, runs it until it is closed and re-evaluates the design.
// flushKeys discards the keys waiting in the console on the way out;
// consoleNotices, called at every poll of the window, lets the console act
// on a suspend or a resize meanwhile.
PlotOutcome runPlot(GraphicsWindow& window, void (*flushKeys)(), void (*consoleNotices)() = nullptr);

// One wait of the plot window: fills keyCode, wheelStep, leftClick and
// rightClick of app.event; stores the window position while idle.
void waitPlotEvent(GraphicsWindow& window, void (*consoleNotices)() = nullptr);

// The working values of the latest drawing.
struct PlotDrawing {
    FrequencyAxis axis;
    std::int32_t firstPoint = 0;  // i0: 1 when the axis starts at 0 MHz
    std::int32_t lastPoint = 200;
    float smallest = 0, largest = 0;
    std::array<float, 201> values{};
    const char* unit = "Q";
    ValueAxis valueAxis;
    float xs = 1, ys = 1;  // plot units per MHz and per scaled unit
};

// Draws the current plot (sweep, axes, grid, labels, curve) on the drawing
// page as the current view asks and shows it. wheelStep is the wheel step
// that caused the drawing, 0 for any other cause. Exposed for the tests and
// the benchmark; the window must be open.
const PlotDrawing& drawPlot(GraphicsWindow& window, int wheelStep);
const PlotDrawing& latestPlotDrawing();

// Prepares a freshly opened window: position, glyphs, pages, coordinate
// window, palette, title, and the view and wheel state of an opening.
void preparePlotWindow(GraphicsWindow& window, std::int32_t packedPosition);

// Packs a window position as y * 65536 + x in signed 16-bit halves.
std::int32_t packWindowPosition(WindowPosition p);
WindowPosition unpackWindowPosition(std::int32_t packed);

}  // namespace velm
