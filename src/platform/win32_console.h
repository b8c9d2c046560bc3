// The Win32 console: the screen, keys and mouse through the console API,
// the console window's title and position, and the control handler.
//
// The screen gets a console screen buffer of its own while the program
// runs (the console's alternate screen), so that whatever the console
// showed before comes back when it ends. open() and close() are mirrors:
// close() puts back the input and output modes, the code pages, the cursor,
// the title, the window's menu and style and the screen buffer. A crash
// after open() restores the console the same way before the process goes.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/control_events.h"
#include "platform/input_decoder.h"
#include "platform/screen_cell.h"
#include "platform/terminal.h"

namespace velm {

std::unique_ptr<Terminal> makeWin32Console();

// The control handler (SetConsoleCtrlHandler): Ctrl+C and Ctrl+Break are an
// interrupt, closing the console a hang-up, logoff and shutdown a request to
// terminate.
ControlEvents& win32ControlEvents();
std::optional<ControlEvent> controlEventFor(unsigned long ctrlType);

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
