// Time as the program sees it: a monotonic clock and a sleep.
#pragma once

#include <cstdint>

namespace velm {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint64_t nowMicroseconds() = 0;  // monotonic, from an arbitrary origin
    virtual void sleepMilliseconds(int milliseconds) = 0;
};

Clock& systemClock();

// A clock that moves only when it is told to or slept on.
class ManualClock final : public Clock {
public:
    std::uint64_t now = 0;
    std::uint64_t nowMicroseconds() override { return now; }
    void sleepMilliseconds(int milliseconds) override {
        if (milliseconds > 0) now += static_cast<std::uint64_t>(milliseconds) * 1000u;
    }
};

}  // namespace velm
