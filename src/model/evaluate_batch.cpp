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

void evaluateRun(void* job, std::size_t index) {
    const BatchJob& b = *static_cast<const BatchJob*>(job);
    const std::size_t first = index * b.run;
    const std::size_t last = std::min(b.count, first + b.run);
    for (std::size_t i = first; i < last; ++i) evaluateCoil(b.designs[i], b.context, b.results[i]);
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
