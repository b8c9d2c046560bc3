// Control events on POSIX. Every signal whose default action ends the
// process, apart from those a fault raises, is blocked in every thread and
// taken with sigwait on one thread of their own, so that its handling runs
// as ordinary code (locks, files, the terminal) and never inside an
// asynchronous signal handler:
//   SIGINT and SIGQUIT (Ctrl+C, Ctrl+\)          -> kInterrupt
//   SIGHUP (the terminal went away)              -> kHangUp
//   SIGTERM and the rest of the ending signals   -> kTerminate
//     (SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU,
//      SIGXFSZ, SIGIO (SIGPOLL), SIGSTKFLT, SIGPWR and the real-time signals
//      SIGRTMIN to SIGRTMAX)
//   SIGWINCH, SIGTSTP                            -> kResize, kSuspend
// The signals a fault raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGTRAP, SIGSYS) are not blocked: the terminal's crash handler gives the
// terminal back and lets them take their course.
//
// Blocked signals that a call raises for the thread making it (SIGPIPE from
// a write to a closed pipe or socket, SIGXFSZ from a write past the file-size
// limit) stay pending on that thread, where sigwait on this one never sees
// them, and the call fails with EPIPE or EFBIG as if they were ignored. Only
// a signal sent to the process (kill, the terminal's keys, a CPU limit)
// reaches the control thread.
#include <pthread.h>
#include <signal.h>

#include <thread>

#include "platform/control_events.h"

namespace velm {

namespace {

// SIGTERM and the other ending signals that are handled as it is.
constexpr int kTerminatingSignals[] = {
    SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

sigset_t controlSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGQUIT, SIGHUP, SIGWINCH, SIGTSTP}) sigaddset(&set, signal);
    for (const int signal : kTerminatingSignals) sigaddset(&set, signal);
    // SIGRTMIN leaves out those the C library keeps for its threads.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
    return set;
}

// Whether the process ignores the signal at the moment: SIGPIPE while the
// plot window talks to its display, whose failed writes must come back as
// errors. Blocked, such a signal is still queued (Linux never discards a
// blocked signal), so the control thread drops it as the process would.
bool ignoredNow(int signal) {
    struct sigaction action{};
    return ::sigaction(signal, nullptr, &action) == 0 && !(action.sa_flags & SA_SIGINFO) &&
           action.sa_handler == SIG_IGN;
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
                case SIGINT:
                case SIGQUIT: handler(ControlEvent::kInterrupt); break;
                case SIGHUP: handler(ControlEvent::kHangUp); break;
                case SIGWINCH: handler(ControlEvent::kResize); break;
                case SIGTSTP: handler(ControlEvent::kSuspend); break;
                case SIGPIPE:
                    if (!ignoredNow(signal)) handler(ControlEvent::kTerminate);
                    break;
                default: handler(ControlEvent::kTerminate); break;  // SIGTERM and the others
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
