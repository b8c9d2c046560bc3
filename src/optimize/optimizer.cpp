// The run, phase by phase: preparation, the initial population drawn around
// the best member so far, generations of trials until the merits have
// converged, write-back of the best member, the inductance correction, the
// final decision and the ending. The search between them runs in order, one
// evaluation at a time (here, searchInOrder), or drawn ahead in batches
// (Optimizer::Ahead, optimizer_ahead.cpp); the class they share, and the
// draws of candidates and trials, are in optimizer_run.h. All working
// storage is fixed in size and lives for one run.
#include "optimize/optimizer.h"

#include <cmath>

#include "model/evaluation_pool.h"
#include "model/kernels.h"
#include "optimize/inductance_correction.h"
#include "optimize/optimizer_run.h"

namespace velm {

namespace optimizer_detail {

namespace {

constexpr float kToleranceShare = 0.001f;      // candidates and trials keep the inductance within 0.1 %
constexpr float kAcceptShare = kOptimizerAcceptShare;  // the corrected result within 0.05 %
constexpr float kNoDifference = 3.4e38f;

}  // namespace

// Draws members 1 to 199 around the best member so far; false if the
// evaluations ran out first.
bool Optimizer::drawInitialPopulation(float held, float tolerance, int& best) {
    for (int i = 1; i < kPopulationSize; ++i) {
        for (;;) {
            drawCandidate(design(), best);
            if (!evaluate()) return false;
            if (results().errorCode == kValid && keepsInductance(held, tolerance) &&
                withinWireLength(design(), results()))
                break;
        }
        takeDesign(population_[i]);
        memberMerit_[i] = results().optimizerMerit;
        if (memberMerit_[best] < memberMerit_[i]) best = i;
    }
    return true;
}

// Replaces the worst member by better trials until the merits converge;
// false if the evaluations ran out first.
bool Optimizer::runGenerations(float held, float tolerance, int& best) {
    float nextScale = 1.0f;
    for (;;) {
        const int worst = indexOfSmallest(memberMerit_);
        if (memberMerit_[best] < kConvergence * memberMerit_[worst]) return true;
        float scale = nextScale;
        for (;;) {
            formTrial(design(), randomIndices(random_, kPopulationSize), scale);
            if (!evaluate()) return false;
            if (results().errorCode != kValid) continue;  // drawn again, F unchanged
            ++run_.trials;
            if (!(memberMerit_[worst] < results().optimizerMerit) || !keepsInductance(held, tolerance) ||
                !withinWireLength(design(), results())) {
                scale *= kFailureShrink;
                nextScale = scale;
                continue;
            }
            const float grown = scale * kSuccessGrowth;
            nextScale = grown < 1.0f ? grown : 1.0f;
            takeDesign(population_[worst]);
            memberMerit_[worst] = results().optimizerMerit;
            if (memberMerit_[best] < memberMerit_[worst]) best = worst;
            break;
        }
    }
}

// The reference search: members, then generations, one evaluation at a time.
bool Optimizer::searchInOrder(float held, float tolerance, int& best) {
    return drawInitialPopulation(held, tolerance, best) && runGenerations(held, tolerance, best);
}

bool Optimizer::searchAhead() const {
    switch (options_.search) {
        case OptimizerSearch::kInOrder: return false;
        case OptimizerSearch::kAhead: return true;
        case OptimizerSearch::kAutomatic: break;
    }
    return context_.pool != nullptr && context_.pool->threads() >= 2;
}

// The inductance correction (optimize/inductance_correction.h) on the
// working design, counted against the run's evaluations.
bool Optimizer::correctInductance(float held, int k, float& diff) {
    const bool finished =
        trimInductance(run_.design, run_.results, run_.bounds, context_, held, k, diff, run_.evaluations, limit_);
    if (!finished) run_.exhausted = true;
    return finished;
}

int Optimizer::correctionParameter() const {
    if (selected(kCoilLength)) return kCoilLength;
    if (selected(kCoilDiameter)) return kCoilDiameter;
    return kTurns;
}

OptimizeRun Optimizer::run() {
    run_.correctedParameter = correctionParameter();

    // Preparation: the starting design is member 0 and the saved history.
    takeDesign(population_[0]);
    for (int p = kFirst; p <= kLast; ++p) run_.history.saved[p - kFirst] = population_[0].value[p - kFirst];
    bool finished = evaluate();
    const float startMerit = results().optimizerMerit;
    const float heldInductance = results().optimizerInductance;
    const float inductanceTolerance = heldInductance * kToleranceShare;
    memberMerit_[0] = startMerit;
    int best = 0;

    if (finished) {
        if (searchAhead()) {
            finished = searchDrawnAhead(heldInductance, inductanceTolerance, best);
        } else {
            finished = searchInOrder(heldInductance, inductanceTolerance, best);
        }
    }

    float diff = kNoDifference;
    if (finished) {
        putDesign(population_[best]);
        for (int q = 0; q < kCount; ++q) run_.bestMember[q] = population_[best].value[q];
        finished = correctInductance(heldInductance, run_.correctedParameter, diff);
    }

    run_.accepted = finished && results().optimizerMerit > startMerit &&
                    std::fabs(diff) < kAcceptShare * heldInductance &&
                    resultWithinWireLength(design(), results());
    if (run_.accepted) {
        run_.history.offer = HistoryOffer::kUndo;
    } else {
        exchangeWithHistory(run_.design, run_.bounds, run_.history);
        run_.history.offer = HistoryOffer::kNone;
    }

    ++run_.evaluations;
    evaluateCoil(run_.design, context_, run_.results);
    return run_;
}

}  // namespace optimizer_detail

OptimizeRun optimizeDesign(const CoilDesign& start, const ParameterBounds& bounds, const ModelContext& context,
                           const OptimizerSelection& selected, RandomGenerator& random, std::int64_t evaluationLimit) {
    OptimizeOptions options;
    options.evaluationLimit = evaluationLimit;
    return optimizeDesign(start, bounds, context, selected, random, options);
}

OptimizeRun optimizeDesign(const CoilDesign& start, const ParameterBounds& bounds, const ModelContext& context,
                           const OptimizerSelection& selected, RandomGenerator& random,
                           const OptimizeOptions& options) {
    optimizer_detail::Optimizer optimizer(start, bounds, context, selected, random, options);
    return optimizer.run();
}

}  // namespace velm
