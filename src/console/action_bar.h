// The action bar: a ten-character field on the bottom row under the input
// panel that offers one action at a time. What it shows and what a click on
// it runs come from the same decision, offeredAction.
#pragma once

#include "app/state.h"

namespace velm {

enum class BarAction {
    None,
    OptimizeQ,
    OptimizeR,
    Undo,
    Redo,
};

// Screen position of the bar, 1-based: row 18, columns 27 to 36.
inline constexpr int kActionBarRow = 18;
inline constexpr int kActionBarColumn = 27;
inline constexpr int kActionBarWidth = 10;

// Whether a 0-based mouse cell lies on the bar.
inline bool onActionBar(int mouseColumn, int mouseRow) {
    return mouseRow == kActionBarRow - 1 && mouseColumn >= kActionBarColumn - 1 &&
           mouseColumn <= kActionBarColumn - 2 + kActionBarWidth;
}

// At least two of the four optimizer marks are set: their sum as signed
// bytes (-1 each) is below -1.
bool twoOrMoreSelected(const LoopState& loop);

// Nothing while the design has an error; the optimizer while two or more
// dimensions are marked; else Undo or Redo while the history offers one.
BarAction offeredAction(const AppState& state);

// Exactly ten characters: "Optimize Q", "Optimize R", "   Undo   ",
// "   Redo   " or ten blanks.
const char* actionBarText(BarAction action);

}  // namespace velm
