#include "console/console_screen.h"

#include <string>

namespace velm {

namespace {

bool onScreen(int row, int column) {
    return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns;
}

std::size_t indexOf(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
}

}  // namespace

ConsoleScreen::ConsoleScreen() { clear(); }

void ConsoleScreen::clear() {
    const ScreenCell blank{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
    for (ScreenCell& c : cells_) c = blank;
    row_ = 1;
    column_ = 1;
    ++revision_;
}

void ConsoleScreen::setColor(int foreground, int background) {
    foreground_ = foreground & 15;
    background_ = background & 15;
}

void ConsoleScreen::setForeground(int foreground) { foreground_ = foreground & 15; }

void ConsoleScreen::setBackground(int background) { background_ = background & 15; }

void ConsoleScreen::moveCursor(int row, int column) {
    const int newRow = row == 0 ? row_ : row;
    const int newColumn = column == 0 ? column_ : column;
    if (row != 0 && (row < 1 || row > kScreenRows)) return;
    if (column != 0 && (column < 1 || column > kScreenColumns)) return;
    row_ = newRow;
    column_ = newColumn;
}

void ConsoleScreen::printText(std::string_view text, bool lineBreak) {
    const auto fg = static_cast<std::uint8_t>(foreground_);
    const auto bg = static_cast<std::uint8_t>(background_);
    for (const char ch : text) {
        if (column_ > kScreenColumns) break;
        cells_[indexOf(row_, column_)] = ScreenCell{static_cast<std::uint8_t>(ch), fg, bg};
        ++column_;
    }
    if (!text.empty()) ++revision_;
    if (lineBreak) {
        if (row_ < kScreenRows) ++row_;
        column_ = 1;
    }
}

void ConsoleScreen::printMasked(const DisplayMask& mask, std::initializer_list<double> values, bool lineBreak) {
    std::string text;
    text.reserve(40);
    mask.format(text, std::span<const double>(values.begin(), values.size()));
    printText(text, lineBreak);
}

void ConsoleScreen::printMasked(std::string_view mask, std::initializer_list<double> values, bool lineBreak) {
    printMasked(DisplayMask(mask), values, lineBreak);
}

std::uint8_t ConsoleScreen::readCell(int row, int column) const {
    return onScreen(row, column) ? cells_[indexOf(row, column)].character : std::uint8_t{' '};
}

const ScreenCell& ConsoleScreen::cell(int row, int column) const { return cells_[indexOf(row, column)]; }

}  // namespace velm
