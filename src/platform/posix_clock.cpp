#include <time.h>

#include <cerrno>

#include "platform/clock.h"

namespace velm {

namespace {

class SystemClock final : public Clock {
public:
    std::uint64_t nowMicroseconds() override {
        timespec ts{};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u + static_cast<std::uint64_t>(ts.tv_nsec / 1000);
    }
    void sleepMilliseconds(int milliseconds) override {
        if (milliseconds <= 0) return;
        timespec rest{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
        while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        }
    }
};

}  // namespace

Clock& systemClock() {
    static SystemClock instance;
    return instance;
}

}  // namespace velm
