#include <benchmark/benchmark.h>

#include "model/coil_model.h"

namespace {

void BM_EvaluateDefault(benchmark::State& state) {
    velm::Tables t;
    velm::buildTables(t);
    const velm::Calibration cal;
    const velm::CoilDesign design = velm::defaultDesign();
    velm::CoilResults r{};
    for (auto _ : state) {
        velm::evaluateCoil(design, {&t, &cal, false}, r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_EvaluateDefault);

}  // namespace
