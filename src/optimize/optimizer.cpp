// The run, phase by phase: preparation, the initial population drawn around
// the best member so far, generations of trials until the merits have
// converged, write-back of the best member, the inductance correction, the
// final decision and the ending. All working storage is fixed in size and
// lives for one run.
#include "optimize/optimizer.h"

#include <cmath>

#include "model/kernels.h"

namespace velm {

namespace {

constexpr int kFirst = kTurns;       // the optimizer's parameters are 2 ..
constexpr int kLast = kCoilLength;   // .. 5
constexpr int kCount = kLast - kFirst + 1;

constexpr float kToleranceShare = 0.001f;      // candidates and trials keep the inductance within 0.1 %
constexpr float kAcceptShare = 0.0005f;        // the corrected result within 0.05 %
constexpr double kConvergence = 1.00005;       // best and worst merit closer than this: converged
constexpr float kFailureShrink = 0.9966887f;   // F after a failed trial
constexpr float kSuccessGrowth = 1.01f;        // F for the next generation after a success
constexpr float kNoDifference = 3.4e38f;

struct Member {
    float value[kCount];  // parameters 2 to 5
};

class Optimizer {
public:
    Optimizer(const CoilDesign& start, const ParameterBounds& bounds, const ModelContext& context,
              const OptimizerSelection& selected, RandomGenerator& random, std::int64_t limit)
        : context_(context), selected_(selected), random_(random), limit_(limit) {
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

    void takeDesign(Member& member) {
        for (int p = kFirst; p <= kLast; ++p) member.value[p - kFirst] = getParameter(design(), p);
    }

    void putDesign(const Member& member) {
        for (int p = kFirst; p <= kLast; ++p) setParameter(design(), p, member.value[p - kFirst]);
    }

    bool drawInitialPopulation(float held, float tolerance, int& best);
    void formTrial(const RandomTriple& t, float scale);
    bool runGenerations(float held, float tolerance, int& best);
    bool correctInductance(float held, int k, float& diff);
    int correctionParameter() const;

    const ModelContext& context_;
    const OptimizerSelection& selected_;
    RandomGenerator& random_;
    const std::int64_t limit_;
    OptimizeRun run_;
    Member population_[kPopulationSize];
    float memberMerit_[kPopulationSize];
};

// Draws members 1 to 199 around the best member so far; false if the
// evaluations ran out first.
bool Optimizer::drawInitialPopulation(float held, float tolerance, int& best) {
    for (int i = 1; i < kPopulationSize; ++i) {
        for (;;) {
            for (int p = kFirst; p <= kLast; ++p) {
                if (!selected(p)) continue;
                const double drawn = randomFactor(random_) * population_[best].value[p - kFirst];
                setParameter(design(), p, clampParameter(run_.bounds, static_cast<float>(drawn), p));
            }
            if (!evaluate()) return false;
            if (results().errorCode == kValid && keepsInductance(held, tolerance)) break;
        }
        takeDesign(population_[i]);
        memberMerit_[i] = results().optimizerMerit;
        if (memberMerit_[best] < memberMerit_[i]) best = i;
    }
    return true;
}

// Trial = a + F (b - c) for every selected parameter, formed in extended
// precision and rounded once to single precision before the clamp.
void Optimizer::formTrial(const RandomTriple& t, float scale) {
    for (int p = kFirst; p <= kLast; ++p) {
        if (!selected(p)) continue;
        const int q = p - kFirst;
        const long double a = population_[t.a].value[q];
        const long double b = population_[t.b].value[q];
        const long double c = population_[t.c].value[q];
        const float trial = static_cast<float>(a + static_cast<long double>(scale) * (b - c));
        setParameter(design(), p, clampParameter(run_.bounds, trial, p));
    }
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
            formTrial(randomIndices(random_, kPopulationSize), scale);
            if (!evaluate()) return false;
            if (results().errorCode != kValid) continue;  // drawn again, F unchanged
            ++run_.trials;
            if (!(memberMerit_[worst] < results().optimizerMerit) || !keepsInductance(held, tolerance)) {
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

// Trims parameter k by powers of the inductance ratio until the held
// inductance is met or no step improves it; a step that fails or leaves the
// bounds is withdrawn and the exponent halved. Returns the last difference
// held - optimizerInductance; the results of that evaluation are current.
// False if the evaluations ran out first.
bool Optimizer::correctInductance(float held, int k, float& diff) {
    double exponent = (k == kCoilLength && design().turns > 0) ? -1.0 : 1.0;
    float bestDiff = kNoDifference;
    float ratio = 1.0f;
    float lastGood = getParameter(design(), k);
    for (;;) {
        if (!evaluate()) return false;
        bool retreat = true;
        if (results().errorCode == kValid) {
            diff = held - results().optimizerInductance;
            if (diff == 0 || diff == bestDiff) return true;
            if (std::fabs(diff) < std::fabs(bestDiff)) {
                ratio = held / results().optimizerInductance;
                lastGood = getParameter(design(), k);
                bestDiff = diff;
                retreat = false;
            }
        }
        for (;;) {
            if (retreat) {
                setParameter(design(), k, lastGood);
                exponent *= 0.5;
            }
            const float stepped = static_cast<float>(getParameter(design(), k) * velm::pow(ratio, exponent));
            setParameter(design(), k, stepped);
            if (!parameterOutOfBounds(run_.bounds, stepped, k)) break;
            retreat = true;
        }
    }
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

    finished = finished && drawInitialPopulation(heldInductance, inductanceTolerance, best) &&
               runGenerations(heldInductance, inductanceTolerance, best);

    float diff = kNoDifference;
    if (finished) {
        putDesign(population_[best]);
        for (int q = 0; q < kCount; ++q) run_.bestMember[q] = population_[best].value[q];
        finished = correctInductance(heldInductance, run_.correctedParameter, diff);
    }

    run_.accepted = finished && results().optimizerMerit > startMerit &&
                    std::fabs(diff) < kAcceptShare * heldInductance;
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

}  // namespace

OptimizeRun optimizeDesign(const CoilDesign& start, const ParameterBounds& bounds, const ModelContext& context,
                           const OptimizerSelection& selected, RandomGenerator& random, std::int64_t evaluationLimit) {
    Optimizer optimizer(start, bounds, context, selected, random, evaluationLimit);
    return optimizer.run();
}

}  // namespace velm
