// The program's entry: the fixed start-up sequence. Tables and
// customisation files; a 36-byte request named as the one argument is
// answered in batch mode before anything else is touched (no state
// directory, no locale, no terminal: batch mode writes its reply and
// nothing else). Otherwise the design file is chosen, a 39-byte file
// becomes the design and the settings are read, else the defaults apply.
// Then the design is evaluated, the console is set up and the main loop
// runs until the program ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/batch.h"  // answerBatchRequest
#include "app/program.h"
#include "platform/graphics_window.h"
#include "platform/terminal_graphics.h"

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
    // The terminal's picture side, where the plot is drawn when no
    // graphics display can be opened; nullptr: none.
    TerminalGraphics* graphics = nullptr;
    // Restores the console, writes the message on standard error, ends the process.
    std::function<void(int exitCode, const std::string& message)> endProcess;
    std::function<void(ControlEvent event)> consoleNotice;  // resize and suspend, from the control thread
    // Why the console could not be opened, when it is not for want of a
    // terminal: a line for standard error.
    std::string failure;
};

struct StartUpEnvironment {
    FileSystem* files = nullptr;
    // Where last.vm and velm.ini live (the executable's directory, or the
    // user's state directory when that cannot be written, made if need be).
    // Asked only once batch mode is ruled out.
    std::function<std::string()> stateDirectory;
    ScreenPanels* panels = nullptr;
    // Opens the console; false when there is none (no terminal, or what
    // Console::failure says).
    std::function<bool(Console&)> openConsole;
    // Seeds the optimizer's random generator; may be empty.
    std::function<void(RandomGenerator&)> seedRandom;
    // The plot window's backend; none: a click on the top row does nothing
    // unless the console can show the plot itself (Console::graphics).
    GraphicsWindow* plotWindow = nullptr;
};

// Runs start-up on the program with the arguments (without the program
// name). Returns the exit code of batch mode, or 1 when no console can be
// opened; the interactive program ends in the main loop and does not return.
int startUp(Program& program, const std::vector<std::string>& arguments, const StartUpEnvironment& environment);

// Start-up on a program of its own, without a console and without panels:
// batch mode, or exit code 1.
int startUp(const std::vector<std::string>& arguments, FileSystem& files, const std::string& stateDirectory);

// The console window as start-up leaves it: title, position, mouse input,
// the control handler on the program.
void setUpConsoleWindow(Program& program, const char* title, Console& console,
                        const std::function<void(RandomGenerator&)>& seedRandom);

// Runs the plot (runPlot) on the terminal's pictures: at the largest window
// size within the terminal's room for pictures (pictureRoom: its pixels
// without its last row, and the largest image it shows) when the terminal
// reports its pixels, else at the settings' size while that fits the
// largest image; the settings' size is kept for the desktop window unless
// the user resized the picture. A terminal without room for the smallest
// size gets no plot (kTerminalTooSmall, runPlot not called); otherwise
// kNone when runPlot showed the plot, kNoDisplay when it did not.
PlotNotice plotInTerminal(AppState& state, std::optional<TerminalPixelSize> pixels, SixelImageLimit limit,
                          const std::function<bool()>& runPlot);

// Window positions that cannot be right are replaced: a console position
// of 0 or below by the default (left 672, top 368), a negative plot window
// position by 0.
void sanitiseWindowPositions(SettingsBlock& settings);

}  // namespace velm
