// The optimizer's run as the two searches share it, private to
// src/optimize: the population, the working design and the run's counts
// (class Optimizer), and the draws of candidates and trials, which both
// searches make the same way. The phases and the search in order are in
// optimizer.cpp, the search drawn ahead in optimizer_ahead.cpp.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "optimize/optimizer.h"

namespace velm::optimizer_detail {

inline constexpr int kFirst = kTurns;       // the optimizer's parameters are 2 ..
inline constexpr int kLast = kCoilLength;   // .. 5
inline constexpr int kCount = kLast - kFirst + 1;

inline constexpr double kConvergence = 1.00005;       // best and worst merit closer than this: converged
inline constexpr float kFailureShrink = 0.9966887f;   // F after a failed trial
inline constexpr float kSuccessGrowth = 1.01f;        // F for the next generation after a success
inline constexpr double kWireLengthMargin = 0.001;    // the search's wire-length limit below the result's

struct Member {
    float value[kCount];  // parameters 2 to 5
};

class Optimizer {
public:
    Optimizer(const CoilDesign& start, const ParameterBounds& bounds, const ModelContext& context,
              const OptimizerSelection& selected, RandomGenerator& random, const OptimizeOptions& options)
        : context_(context), selected_(selected), random_(random), limit_(options.evaluationLimit),
          options_(options) {
        run_.design = start;
        run_.bounds = bounds;
    }

    OptimizeRun run();

private:
    bool selected(int p) const { return selected_[static_cast<std::size_t>(p - kFirst)]; }
    CoilDesign& design() { return run_.design; }
    const CoilResults& results() const { return run_.results; }

    // One evaluation of the working design; false once the run has used up
    // its evaluations.
    bool evaluate() {
        if (run_.evaluations >= limit_) {
            run_.exhausted = true;
            return false;
        }
        ++run_.evaluations;
        evaluateCoil(run_.design, context_, run_.results);
        return true;
    }

    bool keepsInductance(float held, float tolerance) const {
        return std::fabs(static_cast<double>(results().optimizerInductance) - held) <= tolerance;
    }

    // Whether a valid evaluation of d keeps to the wire-length limit, the
    // search's (less the margin) or the result's; true without one.
    bool withinWireLength(const CoilDesign& d, const CoilResults& r) const {
        return !limitsWireLength_ || !(wireLength(d, r) > searchWireLength_);
    }
    bool resultWithinWireLength(const CoilDesign& d, const CoilResults& r) const {
        return !limitsWireLength_ || !(wireLength(d, r) > options_.maxWireLength);
    }

    void takeDesign(Member& member) { takeDesign(member, design()); }
    static void takeDesign(Member& member, const CoilDesign& from) {
        for (int p = kFirst; p <= kLast; ++p) member.value[p - kFirst] = getParameter(from, p);
    }

    void putDesign(const Member& member) {
        for (int p = kFirst; p <= kLast; ++p) setParameter(design(), p, member.value[p - kFirst]);
    }

    class Ahead;  // optimizer_ahead.cpp

    bool searchAhead() const;
    bool searchInOrder(float held, float tolerance, int& best);
    bool searchDrawnAhead(float held, float tolerance, int& best);  // optimizer_ahead.cpp
    inline void drawCandidate(CoilDesign& target, int best);
    bool drawInitialPopulation(float held, float tolerance, int& best);
    inline void formTrial(CoilDesign& target, const RandomTriple& t, float scale);
    bool runGenerations(float held, float tolerance, int& best);
    bool correctInductance(float held, int k, float& diff);
    int correctionParameter() const;

    const ModelContext& context_;
    const OptimizerSelection& selected_;
    RandomGenerator& random_;
    const std::int64_t limit_;
    const OptimizeOptions options_;
    const bool limitsWireLength_ = options_.maxWireLength < std::numeric_limits<double>::infinity();
    const double searchWireLength_ = options_.maxWireLength * (1.0 - kWireLengthMargin);
    OptimizeRun run_;
    Member population_[kPopulationSize];
    float memberMerit_[kPopulationSize];
};

// A candidate: every selected parameter of the best member times a factor.
inline void Optimizer::drawCandidate(CoilDesign& target, int best) {
    for (int p = kFirst; p <= kLast; ++p) {
        if (!selected(p)) continue;
        const double drawn = randomFactor(random_) * population_[best].value[p - kFirst];
        setParameter(target, p, clampParameter(run_.bounds, static_cast<float>(drawn), p));
    }
}

// Trial = a + F (b - c) for every selected parameter, formed in extended
// precision and rounded once to single precision before the clamp.
inline void Optimizer::formTrial(CoilDesign& target, const RandomTriple& t, float scale) {
    for (int p = kFirst; p <= kLast; ++p) {
        if (!selected(p)) continue;
        const int q = p - kFirst;
        const long double a = population_[t.a].value[q];
        const long double b = population_[t.b].value[q];
        const long double c = population_[t.c].value[q];
        const float trial = static_cast<float>(a + static_cast<long double>(scale) * (b - c));
        setParameter(target, p, clampParameter(run_.bounds, trial, p));
    }
}

}  // namespace velm::optimizer_detail
