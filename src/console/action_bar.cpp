#include "console/action_bar.h"

namespace velm {

bool twoOrMoreSelected(const LoopState& loop) {
    int marks = 0;
    for (const bool mark : loop.optimizeSelected) marks += mark ? 1 : 0;
    return marks >= 2;
}

BarAction offeredAction(const AppState& state) {
    if (state.results.errorCode != kValid) return BarAction::None;
    if (twoOrMoreSelected(state.loop)) return state.loop.rlcView ? BarAction::OptimizeR : BarAction::OptimizeQ;
    switch (state.history.offer) {
        case HistoryOffer::kUndo: return BarAction::Undo;
        case HistoryOffer::kRedo: return BarAction::Redo;
        case HistoryOffer::kNone: break;
    }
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
