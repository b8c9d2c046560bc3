// The interactive session: where the state files live, the console the
// program runs on, and the operations every exit path shares: saveState
// under the state lock, and the end of the program.
//
#pragma once

#include <cstdint>
#include <exception>
#include <mutex>
#include <string>

#include "app/screen_panels.h"
#include "app/state.h"
#include "platform/console_input.h"
#include "platform/console_window.h"
#include "platform/control_events.h"
#include "platform/files.h"
#include "platform/text_screen.h"

namespace velm {

struct Session {
    FileSystem* files = nullptr;
    std::string settingsPath;
    std::string lastDesignPath;
    TextScreen* screen = nullptr;
    ConsoleInput* input = nullptr;
    ConsoleWindow* window = nullptr;
    ScreenPanels* panels = nullptr;
    // Restores the console and ends the process with the code; must not
    // return. (The scenario tests unwind instead.)
    void (*endProcess)(int exitCode) = nullptr;
    // Called on the control thread with the events the console handles
    // itself: a change of size, the suspend key.
    void (*consoleNotice)(ControlEvent event) = nullptr;
};

extern Session session;

// stateLock, takeStateLock and StateLockRelease are in app/state.h.

// Writes the design to lastDesignPath and the settings block with the
// saved picture to settingsPath, each by saveFile. Failures are ignored: a
// file that cannot be saved is skipped and the other is still written. The
// caller holds the state lock.
void saveState();

// The console window's position as last known, packed; the saved position
// when the window cannot tell.
std::int32_t consoleWindowPosition();

// Ends the program with the exit code; the state lock is held.
[[noreturn]] void endProgram(int exitCode);

// The console control handler: saves and returns false, so that the
// program then ends. The caller holds the state lock.
bool onConsoleControl(ControlEvent event);

// What the control thread does with an event: a resize or a suspend goes
// to the console; anything else saves and ends the program with exit code 0.
void handleControlEvent(ControlEvent event);

// Shows the screen model on the console.
void presentScreen();

// Shows help page 1, 2 or 3 and returns when the user dismisses it with a
// key or a left or right click. The caller then redraws the whole screen.
void showHelpPage(int page);

}  // namespace velm
