// velm compare: a measured coil beside the model. The measurement (the
// impedance at the lead ends, export/measurement.h) is read through the
// FileSystem; the model is evaluated in full at each measured frequency, as
// the Touchstone export evaluates its points. For each point: L = X / (2 pi f)
// and Q = X / R of both, R and X, and each ratio measured / model. Then the
// measured self-resonance (the first change of sign of the reactance,
// interpolated linearly in the susceptance) beside the model's (srf_hz of
// calc, and the zero of the model's reactance over the same points, found
// the same way), and the median and the worst ratio (the one farthest from
// 1 as a factor) of L and of Q over the points below 0.8 of the lower of
// the measured self-resonance and srf_hz.
// With --png, the plot window's picture of the model with the measured
// points over its curve (plot/plot_picture.h).
// Map: reading the file; the comparison; the picture; the three formats.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/message_text.h"
#include "export/measurement.h"
#include "model/sweep.h"
#include "plot/plot_picture.h"

namespace velm::cli {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// The largest measurement file read: 64 MiB, some million points.
constexpr std::size_t kMaxMeasurementBytes = 64u << 20;

struct Side {
    double l = 0, q = 0, r = 0, x = 0;
};
Side side(double hertz, double r, double x) { return {x / (kTwoPi * hertz), x / r, r, x}; }

struct ComparedPoint {
    double hertz = 0;
    Side measured, model;
};

struct Spread {
    std::size_t points = 0;
    double lMedian = NAN, lWorst = NAN, qMedian = NAN, qWorst = NAN;
};

double ratio(double a, double b) { return a / b; }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
// The ratio farthest from 1 as a factor (0.5 is as far as 2); a ratio
// that is not positive is farther than any.
double worst(const std::vector<double>& v) {
    double w = NAN, distance = -1;
    for (const double x : v) {
        const double d = x > 0 ? std::fabs(std::log(x)) : INFINITY;
        if (d > distance) distance = d, w = x;
    }
    return w;
}

std::string megahertz(double hertz) { return hertz > 0 ? figureText(hertz / 1e6) + " MHz" : "none in the range"; }

}  // namespace

std::string figureText(double v, const char* pattern) {
    if (!std::isfinite(v)) return "-";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, v);
    return buffer;
}

std::optional<int> readMeasuredFile(Invocation& run, const std::string& file, MeasurementRead& read) {
    FileSystem& files = *run.environment.files;
    const std::optional<std::uint64_t> size = files.fileSize(file);
    if (size && *size > kMaxMeasurementBytes) {
        run.message("velm: --measured " + inQuotes(file) + ": larger than 64 MiB");
        return kExitDataError;
    }
    const std::optional<std::vector<std::uint8_t>> bytes =
        size ? files.readFile(file, kMaxMeasurementBytes) : std::nullopt;
    if (!bytes || bytes->size() != *size) {
        run.message("velm: --measured " + inQuotes(file) + ": cannot be opened");
        return kExitNoInput;
    }
    read = readMeasurement(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!read.ok()) {
        run.message("velm: --measured " + inQuotes(file) + " line " + std::to_string(read.line) + ": " +
                    escapedText(read.error));
        return kExitDataError;
    }
    return std::nullopt;
}

int runCompare(Invocation& run) {
    const auto path = run.option("--measured");
    if (!path) return run.usageError("--measured FILE is required");
    const std::string file(*path);
    MeasurementRead read;
    if (const auto code = readMeasuredFile(run, file, read)) return *code;

    // The model at every measured frequency, each a full evaluation at the
    // single-precision MHz the design holds.
    std::vector<float> mhz(read.points.size());
    for (std::size_t i = 0; i < mhz.size(); ++i) mhz[i] = static_cast<float>(read.points[i].hertz / 1e6);
    std::vector<CoilResults> results(mhz.size());
    sweepFrequencies(run.design, run.context(), mhz, results, SweepEnd::kAllPoints);
    std::vector<ComparedPoint> points(read.points.size());
    std::vector<MeasuredPoint> modelPoints(read.points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CoilResults& r = results[i];
        const double re = r.inputImpedance.re, im = r.inputImpedance.im;
        if (!((r.errorCode == kValid || r.errorCode == kNotInductive) && std::isfinite(re) && std::isfinite(im))) {
            run.message("velm: compare: no impedance at " + figureText(read.points[i].hertz / 1e6) +
                        " MHz: " + std::string(errorText(r.errorCode != kValid ? r.errorCode : kNotInductive)));
            return r.errorCode != kValid ? r.errorCode : kNotInductive;
        }
        const MeasuredPoint& m = read.points[i];
        points[i] = {m.hertz, side(m.hertz, m.resistance, m.reactance), side(m.hertz, re, im)};
        modelPoints[i] = {m.hertz, re, im};
    }
    Report report = evaluateReport(run.design, run.context());
    report.notes = run.notes;
    if (read.rowsWithoutImpedance > 0)
        report.notes.push_back("--measured " + inQuotes(file) + ": " + std::to_string(read.rowsWithoutImpedance) +
                               (read.rowsWithoutImpedance == 1 ? " row" : " rows") + " (the first on line " +
                               std::to_string(read.firstRowWithoutImpedance) +
                               ") with an error_code and no impedance left out");
    addValidityNotes(report);
    const double measuredSrf = firstReactanceZero(read.points);
    // The model's reactance over the same points, found the same way: what
    // the measured value would be for a coil that is the model.
    const double modelZero = firstReactanceZero(modelPoints);
    const double modelSrf = report.results.errorCode == kValid || report.results.errorCode == kNotInductive
                                ? selfResonantFrequency(report.results)
                                : 0;
    const double below = 0.8 * (measuredSrf > 0 && (modelSrf <= 0 || measuredSrf < modelSrf) ? measuredSrf : modelSrf);
    Spread spread;
    {
        std::vector<double> l, q;
        for (const ComparedPoint& p : points)
            if (below <= 0 || p.hertz < below) {
                l.push_back(ratio(p.measured.l, p.model.l));
                q.push_back(ratio(p.measured.q, p.model.q));
            }
        spread.points = l.size();
        if (!l.empty()) {
            spread.lMedian = median(l), spread.lWorst = worst(l);
            spread.qMedian = median(q), spread.qWorst = worst(q);
        }
    }

    // The plot window's picture with the measured points over the model's
    // curve; with "-" it takes standard output, and the notes go to
    // standard error.
    if (const auto png = run.option("--png")) {
        PlotPictureSettings settings;
        if (const auto code = readPlotSettings(run, settings, measuredPlotKindWords())) return *code;
        if (report.results.errorCode != kValid) {
            run.message("velm: compare: nothing to plot: " + std::string(errorText(report.results.errorCode)));
            return report.results.errorCode;
        }
        const int kind = plotKindIndex(settings.kind);
        std::vector<PlotMark> marks;
        for (const ComparedPoint& p : points)
            marks.push_back({p.hertz / 1e6, kind == 0 ? p.measured.q : kind == 1 ? p.measured.l : p.measured.r});
        const PlotPicture picture = renderPlotPicture(run.design, run.tables, run.calibration, settings, marks);
        if (picture.marksShown < static_cast<int>(marks.size()))
            report.notes.push_back("--png: " + std::to_string(marks.size() - picture.marksShown) + " of " +
                                   std::to_string(marks.size()) +
                                   " measured points lie outside the picture's frequency or value range");
        if (const int code = writePlotPng(run, *png, picture)) return code;
        if (*png == "-") {
            messageNotes(run, report.notes);
            return 0;
        }
    } else {
        for (const char* option : {"--kind", "--span", "--grid", "--size"})
            if (run.option(option)) return run.usageError(std::string(option) + " draws with --png FILE");
    }

    switch (run.format) {
    case Format::kJson: {
        JsonWriter json(run.out);
        json.beginObject();
        json.field("measured", std::string_view(file));
        json.field("measured_form", std::string_view(read.form));
        json.key("points");
        json.beginArray();
        for (const ComparedPoint& p : points) {
            json.beginObject();
            json.field("frequency_hz", p.hertz);
            const auto four = [&json](std::string_view prefix, const Side& s) {
                json.field(std::string(prefix) + "inductance_h", s.l);
                json.field(std::string(prefix) + "q", s.q);
                json.field(std::string(prefix) + "resistance_ohm", s.r);
                json.field(std::string(prefix) + "reactance_ohm", s.x);
            };
            four("measured_", p.measured);
            four("model_", p.model);
            json.field("inductance_ratio", ratio(p.measured.l, p.model.l));
            json.field("q_ratio", ratio(p.measured.q, p.model.q));
            json.field("resistance_ratio", ratio(p.measured.r, p.model.r));
            json.field("reactance_ratio", ratio(p.measured.x, p.model.x));
            json.endObject();
        }
        json.endArray();
        if (measuredSrf > 0) json.field("measured_srf_hz", measuredSrf);
        else json.nullField("measured_srf_hz");
        json.field("model_srf_hz", modelSrf);
        if (modelZero > 0) json.field("model_reactance_zero_hz", modelZero);
        else json.nullField("model_reactance_zero_hz");
        json.key("summary");
        json.beginObject();
        json.field("below_hz", below);
        json.field("points", static_cast<std::int64_t>(spread.points));
        json.field("inductance_ratio_median", spread.lMedian);
        json.field("inductance_ratio_worst", spread.lWorst);
        json.field("q_ratio_median", spread.qMedian);
        json.field("q_ratio_worst", spread.qWorst);
        json.endObject();
        json.key("model");
        json.beginObject();
        writeJsonFields(json, report, run.tables);
        json.endObject();
        json.endObject();
        run.out += '\n';
        break;
    }
    case Format::kCsv: {
        static constexpr std::string_view kHeader =
            "frequency_hz,measured_inductance_h,model_inductance_h,inductance_ratio,measured_q,model_q,q_ratio,"
            "measured_resistance_ohm,model_resistance_ohm,resistance_ratio,measured_reactance_ohm,"
            "model_reactance_ohm,reactance_ratio\n";
        run.out += kHeader;
        for (const ComparedPoint& p : points) {
            std::string line = figureText(p.hertz, "%.10g");
            const auto add = [&line](double a, double b) {
                line += ',' + figureText(a, "%.9g") + ',' + figureText(b, "%.9g") + ',' + figureText(ratio(a, b), "%.9g");
            };
            add(p.measured.l, p.model.l);
            add(p.measured.q, p.model.q);
            add(p.measured.r, p.model.r);
            add(p.measured.x, p.model.x);
            run.out += line + '\n';
        }
        std::vector<std::string> lines = report.notes;
        lines.push_back("self-resonance: measured " + megahertz(measuredSrf) + ", model " + megahertz(modelSrf) +
                        "; the model's reactance over the same points: zero at " + megahertz(modelZero));
        lines.push_back("below " + megahertz(below) + " (" + std::to_string(spread.points) +
                        " points): L ratio median " + figureText(spread.lMedian, "%.4g") + ", worst " +
                        figureText(spread.lWorst, "%.4g") + "; Q ratio median " + figureText(spread.qMedian, "%.4g") +
                        ", worst " + figureText(spread.qWorst, "%.4g"));
        messageNotes(run, lines);
        break;
    }
    case Format::kText: {
        std::string& out = run.out;
        out += "Measured: " + escapedText(file) + " (" + read.form + ", " + std::to_string(points.size()) +
               (points.size() == 1 ? " point" : " points") + "); ratios are measured / model\n";
        char line[256];
        std::snprintf(line, sizeof line, "%12s  %10s %10s %7s  %9s %9s %7s  %10s %10s %7s  %10s %10s %7s\n",
                      "MHz", "L meas uH", "L model", "ratio", "Q meas", "Q model", "ratio", "R meas ohm", "R model",
                      "ratio", "X meas ohm", "X model", "ratio");
        out += line;
        for (const ComparedPoint& p : points) {
            std::snprintf(line, sizeof line,
                          "%12.7g  %10.5g %10.5g %7.4f  %9.4g %9.4g %7.4f  %10.5g %10.5g %7.4f  %10.5g %10.5g %7.4f\n",
                          p.hertz / 1e6, p.measured.l * 1e6, p.model.l * 1e6, ratio(p.measured.l, p.model.l),
                          p.measured.q, p.model.q, ratio(p.measured.q, p.model.q), p.measured.r, p.model.r,
                          ratio(p.measured.r, p.model.r), p.measured.x, p.model.x, ratio(p.measured.x, p.model.x));
            out += line;
        }
        out += "Self-resonance: measured " + megahertz(measuredSrf) + ", model " + megahertz(modelSrf);
        if (measuredSrf > 0 && modelSrf > 0) out += " (ratio " + figureText(measuredSrf / modelSrf, "%.4f") + ")";
        out += "; the model's reactance over the same points: zero at " + megahertz(modelZero) + "\n";
        out += "Below " + megahertz(below) + " (0.8 of the lower self-resonance, " + std::to_string(spread.points) +
               (spread.points == 1 ? " point" : " points") + "): L ratio median " + figureText(spread.lMedian, "%.4f") +
               ", worst " + figureText(spread.lWorst, "%.4f") + "; Q ratio median " + figureText(spread.qMedian, "%.4f") +
               ", worst " + figureText(spread.qWorst, "%.4f") + "\n";
        appendTextNotes(out, report.notes);
        break;
    }
    }
    return 0;
}

}  // namespace velm::cli
