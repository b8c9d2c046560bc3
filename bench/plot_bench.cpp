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

}  // namespace
