// The program's entry: the fixed start-up sequence. Tables, customisation
// files, the choice of the design file; a 36-byte file is answered in batch
// mode, a 39-byte file becomes the design and the settings are read, else
// the defaults apply. Then the design is evaluated, the console is set up
// and the main loop runs until the program ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/screen_panels.h"
#include "app/state.h"
#include "platform/console_input.h"
#include "platform/console_window.h"
#include "platform/control_events.h"
#include "platform/files.h"
#include "platform/text_screen.h"

namespace velm {

struct StartUpPaths {
    std::string settingsPath;
    std::string lastDesignPath;
};

StartUpPaths startUpPaths(const std::string& stateDirectory);

// The design file to open: the one argument if exactly one was given,
// otherwise the last-design file.
std::string chooseDesignFile(const std::vector<std::string>& arguments, const StartUpPaths& paths);

// The console the interactive program runs on.
struct Console {
    TextScreen* screen = nullptr;
    ConsoleInput* input = nullptr;
    ConsoleWindow* window = nullptr;
    ControlEvents* controlEvents = nullptr;
    void (*endProcess)(int exitCode) = nullptr;  // restores the console, ends the process
    void (*consoleNotice)(ControlEvent event) = nullptr;  // resize and suspend, from the control thread
};

struct StartUpEnvironment {
    FileSystem* files = nullptr;
    // Where last.vm and velm.ini live (the executable's directory, or the
    // user's state directory when that cannot be written).
    std::string stateDirectory;
    ScreenPanels* panels = nullptr;
    // Opens the console; false when there is none (no terminal).
    std::function<bool(Console&)> openConsole;
    // Seeds the optimizer's random generator; may be empty.
    std::function<void()> seedRandom;
};

// Runs start-up with the arguments (without the program name). Returns
// the exit code of batch mode, or 1 when no console can be opened; the
// interactive program ends in the main loop and does not return.
int startUp(const std::vector<std::string>& arguments, const StartUpEnvironment& environment);

// Start-up without a console and without panels: batch mode, or exit code 1.
int startUp(const std::vector<std::string>& arguments, FileSystem& files, const std::string& stateDirectory);

// The console window as start-up leaves it: title, position, mouse input,
// the control handler.
void setUpConsoleWindow(std::int32_t position, const char* title, Console& console,
                        const std::function<void()>& seedRandom);

// Window positions that cannot be right are replaced: a console position
// of 0 or below by the default (left 672, top 368), a negative plot window
// position by 0.
void sanitiseWindowPositions(SettingsBlock& settings);

}  // namespace velm
