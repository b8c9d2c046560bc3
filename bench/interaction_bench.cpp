// Response time of the main screen to one key or click: each case runs the
// handler exactly as the main loop does, including the evaluation and the
// redraw into the screen model. Every one must stay far below a millisecond
// of processor time.
#include <benchmark/benchmark.h>

#include "console/console_screen.h"
#include "console/panels.h"
#include "interaction/handlers.h"
#include "state/app_state.h"

namespace {

using namespace velm;

struct MainScreen {
    MainScreen() {
        buildTables(state.tables);
        padTableNames(state.tables);
        resultMasks();
        state.design = defaultDesign();
        evaluateState(state);
        updateParameterBounds(state.bounds, state.design);
        state.loop.showFormDetails = true;
        state.loop.showMetalDetails = true;
        drawMainScreen(screen, state);
    }

    // What the main loop does after the handler: evaluate once, draw what changed.
    void settle(const Changes& changes) {
        evaluateChanged(state, changes);
        drawPanels(screen, state, changes.redraw);
    }

    void key(int code) {
        state.event = InputEvent{};
        state.event.keyCode = code;
        settle(handleKey(state));
    }

    void mouse(int row, int column, int left, int middle, int wheel) {
        state.event = InputEvent{};
        state.event.mouseRow = row;
        state.event.mouseColumn = column;
        state.event.leftClick = left != 0;
        state.event.middleClick = middle != 0;
        state.event.wheelStep = wheel;
        settle(handleMouse(state, actions));
    }

    AppState state;
    ConsoleScreen screen;
    InteractionActions actions;
};

// "1-3/4" typed on Coil Length: the commit and its full refresh (evaluation,
// input panel and action bar, results panel, both detail lines) on Enter.
void BM_CommitWithFullRefresh(benchmark::State& bench) {
    MainScreen m;
    m.state.loop.currentField = kCoilLength;
    for (auto _ : bench) {
        bench.PauseTiming();
        m.state.loop.entryText = "1-3/4";
        bench.ResumeTiming();
        m.key(13);
        benchmark::DoNotOptimize(m.screen.cells());
    }
}
BENCHMARK(BM_CommitWithFullRefresh);

// One typed character: its echo on the input line.
void BM_TypeCharacter(benchmark::State& bench) {
    MainScreen m;
    m.state.loop.currentField = kCoilLength;
    for (auto _ : bench) {
        m.key('5');
        m.state.loop.entryText.clear();
        benchmark::DoNotOptimize(m.screen.cells());
    }
}
BENCHMARK(BM_TypeCharacter);

// One wheel step of the frequency's tens digit: the step, the evaluation,
// the line, the results panel and both detail lines.
void BM_WheelStep(benchmark::State& bench) {
    MainScreen m;
    m.mouse(10, 34, 0, 4, 0);  // select the tens of 14.000 MHz
    int direction = 1;
    for (auto _ : bench) {
        m.mouse(12, 20, 0, 0, direction);
        direction = -direction;
        benchmark::DoNotOptimize(m.screen.cells());
    }
}
BENCHMARK(BM_WheelStep);

// A click choosing another dielectric: the evaluation, the list, the results
// panel and the action bar.
void BM_DielectricClick(benchmark::State& bench) {
    MainScreen m;
    int row = 3;
    for (auto _ : bench) {
        m.mouse(row, 5, 1, 0, 0);
        row = row == 3 ? 11 : 3;
        benchmark::DoNotOptimize(m.screen.cells());
    }
}
BENCHMARK(BM_DielectricClick);

// A click on the Coil Diameter label: the next form shape and a full refresh.
void BM_FormShapeClick(benchmark::State& bench) {
    MainScreen m;
    for (auto _ : bench) {
        m.mouse(13, 25, 1, 0, 0);
        benchmark::DoNotOptimize(m.screen.cells());
    }
}
BENCHMARK(BM_FormShapeClick);

}  // namespace
