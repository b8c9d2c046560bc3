// The Win32 console backend's own parts (win32_console.cpp,
// win32_console_input.cpp) in the console API's types: input records into
// keys and mouse events, cells into the console's characters, and the runs
// of changed cells that are written.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/input_decoder.h"
#include "platform/screen_cell.h"

namespace velm {

// Turns console input records into keys and mouse events, as the console
// backend reads them. Keys: the character typed, taken into code page 437
// (characters it lacks are dropped), repeated as often as the record says;
// keys without a character (cursor, editing and function keys) as 255 and
// their scan code. Mouse: each change of the buttons is a press or a
// release of its own, the wheel one event per notch (the signed high word
// of the button state, 120 to a notch), motion a motion event. A change of
// the screen buffer's size is reported through resized.
class ConsoleRecordDecoder {
public:
    void decode(const INPUT_RECORD& record, std::vector<DecodedInput>& out, bool& resized);

private:
    unsigned buttons_ = 0;  // MouseButton bits held after the last mouse record
    int wheelRemainder_ = 0;  // part of a notch from high-resolution wheels
};

// What one cell looks like on the console: the Unicode character of its code
// page 437 byte and the attribute of its colours (the colour numbers are the
// console's own attribute order: blue 1, green 2, red 4, bright 8).
CHAR_INFO consoleCell(const ScreenCell& cell);

// A run of changed cells on one row: columns [first, last].
struct CellRun {
    int row = 0;
    int first = 0;
    int last = 0;
    friend bool operator==(const CellRun&, const CellRun&) = default;
};
// The changed part of each row between what is shown and what should be,
// from the first changed cell to the last one.
std::vector<CellRun> changedRuns(const ScreenCells& shown, const ScreenCells& wanted);

}  // namespace velm
