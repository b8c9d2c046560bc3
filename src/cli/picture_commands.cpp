// velm plot and velm export: the plot window's first picture for a design
// as a PNG file or a sixel image, and the coil for circuit simulators (a
// SPICE subcircuit of the RLC model, a Touchstone file of the impedance).
// Map: output to a file or standard output; plot; export spice; export
// touchstone and its frequency range.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "cli/commands.h"
#include "cli/message_text.h"
#include "cli/values.h"
#include "export/circuit_export.h"
#include "platform/files.h"
#include "platform/sixel_encoder.h"
#include "plot/plot_picture.h"
#include "plot/png_encoder.h"

namespace velm::cli {

namespace {

// The bytes for standard output ("-") or for a file, written whole through
// a temporary file and a rename: a file that cannot be written is left as
// it was, with nothing partial beside it.
int writeOutput(Invocation& run, std::string_view option, std::string_view path, std::string_view bytes) {
    if (path == "-") {
        run.out.append(bytes);
        return 0;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (!saveFile(*run.environment.files, std::string(path), {data, bytes.size()})) {
        run.message("velm: " + std::string(option) + " " + inQuotes(path) + ": cannot be written");
        run.out.clear();
        return kExitCannotCreate;
    }
    return 0;
}

// A design the model cannot evaluate has nothing to draw or export: the
// reason on standard error, the model's error code as the exit code (as for
// calc), nothing on standard output.
int modelError(Invocation& run, std::int32_t errorCode, std::string_view where) {
    run.message("velm: " + std::string(run.command->name) + (run.form.empty() ? "" : " " + std::string(run.form)) +
                ": " + std::string(where) + ": " + std::string(errorText(errorCode)));
    return errorCode;
}

void printNotes(Invocation& run) {
    for (const std::string& note : run.notes) run.message("velm: note: " + note);
}

// An option that belongs to the other form of the command.
std::optional<int> refuseOptions(Invocation& run, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        if (run.option(name) || run.flag(name))
            return run.usageError(std::string(name) + " is not an option of " + std::string(run.command->name) + " " +
                                  std::string(run.form));
    return std::nullopt;
}

// The words of the options, in the order of the plot kinds and the sizes.
constexpr std::string_view kSizeWords[] = {"512x384", "640x480", "800x600", "1024x768"};
constexpr std::string_view kGridWords[] = {"0", "2", "5"};
// In the order of TouchstoneOptions' enumerations.
constexpr std::string_view kTouchstoneParameters[] = {"s", "z", "y"};
constexpr std::string_view kTouchstonePairs[] = {"ri", "ma", "db"};
constexpr std::string_view kTouchstoneVersions[] = {"1", "2"};

// export spice --from A --to B: the network fitted over the band. The band
// lies within the frequency bounds (no clamping: a model for another band
// than the one asked for would pass for it), and a fit that does not reach
// the tolerance is an error, never a model.
int runBroadbandSpice(Invocation& run, const std::string& name) {
    const auto fromText = run.option("--from"), toText = run.option("--to");
    if (!fromText || !toText)
        return run.usageError(std::string(!fromText ? "--from" : "--to") +
                              " is required with " + (!fromText ? "--to" : "--from") +
                              ": the band of the broadband model, such as --from 1MHz --to 60MHz");
    const Parsed<double> from = readFrequency(*fromText);
    if (!from.ok()) return run.badValue("--from", *fromText, from.error);
    const Parsed<double> to = readFrequency(*toText);
    if (!to.ok()) return run.badValue("--to", *toText, to.error);
    for (const auto& [option, text, value] : {std::tuple{"--from", *fromText, from.value},
                                              std::tuple{"--to", *toText, to.value}}) {
        if (parameterOutOfBounds(run.bounds, static_cast<float>(value), kFrequency))
            return run.badValue(option, text, "the band of the broadband model lies within the model's frequencies, " +
                                                  shortNumber(run.bounds.min[kFrequency]) + " to " +
                                                  shortNumber(run.bounds.max[kFrequency]) + " MHz");
    }
    if (!(static_cast<float>(from.value) < static_cast<float>(to.value)))
        return run.usageError("--from must be below --to (the band of the broadband model)");
    const std::string source(run.option("--design").value_or(""));
    const BroadbandExport e = broadbandSubcircuit(run.design, run.context(), from.value, to.value, name, source);
    if (e.errorCode != 0) return modelError(run, e.errorCode, "no impedance at " + shortNumber(e.failedMHz) + " MHz");
    if (!e.met) {
        run.message("velm: export spice: no passive network of order up to " + std::to_string(kBroadbandMaxOrder) +
                    " holds the impedance within " + shortNumber(kBroadbandTolerance * 100) + " % from " +
                    shortNumber(from.value) + " to " + shortNumber(to.value) + " MHz: the best, order " +
                    std::to_string(e.order) + ", is " + shortNumber(e.largestError * 100) + " % off at " +
                    shortNumber(e.largestErrorMHz) + " MHz (Z " + shortNumber(e.impedanceError * 100) +
                    " %, its resistance " + shortNumber(e.resistanceError * 100) +
                    " %); a narrower band may be fitted");
        return kExitNotReached;
    }
    printNotes(run);
    return writeOutput(run, "--output", run.option("--output").value_or("-"), e.text);
}

int runSpice(Invocation& run) {
    if (const auto code = refuseOptions(run, {"--points", "--log", "--parameter", "--format", "--z0", "--version"}))
        return *code;
    std::string name(kDefaultSubcircuitName);
    if (const auto given = run.option("--name")) {
        if (!validSubcircuitName(*given))
            return run.badValue("--name", *given,
                                "a subcircuit name is a letter, then letters, digits or underscores (64 at most), "
                                "and not gnd, which SPICE takes for the ground node 0");
        name = *given;
    }
    if (run.option("--from") || run.option("--to")) return runBroadbandSpice(run, name);
    CoilResults r;
    evaluateCoil(run.design, run.context(), r);
    if (r.errorCode != kValid) return modelError(run, r.errorCode, "no RLC model at the design frequency");
    printNotes(run);
    const std::string source(run.option("--design").value_or(""));
    return writeOutput(run, "--output", run.option("--output").value_or("-"),
                       spiceSubcircuit(run.design, r, run.tables, name, source));
}

// The frequencies, in MHz as the design stores them, spaced as velm sweep
// spaces them, so that both evaluate the same points.
std::optional<int> readFrequencies(Invocation& run, std::vector<double>& mhz) {
    const auto fromText = run.option("--from"), toText = run.option("--to");
    if (!fromText || !toText)
        return run.usageError(std::string(!fromText ? "--from" : "--to") +
                              " is required, such as --from 1MHz --to 60MHz");
    const Parsed<double> from = readFrequency(*fromText);
    if (!from.ok()) return run.badValue("--from", *fromText, from.error);
    const Parsed<double> to = readFrequency(*toText);
    if (!to.ok()) return run.badValue("--to", *toText, to.error);
    int points = 201;
    if (const auto given = run.option("--points")) {
        const Parsed<int> n = readWholeNumber(*given, 1, 1000000);
        if (!n.ok()) return run.badValue("--points", *given, n.error);
        points = n.value;
    }
    // Frequencies beyond the model's bounds are clamped as typed ones are.
    double a = from.value, b = to.value;
    const auto clamp = [&run](double& end, std::string_view option, std::string_view text) {
        const float clamped = clampParameter(run.bounds, static_cast<float>(end), kFrequency);
        if (boundKey(clamped) != boundKey(static_cast<float>(end))) {
            run.notes.push_back(std::string(option) + " " + std::string(text) + " is beyond the bounds; " +
                                shortNumber(clamped) + " used");
            end = clamped;
        }
    };
    clamp(a, "--from", *fromText);
    clamp(b, "--to", *toText);
    // A Touchstone file's frequencies rise from one line to the next.
    if (!(a < b) && !(points == 1 && a == b))
        return run.usageError("--from must be below --to (the frequencies of a Touchstone file rise)");
    mhz = sweepPoints(a, b, points, run.flag("--log"));
    return std::nullopt;
}

int runTouchstone(Invocation& run) {
    if (const auto code = refuseOptions(run, {"--name"})) return *code;
    std::vector<double> mhz;
    if (const auto code = readFrequencies(run, mhz)) return *code;
    TouchstoneOptions options;
    if (const auto given = run.option("--parameter")) {
        const Parsed<int> k = readChoice(*given, kTouchstoneParameters);
        if (!k.ok()) return run.badValue("--parameter", *given, "the parameters are s, z or y");
        options.parameter = static_cast<TouchstoneOptions::Parameter>(k.value);
    }
    if (const auto given = run.option("--format")) {
        const Parsed<int> k = readChoice(*given, kTouchstonePairs);
        if (!k.ok()) return run.badValue("--format", *given, "a Touchstone file's formats are ri, ma or db");
        options.pairs = static_cast<TouchstoneOptions::Pairs>(k.value);
    }
    if (const auto given = run.option("--version")) {
        const Parsed<int> k = readChoice(*given, kTouchstoneVersions);
        if (!k.ok()) return run.badValue("--version", *given, "the Touchstone versions written are 1 (1.1) or 2 (2.0)");
        options.version = k.value + 1;
    }
    if (const auto given = run.option("--z0")) {
        const Parsed<double> z0 = readNumber(*given);
        if (!z0.ok()) return run.badValue("--z0", *given, z0.error);
        if (!(z0.value > 0) || !(z0.value <= 1e9))
            return run.badValue("--z0", *given, "the reference impedance is above 0 and at most 1 Gohm");
        options.z0 = z0.value;
    }
    const std::string source(run.option("--design").value_or(""));
    const TouchstoneExport e = touchstoneOnePort(run.design, run.context(), mhz, source, options);
    if (e.text.empty()) return modelError(run, e.errorCode, "no impedance at " + shortNumber(e.failedMHz) + " MHz");
    if (e.points < mhz.size())
        run.notes.push_back(std::to_string(mhz.size()) + " points: the model's single-precision frequencies tell " +
                            std::to_string(e.points) + " apart in this range; each is written once");
    printNotes(run);
    return writeOutput(run, "--output", run.option("--output").value_or("-"), e.text);
}

}  // namespace

std::optional<int> readPlotSettings(Invocation& run, PlotPictureSettings& settings,
                                    std::span<const std::string_view> kinds) {
    if (const auto kind = run.option("--kind")) {
        const Parsed<int> k = readChoice(*kind, kinds);
        if (!k.ok()) {
            std::string list;
            for (std::size_t i = 0; i < kinds.size(); ++i)
                list += (i == 0 ? "" : i + 1 == kinds.size() ? " or " : ", ") + std::string(kinds[i]);
            return run.badValue("--kind", *kind, "the plot kinds are " + list);
        }
        settings.kind = plotKindAt(k.value);
    }
    if (const auto span = run.option("--span")) {
        const Parsed<int> s = readWholeNumber(*span, 1, 19);
        if (!s.ok()) return run.badValue("--span", *span, "the half-width in 5 % steps: " + s.error);
        settings.span = s.value;
    }
    if (const auto grid = run.option("--grid")) {
        const auto found = std::find(std::begin(kGridWords), std::end(kGridWords), *grid);
        if (found == std::end(kGridWords))
            return run.badValue("--grid", *grid, "minor grid lines per division: 0, 2 or 5");
        settings.grid = static_cast<std::uint8_t>(found == kGridWords ? 0 : found == kGridWords + 1 ? 2 : 5);
    }
    if (const auto size = run.option("--size")) {
        const Parsed<int> s = readChoice(*size, kSizeWords);
        if (!s.ok()) return run.badValue("--size", *size, "the window sizes are 512x384, 640x480, 800x600 or 1024x768");
        settings.screenMode = kPlotSizes[s.value].mode;
    }
    return std::nullopt;
}

int writePlotPng(Invocation& run, std::string_view path, const PlotPicture& picture) {
    const std::vector<std::uint8_t> file = encodePlotPng(picture);
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    return writeOutput(run, "--png", path, bytes);
}

int runPlot(Invocation& run) {
    PlotPictureSettings settings;
    if (const auto code = readPlotSettings(run, settings, plotKindWords())) return *code;
    const auto png = run.option("--png");
    const bool terminal = run.flag("--terminal");
    if (!png && !terminal) return run.usageError("--png FILE (or - for standard output) or --terminal is required");
    if (png && *png == "-" && terminal) return run.usageError("--png - and --terminal would both write to standard output");

    CoilResults r;
    evaluateCoil(run.design, run.context(), r);
    if (r.errorCode != kValid) return modelError(run, r.errorCode, "nothing to plot");
    const PlotPicture picture = renderPlotPicture(run.design, run.tables, run.calibration, settings);
    printNotes(run);
    if (png) {
        if (const int code = writePlotPng(run, *png, picture)) return code;
    }
    if (terminal) {
        appendSixel(picture.width, picture.height, picture.pixels, picture.palette, run.out);
        run.out += '\n';  // after the terminator, so that the next prompt starts below the picture
    }
    return 0;
}

int runExport(Invocation& run) { return run.form == "spice" ? runSpice(run) : runTouchstone(run); }

std::span<const std::string_view> plotKindWords() {
    static constexpr std::string_view kKinds[] = {"q", "inductance", "resistance", "model-capacitance",
                                                  "model-inductance", "model-resistance"};
    return kKinds;
}

std::span<const std::string_view> measuredPlotKindWords() { return plotKindWords().first(3); }

std::span<const std::string_view> plotSizeWords() { return kSizeWords; }
std::span<const std::string_view> plotGridWords() { return kGridWords; }

}  // namespace velm::cli
