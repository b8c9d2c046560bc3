// The geometry of the main screen, in one place: rows and columns of every
// panel, the columns of the input lines, and the hit tests of the mouse
// areas. Rows 1 to 18 and columns 1 to 69 from the top left, as the screen
// model counts them; a mouse cell (0-based, as the console reports it) is
// turned into these once, by screenCell.
//
//   row 1                  top row: a click plots; the no-display notice
//   rows 2-17, cols 3-15   dielectric list, detail line on row 18
//   rows 2-10, cols 18-45  results panel; row 10 only for Litz wire
//   rows 11-17, cols 18-45 input panel, parameter p on row p + 10
//   rows 2-17, cols 48-67  metal list, detail line on row 18
//   row 18, cols 27-36     action bar; the rest of row 18 opens help pages
#pragma once

#include "design/coil_design.h"
#include "platform/screen_cell.h"

namespace velm {

struct ScreenPoint {
    int row;
    int column;
};

// The screen cell of a 0-based mouse cell.
inline ScreenPoint screenCell(int mouseRow, int mouseColumn) { return {mouseRow + 1, mouseColumn + 1}; }

inline bool between(int x, int low, int high) { return x >= low && x <= high; }

inline bool onScreen(ScreenPoint p) { return between(p.row, 1, kScreenRows) && between(p.column, 1, kScreenColumns); }

namespace layout {

inline constexpr int kTopRow = 1;
inline constexpr int kBottomRow = 18;  // detail lines, action bar, help pages
inline constexpr int kDetailRow = kBottomRow;

// The two material lists: a row of the list is a screen row one lower.
inline constexpr int kListFirstRow = 2;   // list row 1
inline constexpr int kListLastRow = 17;   // list row 16
inline constexpr int kListRows = 16;
inline constexpr int kDielectricColumn = 3;
inline constexpr int kDielectricLastColumn = 15;
inline constexpr int kMetalColumn = 48;
inline constexpr int kMetalLastColumn = 67;
inline int listRowAt(int screenRow) { return screenRow - 1; }
inline int screenRowOfListRow(int listRow) { return listRow + 1; }

// The middle panels share their columns.
inline constexpr int kPanelColumn = 18;
inline constexpr int kPanelLastColumn = 45;
inline constexpr int kPanelWidth = kPanelLastColumn - kPanelColumn + 1;  // 28

// Results panel: nine lines; the last one shows only for Litz wire.
inline constexpr int kResultsFirstRow = 2;
inline constexpr int kResultsLastRow = 10;
inline constexpr int kQualityRow = 5;
inline constexpr int kLossRow = 7;       // form loss is row 6, lead or radiation loss row 7
inline constexpr int kFrequencyRatioRow = 8;
inline int resultsLastRowShown(bool litz) { return litz ? kResultsLastRow : kResultsLastRow - 1; }

// Input panel: parameter p on row p + 10.
inline constexpr int kInputFirstRow = 11;
inline constexpr int kInputLastRow = 17;
inline int inputRow(int parameter) { return parameter + 10; }
inline int parameterAtRow(int screenRow) { return screenRow - 10; }

// The columns of an input line.
inline constexpr int kLabelColumn = 19;           // label text after the leading blank
inline constexpr int kLabelLastColumn = 31;
inline constexpr int kMarkLength = 13;            // the optimizer's mark over the label
inline constexpr int kStrandMarkColumn = 27;      // the mark on "Gauge" or "Diam " of a Litz wire line
inline constexpr int kRodCountColumn = 19;        // the rod count's digit on the form wall line
inline constexpr int kRodCountSecondColumn = 20;  // the blank after it, which does nothing
inline constexpr int kWireWordLastColumn = 22;    // "Wire" or "MagN": plain or magnet wire
inline constexpr int kWireModeColumn = 24;        // "Gauge" or "Diameter" from here
inline constexpr int kStrandWireModeColumn = 27;  // the same on a Litz line
inline constexpr int kMarkerColumn = 33;          // ">" of the input field; one left on a wide wire line
inline constexpr int kEchoColumn = 34;            // the first typed character
inline constexpr int kValueColumn = 33;
inline constexpr int kValueLastColumn = 40;
inline constexpr int kDigitLastColumn = 43;       // middle clicks reach the second decimal of a strand gauge
inline constexpr int kUnitColumn = 42;
inline constexpr int kUnitLastColumn = 45;
inline constexpr int kStrandUnitColumn = 42;      // on a Litz diameter line, part of the wider value

// Digit positions count from the right end of the value field: digit 1 is
// its last column, 40.
inline int digitColumn(int digit) { return 41 - digit; }
inline int digitAtColumn(int column) { return 41 - column; }

// The action bar on the bottom row.
inline constexpr int kActionBarRow = kBottomRow;
inline constexpr int kActionBarColumn = 27;
inline constexpr int kActionBarWidth = 10;

// Help pages cover rows 2 to 18.
inline constexpr int kHelpFirstRow = 2;

}  // namespace layout

// Characters an entry holds at most: 11 in the wire field, else 7.
inline int entryLimit(int field) { return field == kWireDiameter ? 11 : 7; }

// Screen column of the character typed as the (k+1)-th of the entry (k from
// 0). The wider Litz diameter field starts one column further left.
inline int entryColumn(const CoilDesign& design, int field, int k) {
    const bool wide = field == kWireDiameter && design.wireByDiameter != 0 && design.strands > 999;
    return layout::kEchoColumn + k - (wide ? 1 : 0);
}

// The mouse areas.
inline bool inDielectricColumns(int column) {
    return between(column, layout::kDielectricColumn, layout::kDielectricLastColumn);
}
inline bool inMetalColumns(int column) { return between(column, layout::kMetalColumn, layout::kMetalLastColumn); }
inline bool inPanelColumns(int column) { return between(column, layout::kPanelColumn, layout::kPanelLastColumn); }
inline bool inListRows(int row) { return between(row, layout::kListFirstRow, layout::kListLastRow); }
inline bool inInputPanel(ScreenPoint p) {
    return between(p.row, layout::kInputFirstRow, layout::kInputLastRow) && inPanelColumns(p.column);
}
inline bool inResultsPanel(ScreenPoint p, bool litz) {
    return between(p.row, layout::kResultsFirstRow, layout::resultsLastRowShown(litz)) && inPanelColumns(p.column);
}
inline bool onActionBar(ScreenPoint p) {
    return p.row == layout::kActionBarRow &&
           between(p.column, layout::kActionBarColumn, layout::kActionBarColumn + layout::kActionBarWidth - 1);
}

// Which help page a click on the bottom row opens at a column: 1 under the
// dielectric list, 2 under the middle panels, 3 under the metal list; 0
// elsewhere.
inline int helpPageAtColumn(int column) {
    if (inDielectricColumns(column)) return 1;
    if (inPanelColumns(column)) return 2;
    if (inMetalColumns(column)) return 3;
    return 0;
}

}  // namespace velm
