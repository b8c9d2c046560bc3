#include "console/action_bar.h"

namespace velm {

bool twoOrMoreSelected(const LoopState& loop) {
    int sum = 0;
    for (const std::int8_t mark : loop.optimizeSelected) sum += mark;
    return sum < -1;
}

BarAction offeredAction(const AppState& state) {
    if (state.results.errorCode != kValid) return BarAction::None;
    if (twoOrMoreSelected(state.loop)) return state.loop.rlcView ? BarAction::OptimizeR : BarAction::OptimizeQ;
    if (state.loop.historyState == -1) return BarAction::Undo;
    if (state.loop.historyState == 1) return BarAction::Redo;
    return BarAction::None;
}

const char* actionBarText(BarAction action) {
    switch (action) {
        case BarAction::OptimizeQ: return "Optimize Q";
        case BarAction::OptimizeR: return "Optimize R";
        case BarAction::Undo: return "   Undo   ";
        case BarAction::Redo: return "   Redo   ";
        case BarAction::None: break;
    }
    return "          ";
}

}  // namespace velm
