#include "plot/plot_picture.h"

#include <algorithm>

#include "platform/memory_graphics.h"
#include "plot/plot_window.h"

namespace velm {

PlotPicture shownPicture(const Raster& raster) {
    PlotPicture picture;
    picture.width = raster.width();
    picture.height = raster.height();
    const auto page = raster.page(raster.shownPage());
    picture.pixels.assign(page.begin(), page.end());
    const std::uint8_t highest = picture.pixels.empty() ? 0 : *std::max_element(page.begin(), page.end());
    const auto palette = raster.palette();
    picture.palette.assign(palette.begin(), palette.begin() + std::max<int>(16, highest + 1));
    return picture;
}

PlotPicture renderPlotPicture(const CoilDesign& design, const Tables& tables, const Calibration& calibration,
                              const PlotPictureSettings& settings, std::span<const PlotMark> marks,
                              EvaluationPool* pool) {
    // A program state of its own, as a fresh start leaves it for the window:
    // nothing saved, a new settings block with the requested plot settings.
    AppState state;
    state.tables = tables;
    state.calibration = calibration;
    state.design = design;
    if (settings.span != 0) state.design.plotSpan = static_cast<std::uint8_t>(settings.span);
    state.settings = SettingsBlock{};
    state.settings.plotScreenMode = settings.screenMode;
    state.settings.plotGrid = settings.grid;
    state.plot.kind = settings.kind;
    state.evaluationPool = pool;
    evaluateState(state);

    MemoryGraphicsWindow window;  // a window in memory: nothing is shown anywhere
    PlotWindow plot(window, state);
    plot.setMarks(marks);
    plot.openAndDraw();
    PlotPicture picture = shownPicture(window.raster());
    picture.marksShown = plot.latest().marksShown;
    return picture;
}

}  // namespace velm
