// The processor backend of SeedSource. On x86 it asks CPUID for the
// hardware random-number instruction (leaf 1, ECX bit 30) and the
// time-stamp counter (leaf 1, EDX bit 4); elsewhere, or where the counter is
// missing, a steady clock stands in and no hardware words are offered.
#include "platform/random_seed.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#include <x86intrin.h>
#define VELM_X86 1
#endif

namespace velm {

namespace {

std::uint64_t clockReading() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

#if VELM_X86

// The instruction may report a transient failure when its entropy buffer is
// empty; the vendor's guidance is to retry a few times before giving up.
constexpr int kHardwareRetries = 10;

__attribute__((target("rdrnd"))) bool readHardwareWord(std::uint32_t& word) {
    for (int attempt = 0; attempt < kHardwareRetries; ++attempt) {
        unsigned int value = 0;
        if (_rdrand32_step(&value)) {
            word = value;
            return true;
        }
    }
    return false;
}

class ProcessorSeedSource final : public SeedSource {
public:
    ProcessorSeedSource() {
        unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
        if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
            hardware_ = (ecx & (1u << 30)) != 0;
            counter_ = (edx & (1u << 4)) != 0;
        }
    }
    bool hasHardwareRandom() override { return hardware_; }
    bool hardwareRandom(std::uint32_t& word) override { return hardware_ && readHardwareWord(word); }
    std::uint64_t timeStampCounter() override { return counter_ ? __rdtsc() : clockReading(); }

private:
    bool hardware_ = false;
    bool counter_ = false;
};

#else

class ProcessorSeedSource final : public SeedSource {
public:
    bool hasHardwareRandom() override { return false; }
    bool hardwareRandom(std::uint32_t&) override { return false; }
    std::uint64_t timeStampCounter() override { return clockReading(); }
};

#endif

}  // namespace

SeedSource& processorSeedSource() {
    static ProcessorSeedSource source;
    return source;
}

}  // namespace velm
