// evaluateCoil: one pass of closed-form approximations from a design to every
// result, in nine stages, all of them in evaluate_stages.h (written once for
// this pass and the vector lanes of evaluate_lanes.cpp):
//   1  effective turns and pitch (error 2)
//   2  wire diameters, with the Litz bundle interpolation
//   3  overlap and radius checks (errors 1 and 3)
//   4  frequency, skin depth (error 4 for Litz)
//   5  internal-inductance factor, diameters, Nagaoka coefficient, inductance
//   6  winding resistance (skin, proximity, short coil; Litz), radiation
//   7  form permittivity, helix resonance, lossy self-capacitance, tank
//   8  the leads as a lossy two-wire line, input impedance
//   9  inductive check (error 5), values seen from the leads, RLC model
// This file holds the two instruction-set copies of the pass and the choice
// between them.
#include <cmath>

#include "model/coil_model.h"
#include "model/evaluate_stages.h"

namespace velm {

namespace {

using namespace stages;

// The whole pass for one design, compiled into each copy below.
[[gnu::always_inline]] inline void evaluatePass(const CoilDesign& design, const ModelContext& context,
                                                CoilResults& r) {
    FirstStages first;
    if (!firstStages(design, context, r, first)) return;
    const Tables& t = *context.tables;
    auto lossTangent = [&](int row) { return lossTangentAt(t, row, design.frequency); };
    r.errorCode = laterStages(design, context, first, lossTangent, r) ? kNotInductive : kValid;
}

// Two copies of the whole pass, one picked once when the program loads: one
// for the baseline instruction set and one for x86-64-v3 (AVX2 and fused
// multiply-add), with every kernel inlined so that it takes the copy's
// instruction set. The model is compiled with -ffp-contract=off, so neither
// copy fuses a multiplication and an addition that the source writes apart:
// every operation rounds as written, and the two copies give the same bits
// for every design, in range or not (tests/app calls both in one process and
// compares). Fused, they differed wherever a difference cancels, as the
// leads' end correction of a very long coil does, and there even in the
// error code. Unfused, the single pass takes about the same time in either
// copy; what the v3 copy keeps is AVX2 for the vector lanes
// (evaluate_lanes.cpp, in two copies too), about a third of the baseline's
// time per design there. GCC builds both when it optimises; clang, an
// unoptimised build (which inlines nothing, so the vector lanes would cross
// calls between the two instruction sets) and a build with
// VELM_MODEL_BASELINE_ONLY, only the baseline copy.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__) && \
    defined(__OPTIMIZE__) && !defined(VELM_MODEL_BASELINE_ONLY)
#define VELM_MODEL_TWO_COPIES 1
#endif

#if defined(VELM_MODEL_TWO_COPIES)
#define VELM_MODEL_COPY_ATTRIBUTES __attribute__((flatten))
#else
#define VELM_MODEL_COPY_ATTRIBUTES
#endif

VELM_MODEL_COPY_ATTRIBUTES void evaluateBaseline(const CoilDesign& design, const ModelContext& context,
                                                 CoilResults& r) {
    evaluatePass(design, context, r);
}

#if defined(VELM_MODEL_TWO_COPIES)
__attribute__((target("arch=x86-64-v3"), flatten)) void evaluateX86_64_v3(const CoilDesign& design,
                                                                           const ModelContext& context,
                                                                           CoilResults& r) {
    evaluatePass(design, context, r);
}

bool runsX86_64_v3() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("x86-64-v3");
}

// The load-time choice (an ELF indirect function): it runs before the
// program's constructors, so it initialises the processor model itself.
extern "C" {
static EvaluateCoilFunction* velmChooseEvaluateCoil() {
    return runsX86_64_v3() ? evaluateX86_64_v3 : evaluateBaseline;
}
}
#endif

}  // namespace

#if defined(VELM_MODEL_TWO_COPIES)
void evaluateCoil(const CoilDesign& design, const ModelContext& context, CoilResults& r)
    __attribute__((ifunc("velmChooseEvaluateCoil")));
#else
void evaluateCoil(const CoilDesign& design, const ModelContext& context, CoilResults& r) {
    evaluateBaseline(design, context, r);
}
#endif

ModelCopies modelCopies() {
#if defined(VELM_MODEL_TWO_COPIES)
    return {evaluateBaseline, runsX86_64_v3() ? evaluateX86_64_v3 : nullptr};
#else
    return {evaluateBaseline, nullptr};
#endif
}

std::int32_t earlyErrorCode(const CoilDesign& design, const ModelContext& context) {
    ModelContext untraced = context;
    untraced.trace = nullptr;
    CoilResults scratch;
    FirstStages first;
    return firstStages(design, untraced, scratch, first) ? kValid : scratch.errorCode;
}

}  // namespace velm
