// The plot window: sweeps the design's frequency, plots one quantity with
// grid and labels, and runs its own event loop until Escape or the close
// button. Works on the program state it is given (design, settings block,
// the saved picture and its state, plot state); the sweep evaluates copies
// of the design, which itself changes only in its plot span.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/graphics_window.h"
#include "plot/plot_axes.h"
#include "plot/plot_layout.h"
#include "state/app_state.h"

namespace velm {

enum class PlotOutcome {
    kClosed,     // the window was shown and closed by the user
    kNoDisplay,  // no window could be opened; nothing was changed
};

// A measured value drawn over the live curve as a small cross: its
// frequency and the plotted quantity in the units CoilResults holds it in
// (Q; henry; ohm; farad).
struct PlotMark {
    double mhz = 0;
    double value = 0;
};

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
    std::int32_t marksShown = 0;  // the marks that fell inside the plot area
};

class PlotWindow {
public:
    PlotWindow(GraphicsWindow& window, AppState& state) : window_(window), state_(state) {}

    // Opens the window and runs it until it is closed. flushKeys discards
    // the keys waiting in the console on the way out; consoleNotices,
    // called at every poll of the window, lets the console act on a suspend
    // or a resize meanwhile.
    PlotOutcome run(const std::function<void()>& flushKeys, std::function<void()> consoleNotices = {});

    // One wait of the window: fills keyCode, wheelStep, leftClick and
    // rightClick of the state's event; stores the window position while idle.
    void waitEvent();

    // Draws the current plot (sweep, axes, grid, labels, curve) on the
    // drawing page as the current view asks and shows it. wheelStep is the
    // wheel step that caused the drawing, 0 for any other cause. Exposed for
    // the tests and the benchmark; the window must be open.
    const PlotDrawing& drawPlot(int wheelStep);
    const PlotDrawing& latest() const { return latest_; }

    // Points drawn over every live curve from the next drawing on, as
    // crosses in their own colour, where they fall inside the plot area; the
    // axes are the curve's. The span must outlive the window's drawings.
    void setMarks(std::span<const PlotMark> marks) { marks_ = marks; }

    // Prepares a freshly opened window: position, glyphs, pages, coordinate
    // window, palette, title, and the view and wheel state of an opening.
    void prepare(std::int32_t packedPosition);

    // What run() does before its first wait: brings the settings to values
    // the window can show, opens the window where the settings put it and
    // shows the first drawing. False when no window can be opened.
    bool openAndDraw();

private:
    const PlotSize& currentSize() const;
    int currentSpan() const;
    void prepareOpened();  // prepare() but for the position
    void normaliseSettings();
    void showDrawingPage();
    FrequencyAxis wheelFrequencyAxis(int wheelStep);
    void sweep(PlotDrawing& d, int kind);
    void redraw(int wheelStep);
    void drawLegend();
    void saveCurve();
    bool putSavedImage();
    bool savedCurveUsable() const;
    void recallCurve();
    void overlayCurve();
    bool open(std::int32_t packedPosition);
    enum class Resize { kLarger, kSmaller };
    bool resize(Resize direction);

    GraphicsWindow& window_;
    AppState& state_;
    std::function<void()> consoleNotices_;
    PlotDrawing latest_;
    std::span<const PlotMark> marks_;
};

// PlotWindow(window, state).run(flushKeys).
PlotOutcome runPlot(GraphicsWindow& window, AppState& state, const std::function<void()>& flushKeys,
                    std::function<void()> consoleNotices = {});

}  // namespace velm
