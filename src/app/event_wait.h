// The one place where the console's keyboard and mouse are read.
//
// waitForEvent polls: a key first (typed-ahead keys are dropped), then the
// mouse. A button counts as clicked only when a poll sees it down after an
// earlier poll of the same wait saw it up, so a button still held from the
// last action is not a new click; the wheel counts by the sign of its
// movement since the previous poll, so a quick turn of several notches is
// one step. While a value entry is in progress mouse events are swallowed.
// When nothing happened the wait blocks in the operating system until
// input arrives, with the state lock released.
#pragma once

namespace velm {

// Fills app.event; nonzero for a key event, 0 for a mouse event. A close
// request saves and ends the program.
int waitForEvent();

// Reads and discards keys until none is pending.
void flushKeys();

// Lets the console act on a suspend or a resize while another window (the
// plot) has the input.
void handleConsoleNotices();

// The wait of a help page: as waitForEvent, but middle clicks and wheel
// steps are never reported, so a key or a left or right click ends it.
int waitForHelpEvent();

}  // namespace velm
