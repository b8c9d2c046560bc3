/*
 * Decides whether the screen fits a terminal, lays out the message for one too small, and
 * translates colour numbers by table.
 */
#include "platform/terminal_layout.h"

#include <algorithm>

#include "platform/screen_cell.h"

namespace velm {

bool terminalFitsScreen(int columns, int rows) { return columns >= kScreenColumns && rows >= kScreenRows; }

std::vector<MessageLine> sizeMessage(int columns, int rows) {
    const std::vector<std::string> words = {
        "Velm needs a terminal",
        "of at least " + std::to_string(kScreenColumns) + " x " + std::to_string(kScreenRows) + ".",
        "This one is " + std::to_string(columns) + " x " + std::to_string(rows) + ".",
        "Please enlarge it.",
    };
    std::vector<MessageLine> lines;
    if (columns <= 0 || rows <= 0) return lines;
    // Too few rows drop the last lines: with 2 rows only the first two remain. In 40 x 10 all four
    // fit from row 3, and the first, 21 characters long, starts at column 9.
    const int count = std::min(static_cast<int>(words.size()), rows);
    const int top = (rows - count) / 2;
    for (int i = 0; i < count; ++i) {
        std::string text = words[static_cast<std::size_t>(i)];
        if (static_cast<int>(text.size()) > columns) text.resize(static_cast<std::size_t>(columns));
        const int left = (columns - static_cast<int>(text.size())) / 2;
        lines.push_back({top + i, left, text});
    }
    return lines;
}

int ansiColor(int screenColor) {
    // The PC order swaps blue and red, and cyan and brown, against ANSI.
    static constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    // The mask keeps the index inside the table for any number: 17 becomes 1 and gives 4.
    return kAnsi[screenColor & 15];
}

}  // namespace velm
