// The one-level history of an optimization: the four dimensions the
// optimizer may change (turns, wire, coil diameter, coil length) saved from
// the design before the last run, and historyState in the loop state saying
// whether Undo (-1) or Redo (1) is offered. Undo and Redo are the same
// exchange; only the offered label alternates.
#pragma once

namespace velm {

// Parameters 2 to 5 at index 0 to 3. Undefined until the first optimization.
extern float historySaved[4];

// What the optimizer and the history redraw after they changed the design:
// input lines 1 to 7 with the action bar, the results panel and both
// material lists with their detail lines, on the program's screen.
void drawChangedPanels();

// The redraw in force, drawChangedPanels unless replaced; nullptr restores it.
using DesignRedraw = void (*)();
void setDesignRedraw(DesignRedraw redraw);
void redrawChangedDesign();

// Swaps parameters 2 to 5 of the design with historySaved. Where the user
// switched between turn count and turns per length in between, the turns
// coming back are converted into the representation in use, with the coil
// length coming back, and the bounds follow.
void exchangeWithHistory();

// Undo or Redo, whichever is offered: flips historyState, exchanges,
// re-evaluates and redraws.
void undoRedo();

// Withdraws the offer after an edit that makes the saved set meaningless.
void clearHistory();

}  // namespace velm
