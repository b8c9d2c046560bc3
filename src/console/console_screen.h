// The console screen as the program keeps it: 69 by 18 cells of a code page
// 437 byte and two colours, a cursor and a current colour pair. The panels
// draw only through these operations; a text-screen backend copies cells()
// to the real terminal. Nothing here knows of terminals.
//
// Rows 1 to 18 and columns 1 to 69 from the top left. Text that runs past
// column 69 is cut off: nothing wraps and nothing scrolls.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "console/colours.h"
#include "console/display_mask.h"
#include "platform/screen_cell.h"

namespace velm {

// Code page 437 bytes of the two signs the panels use besides ASCII.
inline constexpr char kMicroSign = '\xE6';
inline constexpr char kOhmSign = '\xEA';

class ConsoleScreen {
public:
    ConsoleScreen();

    // Every cell blank in the current colours; the cursor to row 1, column 1.
    void clear();

    // Colour numbers are taken modulo 16.
    void setColor(int foreground, int background);
    void setColor(ColourPair pair) { setColor(pair.foreground, pair.background); }
    void setForeground(int foreground);
    void setBackground(int background);

    // A row or column of 0 keeps that coordinate; a row or column outside the
    // screen leaves the cursor where it was.
    void moveCursor(int row, int column);

    // Writes at the cursor in the current colours and leaves the cursor after
    // the text; with a line break the cursor then goes to column 1 of the next
    // row (on the last row it stays on that row: the screen never scrolls).
    void printText(std::string_view text, bool lineBreak = false);
    void printMasked(const DisplayMask& mask, std::initializer_list<double> values, bool lineBreak = false);
    void printMasked(std::string_view mask, std::initializer_list<double> values, bool lineBreak = false);

    // The character shown in a cell; 32 (a blank) outside the screen.
    std::uint8_t readCell(int row, int column) const;
    // The whole cell; row and column must lie on the screen.
    const ScreenCell& cell(int row, int column) const;
    const ScreenCells& cells() const { return cells_; }

    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }  // 70 after text reached the right edge
    int foreground() const { return foreground_; }
    int background() const { return background_; }

    // Grows with every change of a cell, so that a backend can skip a copy
    // when nothing was drawn since the last one.
    std::uint64_t revision() const { return revision_; }

private:
    ScreenCells cells_;
    int row_ = 1;
    int column_ = 1;
    int foreground_ = kLightGrey;
    int background_ = kBlack;
    std::uint64_t revision_ = 0;
};

}  // namespace velm
