// velm fit: the calibration factors fitted to one or more measured coils at
// once (fit/calibration_fit.h), each --measured file with its --design; the
// factors with their uncertainties, the residuals of every coil before and
// after, and with --write the factors saved in Cal.txt's form.
// Map: reading the measurements and the designs; the factors to fit; the
// fit and --write; the three formats.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/message_text.h"
#include "fit/calibration_fit.h"

namespace velm::cli {

namespace {

constexpr std::string_view kWeights =
    "the relative errors of R and of X at every point, 2 (model - measured) / (|model| + |measured|), each of "
    "weight 1; X's against |Z| / 10 where that is larger (near the self-resonance, where X passes through zero)";
constexpr std::string_view kSolver =
    "Levenberg-Marquardt (Eigen), on factor = 10^tanh(u), which keeps each factor within 0.1 and 10";

struct Coil {
    std::string measured;  // the file
    std::string design;    // the design file, or empty: the defaults
    MeasurementRead read;
};

std::string shownPercent(double v, const char* pattern = "%+.2f") { return std::isfinite(v) ? figureText(100 * v, pattern) + " %" : "-"; }
std::string shownMegahertz(double hertz) { return hertz > 0 ? figureText(hertz / 1e6, "%.4g") + " MHz" : "none"; }

void residualFields(JsonWriter& json, const CoilResiduals& r) {
    json.beginObject();
    json.field("resistance_error_median", r.rMedian);
    json.field("resistance_error_worst", r.rWorst);
    json.field("reactance_error_median", r.xMedian);
    json.field("reactance_error_worst", r.xWorst);
    if (r.measuredSrf > 0) json.field("measured_srf_hz", r.measuredSrf);
    else json.nullField("measured_srf_hz");
    json.field("model_srf_hz", r.modelSrf);
    json.field("srf_error", r.srfError);
    json.endObject();
}

std::string csvResiduals(const std::string& coil, std::string_view stage, const CoilResiduals& r) {
    std::string name = coil;
    if (name.find_first_of(",\"\r\n") != std::string::npos) {
        std::string quoted = "\"";
        for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        name = quoted + "\"";
    }
    return std::string(stage) + "," + name + ",,,,," + figureText(r.rMedian, "%.9g") + "," + figureText(r.rWorst, "%.9g") +
           "," + figureText(r.xMedian, "%.9g") + "," + figureText(r.xWorst, "%.9g") + "," +
           (r.measuredSrf > 0 ? figureText(r.measuredSrf, "%.10g") : "") + "," + figureText(r.modelSrf, "%.10g") + "," +
           (std::isfinite(r.srfError) ? figureText(r.srfError, "%.9g") : "") + "\n";
}

}  // namespace

int runFit(Invocation& run) {
    const std::vector<std::string_view> measured = run.options("--measured");
    const std::vector<std::string_view> designs = run.options("--design");
    if (measured.empty()) return run.usageError("--measured FILE is required");
    // Each measured coil has its --design; the first may have the design
    // options on the defaults instead.
    if (designs.size() != measured.size() && designs.size() + 1 != measured.size())
        return run.usageError(std::to_string(measured.size()) + " --measured " +
                              (measured.size() == 1 ? "file" : "files") + " and " + std::to_string(designs.size()) +
                              " --design " + (designs.size() == 1 ? "file" : "files") +
                              ": each measured coil takes its --design, the first the design options instead");

    FactorSet named{};
    bool byName = false;
    if (const auto list = run.option("--factors")) {
        std::string_view rest = *list;
        while (true) {
            const std::size_t comma = rest.find(',');
            const std::string_view word = rest.substr(0, comma);
            const auto f = factorByName(word);
            if (!f)
                return run.badValue("--factors", *list,
                                    "the factors are proximityCal, skinResistanceCal, litzDcCal, resonanceCal and "
                                    "polygonCal, separated by commas");
            named[*f] = true;
            if (comma == std::string_view::npos) break;
            rest = rest.substr(comma + 1);
        }
        byName = true;
    }

    // The coils: the first from its design file or the defaults, with the
    // design options; the others as their files hold them.
    std::vector<Coil> coils(measured.size());
    std::vector<MeasuredCoil> fitted(measured.size());
    std::vector<std::string> notes;
    const std::size_t offset = measured.size() - designs.size();  // 1: the first coil has no --design
    for (std::size_t i = 0; i < coils.size(); ++i) {
        Coil& c = coils[i];
        c.measured = std::string(measured[i]);
        if (const auto code = readMeasuredFile(run, c.measured, c.read)) return *code;
        CoilDesign design = defaultDesign();
        if (i >= offset) {
            c.design = std::string(designs[i - offset]);
            if (const auto code = readDesignFile(run, c.design, design)) return *code;
        }
        if (i == 0) {
            ParameterBounds bounds;
            updateParameterBounds(bounds, design);
            if (const auto error =
                    applyDesignValues(run.designValues, run.tables, run.calibration, design, bounds, notes))
                return run.badValue("--" + error->key, error->value, error->reason);
        }
        if (c.read.rowsWithoutImpedance > 0)
            notes.push_back("--measured " + inQuotes(c.measured) + ": " + std::to_string(c.read.rowsWithoutImpedance) +
                            (c.read.rowsWithoutImpedance == 1 ? " row" : " rows") + " (the first on line " +
                            std::to_string(c.read.firstRowWithoutImpedance) +
                            ") with an error_code and no impedance left out");
        fitted[i] = {design, c.read.points};
    }

    const FactorSet chosen = byName ? named : defaultFactors(fitted, run.tables, run.calibration);
    const CalibrationFit fit = fitCalibration(fitted, run.tables, run.calibration, chosen);
    if (!fit.ok()) {
        run.message("velm: fit: --measured " + inQuotes(coils[fit.errorCoil].measured) + ": no impedance at " +
                    figureText(fit.errorHertz / 1e6) + " MHz: " + std::string(errorText(fit.errorCode)));
        run.dropOutput_ = true;
        return fit.errorCode;
    }
    bool none = true;
    for (const FittedFactor& f : fit.factors) {
        if (!f.note.empty()) notes.push_back(f.note);
        none = none && !f.fitted;
    }
    if (fit.factors.empty()) notes.push_back("no factor to fit: --factors names them");
    else if (none) notes.push_back("no factor was fitted: the calibration stays as it was");

    const auto write = run.option("--write");
    if (write) {
        const std::string text = calibrationFileText(fit.fitted);
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        if (const SaveResult saved = saveFile(*run.environment.files, std::string(*write), bytes); !saved) {
            run.message("velm: --write " + inQuotes(*write) + ": cannot be written" +
                        (saved.reason.empty() ? std::string() : ": " + escapedText(saved.reason)));
            run.dropOutput_ = true;
            return kExitCannotCreate;
        }
    }

    switch (run.format) {
    case Format::kJson: {
        JsonWriter json(run.out);
        json.beginObject();
        json.key("coils");
        json.beginArray();
        for (std::size_t i = 0; i < coils.size(); ++i) {
            json.beginObject();
            json.field("measured", std::string_view(coils[i].measured));
            json.field("measured_form", std::string_view(coils[i].read.form));
            if (coils[i].design.empty()) json.nullField("design");
            else json.field("design", std::string_view(coils[i].design));
            json.field("points", static_cast<std::int64_t>(fit.before[i].points));
            json.key("before");
            residualFields(json, fit.before[i]);
            json.key("after");
            residualFields(json, fit.after[i]);
            json.endObject();
        }
        json.endArray();
        json.field("residuals", static_cast<std::int64_t>(fit.residuals));
        json.field("weights", kWeights);
        json.field("solver", kSolver);
        json.field("iterations", fit.iterations);
        json.field("solver_status", std::string_view(fit.solverStatus));
        json.key("factors");
        json.beginArray();
        for (const FittedFactor& f : fit.factors) {
            json.beginObject();
            json.field("name", factorName(f.factor));
            json.field("fitted", f.fitted);
            json.field("start", f.start);
            json.field("value", f.value);
            if (f.fitted && !f.atBound) json.field("uncertainty", f.uncertainty);
            else json.nullField("uncertainty");
            json.field("at_bound", f.atBound);
            json.field("sensitivity", f.sensitivity);
            if (f.note.empty()) json.nullField("note");
            else json.field("note", std::string_view(f.note));
            json.endObject();
        }
        json.endArray();
        json.key("calibration");
        json.beginObject();
        for (int f = 0; f < kCalibrationFactorCount; ++f) json.field(factorName(f), factorOf(fit.fitted, f));
        json.endObject();
        json.field("rms_before", fit.rmsBefore);
        json.field("rms_after", fit.rmsAfter);
        if (write) json.field("written", *write);
        else json.nullField("written");
        json.key("notes");
        json.beginArray();
        for (const std::string& n : notes) json.value(std::string_view(n));
        json.endArray();
        json.endObject();
        run.out += '\n';
        break;
    }
    case Format::kCsv: {
        run.out += "row,name,start,value,uncertainty,fitted,resistance_error_median,resistance_error_worst,"
                   "reactance_error_median,reactance_error_worst,measured_srf_hz,model_srf_hz,srf_error\n";
        for (const FittedFactor& f : fit.factors)
            run.out += "factor," + std::string(factorName(f.factor)) + "," + figureText(f.start, "%.9g") + "," +
                       figureText(f.value, "%.9g") + "," +
                       (f.fitted && !f.atBound ? figureText(f.uncertainty, "%.9g") : std::string()) + "," +
                       (f.fitted ? "1" : "0") + ",,,,,,,\n";
        for (std::size_t i = 0; i < coils.size(); ++i) {
            run.out += csvResiduals(coils[i].measured, "before", fit.before[i]);
            run.out += csvResiduals(coils[i].measured, "after", fit.after[i]);
        }
        std::vector<std::string> lines = {"residuals: " + std::string(kWeights), "solver: " + std::string(kSolver) +
                                          "; " + std::to_string(fit.iterations) + " iterations, " + fit.solverStatus};
        lines.insert(lines.end(), notes.begin(), notes.end());
        messageNotes(run, lines);
        break;
    }
    case Format::kText: {
        std::string& out = run.out;
        std::size_t points = 0;
        for (const CoilResiduals& r : fit.before) points += r.points;
        out += "Fit of the calibration factors to " + std::to_string(coils.size()) + " measured " +
               (coils.size() == 1 ? "coil" : "coils") + " (" + std::to_string(points) + " points, " +
               std::to_string(fit.residuals) + " residuals)\n";
        out += "Residuals: " + std::string(kWeights) + "\n";
        out += "Solver: " + std::string(kSolver) + "; " + std::to_string(fit.iterations) +
               (fit.iterations == 1 ? " iteration, " : " iterations, ") + fit.solverStatus + "\n";
        char line[256];
        std::snprintf(line, sizeof line, "  %-18s %10s %10s  %s\n", "Factor", "start", "fitted",
                      "uncertainty (one standard deviation)");
        out += line;
        for (const FittedFactor& f : fit.factors) {
            const std::string how = !f.fitted ? "not fitted (see the note)"
                                    : f.atBound ? "at the bound"
                                    : !std::isfinite(f.uncertainty) ? "not known (no more residuals than factors)"
                                                : "+/- " + figureText(f.uncertainty, "%.3g") + " (" +
                                                      figureText(100 * f.uncertainty / f.value, "%.2g") + " %)";
            std::snprintf(line, sizeof line, "  %-18s %10s %10s  %s\n", std::string(factorName(f.factor)).c_str(),
                          figureText(f.start, "%.5g").c_str(), figureText(f.value, "%.5g").c_str(), how.c_str());
            out += line;
        }
        for (std::size_t i = 0; i < coils.size(); ++i) {
            const Coil& c = coils[i];
            out += "Coil " + std::to_string(i + 1) + ": " + escapedText(c.measured) + " (" + c.read.form + ", " +
                   std::to_string(fit.before[i].points) + (fit.before[i].points == 1 ? " point" : " points") +
                   "), " + (c.design.empty() ? std::string("the default design") : "design " + escapedText(c.design)) +
                   (i == 0 ? " with the design options" : "") + "\n";
            if (i == 0)
                out += "  (relative errors as the fit weighs them: the median of their sizes, and the worst with "
                       "its sign)\n";
            std::snprintf(line, sizeof line, "  %-7s %10s %10s %10s %10s  %12s %12s %10s\n", "", "R median",
                          "R worst", "X median", "X worst", "SRF measured", "SRF model", "SRF error");
            out += line;
            for (const auto& [stage, r] : {std::pair{"before", &fit.before[i]}, std::pair{"after", &fit.after[i]}}) {
                std::snprintf(line, sizeof line, "  %-7s %10s %10s %10s %10s  %12s %12s %10s\n", stage,
                              shownPercent(r->rMedian, "%.2f").c_str(), shownPercent(r->rWorst).c_str(), shownPercent(r->xMedian, "%.2f").c_str(),
                              shownPercent(r->xWorst).c_str(), shownMegahertz(r->measuredSrf).c_str(),
                              shownMegahertz(r->modelSrf).c_str(), shownPercent(r->srfError).c_str());
                out += line;
            }
        }
        out += "RMS of the residuals: " + figureText(fit.rmsBefore, "%.4g") + " before, " +
               figureText(fit.rmsAfter, "%.4g") + " after\n";
        std::string factors;
        for (int f = 0; f < kCalibrationFactorCount; ++f)
            factors += (f ? ", " : "") + std::string(factorName(f)) + " " + figureText(factorOf(fit.fitted, f), "%.6g");
        out += "Calibration: " + factors + (write ? " (written to " + escapedText(*write) + ")" : "") + "\n";
        appendTextNotes(out, notes);
        break;
    }
    }
    return 0;
}

}  // namespace velm::cli
