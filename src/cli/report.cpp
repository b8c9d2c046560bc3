// Map: the values of a report (the batch reply's seven taken from the batch
// reply itself, so that they agree bit for bit); JSON; CSV; the text lines
// of the design and the results, in the results panel's masks; the text
// table and the side-by-side columns.
#include "cli/report.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "app/batch.h"
#include "cli/design_options.h"
#include "cli/message_text.h"
#include "cli/values.h"
#include "console/display_mask.h"
#include "design/units.h"

namespace velm::cli {

namespace {

// The seven values of the batch reply, as the reply holds them.
struct ReplyValues {
    float inductance, q, frequencyRatio, modelInductance, modelCapacitance, modelResistance, strandLimit;
};

ReplyValues replyValues(const CoilResults& r) {
    const BatchReply reply = batchReply(r);
    ReplyValues v;
    static_assert(sizeof v == kReplyBytes);
    std::memcpy(&v, reply.data(), sizeof v);
    return v;
}

// Every value of a report, in SI units, in the order of the keys.
struct Values {
    float frequencyHz, turns;
    bool valid;
    float effectiveInductance, coilInductance, reactance, resistance, q, formLoss, leadLoss, radiationLoss,
        radiationResistance, srf, frequencyRatio, modelInductance, modelCapacitance, modelResistance, wireLength,
        skinDepth, strandLimit;
};

Values values(const Report& report) {
    const CoilDesign& d = report.design;
    const CoilResults& r = report.results;
    Values v{};
    v.frequencyHz = static_cast<float>(static_cast<double>(d.frequency) * 1e6);
    v.turns = r.effectiveTurns;
    v.valid = r.errorCode == kValid;
    if (!v.valid) return v;
    const ReplyValues reply = replyValues(r);
    v.effectiveInductance = reply.inductance;
    v.coilInductance = r.coilInductance;
    v.reactance = r.inputImpedance.im;
    v.resistance = r.inputImpedance.re;
    v.q = reply.q;
    v.formLoss = static_cast<float>(formLossPercent(d, r));
    v.leadLoss = static_cast<float>(leadLossPercent(d, r));
    v.radiationLoss = static_cast<float>(radiationLossPercent(d, r));
    v.radiationResistance = r.radiationResistance;
    v.srf = static_cast<float>(selfResonantFrequency(r));
    v.frequencyRatio = reply.frequencyRatio;
    v.modelInductance = reply.modelInductance;
    v.modelCapacitance = reply.modelCapacitance;
    v.modelResistance = reply.modelResistance;
    v.wireLength = static_cast<float>(wireLength(d, r));
    v.skinDepth = r.skinDepth;
    v.strandLimit = reply.strandLimit;
    return v;
}

// The result keys after frequency_hz and turns, which are always known.
constexpr std::string_view kValidKeys[] = {
    "effective_inductance_h", "coil_inductance_h",       "reactance_ohm",        "resistance_ohm",
    "q",                      "form_loss_percent",       "lead_loss_percent",    "radiation_loss_percent",
    "radiation_resistance_ohm", "srf_hz",                "frequency_ratio",      "model_inductance_h",
    "model_capacitance_f",    "model_resistance_ohm",    "wire_length_m",        "skin_depth_m",
    "strands_per_bundle_limit",
};
constexpr std::size_t kValidCount = std::size(kValidKeys);

void validValues(const Values& v, float (&out)[kValidCount]) {
    const float list[kValidCount] = {v.effectiveInductance, v.coilInductance, v.reactance,         v.resistance,
                                     v.q,                   v.formLoss,       v.leadLoss,          v.radiationLoss,
                                     v.radiationResistance, v.srf,            v.frequencyRatio,    v.modelInductance,
                                     v.modelCapacitance,    v.modelResistance, v.wireLength,       v.skinDepth,
                                     v.strandLimit};
    std::memcpy(out, list, sizeof list);
}

// The design in SI units.
struct DesignFields {
    float frequencyHz, turns;
    bool perLength;
    float turnsPerMetre;
    const char* wire;  // solid, magnet or litz
    float wireDiameter;
    int strands, magnetBuild;
    float coilDiameter, coilLength, leadLength, formWall;
    std::string_view dielectric, metal;
    int dielectricRow, metalRow;
    std::string_view shape, form, radiation;
    int rods;
};

DesignFields designFields(const CoilDesign& d, const Tables& t) {
    DesignFields f{};
    f.frequencyHz = static_cast<float>(static_cast<double>(d.frequency) * 1e6);
    f.perLength = !(d.turns >= 0);
    f.turns = f.perLength ? static_cast<float>(-(static_cast<double>(d.turns) * d.coilLength)) : d.turns;
    f.turnsPerMetre = -d.turns;
    f.wire = d.strands > 0 ? "litz" : d.strands < 0 ? "magnet" : "solid";
    f.wireDiameter = d.wireDiameter;
    f.strands = d.strands > 0 ? d.strands : 0;
    f.magnetBuild = d.strands < 0 ? validMagnetBuild(d.strands) : 0;
    f.coilDiameter = d.coilDiameter;
    f.coilLength = d.coilLength;
    f.leadLength = d.leadLength;
    f.formWall = d.formWall;
    f.dielectricRow = validDielectricRow(d.dielectricIndex);
    f.metalRow = validMetalRow(d.metalIndex);
    f.dielectric = trimmedName(t.dielectric[f.dielectricRow].name);
    f.metal = trimmedName(t.metal[f.metalRow].name);
    f.shape = shapeWords()[static_cast<std::size_t>(validFormShape(d.formShape))];
    f.form = formWords()[static_cast<std::size_t>(validFormType(d.formType))];
    f.radiation = radiationWords()[d.radiationMode & 3];
    f.rods = d.formShape != 0 ? 10 - 2 * validFormShape(d.formShape) : validRodCount(d.rodCount);
    return f;
}

constexpr std::string_view kDesignKeys[] = {
    "frequency_hz",  "turns",           "turns_per_m",   "wire",          "wire_diameter_m", "strands",
    "magnet_wire_build", "coil_diameter_m", "coil_length_m", "lead_length_m", "form_wall_m",   "dielectric",
    "dielectric_row", "metal",          "metal_row",     "shape",         "form",            "rods",
    "radiation",
};

// Visits the design's fields by key in the order of kDesignKeys; absent
// values (turns per length of a turn count, the build of other wire) are
// visited as null.
template <typename Visit>
void visitDesign(const DesignFields& f, Visit&& visit) {
    visit.number(f.frequencyHz);
    visit.number(f.turns);
    if (f.perLength)
        visit.number(f.turnsPerMetre);
    else
        visit.null();
    visit.text(f.wire);
    visit.number(f.wireDiameter);
    visit.integer(f.strands);
    if (f.magnetBuild != 0)
        visit.integer(f.magnetBuild);
    else
        visit.null();
    visit.number(f.coilDiameter);
    visit.number(f.coilLength);
    visit.number(f.leadLength);
    visit.number(f.formWall);
    visit.text(f.dielectric);
    visit.integer(f.dielectricRow);
    visit.text(f.metal);
    visit.integer(f.metalRow);
    visit.text(f.shape);
    visit.text(f.form);
    visit.integer(f.rods);
    visit.text(f.radiation);
}

struct JsonDesignVisit {
    JsonWriter& json;
    std::size_t i = 0;
    std::string_view next() { return kDesignKeys[i++]; }
    void number(float v) { json.field(next(), v); }
    void integer(int v) { json.field(next(), v); }
    void text(std::string_view v) { json.field(next(), v); }
    void null() { json.nullField(next()); }
};

void appendInteger(std::string& out, std::int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

struct CsvDesignVisit {
    std::string& out;
    CsvColumnCache* cache;
    std::size_t column = 0;
    // A value the column had in the row before is copied, not formatted again:
    // in a sweep every column but one or two repeats.
    template <typename Format>
    void cached(std::uint64_t key, Format format) {
        out += ',';
        const std::size_t c = column++;
        if (cache == nullptr || c >= CsvColumnCache::kColumns) {
            format(out);
            return;
        }
        CsvColumnCache::Entry& e = cache->entries[c];
        if (!e.valid || e.key != key) {
            std::string text;
            format(text);
            e.valid = text.size() <= sizeof e.text;
            e.key = key;
            e.length = static_cast<std::uint8_t>(std::min(text.size(), sizeof e.text));
            std::memcpy(e.text, text.data(), e.length);
            out += text;
            return;
        }
        out.append(e.text, e.length);
    }
    void number(float v) {
        cached(std::bit_cast<std::uint32_t>(v), [v](std::string& o) { appendNumber(o, v); });
    }
    void integer(int v) {
        cached(static_cast<std::uint64_t>(v) | (1ull << 40), [v](std::string& o) { appendInteger(o, v); });
    }
    void text(std::string_view v) {
        ++column;
        out += ',';
        // A material name may hold control characters or bytes that are not UTF-8.
        const bool printable = std::all_of(v.begin(), v.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
        if (printable)
            appendCsvField(out, v);
        else
            appendCsvField(out, escapedText(v));
    }
    void null() {
        ++column;
        out += ',';
    }
};

// The number of a masked field without its blanks.
std::string masked(const char* mask, double value) {
    std::string out;
    formatField(out, value, DisplayMask(mask).field(0));
    const std::size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? out : out.substr(first);
}

TextLine line(std::string label, std::string number, std::string unit = {}) {
    return {std::move(label), std::move(number), std::move(unit)};
}

TextLine lengthLine(std::string label, const CoilDesign& d, float metres) {
    const double magnitude = std::fabs(static_cast<double>(metres));
    if (d.metricUnits != 0) return line(std::move(label), masked("#####.#", static_cast<float>(magnitude * 1000.0)), "mm");
    return line(std::move(label), masked("###.###", magnitude * kInchesPerMetre), "in");
}

std::string wireSizeText(const CoilDesign& d) {
    if (d.wireByDiameter != 0) {
        return d.metricUnits != 0 ? masked("###.###", d.wireDiameter * 1000.0) + " mm"
                                  : masked("##.####", d.wireDiameter * kInchesPerMetre) + " in";
    }
    const float gauge = static_cast<float>(diameterToGauge(d.wireDiameter));
    const bool whole = std::fabs(gauge - std::nearbyint(gauge)) < 0.005f;
    if (gauge < 0) {  // 0, 00, 000 ...: gauge -1 is 00
        const double q = whole ? std::nearbyint(gauge) : std::ceil(gauge);
        const int zeros = q < -5 ? 6 : static_cast<int>(1 - q);
        return "gauge " + std::string(static_cast<std::size_t>(zeros), '0') + (whole && q >= -5 ? "" : "+");
    }
    return "gauge " + (whole ? masked("##", gauge) : masked("##.##", gauge));
}

std::string wireText(const CoilDesign& d, const Tables& t) {
    std::string text = wireSizeText(d);
    if (d.strands > 0) {
        text = std::to_string(d.strands) + " strands of " + text + " (Litz)";
    } else if (d.strands < 0) {
        text += ", magnet wire build " + std::to_string(validMagnetBuild(d.strands));
    }
    text += ", ";
    text += escapedText(trimmedName(t.metal[validMetalRow(d.metalIndex)].name));
    return text;
}

constexpr const char* kDiameterLabels[4] = {"Coil Diameter", "Octagon Diag", "Hexagon Diag", "Square Diag"};
constexpr const char* kFormLabels[5] = {"Form Wall", "Rods", "Tubes", "Inner Rods", "Inner Tubes"};
constexpr const char* kFormNames[5] = {"solid wall", "rods", "slotted tubes", "inner rods", "inner tubes"};
constexpr const char* kShapeNames[4] = {"round", "octagon", "hexagon", "square"};
constexpr const char* kRadiationNames[4] = {"none", "loop", "dipole", "loop and dipole"};

std::size_t displayWidth(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;  // UTF-8 lead bytes
    return n;
}

void pad(std::string& out, std::size_t width, std::string_view text, bool right) {
    const std::size_t w = displayWidth(text);
    if (right) out.append(width > w ? width - w : 0, ' ');
    out += text;
    if (!right) out.append(width > w ? width - w : 0, ' ');
}

struct Section {
    std::string heading;
    std::vector<std::vector<TextLine>> columns;  // one list of lines per report
};

std::string columnsText(const std::vector<Section>& sections, const std::vector<std::string>& headings) {
    std::size_t labelWidth = 0, numberWidth = 0, unitWidth = 0, textWidth = 0;
    for (const Section& s : sections)
        for (const auto& lines : s.columns)
            for (const TextLine& l : lines) {
                labelWidth = std::max(labelWidth, displayWidth(l.label));
                if (!l.number.empty()) {
                    numberWidth = std::max(numberWidth, displayWidth(l.number));
                    unitWidth = std::max(unitWidth, displayWidth(l.unit));
                } else {
                    textWidth = std::max(textWidth, displayWidth(l.unit));
                }
            }
    std::size_t cellWidth = std::max(numberWidth + 1 + unitWidth, textWidth);
    for (const std::string& h : headings) cellWidth = std::max(cellWidth, displayWidth(h));
    std::string out;
    if (!headings.empty()) {
        out.append(2 + labelWidth + 2, ' ');
        for (std::size_t c = 0; c < headings.size(); ++c) {
            if (c > 0) out += "   ";
            pad(out, cellWidth, headings[c], false);
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
    }
    for (const Section& s : sections) {
        out += s.heading;
        out += '\n';
        std::size_t rows = 0;
        for (const auto& lines : s.columns) rows = std::max(rows, lines.size());
        for (std::size_t r = 0; r < rows; ++r) {
            std::string row = "  ";
            const TextLine* first = nullptr;
            for (const auto& lines : s.columns)
                if (r < lines.size()) first = first != nullptr ? first : &lines[r];
            pad(row, labelWidth, first != nullptr ? first->label : "", false);
            row += "  ";
            for (std::size_t c = 0; c < s.columns.size(); ++c) {
                if (c > 0) row += "   ";
                std::string cell;
                if (r < s.columns[c].size()) {
                    const TextLine& l = s.columns[c][r];
                    if (l.number.empty()) {
                        cell = l.unit;
                    } else {
                        pad(cell, numberWidth, l.number, true);
                        cell += ' ';
                        cell += l.unit;
                    }
                }
                pad(row, cellWidth, cell, false);
            }
            while (!row.empty() && row.back() == ' ') row.pop_back();
            out += row;
            out += '\n';
        }
    }
    return out;
}

}  // namespace

std::string_view errorText(int errorCode) {
    switch (errorCode) {
        case kValid: return "";
        case kTurnsOverlap: return "turns overlap";
        case kFewerThanTwoTurns: return "less than 2 turns";
        case kWireThickerThanRadius: return "wire diameter > coil radius";
        case kStrandThickerThanSkinDepth: return "strand diameter > skin depth";
        default: return "not inductive";
    }
}

Report evaluateReport(const CoilDesign& design, const ModelContext& context) {
    Report report;
    report.design = design;
    evaluateCoil(design, context, report.results);
    return report;
}

void writeJsonFields(JsonWriter& json, const Report& report, const Tables& t) {
    const Values v = values(report);
    json.field("frequency_hz", v.frequencyHz);
    json.field("turns", v.turns);
    float valid[kValidCount];
    validValues(v, valid);
    for (std::size_t i = 0; i < kValidCount; ++i) {
        if (v.valid)
            json.field(kValidKeys[i], valid[i]);
        else
            json.nullField(kValidKeys[i]);
    }
    if (report.failure) {
        json.field("error_code", report.failure->code);
        json.field("error", report.failure->text);
    } else {
        json.field("error_code", report.results.errorCode);
        if (v.valid)
            json.nullField("error");
        else
            json.field("error", errorText(report.results.errorCode));
    }
    json.key("design");
    json.beginObject();
    visitDesign(designFields(report.design, t), JsonDesignVisit{json});
    json.endObject();
    json.key("notes");
    json.beginArray();
    for (const std::string& note : report.notes) json.value(note);
    json.endArray();
}

void appendJson(std::string& out, const Report& report, const Tables& t) {
    JsonWriter json(out);
    json.beginObject();
    writeJsonFields(json, report, t);
    json.endObject();
}

void appendCsvField(std::string& out, std::string_view text) {
    bool plain = true;
    for (char c : text) plain = plain && c != ',' && c != '"' && c != '\r' && c != '\n';
    if (plain) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendCsvHeader(std::string& out, const std::vector<std::string_view>& extra) {
    for (std::string_view e : extra) {
        out += e;
        out += ',';
    }
    out += "frequency_hz,turns";
    for (std::string_view k : kValidKeys) {
        out += ',';
        out += k;
    }
    out += ",error_code,error";
    for (std::string_view k : kDesignKeys) {
        out += ",design_";
        out += k;
    }
    out += '\n';
}

void appendCsvRow(std::string& out, const Report& report, const Tables& t, const std::vector<std::string>& extra,
                  CsvColumnCache* cache) {
    for (const std::string& e : extra) {
        appendCsvField(out, e);
        out += ',';
    }
    const Values v = values(report);
    appendNumber(out, v.frequencyHz);
    out += ',';
    appendNumber(out, v.turns);
    float valid[kValidCount];
    validValues(v, valid);
    for (std::size_t i = 0; i < kValidCount; ++i) {
        out += ',';
        if (v.valid) appendNumber(out, valid[i]);
    }
    out += ',';
    appendInteger(out, report.failure ? report.failure->code : report.results.errorCode);
    out += ',';
    appendCsvField(out, report.failure ? std::string_view(report.failure->text) : errorText(report.results.errorCode));
    visitDesign(designFields(report.design, t), CsvDesignVisit{out, cache});
    out += '\n';
}

TextLine inductanceLine(std::string label, double henry) {
    if (henry < 1e-6) return line(std::move(label), masked("####", henry * 1e9), "nH");
    if (henry < 1e-5) return line(std::move(label), masked("###.##", henry * 1e6), "\xC2\xB5H");
    if (henry < 1e-4) return line(std::move(label), masked("####.#", henry * 1e6), "\xC2\xB5H");
    if (henry < 1e-3) return line(std::move(label), masked("####", henry * 1e6), "\xC2\xB5H");
    return line(std::move(label), masked("########.##", henry * 1000.0), "mH");
}

TextLine ohmLine(std::string label, double ohm) {
    if (ohm < 1) return line(std::move(label), masked("#.###", ohm), "\xCE\xA9");
    if (ohm < 10) return line(std::move(label), masked("##.##", ohm), "\xCE\xA9");
    if (ohm < 100) return line(std::move(label), masked("###.#", ohm), "\xCE\xA9");
    if (ohm < 1000) return line(std::move(label), masked("####", ohm), "\xCE\xA9");
    return line(std::move(label), masked("########.##", ohm * 0.001), "k\xCE\xA9");
}

namespace {

TextLine capacitanceLine(std::string label, double farad) {
    const double pf = farad * 1e12;
    if (pf < 1) return line(std::move(label), masked("#.###", pf), "pF");
    if (pf < 10) return line(std::move(label), masked("##.##", pf), "pF");
    if (pf < 100) return line(std::move(label), masked("###.#", pf), "pF");
    return line(std::move(label), masked("###########", pf), "pF");
}

TextLine srfLine(double hertz) {
    const double mhz = hertz * 1e-6;
    if (hertz < 1e6) return line("SRF", masked("#.###", mhz), "MHz");
    if (hertz < 1e7) return line("SRF", masked("##.##", mhz), "MHz");
    if (hertz < 1e8) return line("SRF", masked("###.#", mhz), "MHz");
    return line("SRF", masked("#####", mhz), "MHz");
}

TextLine wireLengthLine(const CoilDesign& d, float metres) {
    if (d.metricUnits != 0) {
        if (metres >= 0.995) return line("Wire Length", masked("########.#", metres), "m");
        return line("Wire Length", masked("########", static_cast<float>(metres * 100.0)), "cm");
    }
    const double inches = metres * kInchesPerMetre;
    if (inches >= 11.95) return line("Wire Length", masked("########.#", inches / 12.0), "ft");
    return line("Wire Length", masked("########.#", static_cast<float>(inches)), "in");
}

TextLine skinDepthLine(double metres) {
    if (metres < 1e-3) return line("Skin Depth", masked("####.#", metres * 1e6), "\xC2\xB5m");
    return line("Skin Depth", masked("####.##", metres * 1e3), "mm");
}

}  // namespace

std::vector<TextLine> designLines(const Report& report, const Tables& t) {
    const CoilDesign& d = report.design;
    std::vector<TextLine> lines;
    lines.push_back(line("Frequency", masked("###.###", d.frequency), "MHz"));
    if (d.turns >= 0) {
        lines.push_back(line("Turns", d.turns > 9999.99f ? masked("#######", d.turns) : masked("####.##", d.turns)));
    } else {
        const bool metric = d.metricUnits != 0;
        lines.push_back(line(metric ? "Turns/cm" : "Turns/inch",
                             masked("####.##", static_cast<float>(-d.turns * (metric ? 0.01 : 0.0254)))));
    }
    lines.push_back(line("Wire", {}, wireText(d, t)));
    lines.push_back(lengthLine(kDiameterLabels[validFormShape(d.formShape)], d, d.coilDiameter));
    lines.push_back(lengthLine("Coil Length", d, d.coilLength));
    lines.push_back(lengthLine("Lead Length", d, d.leadLength));
    const int type = validFormType(d.formType);
    const int rods = d.formShape != 0 ? 10 - 2 * validFormShape(d.formShape) : validRodCount(d.rodCount);
    lines.push_back(lengthLine(type == 0 ? std::string(kFormLabels[0]) : std::to_string(rods) + " " + kFormLabels[type],
                               d, d.formWall));
    lines.push_back(line("Form", {},
                         escapedText(trimmedName(t.dielectric[validDielectricRow(d.dielectricIndex)].name)) + ", " +
                             kShapeNames[validFormShape(d.formShape)] + ", " + kFormNames[type]));
    lines.push_back(line("Radiation", {}, kRadiationNames[d.radiationMode & 3]));
    return lines;
}

std::vector<TextLine> resultLines(const Report& report) {
    const CoilDesign& d = report.design;
    const CoilResults& r = report.results;
    std::vector<TextLine> lines;
    if (r.errorCode != kValid) {
        lines.push_back(line("Error", {}, std::string(errorText(r.errorCode)) + " (" + std::to_string(r.errorCode) + ")"));
        return lines;
    }
    lines.push_back(inductanceLine("Inductance", r.effectiveInductance));
    lines.push_back(ohmLine("Reactance", r.inputImpedance.im));
    lines.push_back(ohmLine("Resistance", r.inputImpedance.re));
    lines.push_back(line("Q", masked("########", r.qualityFactor)));
    lines.push_back(line("Form Loss", masked("###", static_cast<float>(formLossPercent(d, r))), "%"));
    lines.push_back(line("Lead Loss", masked("###", static_cast<float>(leadLossPercent(d, r))), "%"));
    lines.push_back(line("Radiation Loss", masked("###", static_cast<float>(radiationLossPercent(d, r))), "%"));
    lines.push_back(ohmLine("Radiation Resistance", r.radiationResistance));
    lines.push_back(line("Freq/SRF", masked("#.##", static_cast<float>(frequencyRatio(r)))));
    lines.push_back(srfLine(static_cast<float>(selfResonantFrequency(r))));
    lines.push_back(wireLengthLine(d, static_cast<float>(wireLength(d, r))));
    if (d.strands > 0) lines.push_back(line("Strands/Bundle", masked("########", strandsPerBundleLimit(r)), "max"));
    lines.push_back(skinDepthLine(r.skinDepth));
    lines.push_back(inductanceLine("Coil Inductance", r.coilInductance));
    lines.push_back(inductanceLine("RLC Model L", r.modelInductance));
    lines.push_back(capacitanceLine("RLC Model C", r.modelCapacitance));
    lines.push_back(ohmLine("RLC Model R", r.modelResistance));
    return lines;
}

void appendTextNotes(std::string& out, const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
        out += "Note: ";
        out += note;
        out += '\n';
    }
}

std::string textTable(const Report& report, const Tables& t) {
    std::string out = textColumns({&report}, {}, t);
    return out;
}

std::string textColumns(const std::vector<const Report*>& reports, const std::vector<std::string>& headings,
                        const Tables& t) {
    std::vector<Section> sections(2);
    sections[0].heading = "Design";
    sections[1].heading = "Results";
    for (const Report* r : reports) {
        sections[0].columns.push_back(designLines(*r, t));
        sections[1].columns.push_back(resultLines(*r));
    }
    std::string out = columnsText(sections, headings);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (reports[i]->notes.empty()) continue;
        if (reports.size() > 1 && i < headings.size()) out += headings[i] + ":\n";
        appendTextNotes(out, reports[i]->notes);
    }
    return out;
}

}  // namespace velm::cli
