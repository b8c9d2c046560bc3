// What the two entry points share (main.cpp for POSIX, win32_main.cpp for
// Windows): the usage text, the answer before any console (command words,
// --help, --version), the state directory, the console's wiring and the
// start-up. Each entry point hands over only what its system gives: the
// files, the terminal, the control events, the plot window, the user's
// state directories to fall back on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/control_events.h"
#include "platform/files.h"
#include "platform/graphics_window.h"
#include "platform/random_seed.h"
#include "platform/terminal.h"

namespace velm {

struct Program;

struct SystemEntry {
    FileSystem* files = nullptr;
    // Where last.vm and velm.ini go when the executable's directory will not
    // do, in order (stateDirectory), and how the usage text names them.
    std::vector<std::string> stateFallbacks;
    const char* stateFallbackText = "";
    // Runs before the terminal is made, for the interactive program only
    // (batch mode needs none of it); may be empty.
    std::function<void()> prepareConsole;
    std::function<std::unique_ptr<Terminal>()> makeTerminal;
    ControlEvents* controlEvents = nullptr;
    GraphicsWindow* plotWindow = nullptr;
    // Where the optimizer's generator is seeded from; nullptr: the processor
    // (processorSeedSource).
    SeedSource* seeds = nullptr;
    // Called once the console is open, with the program that will run on it
    // (the page's controls reach it this way); may be empty.
    std::function<void(Program&)> programReady;
};

// The usage text of `velm --help`, the state directories to fall back on
// named as the system's text says.
std::string usageText(const char* stateFallbackText);

// The program: runs on the arguments (without the program name) and
// returns the exit code of whatever does not end the process itself.
int runEntry(const std::vector<std::string>& arguments, const SystemEntry& system);

// runEntry once the command line is ruled out (app/console_entry.cpp, in
// velm_app): batch mode or the interactive program. The page, which has no
// command line, starts here.
int runConsoleProgram(const std::vector<std::string>& arguments, const SystemEntry& system);

}  // namespace velm
