// The main loop: draw the whole screen, then wait for one event at a time
// and hand it to the key or mouse handler; after a help page everything is
// drawn again. The program ends inside it.
#pragma once

namespace velm {

// Initial values of the loop state.
void initialiseLoopState();

[[noreturn]] void runMainLoop();

}  // namespace velm
