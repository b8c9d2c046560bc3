// How the 69 by 18 screen sits in a terminal of any size: at the top left
// of a larger one; in a smaller one a centred message says what is needed.
// Also the mapping of the screen's sixteen colour numbers (the PC order:
// 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,
// then the light versions) to the ANSI colour numbers a terminal uses.
#pragma once

#include <string>
#include <vector>

namespace velm {

bool terminalFitsScreen(int columns, int rows);

struct MessageLine {
    int row = 0;     // 0-based
    int column = 0;  // 0-based
    std::string text;
};

// The lines of the size message, centred in a terminal of columns by rows
// and cut to fit.
std::vector<MessageLine> sizeMessage(int columns, int rows);

// ANSI colour 0 to 15 (8 to 15 the bright set) for a screen colour number.
int ansiColor(int screenColor);

}  // namespace velm
