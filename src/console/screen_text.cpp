/*
 * Turns the cells of a screen model into strings, without changing the screen. Character output
 * passes through appendReadable byte by byte, and colour output through colourRow cell by cell.
 * describeScreen joins both kinds for each row under a ruler. Readable text can be longer in bytes
 * than the cells it stands for, so a position in the string is not a column number.
 */
#include "console/screen_text.h"

#include <cstdio>

namespace velm {

namespace {

// One byte becomes one ASCII character, two bytes of UTF-8 or a four-character escape. Control
// codes and 127 are escaped as well: byte 7 gives \x07.
void appendReadable(std::string& out, std::uint8_t c) {
    if (c == static_cast<std::uint8_t>(kMicroSign)) {
        out += "\xC2\xB5";  // U+00B5
    } else if (c == static_cast<std::uint8_t>(kOhmSign)) {
        out += "\xCE\xA9";  // U+03A9
    } else if (c >= 32 && c < 127) {
        out.push_back(static_cast<char>(c));
    } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        out += buf;
    }
}

// The mask with 15 keeps the index inside the 16 hex digits whatever the cell holds. The result
// has one digit per column, so here string positions do match columns.
std::string colourRow(const ConsoleScreen& screen, int row, bool foreground) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (int c = 1; c <= kScreenColumns; ++c) {
        const ScreenCell& cell = screen.cell(row, c);
        out.push_back(kHex[(foreground ? cell.foreground : cell.background) & 15]);
    }
    return out;
}

}  // namespace

std::string readableText(std::string_view cp437) {
    std::string out;
    for (const char ch : cp437) appendReadable(out, static_cast<std::uint8_t>(ch));
    return out;
}

std::string screenRowText(const ConsoleScreen& screen, int row) {
    std::string out;
    for (int c = 1; c <= kScreenColumns; ++c) appendReadable(out, screen.cell(row, c).character);
    return out;
}

// The bounds are tested per cell, so a span that crosses the edge is cut, not rejected: column 68
// with count 4 yields columns 68 and 69. A row off the screen yields an empty string.
std::string screenText(const ConsoleScreen& screen, int row, int column, int count) {
    std::string out;
    for (int c = column; c < column + count; ++c)
        if (row >= 1 && row <= kScreenRows && c >= 1 && c <= kScreenColumns)
            appendReadable(out, screen.cell(row, c).character);
    return out;
}

std::vector<std::string> screenText(const ConsoleScreen& screen) {
    std::vector<std::string> rows;
    for (int r = 1; r <= kScreenRows; ++r) rows.push_back(screenRowText(screen, r));
    return rows;
}

std::string screenRowForegrounds(const ConsoleScreen& screen, int row) { return colourRow(screen, row, true); }

std::string screenRowBackgrounds(const ConsoleScreen& screen, int row) { return colourRow(screen, row, false); }

std::string describeScreen(const ConsoleScreen& screen) {
    std::string out = "    ";
    // The ruler's first line has the tens digit above columns 10, 20 and so on, the second the
    // units digit above each column. Both are indented by four characters, the width of the row
    // label and of the colour prefixes, so the digits stand over their cells.
    for (int c = 1; c <= kScreenColumns; ++c) out.push_back(c % 10 == 0 ? static_cast<char>('0' + c / 10) : ' ');
    out += "\n    ";
    for (int c = 1; c <= kScreenColumns; ++c) out.push_back(static_cast<char>('0' + c % 10));
    out += '\n';
    for (int r = 1; r <= kScreenRows; ++r) {
        char label[8];
        std::snprintf(label, sizeof label, "%2d |", r);
        out += label + screenRowText(screen, r) + "|\n";
        out += "  f " + screenRowForegrounds(screen, r) + "\n";
        out += "  b " + screenRowBackgrounds(screen, r) + "\n";
    }
    return out;
}

}  // namespace velm
