// The one place where the console's keyboard and mouse are read.
//
// waitForEvent polls: a key first, then the mouse. Keys that arrive
// together are read one per wait, in order, except that a run of one
// navigation key (Up, Down, Home, End, Page Up, Page Down) counts once, so
// that a backlog of auto-repeat does not run on after the key is released.
// Presses and wheel steps come from the shared edge detector
// (platform/input_events.h): a button still held from the last action is no
// new click, and a quick turn of several notches is one step. While a value
// entry is in progress mouse events are swallowed. When nothing happened
// the wait blocks in the operating system until input arrives, with the
// state lock released.
#pragma once

#include "app/program.h"

namespace velm {

// Fills the state's event; true for a key event, false for a mouse event.
// A close request saves and ends the program.
bool waitForEvent(Program& program);

// Reads and discards keys until none is pending (keys typed at the console
// while the plot window had the input); a close request among them still
// saves and ends the program.
void flushKeys(Program& program);

// Lets the console act on a suspend or a resize while another window (the
// plot) has the input.
void handleConsoleNotices(Program& program);

// The wait of a help page: as waitForEvent, but middle clicks and wheel
// steps are never reported, so a key or a left or right click ends it.
bool waitForHelpEvent(Program& program);

}  // namespace velm
