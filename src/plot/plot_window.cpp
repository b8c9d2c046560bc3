// The plot window. Map: window preparation and position packing; the drawing
// (sweep, value axis, grid, labels, curve, tag); the saved-picture actions
// and the legend; the event wait; runPlot's event loop.
#include "plot/plot_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "model/sweep.h"
#include "plot/saved_curve.h"
#include "platform/input_events.h"
#include "platform/state_lock.h"

namespace velm {

namespace {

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

int savedKind(const SettingsBlock& settings) { return settings.kindAndMode & 0xFF; }

void setPalette(Raster& r, int index, Rgb6 c) { r.setPaletteEntry(index, c.r, c.g, c.b); }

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

// Resizes with "+" and "-": the next size and the shift that keeps the
// window centred.
struct SizeStep {
    std::uint8_t from, to;
    int dx, dy;
};
constexpr SizeStep kLarger[] = {{16, 12, -64, -48}, {12, 19, -80, -60}, {19, 20, -112, -84}};
constexpr SizeStep kSmaller[] = {{20, 19, 112, 84}, {19, 12, 80, 60}, {12, 16, 64, 48}};

}  // namespace

const PlotSize& PlotWindow::currentSize() const {
    const PlotSize* size = findPlotSize(state_.settings.plotScreenMode);
    return size ? *size : *findPlotSize(kDefaultPlotMode);
}

// The design byte may come from a file unchecked; the axis uses it in 1..19.
int PlotWindow::currentSpan() const { return std::clamp<int>(state_.design.plotSpan, 1, 19); }

// Settings read from a file are brought to values the window can show.
void PlotWindow::normaliseSettings() {
    SettingsBlock& settings = state_.settings;
    if (!findPlotSize(settings.plotScreenMode)) settings.plotScreenMode = kDefaultPlotMode;
    const int g = settings.plotGrid;
    if (g != 0 && g != 2 && g != 5) settings.plotGrid = 0;
    const int kind = plotKindIndex(state_.plot.kind);
    if (kind < 0 || kind >= kPlotKinds) state_.plot.kind = PlotKind::kQuality;
}

void PlotWindow::showDrawingPage() {
    Raster& r = window_.raster();
    r.setShownPage(state_.plot.page);
    window_.present();
    state_.plot.page = 1 - state_.plot.page;
    r.setDrawingPage(state_.plot.page);
}

// Frequency axis with the wheel's repeat rule: a wheel step that leaves the
// axis as it was steps the span again while it can.
FrequencyAxis PlotWindow::wheelFrequencyAxis(int wheelStep) {
    for (;;) {
        const FrequencyAxis a = frequencyAxis(state_.design.frequency, currentSpan());
        const int span = currentSpan();
        const bool canStep = (wheelStep > 0 && span <= 18) || (wheelStep < 0 && span > 1);
        if (wheelStep == 0 || a.spanWidth != state_.plot.previousSpanWidth || !canStep) return a;
        state_.design.plotSpan = static_cast<std::uint8_t>(span + wheelStep);
    }
}

// The 201 points of the axis, or from the second when it starts at 0 MHz;
// the curve ends before the first point whose design cannot be built.
void PlotWindow::sweep(PlotDrawing& d, int kind) {
    d.firstPoint = d.axis.lowMHz == 0 ? 1 : 0;
    d.values.fill(0);
    d.largest = 0;
    d.smallest = 3.4e38f;
    d.lastPoint = 200;
    std::array<float, 201> frequencies{};
    std::array<CoilResults, 201> results{};
    const auto first = static_cast<std::size_t>(d.firstPoint);
    for (int i = d.firstPoint; i <= 200; ++i)
        frequencies[static_cast<std::size_t>(i)] =
            static_cast<float>(d.axis.lowMHz + static_cast<double>(i) * d.axis.spanWidth / 200);
    const std::size_t count = 201 - first;
    const std::size_t evaluated = sweepFrequencies(state_.design, modelContext(state_),
                                                   std::span<const float>(frequencies).subspan(first, count),
                                                   std::span<CoilResults>(results).subspan(first, count),
                                                   SweepEnd::kFirstError);
    for (std::size_t i = first; i < first + evaluated; ++i) {
        const CoilResults& r = results[i];
        if (r.errorCode != kValid) {
            d.lastPoint = static_cast<std::int32_t>(i) - 1;
            break;
        }
        const float v = quantity(kind, r);
        d.values[i] = v;
        if (v > d.largest) d.largest = v;
        if (v < d.smallest) d.smallest = v;
    }
    // Not one valid point: nothing to scale by, so an empty range at 0.
    if (d.lastPoint < d.firstPoint || d.smallest > d.largest) d.smallest = d.largest = std::min(d.largest, 0.0f);
}

void PlotWindow::redraw(int wheelStep) {
    window_.raster().clearDrawingPage();
    drawPlot(wheelStep);
}

void PlotWindow::drawLegend() {
    struct Line {
        int offset;
        const char* text;
    };
    static constexpr Line kLines[] = {
        {6, " S  Save curve   "},       {6, " R  Recall curve "},     {6, " O  Overlay curve"},
        {6, " G  Grid         "},       {4, " + -  Resize       "},   {4, " Esc  Exit         "},
        {2, " Wheel  Freq span    "},   {0, " L click  Next plot    "}, {0, " R click  RLC model    "},
    };
    Raster& r = window_.raster();
    const int drawingPage = r.drawingPage();
    r.setDrawingPage(r.shownPage());
    int row = 2;
    for (const Line& line : kLines) r.cellText(row++, currentSize().legendColumn + line.offset, line.text, kLabelColour, 0);
    r.setDrawingPage(drawingPage);
    window_.present();
}

void PlotWindow::saveCurve() {
    Raster& r = window_.raster();
    const PlotSize& size = currentSize();
    state_.plot.page = r.shownPage();
    r.setDrawingPage(state_.plot.page);
    const int kind = plotKindIndex(state_.plot.kind);
    if (kind > 2) r.text(size.noticeX + size.tagOffset(), 464, "RLC", kNoticeColour);
    r.text(size.noticeX, kind > 2 ? 464 - size.noticeDrop() : 464.0, "Saved", kNoticeColour);
    const std::vector<std::uint8_t> image = r.captureImage();
    if (image.size() <= state_.savedCurveImage.size()) {
        std::copy(image.begin(), image.end(), state_.savedCurveImage.begin());
        SettingsBlock& settings = state_.settings;
        settings.kindAndMode = kind + 256 * size.mode;
        settings.lowMHz = latest_.axis.lowMHz;
        settings.highMHz = latest_.axis.highMHz;
        settings.minValue = latest_.smallest;
        settings.maxValue = latest_.largest;
        settings.imageLength = static_cast<std::int32_t>(image.size());
        state_.savedCurveState = SavedCurveState::kSaved;
    }
    window_.present();
}

bool PlotWindow::putSavedImage() {
    return window_.raster().putImage(
        {state_.savedCurveImage.data(), static_cast<std::size_t>(state_.settings.imageLength)});
}

bool PlotWindow::savedCurveUsable() const {
    return savedCurveCompatible(state_.settings, state_.savedCurveImage.data(), state_.savedCurveState,
                                state_.plot.kind);
}

void PlotWindow::recallCurve() {
    if (savedCurveUsable() && putSavedImage()) {
        state_.savedCurveState = SavedCurveState::kRecalled;
        showDrawingPage();
    } else if (state_.savedCurveState == SavedCurveState::kRecalled) {
        state_.savedCurveState = SavedCurveState::kSaved;
        redraw(0);
    }
}

void PlotWindow::overlayCurve() {
    if (savedCurveUsable() && putSavedImage()) {
        state_.savedCurveState = SavedCurveState::kOverlaid;
        drawPlot(0);
    } else if (state_.savedCurveState == SavedCurveState::kOverlaid) {
        state_.savedCurveState = SavedCurveState::kSaved;
        redraw(0);
    }
}

bool PlotWindow::open(std::int32_t packedPosition) {
    const PlotSize& size = currentSize();
    if (!window_.open(size.width, size.height)) return false;
    prepare(packedPosition);
    return true;
}

// False when the window could not be opened again.
bool PlotWindow::resize(Resize direction) {
    for (const SizeStep& step : direction == Resize::kLarger ? kLarger : kSmaller) {
        if (step.from != state_.settings.plotScreenMode) continue;
        // Larger than the window can show whole (a picture larger than the
        // terminal holds): nothing, as at the largest size. A smaller size
        // is always taken.
        const PlotSize& next = *findPlotSize(step.to);
        if (direction == Resize::kLarger && !window_.showsWhole(next.width, next.height)) return true;
        WindowPosition p = unpackWindowPosition(state_.settings.plotWindowPosition);
        p.x += step.dx;
        p.y += step.dy;
        state_.settings.plotScreenMode = step.to;
        // Moved there even where it packs to 0: a 0 in the settings stands
        // for a position not known yet, but this one is.
        if (!window_.reopen(next.width, next.height, p)) return false;
        prepareOpened();
        redraw(0);
        return true;
    }
    return true;
}

void PlotWindow::prepare(std::int32_t packedPosition) {
    if (packedPosition != 0) window_.move(unpackWindowPosition(packedPosition));
    prepareOpened();
}

void PlotWindow::prepareOpened() {
    Raster& r = window_.raster();
    r.setGlyphs(24, {&kPlotGlyphs[0][0], sizeof kPlotGlyphs});
    r.setDrawingPage(state_.plot.page);
    r.setShownPage(1 - state_.plot.page);
    r.setLogicalWindow(0, 0, 639, 479);
    r.setPaletteEntry(kMinorGridColour, 12, 12, 12);
    r.setPaletteEntry(kNoticeColour, 32, 32, 32);
    window_.setTitle(kVersionText);
    state_.plot.edges.disarmWheel();
    // An opening shows the live plot.
    if (viewsSavedCurve(state_.savedCurveState)) state_.savedCurveState = SavedCurveState::kSaved;
}

const PlotDrawing& PlotWindow::drawPlot(int wheelStep) {
    Raster& r = window_.raster();
    const PlotSize& size = currentSize();
    const int kind = plotKindIndex(state_.plot.kind);
    const SavedCurveState saved = state_.savedCurveState;
    const bool overlaid = saved == SavedCurveState::kOverlaid;
    const bool recalled = saved == SavedCurveState::kRecalled;
    const bool live = !viewsSavedCurve(saved);
    const SettingsBlock& settings = state_.settings;
    PlotDrawing& d = latest_;

    if (overlaid) {
        // The saved picture's axis; nx and s stay from the previous drawing.
        d.axis.lowMHz = settings.lowMHz;
        const std::int64_t span = static_cast<std::int64_t>(settings.highMHz) - settings.lowMHz;
        d.axis.spanWidth = static_cast<std::int32_t>(std::clamp<std::int64_t>(span, 1, 1000000000));
        d.axis.highMHz = d.axis.lowMHz + d.axis.spanWidth;
    } else {
        d.axis = wheelFrequencyAxis(wheelStep);
    }
    state_.plot.previousSpanWidth = d.axis.spanWidth;

    sweep(d, kind);
    const UnitChoice unit = plotUnit(kind, d.largest);
    d.unit = unit.text;
    if (overlaid) {
        d.smallest = std::isfinite(settings.minValue) ? settings.minValue : 0;
        d.largest = std::isfinite(settings.maxValue) ? settings.maxValue : 0;
    }
    d.valueAxis = valueAxis(unit.scale, d.smallest, d.largest);
    d.xs = (kPlotRight - size.x0) / static_cast<float>(d.axis.spanWidth);
    d.ys = (kPlotTop - size.y0) / static_cast<float>(d.valueAxis.valueHeight);

    if (live) {
        drawGrid(r, d, size, settings.plotGrid);
        drawLabels(r, d, size);
    }

    const Rgb6 colour = kKindColours[kind];
    setPalette(r, live ? kCurveColour : kRecalledCurveColour, colour);
    setPalette(r, live ? kRecalledCurveColour : kCurveColour, dimmed(colour));
    r.setForeground(live ? kCurveColour : kRecalledCurveColour);

    if (!recalled && d.lastPoint >= d.firstPoint) {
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

    d.marksShown = 0;
    if (live && !marks_.empty()) {
        setPalette(r, kMarkColour, kMarkRgb);
        r.setForeground(kMarkColour);
        for (const PlotMark& m : marks_) {
            const double x = size.x0 + static_cast<double>(d.xs) * (m.mhz - d.axis.lowMHz);
            const double y = curveY(d, size, static_cast<float>(m.value));
            if (!(x >= size.x0 && x <= kPlotRight && y >= size.y0 && y <= kPlotTop)) continue;
            r.cross(x, y, kMarkArm);
            ++d.marksShown;
        }
    }

    if (kind > 2) {
        const bool belowNotice = !live && savedKind(settings) <= 2;
        r.text(size.noticeX + size.tagOffset(), belowNotice ? 464 - size.noticeDrop() : 464.0, "RLC", kLabelColour);
    }
    showDrawingPage();
    return d;
}

void PlotWindow::waitEvent() {
    InputEvent& e = state_.event;
    e.keyCode = e.wheelStep = 0;
    e.leftClick = e.rightClick = false;
    InputEdges& edges = state_.plot.edges;
    edges.startAfresh();  // a button held on entry is not a press
    for (;;) {
        if (auto key = window_.readKey()) {
            // Keys typed ahead are dropped, but never a close request among
            // them: a window whose display went asks only once.
            while (auto ahead = window_.readKey()) {
                if (keyEvent(*ahead).closeRequest) key = std::move(ahead);
            }
            KeyEvent k = keyEvent(*key);
            e.keyText = std::move(k.text);
            e.keyCode = k.closeRequest ? kCloseKeyCode : k.code;
            if (e.keyCode != 0) return;
            continue;
        }
        const WindowMouseReading m = window_.readMouse();
        if (m.inWindow) {
            const InputEdges::Edges edge = edges.read(m.buttons, m.wheel);
            e.leftClick = (edge.presses & kLeftButton) != 0;
            e.rightClick = (edge.presses & kRightButton) != 0;
            e.wheelStep = edge.wheelStep;
            if (e.leftClick || e.rightClick || e.wheelStep) return;
        }
        state_.settings.plotWindowPosition = packWindowPosition(window_.position());
        if (consoleNotices_) consoleNotices_();
        // The sweep works on copies of the design, so a control event may
        // save while the window waits.
        const StateLockRelease released;
        window_.pause();
    }
}

bool PlotWindow::openAndDraw() {
    normaliseSettings();
    if (!open(state_.settings.plotWindowPosition)) return false;
    redraw(0);
    return true;
}

PlotOutcome PlotWindow::run(const std::function<void()>& flushKeys, std::function<void()> consoleNotices) {
    consoleNotices_ = std::move(consoleNotices);
    if (!openAndDraw()) return PlotOutcome::kNoDisplay;
    for (bool open = true; open;) {
        waitEvent();
        const InputEvent& e = state_.event;
        const bool views = viewsSavedCurve(state_.savedCurveState);
        const int kind = plotKindIndex(state_.plot.kind);
        if (e.leftClick) {
            // The next quantity of the coil, or of the model.
            state_.plot.kind = plotKindAt(kind < 3 ? (kind + 1) % 3 : 3 + (kind - 2) % 3);
            if (views) state_.savedCurveState = SavedCurveState::kSaved;
            redraw(0);
        } else if (e.rightClick) {
            if (views) continue;
            state_.plot.kind = plotKindAt((kind + 3) % kPlotKinds);  // coil and model
            redraw(0);
        } else if (e.wheelStep) {
            const int w = e.wheelStep, span = currentSpan();
            const bool up = w > 0 && span <= 18 && (latest_.lastPoint == 200 || latest_.axis.lowMHz != 0);
            const bool down = w < 0 && span > 1;
            if (views || !(up || down)) continue;
            state_.design.plotSpan = static_cast<std::uint8_t>(span + w);
            redraw(w);
        } else {
            switch (e.keyCode) {
                case kEscapeKeyCode:
                case kCloseKeyCode: open = false; break;
                case '+': open = resize(Resize::kLarger); break;
                case '-': open = resize(Resize::kSmaller); break;
                case 'G':
                    if (views) break;
                    state_.settings.plotGrid = state_.settings.plotGrid == 0 ? 2 : state_.settings.plotGrid == 2 ? 5 : 0;
                    redraw(0);
                    break;
                case 'R': recallCurve(); break;
                case 'O': overlayCurve(); break;
                case 'S':
                    if (!views) saveCurve();
                    break;
                default: drawLegend(); break;
            }
        }
    }
    window_.close();
    if (flushKeys) flushKeys();
    return PlotOutcome::kClosed;
}

PlotOutcome runPlot(GraphicsWindow& window, AppState& state, const std::function<void()>& flushKeys,
                    std::function<void()> consoleNotices) {
    return PlotWindow(window, state).run(flushKeys, std::move(consoleNotices));
}

}  // namespace velm
