// evaluateCoils: a batch of designs shared out in runs of neighbouring
// designs among the threads of the context's pool. On each thread, designs
// that may share the vector lanes (evaluate_lanes.h) go through them four at
// a time, the rest through evaluateCoil one by one; either way each design
// ends with the bits evaluateCoil gives it.
#include <algorithm>
#include <cassert>

#include "model/coil_model.h"
#include "model/evaluate_lanes.h"
#include "model/evaluation_pool.h"

namespace velm {

namespace {

constexpr std::size_t kLanes = kModelLanes;

// How many of the designs from the first on may share the lanes with it,
// at most kLanes.
std::size_t sharingRun(const CoilDesign* designs, std::size_t count) {
    const std::size_t most = std::min(count, kLanes);
    std::size_t k = 1;
    while (k < most && shareLanes(designs[0], designs[k])) ++k;
    return k;
}

// Designs and results [0, count) on this thread. A design on its own is
// evaluated into a record on this thread's stack and copied out at the end:
// evaluateCoil writes its stored fields as it goes and reads them back, and
// neighbouring records share cache lines with those of other threads (the
// lanes write each record once, at the end). The copy in keeps what the
// pass leaves alone. A short run fills its spare lanes with its last design.
void evaluateRange(const CoilDesign* designs, CoilResults* results, std::size_t count, const ModelContext& context,
                   const CoilResults* initial) {
    if (initial != nullptr) std::fill(results, results + count, *initial);
    std::size_t i = 0;
    while (i < count) {
        const std::size_t run = sharingRun(designs + i, count - i);
        if (run == kLanes) {
            evaluateLanes(designs + i, context, results + i);
            i += run;
            continue;
        }
        if (run == 1) {
            CoilResults local = results[i];
            evaluateCoil(designs[i], context, local);
            results[i] = local;
            ++i;
            continue;
        }
        CoilDesign laneDesigns[kLanes];
        CoilResults laneResults[kLanes];
        for (std::size_t l = 0; l < kLanes; ++l) {
            const std::size_t from = i + std::min(l, run - 1);
            laneDesigns[l] = designs[from];
            laneResults[l] = results[from];
        }
        evaluateLanes(laneDesigns, context, laneResults);
        std::copy(laneResults, laneResults + run, results + i);
        i += run;
    }
}

void evaluateItem(void* job, std::size_t index) {
    const PendingEvaluation& b = *static_cast<const PendingEvaluation*>(job);
    const std::size_t first = index * b.run;
    const std::size_t last = std::min(b.count, first + b.run);
    evaluateRange(b.designs + first, b.results + first, last - first, b.context, b.initial);
}

}  // namespace

void beginEvaluateCoils(std::span<const CoilDesign> designs, const ModelContext& context,
                        std::span<CoilResults> results, PendingEvaluation& pending, const CoilResults* initial,
                        bool callerShares) {
    assert(designs.size() == results.size());
    pending.designs = designs.data();
    pending.results = results.data();
    pending.initial = initial;
    pending.count = designs.size();
    pending.run = 1;
    pending.context = context;
    pending.context.trace = nullptr;
    pending.context.pool = nullptr;
    pending.pool = nullptr;
    EvaluationPool* const pool = context.pool;
    if (pool == nullptr || pool->threads() == 1 || pending.count == 0 || (callerShares && pending.count <= kLanes)) {
        return;
    }
    // Items of whole lane groups, up to four items a thread: each item
    // costs a claim and a stamp.
    const std::size_t threads = static_cast<std::size_t>(pool->threads()) - (callerShares ? 0 : 1);
    const std::size_t groups = (pending.count + kLanes - 1) / kLanes;
    const std::size_t items = std::min<std::size_t>(EvaluationPool::kMaxItems, 4 * threads);
    pending.run = kLanes * ((groups + items - 1) / items);
    pending.pool = pool;
    pool->start((pending.count + pending.run - 1) / pending.run, evaluateItem, &pending, callerShares);
}

void endEvaluateCoils(PendingEvaluation& pending) {
    if (pending.pool != nullptr) {
        pending.pool->finish();
        pending.pool = nullptr;
    } else {
        evaluateRange(pending.designs, pending.results, pending.count, pending.context, pending.initial);
    }
    pending.count = 0;
}

void evaluateCoils(std::span<const CoilDesign> designs, const ModelContext& context, std::span<CoilResults> results) {
    PendingEvaluation pending;
    beginEvaluateCoils(designs, context, results, pending);
    endEvaluateCoils(pending);
}

}  // namespace velm
