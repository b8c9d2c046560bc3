#include "app/event_wait.h"

#include <string>

#include "app/session.h"
#include "app/state.h"
#include "platform/input_decoder.h"

namespace velm {

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

int wait(bool helpPage) {
    InputEvent& event = app.event;
    event.keyCode = 0;
    event.wheelStep = 0;
    event.middleClick = 0;
    event.rightClick = 0;
    event.leftClick = 0;
    unsigned releasedMask = 0;
    ConsoleInput& input = *session.input;
    for (;;) {
        std::string text;
        if (input.readKey(text) && !text.empty()) {
            flushKeys();
            if (text.size() == 2 && text[0] == kExtendedKey && text[1] == 'k') {
                saveState();
                endProgram(0);
            }
            for (char& c : text)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            event.keyText = text;
            event.keyCode = static_cast<unsigned char>(text[0]);
            if (event.keyCode == 255) event.keyCode = text.size() > 1 ? -static_cast<unsigned char>(text[1]) : 0;
            return 1;
        }
        MouseReading mouse;
        if (input.readMouse(mouse)) {
            const unsigned newPresses = mouse.buttons & releasedMask;
            event.leftClick = static_cast<std::int32_t>(newPresses & kLeftButton);
            event.rightClick = static_cast<std::int32_t>(newPresses & kRightButton);
            event.middleClick = static_cast<std::int32_t>(newPresses & kMiddleButton);
            event.wheelStep = sign(mouse.wheel - app.poll.previousWheel) & app.poll.wheelArmed;
            app.poll.wheelArmed = -1;
            app.poll.previousWheel = mouse.wheel;
            event.mouseColumn = mouse.column;
            event.mouseRow = mouse.row;
            releasedMask = ~mouse.buttons;
            if (helpPage) {
                event.middleClick = 0;
                event.wheelStep = 0;
            }
            if (app.loop.entryText.empty() &&
                (event.leftClick || event.rightClick || event.middleClick || event.wheelStep))
                return 0;
        }
        // Nothing new: wait in the operating system instead of sleeping a
        // millisecond and polling again. Every change of keys or mouse ends
        // the wait at once, so the polls see the same sequence of states.
        const StateLockRelease released;
        input.waitForInput(-1);
    }
}

}  // namespace

int waitForEvent() { return wait(false); }

int waitForHelpEvent() { return wait(true); }

void flushKeys() {
    std::string text;
    while (session.input->readKey(text)) {
        // A close request is not a key typed ahead: it still ends the program.
        if (text.size() == 2 && text[0] == kExtendedKey && text[1] == 'k') {
            saveState();
            endProgram(0);
        }
    }
}

void handleConsoleNotices() {
    if (session.input != nullptr) session.input->handleNotices();
}

}  // namespace velm
