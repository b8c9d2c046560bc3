#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace velm {

namespace {

class SystemClock final : public Clock {
public:
    std::uint64_t nowMicroseconds() override {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void sleepMilliseconds(int milliseconds) override {
        if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

}  // namespace

Clock& systemClock() {
    static SystemClock instance;
    return instance;
}

}  // namespace velm
