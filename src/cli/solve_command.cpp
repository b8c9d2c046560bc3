// velm solve: the turns, length or diameter at which the effective
// inductance is the one asked for; exit code 6 when no value within the
// parameter's bounds reaches it.
#include <cmath>

#include "cli/commands.h"
#include "cli/inductance_solver.h"
#include "cli/values.h"

namespace velm::cli {

namespace {

// The parameter's value in the design's units, for a message.
std::string parameterText(const CoilDesign& d, int k) {
    const float v = getParameter(d, k);
    if (k != kTurns) return lengthText(v, d.metricUnits != 0);
    if (v < 0)
        return shortNumber(-static_cast<double>(v) * (d.metricUnits ? 0.01 : 0.0254)) +
               (d.metricUnits ? " turns/cm" : " turns/in");
    return shortNumber(v) + " turns";
}

std::string henryText(double h) {
    struct Unit {
        double size;
        const char* name;
    };
    static constexpr Unit kUnits[] = {{1, "H"}, {1e-3, "mH"}, {1e-6, "\xC2\xB5H"}, {1e-9, "nH"}, {1e-12, "pH"}};
    for (const Unit& u : kUnits)
        if (h >= u.size * 0.9995) return shortNumber(static_cast<float>(h / u.size)) + " " + u.name;
    return shortNumber(h / 1e-12) + " pH";
}

}  // namespace

std::optional<int> readAdjusted(Invocation& run, int& parameter, std::string_view& word) {
    parameter = kTurns;
    word = "turns";
    if (const auto given = run.option("--adjust")) {
        const Parsed<int> choice = readChoice(*given, kAdjustWords);
        if (!choice.ok()) return run.badValue("--adjust", *given, choice.error);
        parameter = kAdjustParameters[choice.value];
        word = kAdjustWords[choice.value];
    }
    return std::nullopt;
}

// Why the target was not reached, in words.
std::string limitText(const InductanceSolution& s, int k, std::string_view word, double target) {
    const std::string gives = henryText(s.results.effectiveInductance);
    const std::string value = parameterText(s.design, k);
    switch (s.limit) {
        case InductanceSolution::Limit::kMinimum:
            return "the " + std::string(word) + " minimum, " + value + ", gives " + gives;
        case InductanceSolution::Limit::kMaximum:
            return "the " + std::string(word) + " maximum, " + value + ", gives " + gives;
        case InductanceSolution::Limit::kModelError:
            return "past " + value + " the design fails (" + std::string(errorText(s.limitError)) + "); " + value +
                   " gives " + gives;
        case InductanceSolution::Limit::kTurnsBack:
            return std::string("the inductance is ") + (target > s.results.effectiveInductance ? "at most " : "at least ") +
                   gives + ", at " + value;
        case InductanceSolution::Limit::kNoDesign:
            return "no " + std::string(word) + " within the bounds gives a design that can be built (" +
                   std::string(errorText(s.limitError)) + ")";
        case InductanceSolution::Limit::kNone: break;
    }
    return "the " + std::string(word) + " cannot be set finer; " + value + " gives " + gives;
}

int runSolve(Invocation& run) {
    const std::string_view text = *run.option("--inductance");
    const Parsed<double> target = readInductance(text);
    if (!target.ok()) return run.badValue("--inductance", text, target.error);
    int k = kTurns;
    std::string_view word;
    if (const auto code = readAdjusted(run, k, word)) return *code;

    const InductanceSolution s = solveInductance(run.design, run.context(), k, target.value);
    Report report{s.design, s.results, run.notes, std::nullopt};
    std::string limit;
    // In text the notes name lengths in the units of --units, as the table
    // does; JSON and CSV keep the design's.
    InductanceSolution shown = s;
    if (run.format == Format::kText) shown.design = run.inTextUnits(s.design);
    if (s.reached) {
        report.notes.push_back(std::string(word) + " solved for " + henryText(target.value) + ": " +
                               parameterText(shown.design, k));
        run.design = s.design;
    } else {
        limit = limitText(shown, k, word, target.value);
        report.notes.push_back(henryText(target.value) + " is out of reach: " + limit);
    }
    addValidityNotes(report);

    switch (run.format) {
        case Format::kText: run.out += textTable(run.inTextUnits(report), run.tables); break;
        case Format::kJson: {
            JsonWriter json(run.out);
            json.beginObject();
            writeJsonFields(json, report, run.tables);
            json.key("solve");
            json.beginObject();
            json.field("adjust", word);
            json.field("target_inductance_h", target.value);
            json.field("reached", s.reached);
            if (s.reached)
                json.nullField("limit");
            else
                json.field("limit", limit);
            json.endObject();
            json.endObject();
            run.out += '\n';
            break;
        }
        case Format::kCsv: {
            std::string targetText;
            appendNumber(targetText, target.value);
            constexpr std::string_view kColumns[] = {"adjust", "target_inductance_h", "reached"};
            const std::string values[] = {std::string(word), targetText, s.reached ? "true" : "false"};
            CsvRows csv(run.tables);
            csv.header(run.out, kColumns);
            csv.row(run.out, report, values);
            messageNotes(run, report.notes);
            break;
        }
    }
    if (!s.reached) {
        run.message("velm: solve: " + henryText(target.value) + " is out of reach: " + limit);
        return kExitNotReached;
    }
    return report.results.errorCode;
}

}  // namespace velm::cli
