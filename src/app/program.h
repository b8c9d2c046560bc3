// The program: its state, the session it runs in (files, the console, the
// panels, how it ends) and the actions its handlers reach. main makes the
// one Program of a run and passes it by reference; the control thread gets
// it through the handler start-up gives it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/screen_panels.h"
#include "interaction/handlers.h"
#include "platform/console_input.h"
#include "platform/console_window.h"
#include "platform/control_events.h"
#include "platform/files.h"
#include "platform/graphics_window.h"
#include "platform/text_screen.h"
#include "state/app_state.h"

namespace velm {

struct Session {
    FileSystem* files = nullptr;
    std::string settingsPath;
    std::string lastDesignPath;
    TextScreen* screen = nullptr;
    ConsoleInput* input = nullptr;
    ConsoleWindow* window = nullptr;
    ScreenPanels* panels = nullptr;
    // Restores the console, writes the message (lines, possibly none) on
    // standard error and ends the process with the code; must not return.
    // (The scenario tests unwind instead.)
    std::function<void(int exitCode, const std::string& message)> endProcess;
    // What the last saveState could not save: one line for each file, its
    // path and the reason, for the end of the process to show once the
    // console is given back.
    std::string unsavedFiles;
    // Called on the control thread with the events the console handles
    // itself: a change of size, the suspend key.
    std::function<void(ControlEvent event)> consoleNotice;
    // The plot drawn on the console's terminal, when it can show pictures.
    std::unique_ptr<GraphicsWindow> terminalPlotWindow;
};

struct Program {
    AppState state;
    Session session;
    InteractionActions actions;
};

}  // namespace velm
