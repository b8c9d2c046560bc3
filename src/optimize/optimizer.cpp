// The run, phase by phase: preparation, the initial population drawn around
// the best member so far, generations of trials until the merits have
// converged, write-back of the best member, the inductance correction, the
// final decision and the ending. All working storage is fixed in size.
#include "optimize/optimizer.h"

#include <cmath>

#include "app/state.h"
#include "design/coil_design.h"
#include "model/kernels.h"
#include "optimize/history.h"
#include "optimize/random_generator.h"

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

Member population[kPopulationSize];
float memberMerit[kPopulationSize];

OptimizeRun run;
std::int64_t evaluationLimit = kOptimizerEvaluationLimit;

bool selected(int p) { return app.loop.optimizeSelected[p - kFirst] != 0; }

// One evaluation of the current design; false once the run has used up its
// evaluations.
bool evaluate() {
    if (run.evaluations >= evaluationLimit) {
        run.exhausted = true;
        return false;
    }
    ++run.evaluations;
    evaluateCurrentDesign();
    return true;
}

bool keepsInductance(float held, float tolerance) {
    return std::fabs(static_cast<double>(app.results.optimizerInductance) - held) <= tolerance;
}

void takeDesign(Member& member) {
    for (int p = kFirst; p <= kLast; ++p) member.value[p - kFirst] = getParameter(app.design, p);
}

void putDesign(const Member& member) {
    for (int p = kFirst; p <= kLast; ++p) setParameter(app.design, p, member.value[p - kFirst]);
}

// Draws members 1 to 199 around the best member so far; false if the
// evaluations ran out first.
bool drawInitialPopulation(float held, float tolerance, int& best) {
    for (int i = 1; i < kPopulationSize; ++i) {
        for (;;) {
            for (int p = kFirst; p <= kLast; ++p) {
                if (!selected(p)) continue;
                const double drawn = randomFactor() * population[best].value[p - kFirst];
                setParameter(app.design, p, clampParameter(static_cast<float>(drawn), p));
            }
            if (!evaluate()) return false;
            if (app.results.errorCode == kValid && keepsInductance(held, tolerance)) break;
        }
        takeDesign(population[i]);
        memberMerit[i] = app.results.optimizerMerit;
        if (memberMerit[best] < memberMerit[i]) best = i;
    }
    return true;
}

// Trial = a + F (b - c) for every selected parameter, formed in extended
// precision and rounded once to single precision before the clamp.
void formTrial(const RandomTriple& t, float scale) {
    for (int p = kFirst; p <= kLast; ++p) {
        if (!selected(p)) continue;
        const int q = p - kFirst;
        const long double a = population[t.a].value[q];
        const long double b = population[t.b].value[q];
        const long double c = population[t.c].value[q];
        const float trial = static_cast<float>(a + static_cast<long double>(scale) * (b - c));
        setParameter(app.design, p, clampParameter(trial, p));
    }
}

// Replaces the worst member by better trials until the merits converge;
// false if the evaluations ran out first.
bool runGenerations(float held, float tolerance, int& best) {
    float nextScale = 1.0f;
    for (;;) {
        const int worst = indexOfSmallest(memberMerit);
        if (memberMerit[best] < kConvergence * memberMerit[worst]) return true;
        float scale = nextScale;
        for (;;) {
            formTrial(randomIndices(kPopulationSize), scale);
            if (!evaluate()) return false;
            if (app.results.errorCode != kValid) continue;  // drawn again, F unchanged
            ++run.trials;
            if (!(memberMerit[worst] < app.results.optimizerMerit) || !keepsInductance(held, tolerance)) {
                scale *= kFailureShrink;
                nextScale = scale;
                continue;
            }
            const float grown = scale * kSuccessGrowth;
            nextScale = grown < 1.0f ? grown : 1.0f;
            takeDesign(population[worst]);
            memberMerit[worst] = app.results.optimizerMerit;
            if (memberMerit[best] < memberMerit[worst]) best = worst;
            break;
        }
    }
}

// Trims parameter k by powers of the inductance ratio until the held
// inductance is met or no step improves it; a step that fails or leaves the
// bounds is withdrawn and the exponent halved. Returns the last difference
// held - optimizerInductance; the results of that evaluation are current.
// False if the evaluations ran out first.
bool correctInductance(float held, int k, float& diff) {
    double exponent = (k == kCoilLength && app.design.turns > 0) ? -1.0 : 1.0;
    float bestDiff = kNoDifference;
    float ratio = 1.0f;
    float lastGood = getParameter(app.design, k);
    for (;;) {
        if (!evaluate()) return false;
        bool retreat = true;
        if (app.results.errorCode == kValid) {
            diff = held - app.results.optimizerInductance;
            if (diff == 0 || diff == bestDiff) return true;
            if (std::fabs(diff) < std::fabs(bestDiff)) {
                ratio = held / app.results.optimizerInductance;
                lastGood = getParameter(app.design, k);
                bestDiff = diff;
                retreat = false;
            }
        }
        for (;;) {
            if (retreat) {
                setParameter(app.design, k, lastGood);
                exponent *= 0.5;
            }
            const float stepped = static_cast<float>(getParameter(app.design, k) * velm::pow(ratio, exponent));
            setParameter(app.design, k, stepped);
            if (!parameterOutOfBounds(stepped, k)) break;
            retreat = true;
        }
    }
}

int correctionParameter() {
    if (selected(kCoilLength)) return kCoilLength;
    if (selected(kCoilDiameter)) return kCoilDiameter;
    return kTurns;
}

}  // namespace

const OptimizeRun& lastOptimizeRun() { return run; }

void setOptimizerEvaluationLimit(std::int64_t limit) { evaluationLimit = limit; }

void optimizeDesign() {
    run = OptimizeRun{};
    run.correctedParameter = correctionParameter();

    // Preparation: the starting design is member 0 and the saved history.
    takeDesign(population[0]);
    for (int p = kFirst; p <= kLast; ++p) historySaved[p - kFirst] = population[0].value[p - kFirst];
    bool finished = evaluate();
    const float startMerit = app.results.optimizerMerit;
    const float heldInductance = app.results.optimizerInductance;
    const float inductanceTolerance = heldInductance * kToleranceShare;
    memberMerit[0] = startMerit;
    int best = 0;

    finished = finished && drawInitialPopulation(heldInductance, inductanceTolerance, best) &&
               runGenerations(heldInductance, inductanceTolerance, best);

    float diff = kNoDifference;
    if (finished) {
        putDesign(population[best]);
        for (int q = 0; q < kCount; ++q) run.bestMember[q] = population[best].value[q];
        finished = correctInductance(heldInductance, run.correctedParameter, diff);
    }
    for (std::int8_t& mark : app.loop.optimizeSelected) mark = 0;

    run.accepted = finished && app.results.optimizerMerit > startMerit &&
                   std::fabs(diff) < kAcceptShare * heldInductance;
    if (run.accepted) {
        app.loop.historyState = -1;
    } else {
        exchangeWithHistory();
        app.loop.historyState = 0;
    }

    app.loop.variedField = 0;
    ++run.evaluations;
    evaluateCurrentDesign();
    redrawChangedDesign();
}

}  // namespace velm
