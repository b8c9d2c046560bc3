// The action bar: a ten-character field on the bottom row under the input
// panel that offers one action at a time. What it shows and what a click on
// it runs come from the same decision, offeredAction.
#pragma once

#include "state/app_state.h"

namespace velm {

enum class BarAction {
    None,
    OptimizeQ,
    OptimizeR,
    Undo,
    Redo,
};

// Where the bar lies: console/layout.h.

// At least two of the four optimizer marks are set.
bool twoOrMoreSelected(const LoopState& loop);

// Nothing while the design has an error; the optimizer while two or more
// dimensions are marked; else Undo or Redo while the history offers one.
BarAction offeredAction(const AppState& state);

// Exactly ten characters: "Optimize Q", "Optimize R", "   Undo   ",
// "   Redo   " or ten blanks.
const char* actionBarText(BarAction action);

}  // namespace velm
