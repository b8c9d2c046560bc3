#include "app/event_wait.h"

#include <cstdint>
#include <string>
#include <utility>

#include "app/session.h"
#include "platform/input_events.h"

namespace velm {

namespace {

enum class WaitFor { kMainScreen, kHelpPage };

[[noreturn]] void closeRequested(Program& program) {
    saveState(program);
    endProgram(program, 0);
}

// The keys whose backlog counts once: held down, they repeat, and repeats
// that piled up while the program was busy (or that a slow link delivered
// together) must not run on after the key is released.
bool repeatsCollapse(std::int32_t code) {
    switch (code) {
    case -71: case -72: case -73:  // Home, Up, Page Up
    case -79: case -80: case -81:  // End, Down, Page Down
        return true;
    default:
        return false;
    }
}

// The next key to act on, without waiting; false when none is pending.
// Keys come in the order they arrived, however many arrived together, so
// that characters typed quickly over a slow link or pasted are all typed
// into the field, Enter included. Only a run of one navigation key counts
// once: the repeats behind it are read and dropped, and the first other
// key behind them is kept for the next wait.
bool nextKey(Program& program, KeyEvent& key) {
    std::string text;
    if (!program.state.keyAhead.empty()) {
        text = std::exchange(program.state.keyAhead, {});
    } else if (!program.session.input->readKey(text) || text.empty()) {
        return false;
    }
    key = keyEvent(std::move(text));
    if (!repeatsCollapse(key.code)) return true;
    std::string ahead;
    while (program.session.input->readKey(ahead)) {
        if (ahead.empty()) continue;
        if (keyEvent(ahead).code != key.code) {
            program.state.keyAhead = std::move(ahead);
            break;
        }
    }
    return true;
}

bool wait(Program& program, WaitFor purpose) {
    AppState& state = program.state;
    InputEvent& event = state.event;
    event.keyCode = 0;
    event.wheelStep = 0;
    event.middleClick = event.rightClick = event.leftClick = false;
    ConsoleInput& input = *program.session.input;
    state.poll.beginWait(input.heldButtons());
    for (;;) {
        KeyEvent key;
        if (nextKey(program, key)) {
            if (key.closeRequest) closeRequested(program);
            event.keyText = std::move(key.text);
            event.keyCode = key.code;
            return true;
        }
        MouseReading mouse;
        if (input.readMouse(mouse)) {
            const InputEdges::Edges edges = state.poll.read(mouse.buttons, mouse.wheel);
            event.leftClick = (edges.presses & kLeftButton) != 0;
            event.rightClick = (edges.presses & kRightButton) != 0;
            event.middleClick = (edges.presses & kMiddleButton) != 0;
            event.wheelStep = edges.wheelStep;
            event.mouseColumn = mouse.column;
            event.mouseRow = mouse.row;
            if (purpose == WaitFor::kHelpPage) {
                event.middleClick = false;
                event.wheelStep = 0;
            }
            if (state.loop.entryText.empty() &&
                (event.leftClick || event.rightClick || event.middleClick || event.wheelStep))
                return false;
        }
        // Nothing new: wait in the operating system instead of sleeping a
        // millisecond and polling again. Every change of keys or mouse ends
        // the wait at once, so the polls see the same sequence of states.
        const StateLockRelease released;
        input.waitForInput(-1);
    }
}

}  // namespace

bool waitForEvent(Program& program) { return wait(program, WaitFor::kMainScreen); }

bool waitForHelpEvent(Program& program) { return wait(program, WaitFor::kHelpPage); }

void flushKeys(Program& program) {
    std::string text = std::exchange(program.state.keyAhead, {});
    if (text == kCloseRequestText) closeRequested(program);
    while (program.session.input->readKey(text)) {
        // A close request is not a key typed ahead: it still ends the program.
        if (text == kCloseRequestText) closeRequested(program);
    }
}

void handleConsoleNotices(Program& program) {
    if (program.session.input != nullptr) program.session.input->handleNotices();
}

}  // namespace velm
