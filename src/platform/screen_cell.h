// One character cell of the 69 by 18 console screen, as the screen model
// keeps it and a text-screen backend shows it: a code page 437 byte and two
// colour numbers 0 to 15.
#pragma once

#include <cstdint>

namespace velm {

inline constexpr int kScreenColumns = 69;
inline constexpr int kScreenRows = 18;

struct ScreenCell {
    std::uint8_t character = ' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

// Cells row by row from the top left: cell (row r, column c), both 1-based,
// is at index (r - 1) * kScreenColumns + (c - 1).
using ScreenCells = ScreenCell[kScreenRows * kScreenColumns];

}  // namespace velm
