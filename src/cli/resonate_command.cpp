// velm resonate: the capacitor that tunes the coil. The capacitance across
// the lead ends that resonates it at the design frequency on the full
// model (model/tank.h), the stray capacitance taken off; the standard
// values of an E series on either side, each with the frequency it
// resonates at (found on the full model), the tank's Q, bandwidth and
// impedance there; and the trimmer that covers the gap between them. With
// --power or --current, the tank at that level at each resonance.
//
// Map: the tank's figures for one capacitor (Tuning) and their field table;
// working them out; the three formats; the run.
#include <array>
#include <charconv>
#include <cmath>

#include "cli/commands.h"
#include "cli/drive_options.h"
#include "cli/values.h"
#include "design/e_series.h"
#include "model/tank.h"
#include "model/validity.h"

namespace velm::cli {

namespace {

// One capacitor across the coil: the exact value or a standard one, and
// the tank it makes.
struct Tuning {
    std::string name;  // "exact", "E12 below", "E12 above"
    std::string_view key;  // "exact", "below", "above"
    double capacitor = 0;  // F, the stray capacitance not included
    bool found = false;
    Report coil;           // the coil at the resonance (where the search ended when none was found)
    TankFigures figures{};
    double tankPower = 0, tankVoltage = 0, capacitorCurrent = 0, capacitorLoss = 0;  // driven
};

struct Tank {
    ESeries series = ESeries::kE12;
    double stray = 0;                  // F
    std::optional<double> capacitorQ;  // none: lossless
    double capacitance = 0;            // F at the design frequency, stray taken off
    double trimmerSpan = 0, trimmerSetting = 0;
    bool driven = false;
    std::array<Tuning, 3> tunings;
};

// The fields of a tuning, in the order of the keys and of the text lines.
struct TuningField {
    std::string_view key, unit, meaning, label;
    std::string_view textUnit;  // the unit with an SI prefix in text; empty: a whole number
    bool driven;                // only with --power or --current
    double (*get)(const Tuning&);
};
constexpr TuningField kTuningFields[] = {
    {"capacitor_f", "F", "the capacitor (the stray capacitance not included)", "Capacitor", "F", false,
     [](const Tuning& t) { return t.capacitor; }},
    {"resonance_hz", "Hz", "where the tank resonates, on the full model", "Resonance", "Hz", false,
     [](const Tuning& t) { return static_cast<double>(t.coil.results.frequencyHz); }},
    {"coil_q", "", "the coil's Q there", "Coil Q", "", false,
     [](const Tuning& t) { return static_cast<double>(t.coil.results.qualityFactor); }},
    {"tank_q", "", "the tank's Q, the capacitor's Q included", "Tank Q", "", false,
     [](const Tuning& t) { return t.figures.q; }},
    {"bandwidth_hz", "Hz", "between the half-power points, resonance / tank Q", "Bandwidth", "Hz", false,
     [](const Tuning& t) { return t.figures.bandwidth; }},
    {"impedance_ohm", "Ω", "the tank's impedance at resonance (real)", "Impedance", "\xCE\xA9", false,
     [](const Tuning& t) { return t.figures.impedance; }},
    {"tank_power_w", "W", "the power into the tank", "Tank Power", "W", true,
     [](const Tuning& t) { return t.tankPower; }},
    {"tank_voltage_v", "V", "the RF voltage across the tank", "Tank Voltage", "V", true,
     [](const Tuning& t) { return t.tankVoltage; }},
    {"capacitor_current_a", "A", "the RF current through the capacitor", "Capacitor Current", "A", true,
     [](const Tuning& t) { return t.capacitorCurrent; }},
    {"capacitor_loss_w", "W", "the power lost in the capacitor", "Capacitor Loss", "W", true,
     [](const Tuning& t) { return t.capacitorLoss; }},
};

// The tank with capacitor across the coil, at its resonance.
Tuning tune(const Invocation& run, const Tank& tank, const std::optional<DriveRequest>& drive, std::string name,
            std::string_view key, double capacitor, const Report* atDesignFrequency) {
    Tuning t;
    t.name = std::move(name);
    t.key = key;
    t.capacitor = capacitor;
    if (atDesignFrequency != nullptr) {
        t.found = true;
        t.coil = *atDesignFrequency;
        t.coil.notes.clear();
    } else {
        const TankResonance r = tankResonance(run.design, run.context(), capacitor + tank.stray);
        t.found = r.found;
        t.coil.design = r.design;
        t.coil.results = r.results;
        if (!r.found)
            t.coil.failure = Report::Failure{
                kExitNotReached,
                r.results.errorCode != kValid && r.results.errorCode != kNotInductive
                    ? "no resonance: the coil cannot be built at " + shortNumber(r.design.frequency) + " MHz (" +
                          std::string(errorText(r.results.errorCode)) + ")"
                    : "no resonance between a tenth and ten times the design frequency"};
    }
    if (!t.found) return t;
    const CoilResults& c = t.coil.results;
    t.figures = tankFigures(c, capacitor, tank.stray, tank.capacitorQ);
    if (drive) {
        const double z = std::hypot(static_cast<double>(c.inputImpedance.re), static_cast<double>(c.inputImpedance.im));
        const double v = drive->kind == DriveRequest::kPower ? std::sqrt(drive->value / t.figures.conductance)
                                                             : drive->value * z;
        setDrive(t.coil, v);
        const double omega = c.angularFrequency;
        t.tankVoltage = v;
        t.tankPower = v * v * t.figures.conductance;
        t.capacitorCurrent = v * omega * capacitor;
        t.capacitorLoss = tank.capacitorQ ? v * v * omega * capacitor / *tank.capacitorQ : 0.0;
    }
    return t;
}

std::string capacitanceText(double farads) {
    if (farads == 0) return "0 pF";
    const TextLine l = engineeringLine({}, farads, "F");
    return l.number + " " + l.unit;
}

// Text: the design and the coil at the design frequency as calc prints
// them, then the tank's lines with a column for each capacitor, the
// trimmer, and the notes.
std::string tankText(const Invocation& run, const Tank& tank, const Report& coil) {
    Report shown = run.inTextUnits(coil);
    shown.notes.clear();
    std::string out = textTable(shown, run.tables);
    TextSection section;
    section.heading = "Tank (" + std::string(eSeriesName(tank.series)) + ", stray " + capacitanceText(tank.stray) +
                      ", " + (tank.capacitorQ ? "capacitor Q " + shortNumber(*tank.capacitorQ) : "lossless capacitor") +
                      ")";
    for (const Tuning& t : tank.tunings) {
        std::vector<TextLine> lines;
        lines.push_back({"Tuning", {}, t.name});
        for (const TuningField& f : kTuningFields) {
            if (f.driven && !tank.driven) continue;
            if (!t.found && f.key != "capacitor_f") continue;
            const double v = f.get(t);
            if (f.textUnit.empty()) {
                char buf[32];
                const auto r = std::to_chars(buf, buf + sizeof buf, std::nearbyint(v), std::chars_format::fixed, 0);
                lines.push_back({std::string(f.label), std::string(buf, r.ptr), {}});
            } else {
                lines.push_back(engineeringLine(std::string(f.label), v, f.textUnit));
            }
        }
        if (!t.found) {
            lines.push_back({"Error", {}, t.coil.failure->text});
        } else {
            for (TextLine& l : driveLines(run.inTextUnits(t.coil), run.tables)) {
                l.label = "Coil " + l.label;
                lines.push_back(std::move(l));
            }
        }
        section.columns.push_back(std::move(lines));
    }
    out += sectionsText({section}, {});
    out += "Trimmer: 0 to " + capacitanceText(tank.trimmerSpan) + " beside the " +
           capacitanceText(tank.tunings[1].capacitor) + ", set to " + capacitanceText(tank.trimmerSetting) + " for " +
           engineeringLine({}, static_cast<double>(coil.results.frequencyHz), "Hz").number + " " +
           engineeringLine({}, static_cast<double>(coil.results.frequencyHz), "Hz").unit + "\n";
    return out;
}

void appendTuningFieldsJson(JsonWriter& json, const Tank& tank, const Tuning& t) {
    for (const TuningField& f : kTuningFields) {
        if (f.driven && !tank.driven) continue;
        if (t.found || f.key == "capacitor_f")
            json.field(f.key, static_cast<float>(f.get(t)));
        else
            json.nullField(f.key);
    }
}

std::string tankJson(const Invocation& run, const Tank& tank, const std::vector<std::string>& notes) {
    std::string out;
    JsonWriter json(out);
    json.beginObject();
    json.field("series", eSeriesName(tank.series));
    json.field("stray_f", static_cast<float>(tank.stray));
    if (tank.capacitorQ)
        json.field("capacitor_q", static_cast<float>(*tank.capacitorQ));
    else
        json.nullField("capacitor_q");
    json.field("capacitance_f", static_cast<float>(tank.capacitance));
    json.field("trimmer_span_f", static_cast<float>(tank.trimmerSpan));
    json.field("trimmer_setting_f", static_cast<float>(tank.trimmerSetting));
    json.key("tunings");
    json.beginArray();
    for (const Tuning& t : tank.tunings) {
        json.beginObject();
        json.field("tuning", t.key);
        appendTuningFieldsJson(json, tank, t);
        json.key("coil");
        json.beginObject();
        writeJsonFields(json, t.coil, run.tables);
        json.endObject();
        json.endObject();
    }
    json.endArray();
    json.key("notes");
    json.beginArray();
    for (const std::string& n : notes) json.value(n);
    json.endArray();
    json.endObject();
    out += '\n';
    return out;
}

// CSV: a row per capacitor, the tank's columns first (those of the whole
// tank repeated in each), then the coil's at that resonance as calc writes them.
std::string tankCsv(const Invocation& run, const Tank& tank) {
    std::vector<std::string_view> columns = {"tuning", "series", "stray_f", "capacitor_q", "capacitance_f",
                                             "trimmer_span_f", "trimmer_setting_f"};
    for (const TuningField& f : kTuningFields)
        if (!f.driven || tank.driven) columns.push_back(f.key);
    std::string out;
    CsvRows csv(run.tables, tank.driven);
    csv.header(out, columns);
    const auto num = [](double v) {
        std::string s;
        appendNumber(s, static_cast<float>(v));
        return s;
    };
    for (const Tuning& t : tank.tunings) {
        std::vector<std::string> row = {std::string(t.key), std::string(eSeriesName(tank.series)), num(tank.stray),
                                        tank.capacitorQ ? num(*tank.capacitorQ) : std::string(),
                                        num(tank.capacitance), num(tank.trimmerSpan), num(tank.trimmerSetting)};
        for (const TuningField& f : kTuningFields)
            if (!f.driven || tank.driven) row.push_back(t.found || f.key == "capacitor_f" ? num(f.get(t)) : std::string());
        csv.row(out, t.coil, row);
    }
    return out;
}

}  // namespace

std::string resonateKeysMarkdown() {
    std::string out = "| Key | Unit | Value |\n|---|---|---|\n";
    for (const TuningField& f : kTuningFields) {
        out += "| `";
        out += f.key;
        out += "` | ";
        out += f.unit;
        out += f.unit.empty() ? "| " : " | ";
        if (f.driven) out += "with `--power` or `--current`: ";
        out += f.meaning;
        out += " |\n";
    }
    return out;
}

int runResonate(Invocation& run) {
    Tank tank;
    if (const auto given = run.option("--series")) {
        const Parsed<int> s = readChoice(*given, eSeriesNames());
        if (!s.ok()) return run.badValue("--series", *given, s.error);
        tank.series = static_cast<ESeries>(s.value);
    }
    if (const auto given = run.option("--stray")) {
        const Parsed<double> c = readCapacitance(*given);
        if (!c.ok()) return run.badValue("--stray", *given, c.error);
        tank.stray = c.value;
    }
    if (const auto given = run.option("--capacitor-q")) {
        const Parsed<double> q = readNumber(*given);
        if (!q.ok()) return run.badValue("--capacitor-q", *given, q.error);
        if (!(q.value > 0)) return run.badValue("--capacitor-q", *given, "a Q must be above 0");
        tank.capacitorQ = q.value;
    }
    std::optional<DriveRequest> drive;
    if (const auto code = readDrive(run, drive)) return *code;
    tank.driven = drive.has_value();

    Report coil = evaluateReport(run.design, run.context());
    const std::string atFrequency = shortNumber(run.design.frequency) + " MHz";
    if (coil.results.errorCode == kNotInductive) {
        run.message("velm: resonate: at " + atFrequency +
                    " the coil is above its self-resonance: its reactance is capacitive there, so no capacitor "
                    "across it resonates it; lower the frequency, or the coil's self-capacitance");
        run.dropOutput_ = true;
        return coil.results.errorCode;
    }
    if (coil.results.errorCode != kValid) {
        run.message("velm: resonate: the design cannot be built (" + std::string(errorText(coil.results.errorCode)) +
                    "), so it has no impedance to resonate");
        run.dropOutput_ = true;
        return coil.results.errorCode;
    }
    const double total = resonatingCapacitance(coil.results);
    tank.capacitance = total - tank.stray;
    const auto neighbours = eSeriesNeighbours(tank.series, tank.capacitance);
    if (!neighbours) {
        run.message("velm: resonate: the stray capacitance, " + capacitanceText(tank.stray) + ", is more than the " +
                    capacitanceText(total) + " that resonates the coil at " + atFrequency);
        run.dropOutput_ = true;
        return kExitNotReached;
    }
    tank.trimmerSpan = neighbours->above - neighbours->below;
    tank.trimmerSetting = tank.capacitance - neighbours->below;
    const std::string series(eSeriesName(tank.series));
    tank.tunings[0] = tune(run, tank, drive, "exact", "exact", tank.capacitance, &coil);
    tank.tunings[1] = tune(run, tank, drive, series + " below", "below", neighbours->below, nullptr);
    tank.tunings[2] = tune(run, tank, drive, series + " above", "above", neighbours->above, nullptr);

    std::vector<std::string> notes = run.notes;
    for (ValidityNote& note : validityNotes(coil.design, coil.results)) notes.push_back(std::move(note.text));
    for (const Tuning& t : tank.tunings)
        if (auto note = turnVoltageNote(t.coil, run.inTextUnits(t.coil.design).metricUnits != 0)) notes.push_back("with the " + t.name + " capacitor, " + std::move(*note));

    switch (run.format) {
        case Format::kText:
            run.out += tankText(run, tank, coil);
            appendTextNotes(run.out, notes);
            break;
        case Format::kJson: run.out += tankJson(run, tank, notes); break;
        case Format::kCsv:
            run.out += tankCsv(run, tank);
            messageNotes(run, notes);
            break;
    }
    for (const Tuning& t : tank.tunings)
        if (!t.found) return kExitNotReached;
    return 0;
}

}  // namespace velm::cli
