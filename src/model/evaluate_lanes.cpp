// evaluateLanes: the pass of evaluate.cpp for several designs at once, one
// per vector lane. Stages 1 to 4 run design by design, stages 5 to 9 on the
// lanes: both are the very code of evaluateCoil (evaluate_stages.h, written
// once over the number type), so each lane takes the operations that
// evaluateCoil takes, in the same order and with the same roundings to
// float32 (and, as there, no multiplication fused with an addition: the
// model is compiled with -ffp-contract=off), and ends with its bits. The
// model tests compare the two passes bit for bit over designs of every kind.
#include "model/evaluate_lanes.h"

#include <cstring>

#include "model/evaluate_stages.h"
#include "model/lanes.h"

namespace velm {

namespace {

using namespace stages;
using lanes::kWidth;
using lanes::Real;

// Callers size their arrays by kModelLanes while the loops here run to kWidth. Were the two to
// differ, evaluateLanes would step past a group's end or leave some of its designs without
// results.
static_assert(kModelLanes == static_cast<std::size_t>(kWidth));

}  // namespace

bool shareLanes(const CoilDesign& a, const CoilDesign& b) {
    constexpr std::size_t kVaried = offsetof(CoilDesign, leadLength);
    return std::memcmp(reinterpret_cast<const char*>(&a) + kVaried, reinterpret_cast<const char*>(&b) + kVaried,
                       sizeof(CoilDesign) - kVaried) == 0;
}

// The same two copies as evaluateCoil, picked by the same test of the
// processor (GCC's choice for arch=x86-64-v3 reads the feature bit that
// __builtin_cpu_supports("x86-64-v3") reads). Every kernel is inlined in
// either: the lanes never cross a call.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__) && \
    defined(__OPTIMIZE__) && !defined(VELM_MODEL_BASELINE_ONLY)
__attribute__((target_clones("arch=x86-64-v3", "default"), flatten))
#elif defined(__GNUC__)
__attribute__((flatten))
#endif
void evaluateLanes(const CoilDesign* designs, const ModelContext& context, CoilResults* results) {
    ModelContext untraced = context;
    untraced.trace = nullptr;
    // Stages 1 to 4 design by design. A lane they stop takes the inputs of
    // one that goes on, so that its arithmetic stays ordinary; nothing of it
    // is written.
    FirstStages first[kWidth];
    int source[kWidth];  // the lane whose inputs each lane computes with
    int anyLive = -1;
    for (int l = 0; l < kWidth; ++l) {
        source[l] = firstStages(designs[l], untraced, results[l], first[l]) ? l : -1;
        if (source[l] >= 0 && anyLive < 0) anyLive = l;
    }
    if (anyLive < 0) return;
    for (int& from : source) from = from < 0 ? anyLive : from;
    const CoilDesign& design = designs[anyLive];  // the choices, the same in every lane
    const Tables& t = *context.tables;
    StageInputs<Real> in;
    auto gather = [&](double FirstStages::*field) {
        return lanes::fromLanes([&](int l) { return first[source[l]].*field; });
    };
    in.len = gather(&FirstStages::len);
    in.diam = gather(&FirstStages::diam);
    in.dw = gather(&FirstStages::dw);
    in.n = gather(&FirstStages::n);
    in.pitch = gather(&FirstStages::pitch);
    in.rho = gather(&FirstStages::rho);
    in.conductor = gather(&FirstStages::conductor);
    in.strandingFactor = gather(&FirstStages::strandingFactor);
    in.litzDcPerMetre = gather(&FirstStages::litzDcPerMetre);
    in.dOuter = gather(&FirstStages::dOuter);
    in.f = gather(&FirstStages::f);
    in.omega = gather(&FirstStages::omega);
    in.delta = gather(&FirstStages::delta);
    in.x = gather(&FirstStages::x);
    in.x2 = gather(&FirstStages::x2);

    // The loss tangents follow the frequency alone.
    auto lossTangent = [&](int row) {
        Real tan{};
        for (int l = 0; l < kWidth; ++l) {
            const float frequency = designs[source[l]].frequency;
            tan[l] = l > 0 && frequency == designs[source[l - 1]].frequency ? tan[l - 1]
                                                                            : lossTangentAt(t, row, frequency);
        }
        return tan;
    };
    LaneResults out;
    const lanes::Mask notInductive = laterStages(design, untraced, in, lossTangent, out);
    const bool leads = design.leadLength > 0.0f;

    for (int l = 0; l < kWidth; ++l) {
        if (source[l] != l) continue;  // stopped by stages 1 to 4
        CoilResults& r = results[l];
        r.coilInductance = out.coilInductance[l];
        r.radiationResistance = out.radiationResistance[l];
        auto lane = [l](const num::SingleComplex& z) { return Complex{z.re[l], z.im[l]}; };
        r.coilImpedance = lane(out.coilImpedance);
        r.selfCapImpedance = lane(out.selfCapImpedance);
        r.tankImpedance = lane(out.tankImpedance);
        if (leads) {
            r.leadImpedance = lane(out.leadImpedance);
            r.leadSinh = lane(out.leadSinh);
            r.leadCosh = lane(out.leadCosh);
        }
        r.inputImpedance = lane(out.inputImpedance);
        if (notInductive[l]) {
            r.errorCode = kNotInductive;
            continue;
        }
        r.modelCapacitance = out.modelCapacitance[l];
        r.modelResistance = out.modelResistance[l];
        r.modelInductance = out.modelInductance[l];
        r.effectiveInductance = out.effectiveInductance[l];
        r.qualityFactor = out.qualityFactor[l];
        r.optimizerInductance = out.optimizerInductance[l];
        r.optimizerMerit = out.optimizerMerit[l];
        r.errorCode = kValid;
    }
}

}  // namespace velm
