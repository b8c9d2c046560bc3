// Runs the whole interactive program on the in-memory console and files:
// start-up, the main loop and its end, with a script of input. The panels
// are a recording stand-in, so that the scenarios test the shell and not
// the drawing.
#pragma once

#include <string>
#include <vector>

#include "app/program.h"
#include "app/screen_panels.h"
#include "state/app_state.h"
#include "platform/graphics_window.h"
#include "platform/memory_console.h"
#include "platform/memory_files.h"

namespace velm::test {

// What the program drew, call by call.
class RecordingPanels final : public ScreenPanels {
public:
    std::vector<std::string> calls;  // "prepare", "main", "help 1", ...
    void prepare() override { calls.push_back("prepare"); }
    // Records "main" for a whole-screen drawing; partial ones leave no trace.
    void draw(const AppState& state, unsigned redraw) override;
    void drawHelpPage(int page) override;
    const ScreenCells& cells() const override { return cells_; }

private:
    ScreenCells cells_{};
};

// Designs and events seen by the handlers, for the loop scenarios.
struct SeenEvent {
    bool key;
    InputEvent event;
};

class Scenario {
public:
    static constexpr const char* kDirectory = "/opt/velm";

    MemoryFileSystem files;
    MemoryTextScreen screen;
    MemoryConsoleInput input;
    MemoryConsoleWindow window;
    MemoryControlEvents control{input};
    RecordingPanels panels;
    ScreenPanels* realPanels = nullptr;  // set to run on the console panels instead
    GraphicsWindow* plotWindow = nullptr;        // the plot window's backend, if any
    MemoryTerminalGraphics* graphics = nullptr;  // the console's pictures, if any
    bool consoleOpened = false;
    std::string exitMessage;  // what the end of the program wrote on standard error
    Program program;  // the running program's, for the script to look at and change
    AppState& state = program.state;

    // Runs the program with the arguments; returns its exit code.
    int run(const std::vector<std::string>& arguments = {});

    std::string lastDesignPath() const { return std::string(kDirectory) + "/last.vm"; }
    std::string settingsPath() const { return std::string(kDirectory) + "/velm.ini"; }
    SettingsBlock savedSettings() const;
    CoilDesign savedDesign() const;
};

std::vector<std::uint8_t> bytesOf(const CoilDesign& design);
std::vector<std::uint8_t> bytesOf(const SettingsBlock& block);

}  // namespace velm::test
