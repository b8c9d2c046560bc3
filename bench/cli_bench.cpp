// The command line's speed goals: serve's throughput on one core with each
// JSON parser (simdjson and nlohmann-json, the choice of the server's
// parser rests on it), the parsers alone on the same requests, a
// 10,000-point sweep with its CSV and as text, calc without its process, and
// calc --input on 100,000 rows of CSV and of JSON lines beside serve on the
// same designs (its goal: within 1.5 times serve's time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/design_options.h"
#include "cli/report.h"
#include "cli/request_parser.h"
#include "platform/byte_streams.h"
#include "platform/memory_files.h"

namespace {

using velm::cli::RequestParser;

// Requests as a program would send them: a few options each, texts and
// numbers, every one a different design.
std::string requests(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "{\"frequency\": \"" + std::to_string(3 + i % 25) + "MHz\", \"turns\": " + std::to_string(5 + i % 30) +
                ", \"wire\": \"" + std::to_string(10 + i % 12) + "\", \"diameter\": " +
                std::to_string(0.02 + 0.001 * (i % 40)) + ", \"length\": \"" + std::to_string(2 + i % 5) + "in\"}\n";
    }
    return text;
}

// The designs of requests(count) as CSV rows with a header, every value a
// text as typed (the diameter in metres).
std::string csvRows(int count) {
    std::string text = "frequency,turns,wire,diameter,length\n";
    for (int i = 0; i < count; ++i) {
        text += std::to_string(3 + i % 25) + "MHz," + std::to_string(5 + i % 30) + "," + std::to_string(10 + i % 12) +
                "," + std::to_string(0.02 + 0.001 * (i % 40)) + "m," + std::to_string(2 + i % 5) + "in\n";
    }
    return text;
}

velm::cli::CommandEnvironment environment(velm::MemoryFileSystem& files, velm::ByteSource& in, velm::ByteSink& out,
                                          velm::ByteSink& err, int threads) {
    velm::cli::CommandEnvironment e;
    e.files = &files;
    e.input = &in;
    e.output = &out;
    e.errors = &err;
    e.threads = threads;
    return e;
}

// A sink that keeps only the size of what it was given.
class CountingSink final : public velm::ByteSink {
public:
    bool write(std::string_view bytes) override {
        size += bytes.size();
        return true;
    }
    std::string failure() const override { return {}; }
    std::size_t size = 0;
};

template <std::unique_ptr<RequestParser> (*Make)()>
void BM_Serve(benchmark::State& state) {
    if (!Make()) {
        state.SkipWithError("this build has not got the parser");
        return;
    }
    constexpr int kLines = 10000;
    const std::string input = requests(kLines);
    velm::MemoryFileSystem files;
    for (auto _ : state) {
        velm::MemorySource in(input, {65536});  // pieces as a pipe hands them over
        CountingSink out;
        velm::MemorySink err;
        auto e = environment(files, in, out, err, 1);
        e.makeRequestParser = Make;
        if (velm::cli::runCommandLine({"serve"}, e) != 0 || !err.text.empty()) state.SkipWithError("serve failed");
        benchmark::DoNotOptimize(out.size);
    }
    state.counters["designs_per_s"] =
        benchmark::Counter(static_cast<double>(kLines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_TEMPLATE(BM_Serve, velm::cli::makeSimdjsonRequestParser)->Name("BM_Serve/simdjson")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Serve, velm::cli::makeNlohmannRequestParser)->Name("BM_Serve/nlohmann")->Unit(benchmark::kMillisecond);

template <std::unique_ptr<RequestParser> (*Make)()>
void BM_ParseRequest(benchmark::State& state) {
    const auto parser = Make();
    if (!parser) {
        state.SkipWithError("this build has not got the parser");
        return;
    }
    const std::string text = requests(1) + std::string(velm::cli::kRequestPadding, ' ');
    const std::string_view line(text.data(), text.find('\n'));
    std::vector<velm::cli::RequestMember> members;
    std::string error;
    for (auto _ : state) {
        parser->parse(line, members, error);
        benchmark::DoNotOptimize(members.data());
    }
}
BENCHMARK_TEMPLATE(BM_ParseRequest, velm::cli::makeSimdjsonRequestParser)->Name("BM_ParseRequest/simdjson");
BENCHMARK_TEMPLATE(BM_ParseRequest, velm::cli::makeNlohmannRequestParser)->Name("BM_ParseRequest/nlohmann");

// A frequency sweep of 10,000 points and its CSV (written in blocks to a
// sink that only counts them).
void BM_Sweep10000(benchmark::State& state) {
    velm::MemoryFileSystem files;
    for (auto _ : state) {
        velm::MemorySource in("");
        CountingSink out;
        velm::MemorySink err;
        const int code = velm::cli::runCommandLine(
            {"sweep", "--vary", "frequency", "--from", "1MHz", "--to", "30MHz", "--points", "10000"},
            environment(files, in, out, err, 1));
        if (code != 0) state.SkipWithError("sweep failed");
        benchmark::DoNotOptimize(out.size);
    }
}
BENCHMARK(BM_Sweep10000)->Unit(benchmark::kMillisecond);

// The same sweep as a text table: its columns measured over every point
// first, then its rows written as they are computed (the points twice).
void BM_Sweep10000Text(benchmark::State& state) {
    velm::MemoryFileSystem files;
    for (auto _ : state) {
        velm::MemorySource in("");
        CountingSink out;
        velm::MemorySink err;
        const int code = velm::cli::runCommandLine({"sweep", "--vary", "frequency", "--from", "1MHz", "--to", "30MHz",
                                                    "--points", "10000", "--format", "text"},
                                                   environment(files, in, out, err, 1));
        if (code != 0) state.SkipWithError("sweep failed");
        benchmark::DoNotOptimize(out.size);
    }
}
BENCHMARK(BM_Sweep10000Text)->Unit(benchmark::kMillisecond);

// What velm.evaluate does for each of a million designs, in C++ on one
// thread: the designs built from two numbers by the design options' rule
// (turns and length spread as bench/model_bench.cpp's BM_EvaluateCoils
// spreads them: the first by applyDesignValues, each other as a copy of it
// with its own numbers, applyNumber), evaluated 256 at a time with
// evaluateCoils, and every number of the field table written into columns
// (resultColumns). bench/python_evaluate.py sets velm.evaluate beside this
// and beside evaluateCoils alone.
void BM_DesignsToFieldValues(benchmark::State& state) {
    constexpr std::size_t kCount = 1000000, kBlock = 256;
    velm::Tables tables;
    velm::buildTables(tables);
    velm::padTableNames(tables);
    const velm::Calibration cal;
    const velm::ModelContext context{&tables, &cal, false};
    velm::CoilDesign first = velm::defaultDesign();
    std::vector<double> turns(kCount), length(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        turns[i] = first.turns * (0.95f + 0.1f * static_cast<float>(i % 17) / 17.0f);
        length[i] = first.coilLength * (0.95f + 0.1f * static_cast<float>(i % 13) / 13.0f);
    }
    velm::ParameterBounds bounds{};
    velm::updateParameterBounds(bounds, first);
    velm::cli::DesignValues given{};
    given[velm::cli::kTurnsOption] = {true, {}, turns[0], true};
    given[velm::cli::kLengthOption] = {true, {}, length[0], true};
    std::vector<std::string> notes;
    static_cast<void>(velm::cli::applyDesignValues(given, tables, cal, first, bounds, notes));
    const std::size_t keys = velm::cli::resultKeys().size();
    std::vector<float> out(kCount * keys);
    std::vector<std::int32_t> codes(kCount);
    std::vector<velm::cli::ResultColumn> columns(keys);
    const auto keyList = velm::cli::resultKeys();
    const std::size_t errorField =
        static_cast<std::size_t>(std::find(keyList.begin(), keyList.end(), "error_code") - keyList.begin());
    std::vector<velm::CoilDesign> designs(kBlock);
    std::vector<velm::CoilResults> results(kBlock);
    for (auto _ : state) {
        for (std::size_t begin = 0; begin < kCount; begin += kBlock) {
            const std::size_t n = std::min(kBlock, kCount - begin);
            for (std::size_t k = 0; k < n; ++k) {
                designs[k] = first;
                velm::cli::applyNumber(velm::cli::kTurnsOption, turns[begin + k], bounds, designs[k]);
                velm::cli::applyNumber(velm::cli::kLengthOption, length[begin + k], bounds, designs[k]);
            }
            velm::evaluateCoils(std::span(designs.data(), n), context, std::span(results.data(), n));
            for (std::size_t f = 0; f < keys; ++f) columns[f] = {out.data() + f * kCount + begin, nullptr};
            columns[errorField] = {nullptr, codes.data() + begin};
            velm::cli::resultColumns(std::span(designs.data(), n), std::span(results.data(), n), tables, columns);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["per_design"] = benchmark::Counter(static_cast<double>(kCount),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_DesignsToFieldValues)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CalcInProcess(benchmark::State& state) {
    velm::MemoryFileSystem files;
    for (auto _ : state) {
        velm::MemorySource in("");
        CountingSink out;
        velm::MemorySink err;
        velm::cli::runCommandLine({"calc", "--turns", "12", "--wire", "330/46", "--frequency", "1.8MHz"},
                                  environment(files, in, out, err, 1));
        benchmark::DoNotOptimize(out.size);
    }
}
BENCHMARK(BM_CalcInProcess)->Unit(benchmark::kMicrosecond);

// calc --input on 100,000 designs from standard input (in pipe-sized
// pieces), and serve on the same designs as requests: designs per second.
constexpr int kInputRows = 100000;

void runRows(benchmark::State& state, const std::string& input, const std::vector<std::string>& arguments) {
    velm::MemoryFileSystem files;
    for (auto _ : state) {
        velm::MemorySource in(input, {65536});
        CountingSink out;
        velm::MemorySink err;
        // Some of the designs overlap their turns: calc --input exits with
        // the model's code, serve with 0. A refused row would be 65.
        if (velm::cli::runCommandLine(arguments, environment(files, in, out, err, 1)) > 5)
            state.SkipWithError("the run failed");
        benchmark::DoNotOptimize(out.size);
    }
    state.counters["designs_per_s"] =
        benchmark::Counter(static_cast<double>(kInputRows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CalcInputCsv(benchmark::State& state) {
    runRows(state, csvRows(kInputRows), {"calc", "--input", "-", "--format", "json"});
}
BENCHMARK(BM_CalcInputCsv)->Unit(benchmark::kMillisecond);

void BM_CalcInputCsvToCsv(benchmark::State& state) {
    runRows(state, csvRows(kInputRows), {"calc", "--input", "-", "--format", "csv"});
}
BENCHMARK(BM_CalcInputCsvToCsv)->Unit(benchmark::kMillisecond);

void BM_CalcInputJsonLines(benchmark::State& state) {
    runRows(state, requests(kInputRows), {"calc", "--input", "-", "--format", "json"});
}
BENCHMARK(BM_CalcInputJsonLines)->Unit(benchmark::kMillisecond);

void BM_ServeSameDesigns(benchmark::State& state) { runRows(state, requests(kInputRows), {"serve"}); }
BENCHMARK(BM_ServeSameDesigns)->Unit(benchmark::kMillisecond);

}  // namespace
