// The main screen as the program shows it after start-up, driven by keys
// and mouse events through the handlers: built-in tables, the default design
// evaluated with its bounds, the whole screen drawn, and the outside actions
// (plot, optimizer, Undo/Redo) recorded instead of run. Each event is then
// evaluated and drawn as the main loop does it, from the changes the
// handler returns.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console_screen.h"
#include "console/panels.h"
#include "console/screen_text.h"
#include "interaction/handlers.h"
#include "state/app_state.h"
#include "support/test_support.h"

namespace velm::test {

// What the outside actions were asked to do.
struct ActionLog {
    int plots = 0;
    PlotNotice plotNotice = PlotNotice::kNone;  // what the plot window reports
    int optimizations = 0;
    int undoRedos = 0;
};

enum Button : int { kLeft = 1, kRight = 2, kMiddle = 4 };

// A wire gauge's diameter as the design stores it.
inline float gauge(double g) { return static_cast<float>(gaugeToDiameter(g)); }

class MainScreenTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    // The start-up state of a design: changes applied to the default one.
    void start(const std::function<void(CoilDesign&)>& change = nullptr) {
        state = AppState{};
        state.tables = t;
        state.design = defaultDesign();
        if (change) change(state.design);
        evaluateState(state);
        updateParameterBounds(state.bounds, state.design);
        drawMainScreen(screen, state);
        actionLog = ActionLog{};
        actions.runPlot = [this](AppState&) {
            ++actionLog.plots;
            return actionLog.plotNotice;
        };
        actions.optimize = [this](AppState&) { ++actionLog.optimizations; };
        actions.undoRedo = [this](AppState&) { ++actionLog.undoRedos; };
    }

    // What the main loop does with the changes of an event, but for showing
    // a help page: evaluate once, draw what they name.
    Changes settle(const Changes& changes) {
        evaluateChanged(state, changes);
        drawPanels(screen, state, changes.redraw);
        return changes;
    }

    // Puts the ">" marker on line p as the user would, with the redraw.
    void field(int p) {
        state.loop.currentField = p;
        drawPanels(screen, state, kAllInputLines | kActionBar);
    }

    Changes key(int code) {
        state.event = InputEvent{};
        state.event.keyCode = code;
        return settle(handleKey(state));
    }

    // Keys as typed: letters in upper case as the event wait delivers them,
    // '\r' Enter, '\b' Backspace, '\x1b' Escape.
    Changes type(std::string_view keys) {
        Changes result;
        for (const char c : keys) result |= key(c >= 'a' && c <= 'z' ? c - 32 : static_cast<unsigned char>(c));
        return result;
    }

    // A mouse event at a 0-based cell: buttons pressed and a wheel step.
    Changes mouse(int row, int column, int buttons, int wheel = 0) {
        state.event = InputEvent{};
        state.event.mouseRow = row;
        state.event.mouseColumn = column;
        state.event.leftClick = (buttons & kLeft) != 0;
        state.event.rightClick = (buttons & kRight) != 0;
        state.event.middleClick = (buttons & kMiddle) != 0;
        state.event.wheelStep = wheel;
        return settle(handleMouse(state, actions));
    }
    Changes click(int row, int column, int buttons = kLeft) { return mouse(row, column, buttons); }
    Changes wheel(int row, int column, int step) { return mouse(row, column, 0, step); }

    // Input line p as shown, the 28 cells of the panel.
    std::string line(int p) const { return screenText(screen, p + 10, 18, 28); }
    // A row of the results panel (screen rows 2 to 10).
    std::string resultRow(int row) const { return screenText(screen, row, 18, 28); }
    std::string actionBar() const { return screenText(screen, 18, 27, 10); }

    // The screen as a fresh full drawing of the same state shows it.
    std::vector<std::string> redrawn() {
        ConsoleScreen fresh;
        drawMainScreen(fresh, state);
        return screenText(fresh);
    }

    const Tables& t = builtInTables();
    ConsoleScreen screen;
    AppState state;
    InteractionActions actions;
    ActionLog actionLog;
};

}  // namespace velm::test
