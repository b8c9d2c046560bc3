// The main loop: wait for one event at a time, hand it to the key or mouse
// handler, evaluate once if the design changed, show a help page if one was
// asked for, and draw what changed. The program ends inside it.
#pragma once

#include "app/program.h"

namespace velm {

[[noreturn]] void runMainLoop(Program& program);

}  // namespace velm
