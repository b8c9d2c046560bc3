// The electrical model: one pass from a CoilDesign to every result the
// program shows. evaluateCoil allocates nothing and keeps no state beyond the
// results it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "design/coil_design.h"
#include "design/tables.h"
#include "model/kernels.h"

namespace velm {

enum ErrorCode : std::int32_t {
    kValid = 0,
    kTurnsOverlap = 1,
    kFewerThanTwoTurns = 2,
    kWireThickerThanRadius = 3,
    kStrandThickerThanSkinDepth = 4,
    kNotInductive = 5,
};

struct CoilResults {
    std::int32_t errorCode = 0;
    float effectiveTurns = 0;
    float wireOuterDiameter = 0;
    float frequencyHz = 0;
    float angularFrequency = 0;
    float skinDepth = 0;
    float strandSkinRatioSquared = 0;  // Litz only
    float coilInductance = 0;
    float radiationResistance = 0;
    Complex coilImpedance;
    Complex selfCapImpedance;
    Complex tankImpedance;
    Complex leadImpedance;  // written only with leads
    Complex leadCosh;       // written only with leads
    Complex leadSinh;       // written only with leads
    Complex inputImpedance;
    float effectiveInductance = 0;  // valid only when errorCode is 0, as are the rest
    float qualityFactor = 0;
    float modelResistance = 0;
    float modelInductance = 0;
    float modelCapacitance = 0;
    float optimizerInductance = 0;
    float optimizerMerit = 0;
};

struct Calibration {
    float proximityCal = 1.0f;
    float skinResistanceCal = 1.0f;
    float litzDcCal = 1.0f;
    float resonanceCal = 1.0f;
    float polygonCal = 1.0f;
};

// Intermediate quantities of one evaluation that CoilResults does not keep,
// written only when a trace is asked for (tests and anyone checking a figure).
struct ModelTrace {
    double internalInductanceFactor = 0;  // k_L
    double equivalentDiameter = 0;        // D'
    double currentDiameter = 0;           // D_m
    double windingWireLength = 0;         // helix length at D_m
    double nagaoka = 0;                   // K
    int litzSegment = 0;
    double strandingFactor = 1;           // lambda
    double litzDcPerMetre = 0;
    double epsilonInner = 0;
    double epsilonOuter = 0;
    double theta = 0;
    int newtonSteps = 0;
    double helixResonance = 0;            // Hz
    double selfCapReactance = 0;          // ohms at the design frequency
    double leadSpacing = 0;               // m, 0 without leads
};

class EvaluationPool;

// Everything an evaluation reads besides the design.
struct ModelContext {
    const Tables* tables;
    const Calibration* calibration;
    bool rlcView;
    ModelTrace* trace = nullptr;
    // Threads that share the designs of one evaluateCoils call; none: the
    // calling thread evaluates them all.
    EvaluationPool* pool = nullptr;
};

void evaluateCoil(const CoilDesign& design, const ModelContext& context, CoilResults& results);

// The copies of evaluateCoil for each instruction set, each callable by
// itself, for tests that compare them in one process: the baseline copy
// always; the x86-64-v3 copy where the build has one and the processor runs
// it, else null. evaluateCoil is the one of them picked when the program
// loads.
using EvaluateCoilFunction = void(const CoilDesign& design, const ModelContext& context, CoilResults& results);
struct ModelCopies {
    EvaluateCoilFunction* baseline;
    EvaluateCoilFunction* x86_64_v3;
};
ModelCopies modelCopies();

// The error code of the first four stages alone (errors 1 to 4), or 0 when
// they pass; a design that passes may still end in error 5. Several times
// cheaper than the whole pass, for guessing an outcome before evaluating.
std::int32_t earlyErrorCode(const CoilDesign& design, const ModelContext& context);

// Evaluates designs[i] into results[i] for every i, as evaluateCoil would,
// bit for bit (a NaN's sign aside). The two spans have the same length. No
// trace is written. Neighbouring designs that differ only in frequency,
// turns, wire, coil diameter and length (a search's candidates, a sweep's
// points) go through the pass kModelLanes at a time in vector lanes, at some
// half the time per design; the rest one by one.
inline constexpr std::size_t kModelLanes = 4;
void evaluateCoils(std::span<const CoilDesign> designs, const ModelContext& context, std::span<CoilResults> results);

// evaluateCoils in two steps, for a caller with other work meanwhile:
// beginEvaluateCoils hands the batch to the workers of the context's pool
// and returns at once; endEvaluateCoils evaluates the calling thread's share
// and returns when every result is written. In between the caller touches
// neither the designs nor the results and hands the pool nothing else.
// Without a pool of two threads or more, end evaluates the whole batch.
struct PendingEvaluation {
    const CoilDesign* designs = nullptr;
    CoilResults* results = nullptr;
    const CoilResults* initial = nullptr;  // each record's start, if given
    std::size_t count = 0;
    std::size_t run = 1;  // designs per item of the pool's job
    ModelContext context{};
    EvaluationPool* pool = nullptr;  // the pool that holds the job, if one does
};
// Given initial, every record starts as a copy of it, made by the thread that
// evaluates the design (the record's lines then stay with that thread); it
// lives, unchanged, until endEvaluateCoils. Without the caller's share, the
// pool's workers evaluate the whole batch, however short, and
// endEvaluateCoils only waits for them: for a caller that prepares the next
// batch meanwhile.
void beginEvaluateCoils(std::span<const CoilDesign> designs, const ModelContext& context,
                        std::span<CoilResults> results, PendingEvaluation& pending,
                        const CoilResults* initial = nullptr, bool callerShares = true);
void endEvaluateCoils(PendingEvaluation& pending);

// Values derived from a valid result for display; none is stored.
double selfResonantFrequency(const CoilResults& r);  // Hz, coil plus leads
double wireLength(const CoilDesign& design, const CoilResults& r);  // m, both leads included
// Freq/SRF and the Litz strand limit (infinite for anything but Litz wire)
// each come in two forms, which can differ in the last bit: the screen's
// (in double, from the SRF above), which the results panel, the command
// line's text and the validity notes show, and the batch reply's (in long
// double, from the angular frequency, rounded to float), which batch mode
// and the command line's JSON and CSV write. Each output keeps the bits it
// has always had; derived.cpp holds both forms side by side.
double frequencyRatio(const CoilResults& r);
double strandsPerBundleLimit(const CoilResults& r);
float replyFrequencyRatio(const CoilResults& r);
float replyStrandsPerBundleLimit(const CoilResults& r);
Complex coilVoltageRatio(const CoilDesign& design, const CoilResults& r);
double formLossPercent(const CoilDesign& design, const CoilResults& r);
double leadLossPercent(const CoilDesign& design, const CoilResults& r);
double radiationLossPercent(const CoilDesign& design, const CoilResults& r);
// The three shares at once, each bit for bit the function's above, for a
// reader of all three (the input power and the voltage ratio found once).
struct LossPercents {
    double form, lead, radiation;
};
LossPercents lossPercents(const CoilDesign& design, const CoilResults& r);

}  // namespace velm
