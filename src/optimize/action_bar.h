// The click on the action bar: it runs what the bar offers (the decision
// and the text are the console's, console/action_bar.h).
#pragma once

#include "console/action_bar.h"

namespace velm {

// A left click at the given 0-based mouse cell. Runs the offered action
// and returns true if the click fell on the bar while it offered one;
// otherwise returns false and the caller treats it as any other click on
// the bottom row.
bool clickActionBar(int mouseColumn, int mouseRow);

// What the bar offers for the program's own state.
inline BarAction offeredAction() { return offeredAction(app); }

}  // namespace velm
