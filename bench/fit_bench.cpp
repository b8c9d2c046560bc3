// The calibration fit's speed goal: a measurement of 10,001 points (the
// default coil from 2 to 33 MHz, skinResistanceCal 0.6 and resonanceCal 1.2,
// 1 % noise) fits in under 1 s, by itself and as velm fit reading it from a
// CSV file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "design/tables.h"
#include "fit/calibration_fit.h"
#include "model/sweep.h"
#include "platform/byte_streams.h"
#include "platform/memory_files.h"

namespace {

constexpr int kPoints = 10001;

std::vector<velm::MeasuredPoint> measurement(const velm::Tables& tables) {
    velm::Calibration truth;
    truth.skinResistanceCal = 0.6f;
    truth.resonanceCal = 1.2f;
    std::vector<float> mhz(kPoints);
    for (int i = 0; i < kPoints; ++i) mhz[static_cast<std::size_t>(i)] = 2.0f + 31.0f * static_cast<float>(i) / (kPoints - 1);
    std::vector<velm::CoilResults> r(mhz.size());
    velm::sweepFrequencies(velm::defaultDesign(), velm::ModelContext{&tables, &truth, false}, mhz, r);
    std::mt19937_64 random(1);
    const auto noise = [&random] { return 1 + 0.0346 * (static_cast<double>(random() >> 11) / 9007199254740992.0 - 0.5); };
    std::vector<velm::MeasuredPoint> points;
    for (std::size_t i = 0; i < mhz.size(); ++i)
        points.push_back({mhz[i] * 1e6, r[i].inputImpedance.re * noise(), r[i].inputImpedance.im * noise()});
    return points;
}

void FitTenThousandPoints(benchmark::State& state) {
    velm::Tables tables;
    velm::buildTables(tables);
    const std::vector<velm::MeasuredPoint> points = measurement(tables);
    const velm::MeasuredCoil coils[] = {{velm::defaultDesign(), points}};
    const velm::FactorSet chosen = velm::defaultFactors(coils, tables, velm::Calibration{});
    for (auto _ : state) {
        const velm::CalibrationFit fit = velm::fitCalibration(coils, tables, velm::Calibration{}, chosen);
        benchmark::DoNotOptimize(fit.fitted);
        if (!fit.ok() || std::abs(fit.fitted.skinResistanceCal / 0.6f - 1) > 0.03f) state.SkipWithError("bad fit");
    }
}
BENCHMARK(FitTenThousandPoints)->Unit(benchmark::kMillisecond);

void FitCommandTenThousandPoints(benchmark::State& state) {
    velm::Tables tables;
    velm::buildTables(tables);
    std::string csv = "frequency_hz,resistance_ohm,reactance_ohm\n";
    for (const velm::MeasuredPoint& p : measurement(tables)) {
        char line[128];
        std::snprintf(line, sizeof line, "%.10g,%.17g,%.17g\n", p.hertz, p.resistance, p.reactance);
        csv += line;
    }
    velm::MemoryFileSystem files;
    files.files["bench.csv"] = {csv.begin(), csv.end()};
    for (auto _ : state) {
        velm::MemorySource in("", {});
        velm::MemorySink out, err;
        velm::cli::CommandEnvironment e;
        e.files = &files;
        e.input = &in;
        e.output = &out;
        e.errors = &err;
        if (velm::cli::runCommandLine({"fit", "--measured", "bench.csv", "--format", "json"}, e) != 0)
            state.SkipWithError("velm fit failed");
        benchmark::DoNotOptimize(out.text);
    }
}
BENCHMARK(FitCommandTenThousandPoints)->Unit(benchmark::kMillisecond);

}  // namespace
