#include "optimize/action_bar.h"

#include "optimize/history.h"
#include "optimize/optimizer.h"

namespace velm {

bool clickActionBar(int mouseColumn, int mouseRow) {
    if (!onActionBar(mouseColumn, mouseRow)) return false;
    switch (offeredAction(app)) {
        case BarAction::OptimizeQ:
        case BarAction::OptimizeR: optimizeDesign(); return true;
        case BarAction::Undo:
        case BarAction::Redo: undoRedo(); return true;
        case BarAction::None: break;
    }
    return false;
}

}  // namespace velm
