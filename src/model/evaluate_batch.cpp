// evaluateCoils: a batch of designs shared out in runs of neighbouring
// designs among the threads of the context's pool, each design through the
// same evaluateCoil pass as one on its own.
#include <algorithm>
#include <cassert>

#include "model/coil_model.h"
#include "model/evaluation_pool.h"

namespace velm {

namespace {

struct BatchJob {
    const CoilDesign* designs;
    CoilResults* results;
    std::size_t count;
    std::size_t run;  // designs per item
    ModelContext context;
};

// Each design is evaluated into a record on this thread's stack and copied
// out at the end: the pass writes its stored fields as it goes and reads
// them back, and neighbouring records share cache lines with the records of
// other threads. The copy in keeps what the pass leaves alone.
void evaluateRun(void* job, std::size_t index) {
    const BatchJob& b = *static_cast<const BatchJob*>(job);
    const std::size_t first = index * b.run;
    const std::size_t last = std::min(b.count, first + b.run);
    for (std::size_t i = first; i < last; ++i) {
        CoilResults local = b.results[i];
        evaluateCoil(b.designs[i], b.context, local);
        b.results[i] = local;
    }
}

}  // namespace

void evaluateCoils(std::span<const CoilDesign> designs, const ModelContext& context, std::span<CoilResults> results) {
    assert(designs.size() == results.size());
    BatchJob job{designs.data(), results.data(), designs.size(), 1, context};
    job.context.trace = nullptr;
    job.context.pool = nullptr;
    EvaluationPool* const pool = context.pool;
    if (pool == nullptr || pool->threads() == 1 || job.count < 2) {
        for (std::size_t i = 0; i < job.count; ++i) evaluateCoil(job.designs[i], job.context, job.results[i]);
        return;
    }
    // One design per item up to four items a thread, runs of neighbours
    // beyond: each item costs a claim and a stamp.
    const std::size_t items = std::min<std::size_t>(EvaluationPool::kMaxItems, 4 * static_cast<std::size_t>(pool->threads()));
    job.run = (job.count + items - 1) / items;
    pool->run((job.count + job.run - 1) / job.run, evaluateRun, &job);
}

}  // namespace velm
