#include "model/sweep.h"

namespace velm {

std::size_t sweepFrequencies(const CoilDesign& design, const ModelContext& context,
                             std::span<const float> frequenciesMHz, std::span<CoilResults> results, SweepEnd end) {
    CoilDesign point = design;
    for (std::size_t i = 0; i < frequenciesMHz.size(); ++i) {
        point.frequency = frequenciesMHz[i];
        evaluateCoil(point, context, results[i]);
        if (end == SweepEnd::kFirstError && results[i].errorCode != kValid) return i + 1;
    }
    return frequenciesMHz.size();
}

}  // namespace velm
