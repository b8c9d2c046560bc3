// Optimize Q and Optimize R: a population search in the manner of
// differential evolution over two to four of turns, wire, coil diameter and
// coil length. It maximises optimizerMerit (Q, or 1 / model resistance in the
// RLC view) while holding optimizerInductance within 0.1 %, writes the best
// member back, trims one dimension until the inductance is restored, and
// keeps the result only if it is really better.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "design/coil_design.h"
#include "model/coil_model.h"
#include "optimize/history.h"
#include "optimize/random_generator.h"

namespace velm {

// The search has no natural end on a design where candidates almost never
// keep the inductance: a coil close to its self-resonance, where a 5 % change
// of a dimension moves the effective inductance by far more than 0.1 %.
// A run that needs more evaluations than this gives up and leaves the design
// exactly as it was. Measured (bench/optimize_bench.cpp and a sweep of
// designs): two dimensions take some 16 000 to 30 000 evaluations, all four
// 60 000 to 130 000, Litz and magnet wire alike. The default coil at 32 MHz
// takes 220 000 with all four; at 34 MHz, just under its self-resonance with
// a Q of 29, two dimensions still end after 740 000; at 34.5 MHz (Q 2.4) they
// need 4.5 million. The limit lets every ordinary run finish many times over
// and caps a hopeless one at a few seconds (1.7 us per evaluation here).
inline constexpr std::int64_t kOptimizerEvaluationLimit = 2'000'000;

// What a run did and the design it leaves.
struct OptimizeRun {
    CoilDesign design{};           // the optimized design, or exactly the starting one
    CoilResults results{};         // of that design (the closing evaluation)
    ParameterBounds bounds;        // as they follow that design
    History history;               // Undo offered with the starting dimensions saved, or no offer
    std::int64_t evaluations = 0;  // evaluateCoil calls, the closing one included
    std::int64_t trials = 0;       // trial designs evaluated in the generations
    int correctedParameter = 0;    // the parameter trimmed to restore the inductance
    float bestMember[4] = {};      // parameters 2 to 5 of the best member, before the trim
    std::int64_t thrownAway = 0;   // evaluations drawn ahead and thrown away
    std::int64_t batches = 0;      // evaluateCoils calls of a search drawn ahead
    bool accepted = false;
    bool exhausted = false;        // the evaluation limit ended the run
};

// Which of parameters 2 to 5 (index 0 to 3) the run may change; at least two.
using OptimizerSelection = std::array<bool, 4>;

// How the search between the preparation and the write-back runs. In order:
// one candidate or trial at a time. Ahead: candidates and trials are drawn
// ahead in batches on the assumption that the ones before them change
// nothing, evaluated together by evaluateCoils on the context's pool, and
// taken in order; at the first one that changes the search (a member that
// becomes the best, a successful trial, a trial that errs and so keeps F)
// the rest are thrown away and the generator is set back to just after it.
// Both make the same decisions, evaluation for evaluation, and leave the
// same generator. Automatic: ahead when the context's pool has two threads
// or more, else in order.
enum class OptimizerSearch { kAutomatic, kInOrder, kAhead };

// The share of the held inductance within which the corrected result must
// hold it to be kept: 0.05 %.
inline constexpr float kOptimizerAcceptShare = 0.0005f;

struct OptimizeOptions {
    std::int64_t evaluationLimit = kOptimizerEvaluationLimit;
    OptimizerSearch search = OptimizerSearch::kAutomatic;
    int fixedBatch = 0;  // > 0: every batch of a search ahead this long (up to 256), for tests
    // The longest wire (wireLength: the winding and both leads), in metres.
    // A result with a longer wire is not kept, and a candidate or trial
    // whose wire passes this less 0.1 % counts as one that does not keep the
    // inductance: the candidates hold the inductance within 0.1 %, the best
    // of them sits at the limit and as often as not below the inductance,
    // and the closing trim that restores it lengthens the wire by less than
    // that share (the inductance grows faster than the wire). Infinite (the
    // interactive optimizer's): no limit, and no check is made.
    double maxWireLength = std::numeric_limits<double>::infinity();
};

// The threads for the program's evaluation pool on a machine with this many
// usable processors: batches of trials are short, and past eight threads
// the hand-over costs more than the extra lanes bring.
inline int optimizerThreadCount(int usableProcessors) {
    return usableProcessors < 1 ? 1 : usableProcessors > 8 ? 8 : usableProcessors;
}

// Runs the optimizer from the design over the selected parameters, with the
// model context of the view (Q, or the RLC view's resistance) and the
// program's random generator, which carries on. The design must be valid.
// Works on copies: only the generator changes.
OptimizeRun optimizeDesign(const CoilDesign& start, const ParameterBounds& bounds, const ModelContext& context,
                           const OptimizerSelection& selected, RandomGenerator& random,
                           std::int64_t evaluationLimit = kOptimizerEvaluationLimit);
OptimizeRun optimizeDesign(const CoilDesign& start, const ParameterBounds& bounds, const ModelContext& context,
                           const OptimizerSelection& selected, RandomGenerator& random,
                           const OptimizeOptions& options);

}  // namespace velm
