// The handlers of the main loop: one for a key event, one for a mouse
// event. Each reads the event in the state, changes the design and the
// display settings, and returns what changed: whether the design must be
// evaluated, which panels to draw again, a help page to show, the end of the
// program. The main loop does the evaluating and the drawing.
//
// The plot window, the optimizer and Undo/Redo are reached through
// InteractionActions, so that the handlers stay independent of the windows
// and computations behind them; an action left unset does nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "console/panels.h"
#include "optimize/optimizer.h"
#include "state/app_state.h"

namespace velm {

struct Changes {
    unsigned redraw = kNoRedraw;  // Redraw bits
    bool designChanged = false;   // evaluate the design before drawing
    int helpPage = 0;             // show help page 1, 2 or 3, then the whole screen
    bool endProgram = false;      // save and end with exit code 0

    Changes& operator|=(const Changes& other) {
        redraw |= other.redraw;
        designChanged = designChanged || other.designChanged;
        if (other.helpPage != 0) helpPage = other.helpPage;
        endProgram = endProgram || other.endProgram;
        return *this;
    }
};

struct InteractionActions {
    // Opens the plot window and returns when it is closed (kNone), or says
    // why no window could be opened.
    std::function<PlotNotice(AppState&)> runPlot;
    // Optimize Q or R over the marked dimensions (two or more are marked);
    // leaves the state evaluated.
    std::function<void(AppState&)> optimize;
    // Undo or Redo of the last optimization, whichever is offered.
    std::function<void(AppState&)> undoRedo;
};

// The optimizer and the history on the state, with the plot window given.
InteractionActions standardActions(std::function<PlotNotice(AppState&)> runPlot);

// Runs the optimizer on the state's design over its marked parameters and
// keeps what the run leaves: the design and its results, the history; the
// marks and a wheel variation end.
OptimizeRun applyOptimization(AppState& state, std::int64_t evaluationLimit = kOptimizerEvaluationLimit);
// Undo or Redo, whichever is offered; a wheel variation ends. The caller
// evaluates.
void applyUndoRedo(AppState& state);

Changes handleKey(AppState& state);
Changes handleMouse(AppState& state, const InteractionActions& actions);

// Evaluates the design once if the changes say it changed.
inline void evaluateChanged(AppState& state, const Changes& changes) {
    if (changes.designChanged) evaluateState(state);
}

// The input field after a step of -1 (up) or +1 (down), 1 and 7 wrapping round.
std::int32_t steppedField(std::int32_t field, int step);

// The two material lists of the main screen.
enum class MaterialList { kDielectric, kMetal };

// The list's row after a step of -1 (up) or +1 (down), 16 and 1 wrapping
// round; a row read from a file outside the list steps from its nearest row.
int steppedListRow(std::uint8_t row, MaterialList list, int step);

// Makes row 1 to 16 the design's dielectric or metal and withdraws an
// offered undo or redo: the list, the results and the action bar change.
Changes chooseMaterial(AppState& state, MaterialList list, int row);

}  // namespace velm
