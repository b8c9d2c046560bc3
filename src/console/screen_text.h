// Ways to look at a screen model: as plain rows of text, as rows of colour
// digits, and as one annotated picture for debugging. The text forms show
// the micro and ohm signs as UTF-8 "µ" and "Ω" so that a test fixture or a
// log can be read as it stands; any other byte above 127 shows as "\xNN".
#pragma once

#include <string>
#include <vector>

#include "console/console_screen.h"

namespace velm {

// The 69 characters of a screen row (1 to 18), in the readable form above.
std::string screenRowText(const ConsoleScreen& screen, int row);
// count cells of a row from a column, in the readable form (cells off the
// screen are left out).
std::string screenText(const ConsoleScreen& screen, int row, int column, int count);
// All 18 rows.
std::vector<std::string> screenText(const ConsoleScreen& screen);

// A row's foreground or background colours as one hex digit per cell.
std::string screenRowForegrounds(const ConsoleScreen& screen, int row);
std::string screenRowBackgrounds(const ConsoleScreen& screen, int row);

// Every row as three lines: "rr |text|", "   f colours", "   b colours",
// under a column ruler.
std::string describeScreen(const ConsoleScreen& screen);

// The readable form of a code page 437 text as the panels print it.
std::string readableText(std::string_view cp437);

}  // namespace velm
