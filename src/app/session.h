// The operations of the interactive session every exit path shares:
// saveState under the state lock, and the end of the program.
#pragma once

#include <cstdint>

#include "app/program.h"
#include "platform/control_events.h"
#include "platform/state_lock.h"

namespace velm {

// Writes the design to lastDesignPath and the settings block with the
// saved picture to settingsPath, each by saveFile. A file that cannot be
// saved is skipped and the other is still written; Session::unsavedFiles
// then names it with the reason, for the end of the program to show once
// the console is given back (the exit code stays). The caller holds the
// state lock.
void saveState(Program& program);

// The console window's position as last known, packed; the saved position
// when the window cannot tell.
std::int32_t consoleWindowPosition(Program& program);

// Ends the program with the exit code, the console given back and then the
// files the last save could not write named on standard error; the state
// lock is held.
[[noreturn]] void endProgram(Program& program, int exitCode);

// Saves and ends with exit code 0 from wherever the program must stop (a
// display lost in a way the window system cannot survive), taking the state
// lock if this thread does not hold it.
[[noreturn]] void saveAndEnd(Program& program);

// What the control thread does with an event: a resize or a suspend goes
// to the console; kSaveNow saves and goes on; anything else saves and ends
// the program with exit code 0.
void handleControlEvent(Program& program, ControlEvent event);

// Shows the screen model on the console.
void presentScreen(Program& program);

// Shows help page 1, 2 or 3 and returns when the user dismisses it with a
// key or a left or right click. The caller then redraws the whole screen.
void showHelpPage(Program& program, int page);

}  // namespace velm
