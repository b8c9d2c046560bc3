// The panels of the main screen and the help pages.
//
//   rows 2-17, cols 3-15   dielectric list (green), detail line on row 18
//   rows 2-10, cols 18-45  results panel (red); row 10 black unless Litz
//   rows 11-17, cols 18-45 input panel (blue), parameter p on row p + 10
//   rows 2-17, cols 48-67  metal list (magenta), detail line on row 18
//   row 18, cols 27-36     action bar
//
// Every panel row is written in its full width, so a redraw overwrites what
// the row held. Each drawer reads the program state it is given and sets
// its own position and colours. The overloads without a screen draw the
// program's own state (app, tables) into consoleScreen; those are the ones
// the main loop and the handlers call.
#pragma once

#include "app/state.h"
#include "console/console_screen.h"
#include "console/display_mask.h"
#include "design/tables.h"

namespace velm {

// Input panel line p (1 to 7) with its markers. Drawing the wire line in
// gauge form also updates state.loop.shownGauge and gaugeIsWhole.
void drawInputLine(ConsoleScreen& screen, AppState& state, int p);
// Lines first to 7, then the action bar.
void drawInputRowsAndBar(ConsoleScreen& screen, AppState& state, int first);
void drawActionBar(ConsoleScreen& screen, const AppState& state);

// The results panel, rows 2 to 10, from state.results (evaluated by the caller).
void drawResultsPanel(ConsoleScreen& screen, const AppState& state);

// Rows first to 16 of a list and then its detail line: first = 17 draws the
// detail line alone, a larger value draws nothing.
void drawDielectricList(ConsoleScreen& screen, const AppState& state, const Tables& t, int first);
void drawMetalList(ConsoleScreen& screen, const AppState& state, const Tables& t, int first);

// Help page 1 (form materials), 2 (results and entry) or 3 (metals) over
// rows 2 to 18 in light grey on black; row 1 keeps what it had. Waiting for
// the user to dismiss it is the caller's business. Other page numbers draw
// nothing.
void drawHelpPage(ConsoleScreen& screen, int page);
inline constexpr int kHelpPageLines = 17;
// Line 1 to 17 of a help page, as stored (without the leading space).
const char* helpPageLine(int page, int line);

// The whole main screen: clear, input lines and action bar, results panel,
// both lists with their detail lines.
void drawMainScreen(ConsoleScreen& screen, AppState& state, const Tables& t);

// The same on the program's own state and screen.
void drawInputLine(int p);
void drawInputRowsAndBar(int first);
void drawActionBar();
void drawResultsPanel();
void drawDielectricList(int first);
void drawMetalList(int first);
void drawMainScreen();
void drawHelpPage(int page);

// The masks of the first three result lines: 14 unit ranges by three
// resolutions, 17 characters each (range 0 unused).
struct ResultMasks {
    DisplayMask entry[15][3];
};
inline constexpr int kResultRanges = 14;
// Builds the table; start-up calls it once, and the first use builds it if
// start-up has not.
void buildResultMasks();
const ResultMasks& resultMasks();

}  // namespace velm
