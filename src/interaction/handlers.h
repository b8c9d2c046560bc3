// The handlers of the main loop: one for a key event, one for a mouse
// event. Each reads the event in the state, changes the design and the
// display settings, evaluates the design where it changed, draws what
// changed into the screen model, and tells the loop what else to do.
//
// The plot window, the optimizer, Undo/Redo and the help pages are reached
// through InteractionActions, so that the handlers stay independent of the
// windows and waits behind them; an action left unset does nothing.
#pragma once

#include <cstdint>

#include "app/state.h"
#include "console/console_screen.h"
#include "design/tables.h"

namespace velm {

enum HandlerResult : unsigned {
    kHandled = 0,
    kRedrawScreen = 1u << 0,  // a help page was shown: clear and draw the whole screen
    kEndProgram = 1u << 1,    // save and end with exit code 0
};

struct InteractionActions {
    // Shows help page 1, 2 or 3 and returns once the user dismissed it.
    void (*showHelpPage)(int page) = nullptr;
    // Opens the plot window and returns when it is closed; false when no
    // window could be opened.
    bool (*runPlot)() = nullptr;
    // Optimize Q or R over the marked dimensions (two or more are marked).
    void (*optimizeDesign)() = nullptr;
    // Undo or Redo of the last optimization, whichever is offered.
    void (*undoRedo)() = nullptr;
};

// The actions the program's handlers use.
extern InteractionActions interactionActions;

// On the program's own state, screen and tables.
unsigned handleKey();
unsigned handleMouse();

unsigned handleKey(ConsoleScreen& screen, AppState& state, const Tables& t);
unsigned handleMouse(ConsoleScreen& screen, AppState& state, const Tables& t, const InteractionActions& actions);

// Which help page a left click on the bottom row opens at a 0-based column:
// 1 under the dielectric list, 2 under the middle panels, 3 under the metal
// list; 0 elsewhere.
int helpPageAtColumn(int mouseColumn);

// The input field after a step of -1 (up) or +1 (down), 1 and 7 wrapping round.
std::int32_t steppedField(std::int32_t field, int step);

// The two material lists of the main screen.
enum class MaterialList { kDielectric, kMetal };

// The list's row after a step of -1 (up) or +1 (down), 16 and 1 wrapping
// round; a row read from a file outside the list steps from its nearest row.
int steppedListRow(std::uint8_t row, MaterialList list, int step);

// Makes row 1 to 16 the design's dielectric or metal: evaluates, draws the
// list with its detail line and the results panel, withdraws an offered
// undo or redo and draws the action bar.
void chooseMaterial(ConsoleScreen& screen, AppState& state, const Tables& t, MaterialList list, int row);

// Evaluates the design in the state against the tables.
void evaluateState(AppState& state, const Tables& t);

// Evaluates, then draws input lines 1 to 7 with the action bar, the results
// panel and both material detail lines: the redraw after a design change.
void fullRefresh(ConsoleScreen& screen, AppState& state, const Tables& t);

}  // namespace velm
