// The handlers of the main loop: one for a key event, one for a mouse
// event. Each reads app.event, changes the state, draws what changed into
// the screen model, and tells the loop what else to do.
#pragma once

namespace velm {

enum HandlerResult : unsigned {
    kHandled = 0,
    kRedrawScreen = 1u << 0,  // a help page was shown: clear and draw the whole screen
    kEndProgram = 1u << 1,    // save and end with exit code 0
};

unsigned handleKey();
unsigned handleMouse();

// Which help page a left click on the bottom row opens at a 0-based column:
// 1 under the dielectric list, 2 under the middle panels, 3 under the metal
// list; 0 elsewhere.
int helpPageAtColumn(int mouseColumn);

}  // namespace velm
