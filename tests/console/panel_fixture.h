// A fresh program state for panel tests: built-in tables with padded names,
// the default design evaluated, bounds updated, the loop as at start-up.
#pragma once

#include <string>

#include "state/app_state.h"
#include "console/console_screen.h"
#include "console/panels.h"
#include "console/screen_text.h"
#include "support/test_support.h"

namespace velm::test {

inline AppState defaultState() {
    AppState state;
    state.tables = builtInTables();
    state.design = defaultDesign();
    updateParameterBounds(state.bounds, state.design);
    state.results = evaluate(state.design);
    return state;
}

inline void reevaluate(AppState& state) {
    state.bounds = ParameterBounds{};
    updateParameterBounds(state.bounds, state.design);
    state.results = evaluate(state.design, state.loop.rlcView);
}

// A screen on which every cell is '@' in colours 3 on 6, so that a test sees
// exactly which cells a drawer wrote.
inline ConsoleScreen markedScreen() {
    ConsoleScreen s;
    s.setColor(3, 6);
    for (int r = 1; r <= kScreenRows; ++r) {
        s.moveCursor(r, 1);
        s.printText(std::string(kScreenColumns, '@'));
    }
    s.moveCursor(1, 1);
    return s;
}

}  // namespace velm::test
