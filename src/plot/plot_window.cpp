// The plot window. Map: window preparation and position packing; the drawing
// (sweep, value axis, grid, labels, curve, tag); the saved-picture actions
// and the legend; the event wait; runPlot's event loop.
#include "plot/plot_window.h"

#include <algorithm>
#include <array>
#include <span>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/state.h"
#include "plot/saved_curve.h"

namespace velm {

namespace {

PlotDrawing latest;

const PlotSize& currentSize() {
    const PlotSize* size = findPlotSize(app.settings.plotScreenMode);
    return size ? *size : *findPlotSize(kDefaultPlotMode);
}

// The design byte may come from a file unchecked; the axis uses it in 1..19.
int currentSpan() { return std::clamp<int>(app.design.plotSpan, 1, 19); }

// Settings read from a file are brought to values the window can show.
void normaliseSettings() {
    if (!findPlotSize(app.settings.plotScreenMode)) app.settings.plotScreenMode = kDefaultPlotMode;
    const int g = app.settings.plotGrid;
    if (g != 0 && g != 2 && g != 5) app.settings.plotGrid = 0;
    if (app.plot.plotKind < 0 || app.plot.plotKind > 5) app.plot.plotKind = 0;
}

float quantity(int kind, const CoilResults& r) {
    switch (kind) {
        case 0: return r.qualityFactor;
        case 1: return r.effectiveInductance;
        case 2: return r.inputImpedance.re;
        case 3: return r.modelCapacitance;
        case 4: return r.modelInductance;
        default: return r.modelResistance;
    }
}

int savedKind() { return app.settings.kindAndMode & 0xFF; }

void showDrawingPage(GraphicsWindow& window) {
    Raster& r = window.raster();
    r.setShownPage(app.plot.page);
    window.present();
    app.plot.page = 1 - app.plot.page;
    r.setDrawingPage(app.plot.page);
}

void setPalette(Raster& r, int index, Rgb6 c) { r.setPaletteEntry(index, c.r, c.g, c.b); }

// Frequency axis with the wheel's repeat rule: a wheel step that leaves the
// axis as it was steps the span again while it can.
FrequencyAxis wheelFrequencyAxis(int wheelStep) {
    for (;;) {
        const FrequencyAxis a = frequencyAxis(app.design.frequency, currentSpan());
        const int span = currentSpan();
        const bool canStep = (wheelStep > 0 && span <= 18) || (wheelStep < 0 && span > 1);
        if (wheelStep == 0 || a.spanWidth != app.plot.previousSpanWidth || !canStep) return a;
        app.design.plotSpan = static_cast<std::uint8_t>(span + wheelStep);
    }
}

// The points are evaluated in one batch and read in order up to the first
// that errs; the current results end as those of the last point read, as
// they would one evaluation at a time.
void sweep(PlotDrawing& d, int kind) {
    d.firstPoint = d.axis.lowMHz == 0 ? 1 : 0;
    d.values.fill(0);
    d.largest = 0;
    d.smallest = 3.4e38f;
    d.lastPoint = 200;
    std::array<CoilDesign, 201> designs;
    std::array<CoilResults, 201> results;
    const std::size_t first = static_cast<std::size_t>(d.firstPoint);
    for (std::size_t i = first; i <= 200; ++i) {
        designs[i] = app.design;
        designs[i].frequency = static_cast<float>(d.axis.lowMHz + static_cast<double>(i) * d.axis.spanWidth / 200);
        results[i] = app.results;
    }
    ModelContext context{&tables, &app.calibration, app.loop.rlcView != 0};
    context.pool = app.evaluationPool;
    evaluateCoils(std::span<const CoilDesign>(designs).subspan(first),
                  context, std::span<CoilResults>(results).subspan(first));
    for (std::size_t i = first; i <= 200; ++i) {
        app.results = results[i];
        if (results[i].errorCode != 0) {
            d.lastPoint = static_cast<std::int32_t>(i) - 1;
            break;
        }
        const float v = quantity(kind, results[i]);
        d.values[i] = v;
        if (v > d.largest) d.largest = v;
        if (v < d.smallest) d.smallest = v;
    }
    // Not one valid point: nothing to scale by, so an empty range at 0.
    if (d.lastPoint < d.firstPoint || d.smallest > d.largest) d.smallest = d.largest = std::min(d.largest, 0.0f);
}

double curveY(const PlotDrawing& d, const PlotSize& size, float value) {
    return size.y0 + static_cast<double>(d.ys) *
                         (static_cast<double>(d.valueAxis.scale) * value - d.valueAxis.lowValue);
}

void drawGrid(Raster& r, const PlotDrawing& d, const PlotSize& size, int grid) {
    const std::int64_t ny = d.valueAxis.step, nx = d.axis.step, s = d.axis.subdivision;
    const std::int64_t height = d.valueAxis.valueHeight, span = d.axis.spanWidth;
    if (grid != 0) {
        r.setForeground(kMinorGridColour);
        for (std::int64_t k = 0; k <= grid * height; k += ny) {
            const double y = size.y0 + static_cast<double>(k) * d.ys / grid;
            r.line(size.x0, y, kPlotRight, y);
        }
        for (std::int64_t k = 0; k <= span * grid * s; k += nx) {
            const double x = size.x0 + static_cast<double>(k) / static_cast<double>(grid * s) * d.xs;
            r.line(x, size.y0, x, kPlotTop);
        }
    }
    r.setForeground(kMajorGridColour);
    for (std::int64_t k = 0; k <= height; k += ny) {
        const double y = size.y0 + static_cast<double>(k) * d.ys;
        r.line(size.x0, y, kPlotRight, y);
    }
    for (std::int64_t k = 0; k <= span * s; k += nx) {
        const double x = size.x0 + static_cast<double>(k) / static_cast<double>(s) * d.xs;
        r.line(x, size.y0, x, kPlotTop);
    }
}

void drawLabels(Raster& r, const PlotDrawing& d, const PlotSize& size) {
    // The unit just below the middle of the curve, or above it near the bottom.
    const int middle = std::max(d.lastPoint, 0) / 2;
    const double yc = curveY(d, size, d.values[static_cast<std::size_t>(middle)]);
    r.text(d.lastPoint * 323 * 0.005, yc >= 39 ? yc - 8 : yc + 21, d.unit, kLabelColour);

    const double cw = size.charWidth;
    const std::int32_t v = d.axis.spanWidth == 1 ? 5 : 1;
    const std::int64_t last = static_cast<std::int64_t>(d.axis.spanWidth) * v;
    for (std::int64_t k = 0; k <= last; k += d.axis.step) {
        const std::string t =
            frequencyLabel(static_cast<float>(d.axis.lowMHz) + static_cast<float>(k) / static_cast<float>(v));
        const double len = static_cast<double>(t.size());
        const double x = (k == last && t.size() > 2)
                             ? size.x0 + static_cast<double>(last) / v * d.xs + 8 - len * cw
                             : size.x0 + static_cast<double>(k) / v * d.xs + 1 - len * cw / 2;
        r.text(x, size.frequencyLabelY, t, kLabelColour);
    }

    for (std::int64_t k = 0; k <= d.valueAxis.valueHeight; k += d.valueAxis.step) {
        const std::string t = valueLabel(static_cast<std::int32_t>(d.valueAxis.lowValue + k), d.valueAxis.decades);
        const double x = std::max(1.0, std::nearbyint(size.x0 - 2 - static_cast<double>(t.size()) * cw));
        r.text(x, size.y0 + static_cast<double>(k) * d.ys + size.valueLabelLift, t, kLabelColour);
    }
}

void redraw(GraphicsWindow& window, int wheelStep) {
    window.raster().clearDrawingPage();
    drawPlot(window, wheelStep);
}

void drawLegend(GraphicsWindow& window) {
    struct Line {
        int offset;
        const char* text;
    };
    static constexpr Line kLines[] = {
        {6, " S  Save curve   "},       {6, " R  Recall curve "},     {6, " O  Overlay curve"},
        {6, " G  Grid         "},       {4, " + -  Resize       "},   {4, " Esc  Exit         "},
        {2, " Wheel  Freq span    "},   {0, " L click  Next plot    "}, {0, " R click  RLC model    "},
    };
    Raster& r = window.raster();
    const int drawingPage = r.drawingPage();
    r.setDrawingPage(r.shownPage());
    int row = 2;
    for (const Line& line : kLines) r.cellText(row++, currentSize().legendColumn + line.offset, line.text, kLabelColour, 0);
    r.setDrawingPage(drawingPage);
    window.present();
}

void saveCurve(GraphicsWindow& window) {
    Raster& r = window.raster();
    const PlotSize& size = currentSize();
    app.plot.page = r.shownPage();
    r.setDrawingPage(app.plot.page);
    const int kind = app.plot.plotKind;
    if (kind > 2) r.text(size.noticeX + size.tagOffset(), 464, "RLC", kNoticeColour);
    r.text(size.noticeX, kind > 2 ? 464 - size.noticeDrop() : 464.0, "Saved", kNoticeColour);
    const std::vector<std::uint8_t> image = r.captureImage();
    if (image.size() <= kSavedCurveImageBytes) {
        std::copy(image.begin(), image.end(), savedCurveImage);
        app.settings.kindAndMode = kind + 256 * size.mode;
        app.settings.lowMHz = latest.axis.lowMHz;
        app.settings.highMHz = latest.axis.highMHz;
        app.settings.minValue = latest.smallest;
        app.settings.maxValue = latest.largest;
        app.settings.imageLength = static_cast<std::int32_t>(image.size());
        app.savedCurveState = 1;
    }
    window.present();
}

bool putSavedImage(Raster& r) {
    return r.putImage({savedCurveImage, static_cast<std::size_t>(app.settings.imageLength)});
}

void recallCurve(GraphicsWindow& window) {
    if (savedCurveCompatible(app.settings, app.savedCurveState, app.plot.plotKind) && putSavedImage(window.raster())) {
        app.savedCurveState = -1;
        showDrawingPage(window);
    } else if (app.savedCurveState == -1) {
        app.savedCurveState = 1;
        redraw(window, 0);
    }
}

void overlayCurve(GraphicsWindow& window) {
    if (savedCurveCompatible(app.settings, app.savedCurveState, app.plot.plotKind) && putSavedImage(window.raster())) {
        app.savedCurveState = -2;
        drawPlot(window, 0);
    } else if (app.savedCurveState == -2) {
        app.savedCurveState = 1;
        redraw(window, 0);
    }
}

bool openPlotWindow(GraphicsWindow& window, std::int32_t packedPosition) {
    const PlotSize& size = currentSize();
    if (!window.open(size.width, size.height)) return false;
    preparePlotWindow(window, packedPosition);
    return true;
}

// "+" and "-": the next size and the shift that keeps the window centred.
struct Resize {
    std::uint8_t from, to;
    int dx, dy;
};
constexpr Resize kLarger[] = {{16, 12, -64, -48}, {12, 19, -80, -60}, {19, 20, -112, -84}};
constexpr Resize kSmaller[] = {{20, 19, 112, 84}, {19, 12, 80, 60}, {12, 16, 64, 48}};

// False when the window could not be opened again.
bool resize(GraphicsWindow& window, const Resize (&table)[3]) {
    for (const Resize& step : table) {
        if (step.from != app.settings.plotScreenMode) continue;
        WindowPosition p = unpackWindowPosition(app.settings.plotWindowPosition);
        p.x += step.dx;
        p.y += step.dy;
        app.settings.plotScreenMode = step.to;
        window.close();
        if (!openPlotWindow(window, packWindowPosition(p))) return false;
        redraw(window, 0);
        return true;
    }
    return true;
}

}  // namespace

std::int32_t packWindowPosition(WindowPosition p) {
    const auto x = static_cast<std::uint16_t>(p.x), y = static_cast<std::uint16_t>(p.y);
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(y) << 16) | x);
}

WindowPosition unpackWindowPosition(std::int32_t packed) {
    const auto bits = static_cast<std::uint32_t>(packed);
    return {static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16)};
}

void preparePlotWindow(GraphicsWindow& window, std::int32_t packedPosition) {
    if (packedPosition != 0) window.move(unpackWindowPosition(packedPosition));
    Raster& r = window.raster();
    r.setGlyphs(24, {&kPlotGlyphs[0][0], sizeof kPlotGlyphs});
    r.setDrawingPage(app.plot.page);
    r.setShownPage(1 - app.plot.page);
    r.setLogicalWindow(0, 0, 639, 479);
    r.setPaletteEntry(kMinorGridColour, 12, 12, 12);
    r.setPaletteEntry(kNoticeColour, 32, 32, 32);
    window.setTitle(kVersionText);
    app.plot.wheelArmed = 0;
    app.savedCurveState = std::abs(app.savedCurveState);
}

const PlotDrawing& drawPlot(GraphicsWindow& window, int wheelStep) {
    Raster& r = window.raster();
    const PlotSize& size = currentSize();
    const int kind = app.plot.plotKind;
    const std::int32_t state = app.savedCurveState;
    PlotDrawing& d = latest;

    if (state == -2) {
        // The saved picture's axis; nx and s stay from the previous drawing.
        d.axis.lowMHz = app.settings.lowMHz;
        const std::int64_t span = static_cast<std::int64_t>(app.settings.highMHz) - app.settings.lowMHz;
        d.axis.spanWidth = static_cast<std::int32_t>(std::clamp<std::int64_t>(span, 1, 1000000000));
        d.axis.highMHz = d.axis.lowMHz + d.axis.spanWidth;
    } else {
        d.axis = wheelFrequencyAxis(wheelStep);
    }
    app.plot.previousSpanWidth = d.axis.spanWidth;

    sweep(d, kind);
    const UnitChoice unit = plotUnit(kind, d.largest);
    d.unit = unit.text;
    if (state == -2) {
        d.smallest = std::isfinite(app.settings.minValue) ? app.settings.minValue : 0;
        d.largest = std::isfinite(app.settings.maxValue) ? app.settings.maxValue : 0;
    }
    d.valueAxis = valueAxis(unit.scale, d.smallest, d.largest);
    d.xs = (kPlotRight - size.x0) / static_cast<float>(d.axis.spanWidth);
    d.ys = (kPlotTop - size.y0) / static_cast<float>(d.valueAxis.valueHeight);

    if (state >= 0) {
        drawGrid(r, d, size, app.settings.plotGrid);
        drawLabels(r, d, size);
    }

    const Rgb6 colour = kKindColours[kind];
    setPalette(r, state >= 0 ? kCurveColour : kRecalledCurveColour, colour);
    setPalette(r, state >= 0 ? kRecalledCurveColour : kCurveColour, dimmed(colour));
    r.setForeground(state >= 0 ? kCurveColour : kRecalledCurveColour);

    if (state != -1 && d.lastPoint >= d.firstPoint) {
        auto pointAt = [&](int i) {
            const double x = size.x0 + static_cast<double>(d.xs) * i * d.axis.spanWidth / 200;
            return std::pair{x, curveY(d, size, d.values[static_cast<std::size_t>(i)])};
        };
        const auto [x, y] = pointAt(d.firstPoint);
        r.point(x, y);
        for (int i = d.firstPoint + 1; i <= d.lastPoint; ++i) {
            const auto [xi, yi] = pointAt(i);
            r.lineTo(xi, yi);
        }
    }

    if (kind > 2) {
        const bool belowNotice = state < 0 && savedKind() <= 2;
        r.text(size.noticeX + size.tagOffset(), belowNotice ? 464 - size.noticeDrop() : 464.0, "RLC", kLabelColour);
    }
    showDrawingPage(window);
    return d;
}

const PlotDrawing& latestPlotDrawing() { return latest; }

void waitPlotEvent(GraphicsWindow& window, void (*consoleNotices)()) {
    InputEvent& e = app.event;
    e.keyCode = e.wheelStep = e.leftClick = e.rightClick = 0;
    unsigned previousButtons = 3;  // a button held on entry is not a press
    for (;;) {
        if (auto key = window.readKey()) {
            while (window.readKey()) {
            }
            e.keyText = *key;
            if (*key == kCloseRequestKey) {
                e.keyCode = -107;
                return;
            }
            for (char& c : e.keyText)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            const auto first = static_cast<unsigned char>(e.keyText.empty() ? 0 : e.keyText[0]);
            e.keyCode = first;
            if (first == 255) e.keyCode = e.keyText.size() > 1 ? -static_cast<unsigned char>(e.keyText[1]) : 0;
            if (e.keyCode != 0) return;
            continue;
        }
        const WindowMouseReading m = window.readMouse();
        if (m.inWindow) {
            const unsigned presses = m.buttons & ~previousButtons;
            previousButtons = m.buttons;
            e.leftClick = (presses & 1) ? 1 : 0;
            e.rightClick = (presses & 2) ? 1 : 0;
            const int delta = m.wheel - app.plot.previousWheel;
            e.wheelStep = app.plot.wheelArmed == 0 ? 0 : (delta > 0) - (delta < 0);
            app.plot.previousWheel = m.wheel;
            app.plot.wheelArmed = -1;
            if (e.leftClick || e.rightClick || e.wheelStep) return;
        }
        app.settings.plotWindowPosition = packWindowPosition(window.position());
        if (consoleNotices) consoleNotices();
        // The sweep has put the design frequency back by now, so a control
        // event may save while the window waits.
        const StateLockRelease released;
        window.pause();
    }
}

PlotOutcome runPlot(GraphicsWindow& window, void (*flushKeys)(), void (*consoleNotices)()) {
    normaliseSettings();
    if (!openPlotWindow(window, app.settings.plotWindowPosition)) return PlotOutcome::kNoDisplay;
    redraw(window, 0);
    for (bool open = true; open;) {
        waitPlotEvent(window, consoleNotices);
        const InputEvent& e = app.event;
        const bool views = app.savedCurveState < 0;
        int& kind = app.plot.plotKind;
        if (e.leftClick) {
            kind = kind < 3 ? (kind + 1) % 3 : 3 + (kind - 2) % 3;
            app.savedCurveState = std::abs(app.savedCurveState);
            redraw(window, 0);
        } else if (e.rightClick) {
            if (views) continue;
            kind = (kind + 3) % 6;
            redraw(window, 0);
        } else if (e.wheelStep) {
            const int w = e.wheelStep, span = currentSpan();
            const bool up = w > 0 && span <= 18 && (latest.lastPoint == 200 || latest.axis.lowMHz != 0);
            const bool down = w < 0 && span > 1;
            if (views || !(up || down)) continue;
            app.design.plotSpan = static_cast<std::uint8_t>(span + w);
            redraw(window, w);
        } else {
            switch (e.keyCode) {
                case 27:
                case -107: open = false; break;
                case '+': open = resize(window, kLarger); break;
                case '-': open = resize(window, kSmaller); break;
                case 'G':
                    if (views) break;
                    app.settings.plotGrid = app.settings.plotGrid == 0 ? 2 : app.settings.plotGrid == 2 ? 5 : 0;
                    redraw(window, 0);
                    break;
                case 'R': recallCurve(window); break;
                case 'O': overlayCurve(window); break;
                case 'S':
                    if (app.savedCurveState >= 0) saveCurve(window);
                    break;
                default: drawLegend(window); break;
            }
        }
    }
    evaluateCurrentDesign();
    window.close();
    if (flushKeys) flushKeys();
    return PlotOutcome::kClosed;
}

}  // namespace velm
