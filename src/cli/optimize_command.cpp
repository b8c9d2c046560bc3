// velm optimize: the program's optimizer on the design, exactly as Optimize
// Q (or Optimize R) runs it, with the generator seeded from --seed or as the
// interactive program seeds it; the starting and the resulting design side
// by side, and whether the run was kept. With limits (--min-diameter ...
// --max-wire-length) the search keeps within them (optimize/design_limits.h),
// from a start brought within them; with --standard-wire or --turns-step the
// result is then put on standard values and shown as built beside it, with
// what the rounding cost.
//
// Map: the seed and --vary; the limits and standard values read from the
// options; the messages of a limit that cannot be met; runOptimize.
#include <charconv>
#include <cmath>
#include <memory>

#include "cli/commands.h"
#include "cli/values.h"
#include "model/evaluation_pool.h"
#include "optimize/design_limits.h"
#include "optimize/optimizer.h"
#include "optimize/random_generator.h"

namespace velm::cli {

namespace {

constexpr std::string_view kDimensionWords[] = {"turns", "wire", "diameter", "length"};  // parameters 2 to 5

// The generator's state words from a seed: two rounds of splitmix64, which
// spreads every bit of the seed over all three words.
RandomGenerator generatorFromSeed(std::uint64_t seed) {
    auto next = [&seed] {
        std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    const std::uint64_t a = next(), b = next();
    RandomGenerator g;
    g.s0 = static_cast<std::uint32_t>(a);
    g.s1 = static_cast<std::uint32_t>(a >> 32);
    g.s2 = static_cast<std::uint32_t>(b);
    g.cachedFactor = 0;
    return g;
}

std::optional<int> readSelection(Invocation& run, OptimizerSelection& selected, std::string& list) {
    const std::string_view text = *run.option("--vary");
    constexpr const char* kForms = "two to four of turns, wire, diameter and length, separated by commas";
    selected = {};
    int count = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t comma = std::min(text.find(',', pos), text.size());
        const Parsed<int> word = readChoice(text.substr(pos, comma - pos), kDimensionWords);
        if (!word.ok() || selected[static_cast<std::size_t>(word.value)]) return run.badValue("--vary", text, kForms);
        selected[static_cast<std::size_t>(word.value)] = true;
        ++count;
        pos = comma + 1;
    }
    if (count < 2) return run.badValue("--vary", text, kForms);
    for (std::size_t i = 0; i < 4; ++i)
        if (selected[i]) list += std::string(list.empty() ? "" : ",") + std::string(kDimensionWords[i]);
    return std::nullopt;
}

// The names of parameters 2 to 5 in messages.
constexpr std::string_view kParameterNames[] = {"turns", "wire", "coil diameter", "coil length"};

// The limits and standard values as given.
struct Limits {
    DesignLimits limits;
    StandardValues standard;
    bool any = false;       // a limit or a standard value was given
    bool rounded = false;   // --standard-wire or --turns-step
    // For each of parameters 2 to 5 (index 0 to 3) and the wire length
    // (4): the options that narrowed its lower and upper bound, if any.
    std::string_view lowerOption[5] = {}, upperOption[5] = {};
    std::string_view lowerText[5] = {}, upperText[5] = {};
};

// Narrows bound p of limits to value (the lower one when lower).
void narrow(Limits& l, int p, bool lower, float value, std::string_view option, std::string_view text) {
    const std::size_t i = static_cast<std::size_t>(p - kTurns);
    if (lower) {
        if (boundKey(value) > boundKey(l.limits.bounds.min[p])) l.limits.bounds.min[p] = value;
        l.lowerOption[i] = option;
        l.lowerText[i] = text;
    } else {
        if (boundKey(value) < boundKey(l.limits.bounds.max[p])) l.limits.bounds.max[p] = value;
        l.upperOption[i] = option;
        l.upperText[i] = text;
    }
    l.any = true;
}

// A parameter's value in the design's units, for a message; a wire's also
// as a gauge.
std::string valueText(const CoilDesign& d, int p, float value) {
    if (p == kTurns) return shortNumber(value) + (value == 1.0f ? " turn" : " turns");
    if (p == kWireDiameter)
        return "gauge " + shortNumber(std::nearbyint(diameterToGauge(value) * 100.0) / 100.0) + " (" +
               lengthText(value, d.metricUnits != 0) + ")";
    return lengthText(value, d.metricUnits != 0);
}

std::optional<int> readLimits(Invocation& run, Limits& l) {
    const bool metric = run.design.metricUnits != 0;
    l.limits.bounds = run.bounds;
    struct LengthLimit {
        std::string_view option;
        int parameter;  // 0: the wire length
        bool lower;
    };
    constexpr LengthLimit kLengths[] = {{"--min-diameter", kCoilDiameter, true},
                                        {"--max-diameter", kCoilDiameter, false},
                                        {"--max-length", kCoilLength, false},
                                        {"--max-wire-length", 0, false}};
    for (const LengthLimit& limit : kLengths) {
        const auto text = run.option(limit.option);
        if (!text) continue;
        const Parsed<double> v = readLength(*text, metric);
        if (!v.ok()) return run.badValue(limit.option, *text, v.error);
        if (!(v.value > 0)) return run.badValue(limit.option, *text, "a length above 0");
        if (limit.parameter == 0) {
            l.limits.maxWireLength = v.value;
            l.upperOption[4] = limit.option;
            l.upperText[4] = *text;
            l.any = true;
        } else {
            narrow(l, limit.parameter, limit.lower, static_cast<float>(v.value), limit.option, *text);
        }
    }
    for (const std::string_view option : {std::string_view("--min-wire"), std::string_view("--max-wire")}) {
        const auto text = run.option(option);
        if (!text) continue;
        const Parsed<WireValue> w = readWire(*text);
        if (!w.ok()) return run.badValue(option, *text, w.error);
        if (w.value.kind != WireValue::kSolid && w.value.kind != WireValue::kStrandSize)
            return run.badValue(option, *text,
                                "a wire size: a gauge (18) or a diameter with a unit (1mm); for Litz wire the "
                                "strand's (46, /46 or 0.04mm)");
        narrow(l, kWireDiameter, option == "--min-wire", static_cast<float>(w.value.diameter), option, *text);
    }
    const bool perLength = run.design.turns < 0;
    if (const auto text = run.option("--max-turns")) {
        const Parsed<double> n = readNumber(*text);
        if (!n.ok() || !(n.value > 0))
            return run.badValue("--max-turns", *text, "a number of turns above 0, such as 40 or 12.5");
        if (perLength)
            return run.badValue("--max-turns", *text,
                                "a turn count limits a design with a turn count; this one has turns per length "
                                "(give --turns)");
        narrow(l, kTurns, false, static_cast<float>(n.value), "--max-turns", *text);
    }
    if (const auto text = run.option("--turns-step")) {
        const Parsed<double> n = readNumber(*text);
        if (!n.ok() || !(n.value > 0) || n.value > 1000)
            return run.badValue("--turns-step", *text, "a number of turns above 0 and up to 1000, such as 0.25 or 1");
        if (perLength)
            return run.badValue("--turns-step", *text,
                                "steps of a turn count, for a design with a turn count; this one has turns per "
                                "length (give --turns)");
        l.standard.turnsStep = n.value;
        l.any = l.rounded = true;
    }
    if (run.flag("--standard-wire")) {
        l.standard.wire = true;
        l.any = l.rounded = true;
    }
    // Limits that leave no value: a minimum above the maximum, or a limit
    // beyond the parameter's own bounds.
    for (int p = kTurns; p <= kCoilLength; ++p) {
        const ParameterBounds& b = l.limits.bounds;
        if (boundKey(b.min[p]) <= boundKey(b.max[p])) continue;
        return run.usageError("the limits leave no " + std::string(kParameterNames[p - kTurns]) + " (at least " +
                              valueText(run.design, p, b.min[p]) + ", at most " + valueText(run.design, p, b.max[p]) +
                              ")");
    }
    return std::nullopt;
}

// "--max-length 200mm", or "the bound" when the parameter's own bound holds.
std::string limitText(const Limits& l, int index, bool lower) {
    const std::string_view option = lower ? l.lowerOption[index] : l.upperOption[index];
    if (option.empty()) return lower ? "the least the program takes" : "the most the program takes";
    return std::string(option) + " " + std::string(lower ? l.lowerText[index] : l.upperText[index]);
}

// A parameter the run does not vary and that breaks its limit: the message.
std::optional<std::string> fixedParameterOutside(const Invocation& run, const Limits& l,
                                                 const OptimizerSelection& selected) {
    for (int p = kTurns; p <= kCoilLength; ++p) {
        if (selected[static_cast<std::size_t>(p - kTurns)]) continue;
        const float v = getParameter(run.design, p);
        if (!parameterOutOfBounds(l.limits.bounds, v, p)) continue;
        const bool below = boundKey(v) < boundKey(l.limits.bounds.min[p]);
        const std::size_t i = static_cast<std::size_t>(p - kTurns);
        return "the " + std::string(kParameterNames[i]) + ", " + valueText(run.design, p, v) + ", " +
               (below ? "is below " : "is above ") + limitText(l, static_cast<int>(i), below) + ", and the " +
               std::string(kDimensionWords[i]) + " is not varied";
    }
    return std::nullopt;
}

// The inductance the run holds, for a message: "the inductance, 60.0 µH".
std::string heldText(float held, bool rlc) {
    const TextLine l = inductanceLine({}, held);
    return std::string(rlc ? "the RLC Model L, " : "the inductance, ") + l.number + " " + l.unit;
}

// The merit's row of a report as the table shows it ("758", "0.599 Ω").
std::string meritText(const Report& report, const Tables& t, bool rlc) {
    const std::string_view label = rlc ? "RLC Model R" : "Q";
    for (const TextLine& l : resultLines(report, t))
        if (l.label == label) return l.unit.empty() ? l.number : l.number + " " + l.unit;
    return "?";
}

// What rounding cost, in per cent of the continuous design's merit: Q lost,
// or RLC model resistance added; below 0 when the rounding gained.
double roundingLossPercent(const CoilResults& continuous, const CoilResults& built, bool rlc) {
    if (rlc) return (static_cast<double>(built.modelResistance) / continuous.modelResistance - 1.0) * 100.0;
    return (1.0 - static_cast<double>(built.qualityFactor) / continuous.qualityFactor) * 100.0;
}

std::string percentText(double percent) {
    char buf[32];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(percent), std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

}  // namespace

int runOptimize(Invocation& run) {
    OptimizerSelection selected{};
    std::string list;
    if (const auto code = readSelection(run, selected, list)) return *code;
    bool rlc = false;
    if (const auto merit = run.option("--merit")) {
        constexpr std::string_view kMerits[] = {"q", "r"};
        const Parsed<int> m = readChoice(*merit, kMerits);
        if (!m.ok()) return run.badValue("--merit", *merit, m.error);
        rlc = m.value == 1;
    }
    RandomGenerator random;
    if (const auto seedText = run.option("--seed")) {
        std::uint64_t seed = 0;
        const auto [ptr, ec] = std::from_chars(seedText->data(), seedText->data() + seedText->size(), seed);
        if (ec != std::errc() || ptr != seedText->data() + seedText->size())
            return run.badValue("--seed", *seedText, "a whole number from 0 to 18446744073709551615");
        random = generatorFromSeed(seed);
    } else if (run.environment.seed != nullptr) {
        seedRandom(random, *run.environment.seed);
    } else if (run.environment.seedSource != nullptr) {
        seedRandom(random, run.environment.seedSource());
    }

    Limits limits;
    if (const auto code = readLimits(run, limits)) return *code;

    ModelContext context = run.context(rlc);
    const Report start = evaluateReport(run.design, context);
    if (start.results.errorCode != kValid) {
        run.message("velm: optimize: the starting design cannot be built (" +
                    std::string(errorText(start.results.errorCode)) + ")");
        run.dropOutput_ = true;
        return start.results.errorCode;
    }
    // A limit that cannot be met ends the run with its reason: no design is
    // ever given that breaks one.
    auto unmet = [&run](const std::string& why) {
        run.message("velm: optimize: " + why);
        run.dropOutput_ = true;
        return kExitNotReached;
    };
    const float held = start.results.optimizerInductance;
    CoilDesign first = run.design;
    LimitedDesign within;
    if (limits.any) {
        if (const auto why = fixedParameterOutside(run, limits, selected)) return unmet(*why);
        within = startWithinLimits(run.design, limits.limits, context, selected, held);
        if (!within.found) return unmet("no design within the limits holds " + heldText(held, rlc));
        first = within.design;
    }

    // The search draws its trials ahead on a pool of threads as the
    // interactive program's does; the decisions are the same either way.
    // main hands a command over before it makes the program's pool, and
    // this is the one command that uses threads: the run makes the
    // process's pool here, within the environment's threads, and ends it.
    std::unique_ptr<EvaluationPool> pool;
    if (run.environment.threads > 1) {
        pool = std::make_unique<EvaluationPool>(optimizerThreadCount(run.environment.threads));
        context.pool = pool.get();
    }
    OptimizeOptions options;
    options.maxWireLength = limits.limits.maxWireLength;
    OptimizeRun result = limits.any ? optimizeDesign(first, limits.limits.bounds, context, selected, random, options)
                                    : optimizeDesign(run.design, run.bounds, context, selected, random);
    context.pool = nullptr;
    bool retrimmed = false;
    int retrimScanned = 0;  // the parameter stepped over its range in that trim; 0: none
    const int runTrimmed = result.correctedParameter;
    if (limits.any) {
        // At a limit the one parameter the run trims may be held there, or
        // lengthen the wire past its limit: the best member is then trimmed
        // by each varied parameter in turn (over its whole range where the
        // correction cannot), and kept if that beats the start.
        if (!result.accepted && !result.exhausted) {
            const LimitedDesign best =
                trimBestMember(first, result.bestMember, limits.limits, context, selected, held);
            if (best.found && best.results.optimizerMerit > within.results.optimizerMerit) {
                result.design = best.design;
                result.results = best.results;
                result.correctedParameter = best.adjusted;
                retrimScanned = best.scanned;
                result.accepted = retrimmed = true;
            }
        }
        if (const int broken = brokenLimit(result.design, result.results, limits.limits); broken != kNoLimitBroken)
            return unmet("the search left a design outside the limits (" +
                         std::string(broken == kWireLengthLimit ? "wire length"
                                                                : kParameterNames[broken - kTurns]) +
                         "); nothing is given");
    }

    BuiltDesign built;
    if (limits.rounded) {
        built = buildOnStandardValues(result.design, limits.limits, context, selected, limits.standard, held);
        if (!built.found) {
            if (built.noTurnsInLimits)
                return unmet("no multiple of " + shortNumber(limits.standard.turnsStep) + " turns next to " +
                             shortNumber(result.design.turns) + " turns lies within the limits");
            if (built.noWireInLimits)
                return unmet(std::string(result.design.strands > 0 ? "no Litz wire of the table"
                                                                   : "no whole gauge") +
                             " next to the optimized " + (result.design.strands > 0 ? "strand, " : "wire, ") +
                             valueText(run.design, kWireDiameter, result.design.wireDiameter) +
                             ", lies within the limits");
            bool continuous = false;
            for (int p = kCoilDiameter; p <= kCoilLength; ++p)
                continuous = continuous || selected[static_cast<std::size_t>(p - kTurns)];
            return unmet("no design on standard values within the limits holds " + heldText(held, rlc) +
                         ", within 0.05 % (" + std::to_string(built.combinations) + " combinations tried)" +
                         (continuous ? "" : "; vary the diameter or the length as well, to restore it"));
        }
    }

    Report before = start;
    before.notes = run.notes;
    Report after = evaluateReport(result.design, run.context(rlc));
    const std::string merit = rlc ? "RLC model R" : "Q";
    const char* adjusted = kDimensionWords[result.correctedParameter - kTurns].data();
    // The inductance the run holds, in the words of the output's rows:
    // Optimize Q holds the Inductance at the lead ends, Optimize R the RLC
    // model's (RLC Model L), and there the Inductance row moves.
    const std::string heldWords = rlc ? "the same RLC Model L (the RLC model's inductance; the Inductance at the lead "
                                        "ends is not held)"
                                      : "the same inductance";
    const bool moved = limits.any && (within.adjusted != 0 || within.scanned != 0);
    const std::string stands = moved ? "the starting design brought within the limits stands"
                                     : "the starting design stands";
    if (moved) {
        std::string how = "the starting design breaks a limit: brought within the limits";
        if (within.scanned != 0)
            how += ", its " + std::string(kDimensionWords[within.scanned - kTurns]) + " scanned over its range";
        if (within.adjusted != 0)
            how += ", its " + std::string(kDimensionWords[within.adjusted - kTurns]) + " trimmed to restore " +
                     (rlc ? "the RLC Model L" : "the inductance");
        after.notes.push_back(how + "; the search starts from there");
    }
    if (result.accepted) {
        after.notes.push_back("kept: " + std::string(rlc ? "a lower RLC Model R" : "a higher Q") + " at " + heldWords +
                              (retrimScanned != 0
                                   ? ", the " + std::string(kDimensionWords[retrimScanned - kTurns]) +
                                         " scanned over its range"
                                   : std::string()) +
                              ", the " + adjusted + " trimmed to restore it" +
                              (retrimmed ? " (the search's own trim, of the " +
                                               std::string(kDimensionWords[runTrimmed - kTurns]) +
                                               ", could not within the limits)"
                                         : std::string()));
    } else if (result.exhausted) {
        after.notes.push_back("rejected: the search gave up after " + std::to_string(result.evaluations) +
                              " evaluations; " + stands);
    } else {
        after.notes.push_back("rejected: no better design at " + heldWords + "; " + stands);
    }

    addValidityNotes(before);
    addValidityNotes(after);
    Report asBuilt;
    double loss = 0;
    if (limits.rounded) {
        asBuilt = evaluateReport(built.design, run.context(rlc));
        addValidityNotes(asBuilt);
        std::string what;
        if (limits.standard.turnsStep > 0 && selected[0])
            what = "the turns on multiples of " + shortNumber(limits.standard.turnsStep);
        if (limits.standard.wire && selected[1])
            what += std::string(what.empty() ? "" : " and ") +
                    (built.design.strands > 0 ? "the Litz wire on a row of the Litz table" : "the wire on a whole gauge");
        asBuilt.notes.push_back("as built: " + what + "; of the " + std::to_string(built.combinations) +
                                " combinations of the neighbouring values, " + std::to_string(built.holding) + " hold " +
                                (rlc ? "the RLC Model L" : "the inductance") + " within the limits" +
                                (built.scanned != 0 ? ", the " + std::string(kDimensionWords[built.scanned - kTurns]) +
                                                          " scanned over its range"
                                                    : std::string()) +
                                (built.adjusted != 0 ? ", the " + std::string(kDimensionWords[built.adjusted - kTurns]) +
                                                           " trimmed to restore it"
                                                     : std::string()));
        if (limits.standard.turnsStep > 0 && !selected[0])
            asBuilt.notes.push_back("--turns-step: the turns are not varied and stay as given");
        if (limits.standard.wire && !selected[1])
            asBuilt.notes.push_back("--standard-wire: the wire is not varied and stays as given");
        loss = roundingLossPercent(after.results, asBuilt.results, rlc);
        run.design = built.design;
    } else {
        run.design = result.design;
    }
    const std::string keptHeading = result.accepted ? "Optimized (kept)" : "Rejected";

    switch (run.format) {
        case Format::kText:
        {
            const Report shownBefore = run.inTextUnits(before), shownAfter = run.inTextUnits(after);
            if (limits.rounded) {
                const Report shownBuilt = run.inTextUnits(asBuilt);
                run.out += textColumns({&shownBefore, &shownAfter, &shownBuilt}, {"Start", keptHeading, "As built"},
                                       run.tables);
                run.out += (rlc ? "RLC Model R " : "Q ") + meritText(after, run.tables, rlc) + " continuous, " +
                           meritText(asBuilt, run.tables, rlc) + " as built: " + percentText(loss) + " % " +
                           (loss < 0 ? "gained" : "lost") + " in rounding\n";
            } else {
                run.out += textColumns({&shownBefore, &shownAfter}, {"Start", keptHeading}, run.tables);
            }
            run.out += std::to_string(result.evaluations) + " evaluations; varied " + list + "\n";
            break;
        }
        case Format::kJson: {
            JsonWriter json(run.out);
            json.beginObject();
            json.field("kept", result.accepted);
            json.field("merit", rlc ? "r" : "q");
            json.field("vary", list);
            json.field("adjusted", adjusted);
            json.field("evaluations", result.evaluations);
            json.key("start");
            json.beginObject();
            writeJsonFields(json, before, run.tables);
            json.endObject();
            if (limits.rounded) {
                json.key("continuous");
                json.beginObject();
                writeJsonFields(json, after, run.tables);
                json.endObject();
                json.field("rounding_loss_percent", loss);
            }
            json.key("result");
            json.beginObject();
            writeJsonFields(json, limits.rounded ? asBuilt : after, run.tables);
            json.endObject();
            json.endObject();
            run.out += '\n';
            break;
        }
        case Format::kCsv: {
            constexpr std::string_view kColumns[] = {"design", "kept"};
            const std::string kept = result.accepted ? "true" : "false";
            CsvRows csv(run.tables);
            csv.header(run.out, kColumns);
            csv.row(run.out, before, std::vector<std::string>{"start", kept});
            if (limits.rounded) csv.row(run.out, after, std::vector<std::string>{"continuous", kept});
            csv.row(run.out, limits.rounded ? asBuilt : after, std::vector<std::string>{"result", kept});
            messageNotes(run, before.notes);
            messageNotes(run, after.notes);
            if (limits.rounded) messageNotes(run, asBuilt.notes);
            break;
        }
    }
    return 0;
}

}  // namespace velm::cli
