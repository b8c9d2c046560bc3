/*
 * Turns one event per pass into a set of changes, which the next pass evaluates, draws and
 * presents before it waits again.
 */
#include "app/main_loop.h"

#include "app/event_wait.h"
#include "app/session.h"

namespace velm {

void runMainLoop(Program& program) {
    AppState& state = program.state;
    Changes changes{.redraw = kWholeScreen};
    for (;;) {
        evaluateChanged(state, changes);
        if (changes.helpPage != 0) {
            showHelpPage(program, changes.helpPage);
            // The help page has overwritten panel rows, so everything is drawn again whatever the
            // handler asked for.
            changes.redraw |= kWholeScreen;
        }
        program.session.panels->draw(state, changes.redraw);
        presentScreen(program);
        changes = waitForEvent(program) ? handleKey(state) : handleMouse(state, program.actions);
        if (changes.endProgram) {
            saveState(program);
            endProgram(program, 0);
        }
    }
}

}  // namespace velm
