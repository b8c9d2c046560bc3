// The Win32 console: the screen, keys and mouse through the console API,
// the console window's title and position, and the control handler.
//
// The screen gets a console screen buffer of its own while the program
// runs (the console's alternate screen), so that whatever the console
// showed before comes back when it ends. open() and close() are mirrors:
// close() puts back the input and output modes, the code pages, the cursor,
// the title, the window's menu and style and the screen buffer. A crash
// after open() restores the console the same way before the process goes.
//
// What the program's entry needs, without <windows.h>; the backend's
// record decoding and cell drawing are in win32_console_records.h.
#pragma once

#include <memory>
#include <optional>

#include "platform/control_events.h"
#include "platform/terminal.h"

namespace velm {

std::unique_ptr<Terminal> makeWin32Console();

// The control handler (SetConsoleCtrlHandler): Ctrl+C and Ctrl+Break are an
// interrupt, closing the console a hang-up, logoff and shutdown a request to
// terminate.
ControlEvents& win32ControlEvents();
std::optional<ControlEvent> controlEventFor(unsigned long ctrlType);

}  // namespace velm
