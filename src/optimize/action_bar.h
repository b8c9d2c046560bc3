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

// At least two of the four optimizer marks are set: their sum as signed
// bytes (-1 each) is below -1.
bool twoOrMoreSelected(const LoopState& loop);

// Nothing while the design has an error; the optimizer while two or more
// dimensions are marked; else Undo or Redo while the history offers one.
BarAction offeredAction();

// Exactly ten characters: "Optimize Q", "Optimize R", "   Undo   ",
// "   Redo   " or ten blanks.
const char* actionBarText(BarAction action);

// A left click at the given 0-based mouse cell. Runs the offered action
// and returns true if the click fell on the bar while it offered one;
// otherwise returns false and the caller treats it as any other click on
// the bottom row.
bool clickActionBar(int mouseColumn, int mouseRow);

}  // namespace velm
