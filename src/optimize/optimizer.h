// Optimize Q and Optimize R: a population search in the manner of
// differential evolution over two to four of turns, wire, coil diameter and
// coil length. It maximises optimizerMerit (Q, or 1 / model resistance in the
// RLC view) while holding optimizerInductance within 0.1 %, writes the best
// member back, trims one dimension until the inductance is restored, and
// keeps the result only if it is really better.
#pragma once

#include <cstdint>

namespace velm {

class EvaluationPool;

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

// What the last run did, for tests and benchmarks.
struct OptimizeRun {
    std::int64_t evaluations = 0;  // evaluateCoil calls, the closing one included
    std::int64_t trials = 0;       // trial designs evaluated in the generations
    int correctedParameter = 0;    // the parameter trimmed to restore the inductance
    float bestMember[4] = {};      // parameters 2 to 5 of the best member, before the trim
    std::int64_t thrownAway = 0;  // evaluations drawn ahead and thrown away
    std::int64_t batches = 0;      // evaluateCoils calls of a search drawn ahead
    bool accepted = false;
    bool exhausted = false;        // the evaluation limit ended the run
};

const OptimizeRun& lastOptimizeRun();

// The limit in force; tests lower it to reach the give-up path quickly.
void setOptimizerEvaluationLimit(std::int64_t limit);

// How the search between the preparation and the write-back runs. In order:
// one candidate or trial at a time. Ahead: candidates and trials are drawn
// ahead in batches on the assumption that the ones before them change
// nothing, evaluated together by evaluateCoils on the pool, and taken in
// order; at the first one that changes the search (a member that becomes the
// best, a successful trial, a trial that errs and so keeps F) the rest are
// thrown away and the generator is set back to just after it. Both make the
// same decisions, evaluation for evaluation, and leave the same generator.
enum class OptimizerSearch { kInOrder, kAhead };

struct OptimizeOptions {
    OptimizerSearch search = OptimizerSearch::kAhead;
    EvaluationPool* pool = nullptr;  // none: evaluateCoils runs on the caller
    int fixedBatch = 0;  // > 0: every batch this long (up to 256), for tests
};

// Runs the optimizer on the current design over the parameters marked in
// optimizeSelected. The caller has checked that the design is valid and that
// at least two parameters are marked. Sets historySaved and historyState,
// clears optimizeSelected and variedField, re-evaluates and redraws.
void optimizeDesign(const OptimizeOptions& options);

// The threads for the program's pool on a machine with this many usable
// processors: batches of trials are short, and past eight threads the
// hand-over costs more than the extra lanes bring.
inline int optimizerThreadCount(int usableProcessors) {
    return usableProcessors < 1 ? 1 : usableProcessors > 8 ? 8 : usableProcessors;
}

// With the program's pool: ahead when it has more than one thread, else in
// order (drawing ahead only pays when the batch is shared out).
void optimizeDesign();

}  // namespace velm
