// Benchmarks of one evaluation of the electrical model, beside a floor that
// makes the same number of elementary-function calls as one evaluation of the
// default design on arguments like the model's: 13 powers, 5 exponentials, 8
// logarithms, 17 square roots, 5 sines or cosines and 4 arc tangents. The
// floor calls the C library; the model computes its powers, logarithms and
// arc tangents with its own inline kernels, whose latency is about the
// library's, and leaves sines, cosines and square roots to the library.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/coil_model.h"
#include "model/evaluation_pool.h"
#include "platform/process.h"

namespace {

using velm::CoilDesign;

const velm::Tables& builtTables() {
    static const velm::Tables t = [] {
        velm::Tables built;
        velm::buildTables(built);
        return built;
    }();
    return t;
}

void evaluateLoop(benchmark::State& state, const CoilDesign& design) {
    const velm::Calibration cal;
    const velm::ModelContext context{&builtTables(), &cal, false};
    velm::CoilResults r{};
    CoilDesign d = design;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d);
        velm::evaluateCoil(d, context, r);
        benchmark::DoNotOptimize(r);
    }
    if (r.errorCode != 0) state.SkipWithError("design is not valid");
}

void BM_EvaluateDefault(benchmark::State& state) { evaluateLoop(state, velm::defaultDesign()); }
BENCHMARK(BM_EvaluateDefault);

void BM_EvaluateLitz(benchmark::State& state) {
    CoilDesign d = velm::defaultDesign();
    d.strands = 330;
    d.wireDiameter = static_cast<float>(velm::gaugeToDiameter(46));
    d.frequency = 1.0f;
    evaluateLoop(state, d);
}
BENCHMARK(BM_EvaluateLitz);

void BM_EvaluateHexagonRodsLeadsRadiation(benchmark::State& state) {
    CoilDesign d = velm::defaultDesign();
    d.formShape = 2;
    d.formType = 2;
    d.formWall = 0.006f;
    d.dielectricIndex = 3;
    d.leadLength = 0.05f;
    d.radiationMode = 3;
    d.turns = 12.5f;
    evaluateLoop(state, d);
}
BENCHMARK(BM_EvaluateHexagonRodsLeadsRadiation);

// evaluateCoils on batches of default designs with turns and length spread
// by up to 5 % (as the optimizer draws them), per design; the second
// argument is the number of threads (0: every usable processor).
void BM_EvaluateCoils(benchmark::State& state) {
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const int threads = state.range(1) == 0 ? velm::usableProcessorCount() : static_cast<int>(state.range(1));
    velm::EvaluationPool pool(threads);
    const velm::Calibration cal;
    velm::ModelContext context{&builtTables(), &cal, false};
    context.pool = &pool;
    std::vector<CoilDesign> designs(count, velm::defaultDesign());
    for (std::size_t i = 0; i < count; ++i) {
        designs[i].turns *= 0.95f + 0.1f * static_cast<float>(i % 17) / 17.0f;
        designs[i].coilLength *= 0.95f + 0.1f * static_cast<float>(i % 13) / 13.0f;
    }
    std::vector<velm::CoilResults> results(count);
    for (auto _ : state) {
        benchmark::DoNotOptimize(designs.data());
        velm::evaluateCoils(designs, context, results);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = threads;
    state.counters["per_design"] = benchmark::Counter(static_cast<double>(count),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluateCoils)
    ->ArgsProduct({{4, 32, 256}, {1, 2, 0}})
    ->ArgNames({"batch", "threads"})
    ->UseRealTime();
// A million designs at once, the C++ side of bench/python_evaluate.py
// (velm.evaluate on the same designs and threads).
BENCHMARK(BM_EvaluateCoils)
    ->ArgsProduct({{1000000}, {1, 2, 4, 8}})
    ->ArgNames({"batch", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ElementaryFunctionFloor(benchmark::State& state) {
    double x = 0.31, y = 1.27;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        double s = 0;
        for (int i = 0; i < 13; ++i) s += std::pow(x + i * 0.1, y - i * 0.2);
        for (int i = 0; i < 5; ++i) s += std::exp(-x * (i + 1));
        for (int i = 0; i < 8; ++i) s += std::log(y + i);
        for (int i = 0; i < 17; ++i) s += std::sqrt(y + i * x);
        for (int i = 0; i < 5; ++i) s += std::sin(x * 20.0 + i);
        for (int i = 0; i < 4; ++i) s += std::atan2(y, x + i);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ElementaryFunctionFloor);

}  // namespace

namespace {
// The pool's own cost: one job of empty items per iteration.
void BM_PoolRoundTrip(benchmark::State& state) {
    velm::EvaluationPool pool(static_cast<int>(state.range(1)));
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) pool.run(count, [](void*, std::size_t) {}, nullptr);
}
BENCHMARK(BM_PoolRoundTrip)->ArgsProduct({{2, 8}, {2, 4, 8, 16}})->ArgNames({"items", "threads"})->UseRealTime();
}  // namespace
