#include "app/event_wait.h"

#include <string>

#include "app/session.h"
#include "platform/input_events.h"

namespace velm {

namespace {

enum class WaitFor { kMainScreen, kHelpPage };

[[noreturn]] void closeRequested(Program& program) {
    saveState(program);
    endProgram(program, 0);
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
        std::string text;
        if (input.readKey(text) && !text.empty()) {
            flushKeys(program);
            KeyEvent key = keyEvent(std::move(text));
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
    std::string text;
    while (program.session.input->readKey(text)) {
        // A close request is not a key typed ahead: it still ends the program.
        if (text == kCloseRequestText) closeRequested(program);
    }
}

void handleConsoleNotices(Program& program) {
    if (program.session.input != nullptr) program.session.input->handleNotices();
}

}  // namespace velm
