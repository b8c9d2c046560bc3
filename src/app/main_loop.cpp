#include "app/main_loop.h"

#include "app/event_wait.h"
#include "app/session.h"
#include "app/state.h"
#include "interaction/handlers.h"

namespace velm {

void initialiseLoopState() {
    app.loop = LoopState{};
    app.poll = PollState{};
    app.event = InputEvent{};
}

void runMainLoop() {
    for (;;) {
        session.panels->drawMainScreen();
        presentScreen();
        unsigned result = kHandled;
        do {
            result = waitForEvent() != 0 ? handleKey() : handleMouse();
            if (result & kEndProgram) {
                saveState();
                endProgram(0);
            }
            if ((result & kRedrawScreen) == 0) presentScreen();
        } while ((result & kRedrawScreen) == 0);
    }
}

}  // namespace velm
