#include "app/state.h"

namespace velm {

AppState app;
std::uint8_t savedCurveImage[kSavedCurveImageBytes];

void evaluateCurrentDesign() {
    const ModelContext context{&tables, &app.calibration, app.loop.rlcView != 0};
    evaluateCoil(app.design, context, app.results);
}

namespace {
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
