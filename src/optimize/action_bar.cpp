#include "optimize/action_bar.h"

#include "optimize/history.h"
#include "optimize/optimizer.h"

namespace velm {

bool twoOrMoreSelected(const LoopState& loop) {
    int sum = 0;
    for (const std::int8_t mark : loop.optimizeSelected) sum += mark;
    return sum < -1;
}

BarAction offeredAction() {
    if (app.results.errorCode != kValid) return BarAction::None;
    if (twoOrMoreSelected(app.loop)) return app.loop.rlcView ? BarAction::OptimizeR : BarAction::OptimizeQ;
    if (app.loop.historyState == -1) return BarAction::Undo;
    if (app.loop.historyState == 1) return BarAction::Redo;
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

bool clickActionBar(int mouseColumn, int mouseRow) {
    if (mouseRow != kActionBarRow - 1) return false;
    if (mouseColumn < kActionBarColumn - 1 || mouseColumn > kActionBarColumn - 2 + kActionBarWidth) return false;
    if (app.results.errorCode != kValid) return false;
    if (twoOrMoreSelected(app.loop)) {
        optimizeDesign();
        return true;
    }
    // Any nonzero state is an offer; the bar shows only -1 and 1.
    if (app.loop.historyState != 0) {
        undoRedo();
        return true;
    }
    return false;
}

}  // namespace velm
