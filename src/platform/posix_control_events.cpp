// Control events on POSIX: SIGINT, SIGTERM, SIGHUP, SIGWINCH and SIGTSTP are blocked
// in every thread and taken with sigwait on one thread of their own, so
// that their handling runs as ordinary code (locks, files, the terminal)
// and never inside an asynchronous signal handler.
#include <pthread.h>
#include <signal.h>

#include <thread>

#include "platform/control_events.h"

namespace velm {

namespace {

sigset_t controlSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGWINCH);
    sigaddset(&set, SIGTSTP);
    return set;
}

class PosixControlEvents final : public ControlEvents {
public:
    void start(std::function<void(ControlEvent)> handler) override {
        if (started_) return;
        started_ = true;
        std::thread([handler = std::move(handler)] {
            const sigset_t set = controlSignals();
            for (;;) {
                int signal = 0;
                if (sigwait(&set, &signal) != 0) continue;
                switch (signal) {
                case SIGINT: handler(ControlEvent::kInterrupt); break;
                case SIGTERM: handler(ControlEvent::kTerminate); break;
                case SIGHUP: handler(ControlEvent::kHangUp); break;
                case SIGWINCH: handler(ControlEvent::kResize); break;
                case SIGTSTP: handler(ControlEvent::kSuspend); break;
                default: break;
                }
            }
        }).detach();
    }

private:
    bool started_ = false;
};

}  // namespace

void blockControlSignals() {
    const sigset_t set = controlSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

ControlEvents& posixControlEvents() {
    static PosixControlEvents instance;
    return instance;
}

}  // namespace velm
