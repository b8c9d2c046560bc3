#include "platform/state_lock.h"

namespace velm {

namespace {
// Whether this thread holds the lock: per thread, so that the control
// thread never mistakes the main thread's hold for its own.
thread_local bool stateLockHeld = false;
}  // namespace

std::mutex& stateLock() {
    // Never destroyed: the process may end while a thread waits on it.
    static auto* lock = new std::mutex;
    return *lock;
}

void takeStateLock() {
    stateLock().lock();
    stateLockHeld = true;
}

void giveUpStateLock() {
    stateLockHeld = false;
    stateLock().unlock();
}

bool holdsStateLock() { return stateLockHeld; }

}  // namespace velm
