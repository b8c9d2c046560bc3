// The panels of the main screen and the help pages (where each lies:
// console/layout.h). Every panel row is written in its full width, so a
// redraw overwrites what the row held. Each drawer reads the state it is
// given, sets its own position and colours, and writes nothing but cells:
// what the screen shows is a function of the state.
#pragma once

#include <string>

#include "console/console_screen.h"
#include "console/display_mask.h"
#include "console/layout.h"
#include "state/app_state.h"

namespace velm {

// What a change asks to be drawn again: input lines one by one, the other
// panels as a whole, the entry in progress, or everything.
enum Redraw : unsigned {
    kNoRedraw = 0,
    kAllInputLines = 0x7Fu,  // bits 0 to 6: input lines 1 to 7
    kActionBar = 1u << 7,
    kResultsPanel = 1u << 8,
    kDielectricRows = 1u << 9,    // list rows 1 to 16
    kDielectricDetail = 1u << 10,
    kMetalRows = 1u << 11,
    kMetalDetail = 1u << 12,
    kTopRow = 1u << 13,           // blank, or the notice that no plot window opened
    kEntryLine = 1u << 14,        // the current input line with the entry typed so far
    kWholeScreen = 1u << 15,      // cleared and drawn anew
    kDielectricList = kDielectricRows | kDielectricDetail,
    kMetalList = kMetalRows | kMetalDetail,
    kDetailLines = kDielectricDetail | kMetalDetail,
    // After a change of the design: every input line with the action bar,
    // the results panel and both detail lines, which follow the frequency
    // and the units.
    kDesignPanels = kAllInputLines | kActionBar | kResultsPanel | kDetailLines,
};
inline constexpr unsigned inputLineRedraw(int parameter) {
    return parameter >= 1 && parameter <= 7 ? 1u << (parameter - 1) : 0u;
}

// Draws what redraw names. kWholeScreen clears the screen first and draws
// every panel and the top row.
void drawPanels(ConsoleScreen& screen, const AppState& state, unsigned redraw);

// The whole main screen: clear, input lines and action bar, results panel,
// both lists with their detail lines, the top row.
void drawMainScreen(ConsoleScreen& screen, const AppState& state);

// Input panel line p (1 to 7) with its markers.
void drawInputLine(ConsoleScreen& screen, const AppState& state, int p);
// The 28 characters input line p shows, markers included: what a middle
// click on a digit finds there.
std::string shownInputLine(const AppState& state, int p);
// The current input line as an entry in progress shows it: the characters
// typed so far with the "_" cursor after them over the value field; the
// stored value when nothing is typed.
void drawEntryLine(ConsoleScreen& screen, const AppState& state);
void drawActionBar(ConsoleScreen& screen, const AppState& state);

// Whether the wire line shows its gauge as a whole number: as it was when
// a variation of the line began, else as the gauge is.
bool wireGaugeShownWhole(const AppState& state);
// The gauge the wire line shows in gauge form, unrounded.
float shownWireGauge(const CoilDesign& design);

// The results panel, rows 2 to 10, from state.results (evaluated by the caller).
void drawResultsPanel(ConsoleScreen& screen, const AppState& state);

// A list's rows 1 to 16, or its detail line.
void drawDielectricRows(ConsoleScreen& screen, const AppState& state);
void drawDielectricDetail(ConsoleScreen& screen, const AppState& state);
void drawMetalRows(ConsoleScreen& screen, const AppState& state);
void drawMetalDetail(ConsoleScreen& screen, const AppState& state);

// The top row: blank, or the notice of a plot window that could not be opened.
void drawTopRow(ConsoleScreen& screen, const AppState& state);

// Help page 1 (form materials), 2 (results and entry) or 3 (metals) over
// rows 2 to 18 in light grey on black; row 1 keeps what it had. Waiting for
// the user to dismiss it is the caller's business. Other page numbers draw
// nothing.
void drawHelpPage(ConsoleScreen& screen, int page);
inline constexpr int kHelpPageLines = 17;
// Line 1 to 17 of a help page, as stored (without the leading space).
const char* helpPageLine(int page, int line);

// The masks of the first three result lines: 14 unit ranges by three
// resolutions, 17 characters each (range 0 unused). Built on first use and
// read-only from then on.
struct ResultMasks {
    DisplayMask entry[15][3];
};
inline constexpr int kResultRanges = 14;
const ResultMasks& resultMasks();

}  // namespace velm
