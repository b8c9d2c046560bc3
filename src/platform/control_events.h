// Console control events: the user interrupts the program (Ctrl+C), the
// system asks it to terminate, or its terminal goes away. They arrive on a
// thread of their own, never inside an asynchronous signal handler, so the
// handler may take locks and write files. A change of the terminal's size
// and the suspend key (Ctrl+Z) travel the same way, for the console to
// handle on the main thread.
#pragma once

#include <functional>

namespace velm {

enum class ControlEvent {
    kInterrupt,  // Ctrl+C (and on POSIX Ctrl+\)
    kTerminate,  // asked to end (on POSIX any other signal that would end the process)
    kHangUp,     // the terminal went away
    kResize,     // the terminal changed its size
    kSuspend,    // Ctrl+Z: give the terminal back and stop until continued
    kSaveNow,    // the program may be ended without another word (a page hidden or left): save, and go on
};

class ControlEvents {
public:
    virtual ~ControlEvents() = default;

    // Starts delivering events to handler, each on the control thread.
    virtual void start(std::function<void(ControlEvent)> handler) = 0;
};

// The POSIX backend: takes SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH,
// SIGTSTP and every other signal whose default action ends the process,
// apart from those a fault raises, with sigwait on one thread
// (posix_control_events.cpp lists them). blockControlSignals() must run in
// main before any other thread exists, so that no thread receives them
// asynchronously.
void blockControlSignals();
ControlEvents& posixControlEvents();

}  // namespace velm
