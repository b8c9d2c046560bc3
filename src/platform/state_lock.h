// The state lock keeps the control thread (Ctrl+C, terminate, hang-up)
// from saving while the main thread changes the design or saves. The main
// thread takes it at start-up and holds it all the time except while it
// waits for input in the operating system; whoever ends the program keeps
// it until the process is gone. The lock is process-wide by nature: it is
// shared by the main thread and the control thread of the one program.
#pragma once

#include <mutex>

namespace velm {

std::mutex& stateLock();
// Take and give up the lock on the thread that holds it between waits,
// which then knows it holds it.
void takeStateLock();
void giveUpStateLock();
bool holdsStateLock();

// Lets go of the state lock for the length of a wait in the operating
// system and takes it back after. Every event wait of the main thread (the
// console's, the plot window's) waits inside one, so that a control event
// can save meanwhile; nothing may change the state inside it. On a thread
// that does not hold the lock (a test driving one part alone) it does nothing.
class StateLockRelease {
public:
    StateLockRelease() : held_(holdsStateLock()) {
        if (held_) giveUpStateLock();
    }
    // A control event that ends the program during the wait takes the lock
    // on this thread where the control thread is this one (the in-memory
    // console delivers them inside its wait); then it is held already.
    ~StateLockRelease() {
        if (held_ && !holdsStateLock()) takeStateLock();
    }
    StateLockRelease(const StateLockRelease&) = delete;
    StateLockRelease& operator=(const StateLockRelease&) = delete;

private:
    bool held_;
};

}  // namespace velm
