#include <benchmark/benchmark.h>

#include "state/app_state.h"
#include "platform/memory_graphics.h"
#include "plot/plot_window.h"

namespace {

// One redraw at 800 x 600 as a wheel turn causes it: clear the page, sweep
// 201 frequencies through the model, axes, grid, labels, curve, show.
void BM_PlotRedraw800x600(benchmark::State& state) {
    using namespace velm;
    AppState app;
    buildTables(app.tables);
    padTableNames(app.tables);
    app.design = defaultDesign();
    app.settings.plotGrid = static_cast<std::uint8_t>(state.range(0));
    evaluateState(app);
    MemoryGraphicsWindow window;
    window.open(800, 600);
    PlotWindow plot(window, app);
    plot.prepare(0);
    for (auto _ : state) {
        window.raster().clearDrawingPage();
        benchmark::DoNotOptimize(plot.drawPlot(0).lastPoint);
    }
}
BENCHMARK(BM_PlotRedraw800x600)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// A later opening of the real window at 800 x 600 as a click on the top row
// does it, up to the first picture on the screen, then its closing. Each
// opening connects to the display afresh (the connection goes with the
// window), so this is the cost a user sees at every opening but the first,
// which also loads the library. Needs a display (DISPLAY); skipped without.
void BM_RealWindowOpenDrawClose(benchmark::State& state) {
    using namespace velm;
    AppState app;
    buildTables(app.tables);
    padTableNames(app.tables);
    app.design = defaultDesign();
    evaluateState(app);
    GraphicsWindow& window = sdlGraphicsWindow();
    PlotWindow plot(window, app);
    if (!window.open(800, 600)) {  // loads the library: not part of the figure
        state.SkipWithError("no graphics display");
        return;
    }
    window.close();
    for (auto _ : state) {
        if (!window.open(800, 600)) {
            state.SkipWithError("the display went away");
            return;
        }
        plot.prepare(0);
        benchmark::DoNotOptimize(plot.drawPlot(0).lastPoint);
        window.close();
    }
}
BENCHMARK(BM_RealWindowOpenDrawClose)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
