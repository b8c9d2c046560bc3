#include "model/sweep.h"

#include <algorithm>

namespace velm {

namespace {

// Points go to evaluateCoils in runs of this many: enough to share among
// the threads of a pool, few past the first error of a sweep that ends
// there.
constexpr std::size_t kRun = 64;

}  // namespace

std::size_t sweepFrequencies(const CoilDesign& design, const ModelContext& context,
                             std::span<const float> frequenciesMHz, std::span<CoilResults> results, SweepEnd end) {
    CoilDesign points[kRun];
    CoilResults evaluated[kRun];
    for (std::size_t first = 0; first < frequenciesMHz.size(); first += kRun) {
        const std::size_t count = std::min(kRun, frequenciesMHz.size() - first);
        for (std::size_t k = 0; k < count; ++k) {
            points[k] = design;
            points[k].frequency = frequenciesMHz[first + k];
            // A pass leaves some fields alone (the leads' without leads):
            // they keep what the caller's record held.
            evaluated[k] = results[first + k];
        }
        evaluateCoils(std::span<const CoilDesign>(points, count), context, std::span<CoilResults>(evaluated, count));
        for (std::size_t k = 0; k < count; ++k) {
            results[first + k] = evaluated[k];
            if (end == SweepEnd::kFirstError && evaluated[k].errorCode != kValid) return first + k + 1;
        }
    }
    return frequenciesMHz.size();
}

}  // namespace velm
