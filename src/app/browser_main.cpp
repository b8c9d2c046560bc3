// The page's entry: the program on the browser's backends (the screen and
// plot canvases, localStorage, the page's exit paths), started as the
// interactive program with no arguments (runConsoleProgram: the page has no
// command line). The page's own controls ask the running program for the
// files it offers: the design (.vm), the plot's picture as PNG, the SPICE
// subcircuit and the Touchstone file, made by the same code as velm plot
// and velm export (plot_picture.h with png_encoder.h, circuit_export.h).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/entry.h"
#include "app/program.h"
#include "app/session.h"
#include "export/circuit_export.h"
#include "optimize/optimizer.h"
#include "platform/browser_platform.h"
#include "plot/plot_picture.h"
#include "plot/png_encoder.h"

namespace {

using velm::PageAnswer;

// The name under which the page offers the design for download.
constexpr std::string_view kDesignName = "design.vm";

std::string asText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The model's results at the design frequency, as velm plot and velm export
// evaluate them (not the RLC view's).
velm::CoilResults designResults(const velm::AppState& state) {
    velm::CoilResults r;
    velm::evaluateCoil(state.design, velm::ModelContext{&state.tables, &state.calibration, false}, r);
    return r;
}

PageAnswer answer(velm::Program& program, std::string_view request, std::span<const double> numbers) {
    velm::AppState& state = program.state;
    if (request == "design") {
        const velm::DesignBytes bytes = velm::designToBytes(state.design);
        return {true, std::string(bytes.begin(), bytes.end())};
    }
    if (request == "save") {
        velm::saveState(program);
        if (!program.session.unsavedFiles.empty()) return {false, program.session.unsavedFiles};
        return {true, {}};
    }
    if (request == "design-mhz") return {true, std::to_string(state.design.frequency)};
    // The time of one evaluation of the default design, in nanoseconds, over
    // numbers[0] of them (scripts/measure-web sets it beside the native
    // benchmark's BM_EvaluateDefault, which evaluates the same way).
    if (request == "evaluation-ns" && numbers.size() == 1 && numbers[0] >= 1) {
        const velm::CoilDesign design = velm::defaultDesign();
        const velm::ModelContext context{&state.tables, &state.calibration, false};
        velm::CoilResults r;
        const auto count = static_cast<long>(numbers[0]);
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < count; ++i) velm::evaluateCoil(design, context, r);
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        return {r.errorCode == velm::kValid, std::to_string(took.count() / static_cast<double>(count))};
    }
    // A search on a copy of the design the screen shows (or the default one
    // where that cannot be evaluated), with a generator of its own and at
    // most numbers[0] evaluations, thrown away: the page asks for a few of
    // these once the first screen is drawn and the page is idle, so that the
    // browser compiles the model and the optimizer with its optimizing tier
    // before the user's first Optimize Q (new WebAssembly runs in a baseline
    // compiler until its functions have run a while). The program's design,
    // its history, its screen and its random generator stay as they were.
    if (request == "warm-up" && numbers.size() == 1 && numbers[0] >= 1 && numbers[0] <= 1e6) {
        const velm::ModelContext context = velm::modelContext(state);
        velm::CoilResults shown;
        velm::evaluateCoil(state.design, context, shown);
        const bool valid = shown.errorCode == velm::kValid;
        const velm::CoilDesign start = valid ? state.design : velm::defaultDesign();
        velm::ParameterBounds bounds = state.bounds;
        if (!valid) {
            bounds = velm::ParameterBounds{};
            velm::updateParameterBounds(bounds, start);
        }
        velm::RandomGenerator ownRandom;
        const velm::OptimizerSelection turnsAndLength{true, false, false, true};
        const velm::OptimizeRun run = velm::optimizeDesign(start, bounds, context, turnsAndLength, ownRandom,
                                                           static_cast<std::int64_t>(numbers[0]));
        return {true, std::to_string(run.evaluations)};
    }
    const velm::CoilResults r = designResults(state);
    if (r.errorCode != velm::kValid)
        return {false, "the design cannot be evaluated (error code " + std::to_string(r.errorCode) + ")"};
    if (request == "png") {
        velm::PlotPictureSettings settings;
        settings.kind = state.plot.kind;
        settings.screenMode = state.settings.plotScreenMode;
        settings.grid = state.settings.plotGrid;
        return {true, asText(velm::encodePlotPng(
                          velm::renderPlotPicture(state.design, state.tables, state.calibration, settings)))};
    }
    // The source named in the files' comments is the design file the page
    // offers (design.vm), as velm export names its --design.
    if (request == "spice")
        return {true, velm::spiceSubcircuit(state.design, r, state.tables, velm::kDefaultSubcircuitName, kDesignName)};
    if (request == "touchstone" && numbers.size() == 3) {
        const double from = numbers[0], to = numbers[1];
        const int points = static_cast<int>(numbers[2]);
        if (!(from > 0) || !(from < to) || points < 2 || points > 100000)
            return {false, "the frequencies rise from above 0 MHz, with 2 to 100000 points"};
        const std::vector<double> mhz = velm::sweepPoints(from, to, points, false);
        const velm::TouchstoneExport e = velm::touchstoneOnePort(
            state.design, velm::ModelContext{&state.tables, &state.calibration, false}, mhz, kDesignName);
        if (e.text.empty())
            return {false, "no impedance at " + std::to_string(e.failedMHz) + " MHz (error code " +
                               std::to_string(e.errorCode) + ")"};
        return {true, e.text};
    }
    return {false, "unknown request"};
}

}  // namespace

int main() {
    velm::SystemEntry system;
    system.files = &velm::browserFileSystem();
    system.stateFallbackText = "the browser's storage";
    system.makeTerminal = velm::makeBrowserTerminal;
    system.controlEvents = &velm::browserControlEvents();
    system.plotWindow = &velm::browserGraphicsWindow();
    std::optional<velm::FixedSeedSource> fixedSeed;
    if (const auto seed = velm::browserAddressSeed()) {
        fixedSeed.emplace(*seed, false);
        system.seeds = &*fixedSeed;
    }
    system.programReady = [](velm::Program& program) {
        velm::setPageRequestHandler([&program](std::string_view request, std::span<const double> numbers) {
            return answer(program, request, numbers);
        });
    };
    return velm::runConsoleProgram({}, system);
}
