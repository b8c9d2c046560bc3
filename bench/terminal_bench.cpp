// The console side of an event: decoding what the terminal sent, and one
// help page opened and closed from the bottom row through the real event
// wait, handlers and panels onto an in-memory screen (everything but the
// terminal's own output).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/event_wait.h"
#include "app/screen_panels.h"
#include "app/session.h"
#include "platform/state_lock.h"
#include "state/app_state.h"
#include "console/panels.h"
#include "interaction/handlers.h"
#include "platform/input_decoder.h"
#include "platform/memory_console.h"
#include "platform/mouse_tracker.h"

namespace velm {
namespace {

void BM_DecodeMouseAndKeys(benchmark::State& state) {
    std::string burst;
    for (int i = 0; i < 16; ++i)
        burst += "\x1b[<0;12;18M\x1b[<0;12;18m\x1b[<64;30;12M\x1b[A" "5";
    std::vector<DecodedInput> out;
    out.reserve(128);
    for (auto _ : state) {
        InputDecoder decoder;
        MouseTracker tracker;
        out.clear();
        decoder.feed(burst.data(), burst.size(), out);
        for (const auto& in : out)
            if (in.kind == DecodedInput::kMouse) tracker.add(in.mouse);
        while (tracker.pending()) benchmark::DoNotOptimize(tracker.next());
    }
    state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_DecodeMouseAndKeys);

void BM_HelpPageOpenAndClose(benchmark::State& state) {
    Program program;
    AppState& app = program.state;
    buildTables(app.tables);
    padTableNames(app.tables);
    app.design = defaultDesign();
    evaluateState(app);
    ConsolePanels panels;
    panels.prepare();
    MemoryConsoleInput input;
    MemoryTextScreen screen;
    program.session.input = &input;
    program.session.screen = &screen;
    program.session.panels = &panels;
    stateLock().lock();
    for (auto _ : state) {
        input.click(kLeftButton, 30, 17).key("x");
        waitForEvent(program);
        const Changes changes = handleMouse(app, program.actions);
        showHelpPage(program, changes.helpPage);  // shows the page, waits for the key
        panels.draw(app, kWholeScreen);
        presentScreen(program);
    }
    stateLock().unlock();
}
BENCHMARK(BM_HelpPageOpenAndClose);

}  // namespace
}  // namespace velm
