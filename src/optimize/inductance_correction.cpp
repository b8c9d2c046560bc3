#include "optimize/inductance_correction.h"

#include <cmath>

#include "model/kernels.h"

namespace velm {

namespace {
constexpr float kNoDifferenceYet = 3.4e38f;
}

bool trimInductance(CoilDesign& design, CoilResults& results, const ParameterBounds& bounds,
                    const ModelContext& context, float held, int k, float& diff, std::int64_t& evaluations,
                    std::int64_t limit) {
    double exponent = (k == kCoilLength && design.turns > 0) ? -1.0 : 1.0;
    float bestDiff = kNoDifferenceYet;
    float ratio = 1.0f;
    float lastGood = getParameter(design, k);
    for (;;) {
        if (evaluations >= limit) return false;
        ++evaluations;
        evaluateCoil(design, context, results);
        bool retreat = true;
        if (results.errorCode == kValid) {
            diff = held - results.optimizerInductance;
            if (diff == 0 || diff == bestDiff) return true;
            if (std::fabs(diff) < std::fabs(bestDiff)) {
                ratio = held / results.optimizerInductance;
                lastGood = getParameter(design, k);
                bestDiff = diff;
                retreat = false;
            }
        }
        for (;;) {
            if (retreat) {
                setParameter(design, k, lastGood);
                exponent *= 0.5;
            }
            const float stepped = static_cast<float>(getParameter(design, k) * velm::pow(ratio, exponent));
            setParameter(design, k, stepped);
            if (!parameterOutOfBounds(bounds, stepped, k)) break;
            retreat = true;
        }
    }
}

}  // namespace velm
