// velm optimize: the program's optimizer on the design, exactly as Optimize
// Q (or Optimize R) runs it, with the generator seeded from --seed or as the
// interactive program seeds it; the starting and the resulting design side
// by side, and whether the run was kept.
#include <charconv>
#include <memory>

#include "cli/commands.h"
#include "cli/values.h"
#include "model/evaluation_pool.h"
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

    ModelContext context = run.context(rlc);
    const Report start = evaluateReport(run.design, context);
    if (start.results.errorCode != kValid) {
        run.message("velm: optimize: the starting design cannot be built (" +
                    std::string(errorText(start.results.errorCode)) + ")");
        run.dropOutput_ = true;
        return start.results.errorCode;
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
    const OptimizeRun result = optimizeDesign(run.design, run.bounds, context, selected, random);
    context.pool = nullptr;

    Report before = start;
    before.notes = run.notes;
    Report after = evaluateReport(result.design, run.context(rlc));
    const std::string merit = rlc ? "RLC model R" : "Q";
    const char* adjusted = kDimensionWords[result.correctedParameter - kTurns].data();
    // The inductance the run holds, in the words of the output's rows:
    // Optimize Q holds the Inductance at the lead ends, Optimize R the RLC
    // model's (RLC Model L), and there the Inductance row moves.
    const std::string held = rlc ? "the same RLC Model L (the RLC model's inductance; the Inductance at the lead "
                                   "ends is not held)"
                                 : "the same inductance";
    if (result.accepted) {
        after.notes.push_back("kept: " + std::string(rlc ? "a lower RLC Model R" : "a higher Q") + " at " + held +
                              ", the " + adjusted + " trimmed to restore it");
    } else if (result.exhausted) {
        after.notes.push_back("rejected: the search gave up after " + std::to_string(result.evaluations) +
                              " evaluations; the starting design stands");
    } else {
        after.notes.push_back("rejected: no better design at " + held + "; the starting design stands");
    }
    addValidityNotes(before);
    addValidityNotes(after);
    run.design = result.design;

    switch (run.format) {
        case Format::kText:
        {
            const Report shownBefore = run.inTextUnits(before), shownAfter = run.inTextUnits(after);
            run.out += textColumns({&shownBefore, &shownAfter},
                                   {"Start", result.accepted ? "Optimized (kept)" : "Rejected"}, run.tables);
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
            json.key("result");
            json.beginObject();
            writeJsonFields(json, after, run.tables);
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
            csv.row(run.out, after, std::vector<std::string>{"result", kept});
            messageNotes(run, before.notes);
            messageNotes(run, after.notes);
            break;
        }
    }
    return 0;
}

}  // namespace velm::cli
