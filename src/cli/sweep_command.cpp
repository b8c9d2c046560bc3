// velm sweep: the design at N values of one parameter, each point a copy of
// the design with that value. A frequency sweep without a range takes the
// plot window's axis and its points; with --hold-inductance every point is
// brought back to the starting inductance by another parameter.
//
// Map: the varied parameter and how its range is read; the points; the text
// table (its widths measured over every point, then its rows written); the
// evaluation in blocks and the output formats.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "cli/commands.h"
#include "cli/drive_options.h"
#include "cli/inductance_solver.h"
#include "cli/message_text.h"
#include "cli/values.h"
#include "model/evaluation_pool.h"  // kMaxItems: the block of points
#include "model/sweep.h"
#include "model/validity.h"
#include "optimize/optimizer.h"
#include "plot/plot_axes.h"

namespace velm::cli {

namespace {

constexpr std::string_view kVaryWords[] = {"frequency", "turns", "wire", "diameter", "length", "lead-length",
                                           "form-wall"};
// A range of each, in the order of kVaryWords, for the message that asks for one.
constexpr std::string_view kRangeExamples[] = {"--from 1MHz --to 30MHz", "--from 5 --to 40",
                                               "--from 10 --to 20",      "--from 1in --to 3in",
                                               "--from 2in --to 6in",    "--from 0in --to 2in",
                                               "--from 1mm --to 5mm"};
constexpr std::size_t kMaxPoints = 1000000;
constexpr std::size_t kPassOutput = 1 << 16;  // output passed on in pieces of about this size

int spanOf(const Invocation& run) {
    if (const auto given = run.option("--span")) return readWholeNumber(*given, 1, 19).value;
    return std::clamp<int>(run.design.plotSpan, 1, 19);
}

// One end of the range in the parameter's stored unit (MHz, turns or minus
// turns per metre, metres); for a wire given as a gauge, the gauge too.
Parsed<double> readEnd(int parameter, std::string_view text, const CoilDesign& d,
                       std::optional<double>& gauge) {
    switch (parameter) {
        case kFrequency: return readFrequency(text);
        case kTurns:
            if (text.find('/') != std::string_view::npos) {
                Parsed<double> perLength = readTurnsPerLength(text);
                perLength.value = -perLength.value;
                return perLength;
            } else {
                Parsed<double> n = readNumber(text);
                if (n.ok() && std::signbit(n.value)) return rejected<double>("a number of turns cannot be negative");
                return n;
            }
        case kWireDiameter: {
            const Parsed<WireValue> w = readWire(text);
            if (!w.ok()) return rejected<double>(w.error);
            if (w.value.kind != WireValue::kSolid)
                return rejected<double>("the end of a wire sweep is a gauge or a diameter (12, 2.05mm)");
            if (!w.value.byDiameter) gauge = w.value.gauge;
            return accepted(w.value.diameter);
        }
        default: return readLength(text, d.metricUnits != 0);
    }
}

struct Range {
    std::vector<float> values;  // the varied parameter at each point
    bool holdFailed = false;
};

// An exit code when the range cannot be read.
std::optional<int> readRange(Invocation& run, int parameter, Range& range) {
    const CoilDesign& d = run.design;
    std::size_t points = 201;
    if (const auto given = run.option("--points")) {
        const Parsed<int> n = readWholeNumber(*given, 1, static_cast<int>(kMaxPoints));
        if (!n.ok()) return run.badValue("--points", *given, n.error);
        points = static_cast<std::size_t>(n.value);
    }
    const auto fromText = run.option("--from"), toText = run.option("--to");
    double from = 0, to = 0;
    std::optional<double> fromGauge, toGauge;  // a wire's ends given as gauges
    std::string fromShown, toShown;
    if (!fromText && !toText && parameter == kFrequency) {
        // The plot window's axis: whole megahertz around the frequency.
        const FrequencyAxis axis = frequencyAxis(d.frequency, spanOf(run));
        from = axis.lowMHz;
        to = axis.highMHz;
        fromShown = "the plot's " + std::to_string(axis.lowMHz) + " MHz";
        toShown = "the plot's " + std::to_string(axis.highMHz) + " MHz";
    } else {
        if (!fromText || !toText)
            return run.usageError(std::string(!fromText ? "--from" : "--to") + " is required for a " +
                                  std::string(kVaryWords[parameter - 1]) + " sweep, such as " +
                                  std::string(kRangeExamples[parameter - 1]));
        const Parsed<double> a = readEnd(parameter, *fromText, d, fromGauge);
        if (!a.ok()) return run.badValue("--from", *fromText, a.error);
        const Parsed<double> b = readEnd(parameter, *toText, d, toGauge);
        if (!b.ok()) return run.badValue("--to", *toText, b.error);
        // Turns per length are stored negative: both ends count turns, or both are per length.
        if (parameter == kTurns && (a.value < 0) != (b.value < 0))
            return run.usageError("--from " + inQuotes(*fromText) + " and --to " + inQuotes(*toText) +
                                  ": both turn counts or both turns per length");
        if (points == 1 && a.value != b.value)
            return run.usageError("--points 1 is the point at --from alone, so --to would go unused; give --points 2 "
                                  "or more, or --to the same as --from");
        from = a.value;
        to = b.value;
        fromShown = "--from " + std::string(*fromText);
        toShown = "--to " + std::string(*toText);
    }
    // Ends beyond the bounds are clamped as typed values are.
    ParameterBounds bounds = run.bounds;
    CoilDesign probe = d;
    if (parameter == kTurns) probe.turns = static_cast<float>(from);
    updateParameterBounds(bounds, probe);
    for (auto [end, shown, gauge] :
         {std::tuple{&from, &fromShown, &fromGauge}, std::tuple{&to, &toShown, &toGauge}}) {
        const float clamped = clampParameter(bounds, static_cast<float>(*end), parameter);
        if (boundKey(clamped) != boundKey(static_cast<float>(*end))) {
            run.notes.push_back(*shown + " is beyond the bounds; " + shortNumber(clamped) + " used");
            *end = clamped;
            if (*gauge) *gauge = diameterToGauge(clamped);
        }
    }
    if (run.flag("--log") && !(from / to > 0))
        return run.usageError("--log needs a range on one side of 0, without 0");
    // Both ends of a wire sweep given as gauges: the points step in gauge
    // numbers (gauge 10 to 20 in 11 points is every whole gauge), which are
    // equal ratios of the diameter, so --log gives the same points. A
    // diameter at either end keeps the steps in diameter.
    const bool gauges = fromGauge && toGauge;
    for (std::size_t i = 0; i < points; ++i) {
        const double t = points == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(points - 1);
        double v = run.flag("--log") ? from * std::pow(to / from, t)
                                     : from + static_cast<double>(i) * (to - from) / static_cast<double>(points - 1 > 0 ? points - 1 : 1);
        if (gauges)
            v = gaugeToDiameter(*fromGauge + static_cast<double>(i) * (*toGauge - *fromGauge) /
                                                 static_cast<double>(points - 1 > 0 ? points - 1 : 1));
        range.values.push_back(static_cast<float>(i + 1 == points && points > 1 ? to : v));
    }
    return std::nullopt;
}


// The frequencies of the plot window's sweep when no range, no count and no
// spacing is given.
bool plotPoints(const Invocation& run, int parameter) {
    return parameter == kFrequency && !run.option("--from") && !run.option("--to") && !run.option("--points") &&
           !run.flag("--log");
}

std::vector<float> plotFrequencies(const Invocation& run) {
    const FrequencyAxis axis = frequencyAxis(run.design.frequency, spanOf(run));
    std::vector<float> f;
    for (int i = axis.lowMHz == 0 ? 1 : 0; i <= 200; ++i)
        f.push_back(static_cast<float>(axis.lowMHz + static_cast<double>(i) * axis.spanWidth / 200));
    return f;
}

std::string pointValueText(const CoilDesign& d, int parameter) {
    const float v = getParameter(d, parameter);
    switch (parameter) {
        case kFrequency: return shortNumber(v) + " MHz";
        case kTurns:
            return v < 0 ? shortNumber(-static_cast<double>(v) * (d.metricUnits ? 0.01 : 0.0254)) +
                               (d.metricUnits ? "/cm" : "/in")
                         : shortNumber(v);
        default: return lengthText(v, d.metricUnits != 0);
    }
}

float siValue(const CoilDesign& d, int parameter) {
    const float v = getParameter(d, parameter);
    if (parameter == kFrequency) return static_cast<float>(static_cast<double>(v) * 1e6);
    if (parameter == kTurns && v < 0) return -v;  // turns per metre (stored negative), the value swept
    return v;
}

// The text table: a header and one row per point, each column right-aligned
// to its widest cell but the last (the error, left as it is). The rows are
// written as they are computed, so the widths are found first, by a pass
// over the same points that only measures (TextTable::measure), and then
// hold for every row (TextTable::write): the table is the same as one
// aligned over rows held in memory, and no row is kept.
class TextTable {
public:
    // units: --units, or none for the design's own.
    // driven: the columns of --power and --current before the error's.
    TextTable(int vary, int adjust, std::optional<std::uint8_t> units, bool driven)
        : vary_(vary), adjust_(adjust), units_(units), driven_(driven) {
        header();
        width_.assign(cells_.size(), 0);
        measureCells();
    }

    void measure(std::size_t i, const Report& r) {
        fill(i, r);
        measureCells();
    }
    void writeHeader(std::string& out) {
        header();
        writeCells(out);
    }
    void write(std::string& out, std::size_t i, const Report& r) {
        fill(i, r);
        writeCells(out);
    }

private:
    static std::size_t display(const std::string& s) {
        std::size_t n = 0;
        for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n;
    }

    void header() {
        cells_ = {"point", std::string(kVaryWords[vary_ - 1])};
        if (adjust_ != 0) cells_.push_back(std::string(kVaryWords[adjust_ - 1]));
        for (const char* h : {"inductance", "Q", "resistance", "SRF"}) cells_.push_back(h);
        if (driven_)
            for (const char* h : {"current", "voltage", "turn voltage"}) cells_.push_back(h);
        cells_.push_back("error");
    }

    void fill(std::size_t i, const Report& r) {
        std::size_t c = 0;
        cells_[c++] = std::to_string(i);
        CoilDesign shown = r.design;
        if (units_) shown.metricUnits = *units_;
        cells_[c++] = pointValueText(shown, vary_);
        if (adjust_ != 0) cells_[c++] = pointValueText(shown, adjust_);
        if (r.results.errorCode == kValid) {
            const TextLine l = inductanceLine("", r.results.effectiveInductance);
            const TextLine res = ohmLine("", r.results.inputImpedance.re);
            cells_[c++] = l.number + " " + l.unit;
            cells_[c++] = shortNumber(std::nearbyint(r.results.qualityFactor));
            cells_[c++] = res.number + " " + res.unit;
            cells_[c++] = shortNumber(static_cast<float>(selfResonantFrequency(r.results) * 1e-6)) + " MHz";
            if (driven_)
                for (auto [v, unit] : {std::pair{r.drive.current, "A"}, std::pair{r.drive.voltage, "V"},
                                       std::pair{r.drive.turnVoltage, "V"}}) {
                    const TextLine e = engineeringLine({}, v, unit);
                    cells_[c++] = e.number + " " + e.unit;
                }
        } else {
            for (int k = 0; k < (driven_ ? 7 : 4); ++k) cells_[c++].clear();
        }
        cells_[c++] = r.failure ? r.failure->text : std::string(errorText(r.results.errorCode));
    }

    void measureCells() {
        for (std::size_t c = 0; c < cells_.size(); ++c) width_[c] = std::max(width_[c], display(cells_[c]));
    }

    void writeCells(std::string& out) const {
        const std::size_t lineStart = out.size();
        for (std::size_t c = 0; c < cells_.size(); ++c) {
            if (c + 1 < cells_.size()) {
                out.append(width_[c] - std::min(width_[c], display(cells_[c])), ' ');
                out += cells_[c];
                out += "  ";
            } else {
                out += cells_[c];
            }
        }
        while (out.size() > lineStart && out.back() == ' ') out.pop_back();
        out += '\n';
    }

    int vary_, adjust_;
    std::optional<std::uint8_t> units_;
    bool driven_;
    std::vector<std::string> cells_;
    std::vector<std::size_t> width_;
};

// The rows of a sweep in its format, written as the points come: CSV with
// the point, the varied value and the adjusted one (in SI units; the
// design's columns hold them again) before the report's columns, JSON as an
// array of objects placed by "point", or the text table, whose widths are
// measured over every point first (measure) and then hold for every row.
class SweepRows {
public:
    SweepRows(const Invocation& run, int vary, int adjust, bool driven)
        : format_(run.format), tables_(run.tables), vary_(vary), adjust_(adjust), csv_(run.tables, driven),
          table_(vary, adjust, run.textUnits, driven) {}

    bool measures() const { return format_ == Format::kText; }
    void measure(std::size_t i, const Report& r) { table_.measure(i, r); }

    void begin(std::string& out) {
        switch (format_) {
            case Format::kCsv: {
                std::vector<std::string_view> columns = {"point", "value"};
                if (adjust_ != 0) columns.push_back("adjusted");
                csv_.header(out, columns);
                leading_.resize(columns.size());
                break;
            }
            case Format::kJson: out += '['; break;
            case Format::kText: table_.writeHeader(out); break;
        }
    }

    void row(std::string& out, std::size_t i, const Report& r) {
        switch (format_) {
            case Format::kCsv:
                leading_[0] = std::to_string(i);
                leading_[1].clear();
                appendNumber(leading_[1], siValue(r.design, vary_));
                if (adjust_ != 0) {
                    leading_[2].clear();
                    appendNumber(leading_[2], siValue(r.design, adjust_));
                }
                csv_.row(out, r, leading_);
                break;
            case Format::kJson:
                out += i == 0 ? "\n" : ",\n";
                appendJsonRow(out, "point", static_cast<std::int64_t>(i), r, tables_);
                break;
            case Format::kText: table_.write(out, i, r); break;
        }
    }

    void end(std::string& out) {
        if (format_ == Format::kJson) out += "\n]\n";
    }

private:
    Format format_;
    const Tables& tables_;
    int vary_, adjust_;
    CsvRows csv_;
    std::vector<std::string> leading_;
    TextTable table_;
};

}  // namespace

int runSweep(Invocation& run) {
    const std::string_view varyText = *run.option("--vary");
    const Parsed<int> vary = readChoice(varyText, kVaryWords);
    if (!vary.ok()) return run.badValue("--vary", varyText, vary.error);
    const int parameter = vary.value + 1;
    const bool hold = run.flag("--hold-inductance");
    std::optional<DriveRequest> drive;
    if (const auto code = readDrive(run, drive)) return *code;
    int adjust = 0;
    std::string_view adjustWord;
    if (run.option("--adjust") && !hold) return run.usageError("--adjust goes with --hold-inductance");
    if (hold) {
        if (const auto code = readAdjusted(run, adjust, adjustWord)) return *code;
        if (adjust == parameter)
            return run.usageError("--hold-inductance cannot adjust the parameter the sweep varies; give --adjust " +
                                  std::string(adjust == kTurns ? "length" : "turns"));
    }
    if (const auto given = run.option("--span"); given && !readWholeNumber(*given, 1, 19).ok())
        return run.badValue("--span", *given, readWholeNumber(*given, 1, 19).error);
    // --span sets the plot's range, which a sweep takes only without one of
    // its own.
    if (run.option("--span")) {
        if (parameter != kFrequency)
            return run.usageError("--span goes with --vary frequency (the plot's range), not a " +
                                  std::string(varyText) + " sweep");
        if (run.option("--from") || run.option("--to"))
            return run.usageError(std::string("--span and ") + (run.option("--from") ? "--from" : "--to") +
                                  " both give the range; give --span alone for the plot's range, or --from and --to");
    }

    Range range;
    if (plotPoints(run, parameter)) {
        range.values = plotFrequencies(run);
    } else if (const auto code = readRange(run, parameter, range)) {
        return *code;
    }

    const ModelContext context = run.context();
    double held = 0;
    if (hold) {
        const Report start = evaluateReport(run.design, context);
        if (start.results.errorCode != kValid) {
            run.message("velm: sweep: the starting design cannot be built (" +
                        std::string(errorText(start.results.errorCode)) + "), so it has no inductance to hold");
            run.dropOutput_ = true;
            return start.results.errorCode;
        }
        held = start.results.effectiveInductance;
    }
    // One thread: the points go four at a time through the model's vector
    // lanes, and the writing takes longer than the evaluation, so threads
    // would save little (bench/cli_bench.cpp) and cost a start each.
    const ModelContext& shared = context;

    // The points go in blocks, each evaluated and then written; the output
    // is passed on as it grows (everything that could be refused has been).
    SweepRows rows(run, parameter, adjust, drive.has_value());
    constexpr std::size_t kBlock = EvaluationPool::kMaxItems;
    CoilDesign designs[kBlock];
    CoilResults results[kBlock];
    Report block[kBlock];
    const std::size_t total = range.values.size();
    // The designs and results of the points from first on (n of them) into
    // block; previous is the adjusted value the last point held at.
    const auto evaluateBlock = [&](std::size_t first, std::size_t n, float& previous) {
        for (std::size_t k = 0; k < n; ++k) {
            designs[k] = run.design;
            setParameter(designs[k], parameter, range.values[first + k]);
            block[k].failure.reset();
        }
        if (hold) {
            for (std::size_t k = 0; k < n; ++k) {
                setParameter(designs[k], adjust, previous);  // from the last point's value: the nearest start
                const InductanceSolution s = solveInductance(designs[k], context, adjust, held);
                block[k].design = s.design;
                block[k].results = s.results;
                if (s.reached) {
                    previous = getParameter(s.design, adjust);
                } else {
                    // The nearest design the search found, with its results;
                    // where no value gives one the model can build, why.
                    std::string why = "the inductance cannot be held by the " + std::string(adjustWord);
                    if (s.limit == InductanceSolution::Limit::kNoDesign)
                        why += ": no value within its bounds gives a design that can be built (" +
                               std::string(errorText(s.limitError)) + ")";
                    block[k].failure = Report::Failure{kExitNotReached, std::move(why)};
                }
            }
        } else {
            if (parameter == kFrequency)
                sweepFrequencies(run.design, shared, std::span<const float>(range.values).subspan(first, n),
                                 std::span<CoilResults>(results, n));
            else
                evaluateCoils(std::span<const CoilDesign>(designs, n), shared, std::span<CoilResults>(results, n));
            for (std::size_t k = 0; k < n; ++k) {
                block[k].design = designs[k];
                block[k].results = results[k];
            }
        }
        if (drive)
            for (std::size_t k = 0; k < n; ++k) driveReport(block[k], *drive);
    };
    const float startValue = hold ? getParameter(run.design, adjust) : 0.0f;
    if (rows.measures()) {
        // Text measures its columns over every point first; the pass that
        // writes computes the same points again, bit for bit.
        float previous = startValue;
        for (std::size_t first = 0; first < total; first += kBlock) {
            const std::size_t n = std::min(kBlock, total - first);
            evaluateBlock(first, n, previous);
            for (std::size_t k = 0; k < n; ++k) rows.measure(first + k, block[k]);
        }
    }
    // Each point's validity notes: in its JSON row; for text and CSV, whose
    // rows have no place for them, each kind of note once after the sweep,
    // with the points it holds for.
    struct Tally {
        std::string quantity, section, first;
        std::size_t firstPoint = 0, points = 0;
    };
    std::vector<Tally> tallies;
    rows.begin(run.out);
    float previous = startValue;
    std::size_t arcing = 0, firstArcing = 0;  // points whose turns hold less than their voltage, and the first
    for (std::size_t first = 0; first < total; first += kBlock) {
        const std::size_t n = std::min(kBlock, total - first);
        evaluateBlock(first, n, previous);
        for (std::size_t k = 0; k < n; ++k) {
            block[k].notes.clear();
            for (ValidityNote& note : validityNotes(block[k].design, block[k].results)) {
                auto t = std::find_if(tallies.begin(), tallies.end(), [&note](const Tally& x) {
                    return x.quantity == note.quantity && x.section == note.section;
                });
                if (t == tallies.end()) t = tallies.insert(tallies.end(), {note.quantity, note.section, note.text, first + k, 0});
                ++t->points;
                if (run.format == Format::kJson) block[k].notes.push_back(std::move(note.text));
            }
            rows.row(run.out, first + k, block[k]);
        }
        if (drive)
            for (std::size_t k = 0; k < n; ++k)
                if (turnVoltageNote(block[k], false) && arcing++ == 0) firstArcing = first + k;
        if (!run.passOutput(kPassOutput)) return kExitIoError;  // standard output failed: stop computing
    }
    rows.end(run.out);
    if (arcing > 0)
        run.notes.push_back("at " + std::to_string(arcing) + " of the " + std::to_string(total) +
                            " points, the first point " + std::to_string(firstArcing) +
                            ", the voltage between adjacent turns is more than their gap holds in air (3 kV/mm, a "
                            "rule of thumb): the turns may arc over");

    // The rows have no place for notes about the whole sweep: text prints
    // them after the table, CSV and JSON on standard error.
    if (run.format != Format::kJson)
        for (const Tally& t : tallies)
            run.notes.push_back(std::to_string(t.points) + " of " + std::to_string(total) + " points (the first, point " +
                                std::to_string(t.firstPoint) + "): " + t.first);
    if (run.format == Format::kText) {
        appendTextNotes(run.out, run.notes);
    } else {
        // The rows go out first: an output that fails leaves its one line
        // on standard error, not notes about rows nobody received.
        if (!run.passOutput(0)) return kExitIoError;
        messageNotes(run, run.notes);
    }
    return 0;
}

}  // namespace velm::cli
