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

static_assert(kModelLanes == static_cast<std::size_t>(kWidth));

// Lanes that hold floats, as floats.
lanes::Single single(Real v) { return __builtin_convertvector(v, lanes::Single); }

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
    const StageResults<Real> out = laterStages(design, untraced, in, lossTangent);
    const bool leads = design.leadLength > 0.0f;

    // Every value below is a float already: one conversion of each vector,
    // then a store per lane.
    const lanes::Single inductanceF = single(out.coilInductance), radiationF = single(out.radiationResistance);
    const lanes::Single coilReF = single(out.coilImpedance.re), coilImF = single(out.coilImpedance.im);
    const lanes::Single selfReF = single(out.selfCapImpedance.re), selfImF = single(out.selfCapImpedance.im);
    const lanes::Single tankReF = single(out.tankImpedance.re), tankImF = single(out.tankImpedance.im);
    const lanes::Single leadReF = single(out.leadImpedance.re), leadImF = single(out.leadImpedance.im);
    const lanes::Single sinhReF = single(out.leadSinh.re), sinhImF = single(out.leadSinh.im);
    const lanes::Single coshReF = single(out.leadCosh.re), coshImF = single(out.leadCosh.im);
    const lanes::Single inputReF = single(out.inputImpedance.re), inputImF = single(out.inputImpedance.im);
    const lanes::Single capacitanceF = single(out.modelCapacitance), resistanceF = single(out.modelResistance);
    const lanes::Single modelLF = single(out.modelInductance), effectiveLF = single(out.effectiveInductance);
    const lanes::Single qF = single(out.qualityFactor), rlcMeritF = single(out.rlcMerit);
    for (int l = 0; l < kWidth; ++l) {
        if (source[l] != l) continue;  // stopped by stages 1 to 4
        CoilResults& r = results[l];
        r.coilInductance = inductanceF[l];
        r.radiationResistance = radiationF[l];
        r.coilImpedance = {coilReF[l], coilImF[l]};
        r.selfCapImpedance = {selfReF[l], selfImF[l]};
        r.tankImpedance = {tankReF[l], tankImF[l]};
        if (leads) {
            r.leadImpedance = {leadReF[l], leadImF[l]};
            r.leadSinh = {sinhReF[l], sinhImF[l]};
            r.leadCosh = {coshReF[l], coshImF[l]};
        }
        r.inputImpedance = {inputReF[l], inputImF[l]};
        if (out.notInductive[l]) {
            r.errorCode = kNotInductive;
            continue;
        }
        r.modelCapacitance = capacitanceF[l];
        r.modelResistance = resistanceF[l];
        r.modelInductance = modelLF[l];
        r.effectiveInductance = effectiveLF[l];
        r.qualityFactor = qF[l];
        if (context.rlcView) {
            r.optimizerInductance = r.modelInductance;
            r.optimizerMerit = rlcMeritF[l];
        } else {
            r.optimizerInductance = r.effectiveInductance;
            r.optimizerMerit = r.qualityFactor;
        }
        r.errorCode = kValid;
    }
}

}  // namespace velm
