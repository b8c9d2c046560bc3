// Drawing speed of the console panels: the whole main screen as the main
// loop's full redraw does it, the results panel after an evaluation, and one
// value through a display mask.
#include <benchmark/benchmark.h>

#include "console/console_screen.h"
#include "console/panels.h"
#include "state/app_state.h"

namespace {

using namespace velm;

AppState defaultState() {
    resultMasks();
    AppState state;
    buildTables(state.tables);
    padTableNames(state.tables);
    state.design = defaultDesign();
    updateParameterBounds(state.bounds, state.design);
    evaluateState(state);
    return state;
}

void BM_DrawMainScreen(benchmark::State& bench) {
    AppState state = defaultState();
    state.loop.showFormDetails = true;
    state.loop.showMetalDetails = true;
    ConsoleScreen screen;
    for (auto _ : bench) {
        drawMainScreen(screen, state);
        benchmark::DoNotOptimize(screen.cells());
    }
}
BENCHMARK(BM_DrawMainScreen);

void BM_DrawResultsPanel(benchmark::State& bench) {
    const AppState state = defaultState();
    ConsoleScreen screen;
    for (auto _ : bench) {
        drawResultsPanel(screen, state);
        benchmark::DoNotOptimize(screen.cells());
    }
}
BENCHMARK(BM_DrawResultsPanel);

void BM_FormatMaskedValue(benchmark::State& bench) {
    const DisplayMask mask(" Inductance      ###.## \xE6H  ");
    std::string out;
    double value = 8.7548423834959976;
    for (auto _ : bench) {
        out.clear();
        mask.format(out, std::span<const double>(&value, 1));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FormatMaskedValue);

}  // namespace
