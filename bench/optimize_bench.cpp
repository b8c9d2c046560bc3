// One Optimize Q run per iteration, from the same starting design each time
// while the generator carries on, as it does between clicks. The counters
// give the evaluations and trials per run, and for the search drawn ahead
// the evaluations thrown away and the batches. The argument is the number of
// threads of the pool (0: as many as the program takes here); 1 is the
// search in order.
#include <benchmark/benchmark.h>

#include <initializer_list>

#include "model/evaluation_pool.h"
#include "optimize/optimizer.h"
#include "optimize/random_generator.h"
#include "platform/process.h"

namespace {

using namespace velm;

CoilDesign litzDesign() {
    // 100 strands of gauge 44 at 1 MHz: 40 turns, 30 mm by 30 mm.
    CoilDesign d = defaultDesign();
    d.frequency = 1.0f;
    d.strands = 100;
    d.wireDiameter = static_cast<float>(gaugeToDiameter(44));
    d.turns = 40.0f;
    d.coilDiameter = 0.03f;
    d.coilLength = 0.03f;
    return d;
}

void runOptimizer(benchmark::State& state, const CoilDesign& start, std::initializer_list<int> parameters) {
    Tables tables;
    buildTables(tables);
    const Calibration calibration;
    const int threads = state.range(0) == 0 ? optimizerThreadCount(usableProcessorCount())
                                            : static_cast<int>(state.range(0));
    EvaluationPool pool(threads);
    ModelContext context{&tables, &calibration, false};
    context.pool = &pool;
    RandomGenerator random;
    OptimizerSelection selection{};
    for (const int p : parameters) selection[static_cast<std::size_t>(p - kTurns)] = true;
    double evaluations = 0, trials = 0, accepted = 0, thrownAway = 0, batches = 0;
    for (auto _ : state) {
        ParameterBounds bounds;
        updateParameterBounds(bounds, start);
        const OptimizeRun run = optimizeDesign(start, bounds, context, selection, random);
        evaluations += static_cast<double>(run.evaluations);
        trials += static_cast<double>(run.trials);
        accepted += run.accepted ? 1 : 0;
        thrownAway += static_cast<double>(run.thrownAway);
        batches += static_cast<double>(run.batches);
        benchmark::DoNotOptimize(run.results);
    }
    state.counters["evaluations"] = benchmark::Counter(evaluations, benchmark::Counter::kAvgIterations);
    state.counters["trials"] = benchmark::Counter(trials, benchmark::Counter::kAvgIterations);
    state.counters["accepted"] = benchmark::Counter(accepted, benchmark::Counter::kAvgIterations);
    state.counters["thrown"] = benchmark::Counter(thrownAway, benchmark::Counter::kAvgIterations);
    state.counters["batches"] = benchmark::Counter(batches, benchmark::Counter::kAvgIterations);
    state.counters["threads"] = threads;
}

void BM_OptimizeDefaultTurnsAndLength(benchmark::State& state) {
    runOptimizer(state, defaultDesign(), {kTurns, kCoilLength});
}
void BM_OptimizeDefaultAllFour(benchmark::State& state) {
    runOptimizer(state, defaultDesign(), {kTurns, kWireDiameter, kCoilDiameter, kCoilLength});
}
void BM_OptimizeLitzAllFour(benchmark::State& state) {
    runOptimizer(state, litzDesign(), {kTurns, kWireDiameter, kCoilDiameter, kCoilLength});
}

BENCHMARK(BM_OptimizeDefaultTurnsAndLength)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OptimizeDefaultAllFour)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OptimizeLitzAllFour)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
