// The control thread's signals (posix_control_events.cpp), in a process of
// their own: a signal sent to the process becomes its event; a signal a call
// raises for the thread making it (SIGPIPE from a write to a pipe nobody
// reads, SIGXFSZ past the file-size limit) fails that call and reaches no
// handler; SIGPIPE sent while the process ignores it (the plot window's
// connection in use) is dropped; the signals of a fault are never blocked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/control_events.h"

namespace velm {
namespace {

using namespace std::chrono_literals;

class Events {
public:
    void start() {
        posixControlEvents().start([this](ControlEvent event) {
            const std::lock_guard lock(mutex_);
            events_.push_back(event);
            arrived_.notify_all();
        });
    }
    std::optional<ControlEvent> next(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, wait, [this] { return !events_.empty(); })) return std::nullopt;
        const ControlEvent event = events_.front();
        events_.pop_front();
        return event;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<ControlEvent> events_;
};

TEST(PosixControlEvents, SentSignalsAreEventsAndSignalsACallRaisesAreItsErrors) {
    blockControlSignals();  // first: before any thread
    sigset_t blocked;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &blocked), 0);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
        EXPECT_FALSE(sigismember(&blocked, signal)) << "fault signal " << signal << " is blocked";
    Events events;
    events.start();

    const struct {
        int signal;
        ControlEvent event;
    } sent[] = {
        {SIGINT, ControlEvent::kInterrupt},   {SIGQUIT, ControlEvent::kInterrupt},  {SIGHUP, ControlEvent::kHangUp},
        {SIGTERM, ControlEvent::kTerminate},  {SIGUSR1, ControlEvent::kTerminate},  {SIGUSR2, ControlEvent::kTerminate},
        {SIGALRM, ControlEvent::kTerminate},  {SIGPIPE, ControlEvent::kTerminate},  {SIGVTALRM, ControlEvent::kTerminate},
        {SIGPROF, ControlEvent::kTerminate},  {SIGXCPU, ControlEvent::kTerminate},  {SIGXFSZ, ControlEvent::kTerminate},
        {SIGIO, ControlEvent::kTerminate},    {SIGSTKFLT, ControlEvent::kTerminate}, {SIGPWR, ControlEvent::kTerminate},
        {SIGRTMIN, ControlEvent::kTerminate}, {SIGRTMAX, ControlEvent::kTerminate}, {SIGWINCH, ControlEvent::kResize},
        {SIGTSTP, ControlEvent::kSuspend},
    };
    for (const auto& s : sent) {
        SCOPED_TRACE(s.signal);
        ASSERT_EQ(::kill(::getpid(), s.signal), 0);
        EXPECT_EQ(events.next(5s), s.event);
    }

    // A write to a pipe nobody reads, on this thread: EPIPE, no event.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::close(pipe[0]);
    errno = 0;
    EXPECT_EQ(::write(pipe[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(pipe[1]);
    // A write past the file-size limit, SIGXFSZ ignored as the program has
    // it: EFBIG, no event.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    struct rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limit = saved;
    limit.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    errno = 0;
    const ssize_t written = ::write(::fileno(file), "x", 1);
    const int error = errno;
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::fclose(file);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(written, -1);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(events.next(300ms), std::nullopt);

    // SIGPIPE sent while the process ignores it is dropped; with its
    // default back it is an event again.
    std::signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(::kill(::getpid(), SIGPIPE), 0);
    EXPECT_EQ(events.next(300ms), std::nullopt);
    std::signal(SIGPIPE, SIG_DFL);
    ASSERT_EQ(::kill(::getpid(), SIGPIPE), 0);
    EXPECT_EQ(events.next(5s), ControlEvent::kTerminate);
}

}  // namespace
}  // namespace velm
