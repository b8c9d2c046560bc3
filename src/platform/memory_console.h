// In-memory twins of the console: a screen whose cells can be read back, an
// input that replays a script of keys, mouse events and control events, a
// window that keeps its title and position, and control events delivered
// from the script. Scenario tests run the whole program on them.
//
// The script is a list of arrivals. Each arrival is what reaches the
// program between two of its polls: one or more keys, mouse events, or a
// control event. An arrival is delivered when the program waits for input
// with nothing left to read, so the program sees the arrivals one by one
// in order. When the script has run out, the window asks to close, as a
// user would close it, so that a scenario always ends.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console_input.h"
#include "platform/console_window.h"
#include "platform/control_events.h"
#include "platform/input_decoder.h"
#include "platform/mouse_tracker.h"
#include "platform/terminal_graphics.h"
#include "platform/text_screen.h"

namespace velm {

class MemoryTextScreen final : public TextScreen {
public:
    ScreenCells cells{};
    int presents = 0;

    void present(const ScreenCells& shown) override;
    // Cell of 1-based row and column.
    const ScreenCell& cell(int row, int column) const;
    // The code page 437 bytes of a 1-based row.
    std::string rowText(int row) const;
};

class MemoryConsoleInput final : public ConsoleInput {
public:
    struct Arrival {
        std::vector<std::string> keys;
        std::vector<MouseEvent> mouse;
        std::optional<ControlEvent> control;
        std::function<void()> action;  // something that happens outside the program
    };
    std::deque<Arrival> script;
    bool mouseInstalled = true;
    std::function<void(ControlEvent)> controlHandler;  // set by MemoryControlEvents
    int blockingWaits = 0;  // waits that had to deliver an arrival

    // Script builders; each call adds one arrival.
    MemoryConsoleInput& key(const std::string& text);
    MemoryConsoleInput& keys(const std::vector<std::string>& texts);  // typed faster than read
    MemoryConsoleInput& press(unsigned button, int column, int row);
    MemoryConsoleInput& release(unsigned button, int column, int row);
    MemoryConsoleInput& click(unsigned button, int column, int row);  // press and release together
    MemoryConsoleInput& wheel(int notches, int column, int row);      // several notches together
    MemoryConsoleInput& control(ControlEvent event);
    MemoryConsoleInput& happen(std::function<void()> action);

    bool readKey(std::string& text) override;
    bool readMouse(MouseReading& reading) override;
    unsigned heldButtons() override { return mouse_.heldButtons(); }
    void waitForInput(int timeoutMs) override;

private:
    std::deque<std::string> pendingKeys_;
    MouseTracker mouse_;
};

class MemoryConsoleWindow final : public ConsoleWindow {
public:
    std::string title;
    std::optional<std::int32_t> knownPosition;  // nullopt: a window that cannot be placed
    std::vector<std::int32_t> moves;

    void setTitle(std::string_view text) override { title = std::string(text); }
    void moveTo(std::int32_t packed) override {
        moves.push_back(packed);
        if (knownPosition) knownPosition = packed;
    }
    std::optional<std::int32_t> position() override { return knownPosition; }
};

// A terminal's picture side in memory: it answers the device-attributes
// query as told (or not at all), reports the pixel size it is given, and
// keeps the pictures shown. The console's cells are not repainted while
// pictures are shown; endPictures counts as a repaint of the whole screen.
class MemoryTerminalGraphics final : public TerminalGraphics {
public:
    bool answersSixel = true;  // the query's answer has attribute 4
    std::optional<TerminalPixelSize> size;
    SixelImageLimit limit = kUntoldSixelImageLimit;
    int queries = 0;              // device-attributes queries sent
    bool showingPictures = false;
    std::vector<std::string> pictures;  // every picture shown, in order
    int wholeRepaints = 0;              // the console given back
    bool lost = false;                  // set by a script: the screen lost its picture

    bool sixelImages() override;
    std::optional<TerminalPixelSize> pixelSize() override { return size; }
    SixelImageLimit imageLimit() override { return limit; }
    void beginPictures() override { showingPictures = true; }
    void showPicture(std::string_view sixel) override { pictures.emplace_back(sixel); }
    bool pictureLost() override { return std::exchange(lost, false); }
    void endPictures() override;

private:
    std::optional<bool> answer_;
};

class MemoryControlEvents final : public ControlEvents {
public:
    explicit MemoryControlEvents(MemoryConsoleInput& input) : input_(input) {}
    void start(std::function<void(ControlEvent)> handler) override { input_.controlHandler = std::move(handler); }

private:
    MemoryConsoleInput& input_;
};

}  // namespace velm
