// Where the optimizer's random generator gets its seed: the processor's
// hardware random-number instruction and its time-stamp counter, or a fixed
// twin that makes every run repeat exactly in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace velm {

class SeedSource {
public:
    virtual ~SeedSource() = default;
    // The processor reports a hardware random-number instruction
    // (on x86, CPUID leaf 1, ECX bit 30).
    virtual bool hasHardwareRandom() = 0;
    // One word from that instruction; false when the request fails, as it
    // may when the processor's entropy source is drained.
    virtual bool hardwareRandom(std::uint32_t& word) = 0;
    // The time-stamp counter; on a processor without one a monotonic clock
    // reading in nanoseconds stands in.
    virtual std::uint64_t timeStampCounter() = 0;
};

// The running processor. Lives for the whole program.
SeedSource& processorSeedSource();

// A working twin with a fixed script: it reports the hardware instruction
// when told to, hands out the given words in order and fails every request
// once they are used up, and reads the same counter value every time.
class FixedSeedSource final : public SeedSource {
public:
    FixedSeedSource(std::uint64_t counter, bool reportsHardware, std::vector<std::uint32_t> hardwareWords = {})
        : counter_(counter), reportsHardware_(reportsHardware), words_(std::move(hardwareWords)) {}

    bool hasHardwareRandom() override { return reportsHardware_; }
    bool hardwareRandom(std::uint32_t& word) override {
        ++requests_;
        if (next_ >= words_.size()) return false;
        word = words_[next_++];
        return true;
    }
    std::uint64_t timeStampCounter() override {
        ++counterReads_;
        return counter_;
    }

    std::size_t requests() const { return requests_; }
    std::size_t counterReads() const { return counterReads_; }

private:
    std::uint64_t counter_;
    bool reportsHardware_;
    std::vector<std::uint32_t> words_;
    std::size_t next_ = 0;
    std::size_t requests_ = 0;
    std::size_t counterReads_ = 0;
};

}  // namespace velm
