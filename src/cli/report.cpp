// Map: the field table's types; the getters of the design's fields and of
// the results; the text numbers of the results; the two tables (results,
// then the design); JSON; CSV; the text lines of the design and the results
// and the text table with its side-by-side columns; the key list of the
// document. Every output field is one row of kResultFields or kDesignFields:
// a writer walks a table, and nothing else lists the keys.
#include "cli/report.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "cli/design_options.h"
#include "cli/message_text.h"
#include "model/validity.h"
#include "cli/values.h"
#include "console/display_mask.h"
#include "design/units.h"

namespace velm::cli {

namespace {

using Value = FieldValue;
constexpr Value number(float v) { return {Value::kNumber, v, 0, {}}; }
constexpr Value integer(std::int64_t v) { return {Value::kInteger, 0, v, {}}; }
constexpr Value text(std::string_view v) { return {Value::kText, 0, 0, v}; }
constexpr Value none() { return {}; }

using Getter = Value (*)(const Report&, const Tables&);

// How a field of the results appears in the text table, which reads like
// the results panel: its label, its place among the lines (the panel's
// order, not the keys'), and the number and unit it shows. show fills the
// line from the field's SI value, or returns false where the panel shows
// no line.
using TextShow = bool (*)(TextLine& line, const Report& report, float si);
struct TextForm {
    std::string_view label;
    int row = -1;  // -1: not a line of the text table
    TextShow show = nullptr;
};

// What the results hold, in the order of the keys. A field that needs a
// valid evaluation is null in JSON and empty in CSV when there is none.
// design and notes are the nested parts: the design's fields (the second
// table) and the notes (JSON only; CSV writes them on standard error).
struct ResultField {
    // kWhenDriven: only in a driven report (--power, --current), and then
    // like kWhenValid.
    enum Kind : std::uint8_t { kAlways, kWhenValid, kWhenDriven, kDesign, kNotes } kind;
    std::string_view key, unit, meaning;
    Getter get;
    TextForm text{};
    // A share of the input power: the getter's value is this member of
    // lossPercents, which a reader of many designs computes once for all three.
    double LossPercents::*loss = nullptr;
};

// A field that is one of a few words: the document lists them after its meaning.
using Words = std::span<const std::string_view> (*)();
struct DesignField {
    std::string_view key, unit, meaning;
    Getter get;
    Words words = nullptr;
};

constexpr std::string_view kWireWords[] = {"solid", "magnet", "litz"};
std::span<const std::string_view> wireWords() { return kWireWords; }

// The number of a masked field without its blanks.
std::string masked(const char* mask, double value) {
    std::string out;
    formatField(out, value, DisplayMask(mask).field(0));
    const std::size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? out : out.substr(first);
}

// A line of plain text passes an empty number and puts its text in unit, which columnsText
// recognizes by the empty number.
TextLine line(std::string label, std::string number, std::string unit = {}) {
    return {std::move(label), std::move(number), std::move(unit)};
}

// The number and unit of a line into one whose label is set.
bool fill(TextLine& to, TextLine from) {
    to.number = std::move(from.number);
    to.unit = std::move(from.unit);
    return true;
}

// The ranges are compared after conversion to picofarads, and no larger unit follows: from 100 pF
// on, the value is printed whole.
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
        // At 0.995 m the centimetres would round to 100, so the change to metres comes here and
        // not at 1 m.
        if (metres >= 0.995) return line("Wire Length", masked("########.#", metres), "m");
        return line("Wire Length", masked("########", static_cast<float>(metres * 100.0)), "cm");
    }
    const double inches = metres * kInchesPerMetre;
    // The same idea in inches: 11.95 is where one decimal would round to 12.0, and it prints as
    // 1.0 ft instead.
    if (inches >= 11.95) return line("Wire Length", masked("########.#", inches / 12.0), "ft");
    return line("Wire Length", masked("########.#", static_cast<float>(inches)), "in");
}

TextLine skinDepthLine(double metres) {
    if (metres < 1e-3) return line("Skin Depth", masked("####.#", metres * 1e6), "\xC2\xB5m");
    return line("Skin Depth", masked("####.##", metres * 1e3), "mm");
}

}  // namespace

// Picks unit and decimals by size: 4.7e-6 H prints as 4.70 µH and 4.7e-5 H as 47.0 µH. The range
// is chosen before rounding, and the masks leave room for the carry: 9.999e-6 H still fits its
// mask as 10.00.
TextLine inductanceLine(std::string label, double henry) {
    if (henry < 1e-6) return line(std::move(label), masked("####", henry * 1e9), "nH");
    if (henry < 1e-5) return line(std::move(label), masked("###.##", henry * 1e6), "\xC2\xB5H");
    if (henry < 1e-4) return line(std::move(label), masked("####.#", henry * 1e6), "\xC2\xB5H");
    if (henry < 1e-3) return line(std::move(label), masked("####", henry * 1e6), "\xC2\xB5H");
    return line(std::move(label), masked("########.##", henry * 1000.0), "mH");
}

// Keeps about three digits in the same way: 4.7 gives 4.70, 47 gives 47.0, and from 1000 on the
// value is in kilohms with two decimals, 2500 being 2.50.
TextLine ohmLine(std::string label, double ohm) {
    if (ohm < 1) return line(std::move(label), masked("#.###", ohm), "\xCE\xA9");
    if (ohm < 10) return line(std::move(label), masked("##.##", ohm), "\xCE\xA9");
    if (ohm < 100) return line(std::move(label), masked("###.#", ohm), "\xCE\xA9");
    if (ohm < 1000) return line(std::move(label), masked("####", ohm), "\xCE\xA9");
    return line(std::move(label), masked("########.##", ohm * 0.001), "k\xCE\xA9");
}

TextLine engineeringLine(std::string label, double value, std::string_view unit) {
    static constexpr struct {
        double scale;
        const char* prefix;
    } kPrefixes[] = {{1e9, "G"}, {1e6, "M"}, {1e3, "k"}, {1, ""}, {1e-3, "m"}, {1e-6, "\xC2\xB5"}, {1e-9, "n"},
                     {1e-12, "p"}};
    const double magnitude = std::fabs(value);
    std::size_t p = 0;
    // 999.95 of a prefix shows as 1.000 of the next.
    while (p + 1 < std::size(kPrefixes) && magnitude < kPrefixes[p].scale * 0.99995) ++p;
    if (magnitude == 0) p = 3;
    const double shown = value / kPrefixes[p].scale;
    const double a = std::fabs(shown);
    const int decimals = a >= 99.995 ? 1 : a >= 9.9995 ? 2 : 3;
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, shown, std::chars_format::fixed, decimals);
    return line(std::move(label), std::string(buf, r.ptr), std::string(kPrefixes[p].prefix) + std::string(unit));
}

namespace {

// The text numbers of the results: ranged units as the panel picks them.
bool henries(TextLine& l, const Report&, float si) { return fill(l, inductanceLine({}, si)); }
bool ohms(TextLine& l, const Report&, float si) { return fill(l, ohmLine({}, si)); }
bool farads(TextLine& l, const Report&, float si) { return fill(l, capacitanceLine({}, si)); }
bool percent(TextLine& l, const Report&, float si) { return fill(l, line({}, masked("###", si), "%")); }

// A fixed string for a template argument.
template <std::size_t N>
struct UnitText {
    char text[N];
    constexpr UnitText(const char (&s)[N]) { std::copy_n(s, N, text); }
};
// A line of the RF level: the value with an SI prefix, in a driven report alone.
template <double DriveLevels::*Member, UnitText U>
bool drivenLine(TextLine& l, const Report& r, float) {
    return r.driven && fill(l, engineeringLine({}, r.drive.*Member, U.text));
}

float frequencyHz(const CoilDesign& d) { return static_cast<float>(static_cast<double>(d.frequency) * 1e6); }

// Turns per length are stored as minus turns per metre.
bool perLength(const CoilDesign& d) { return !(d.turns >= 0); }

// The first table: the results, in the order of the keys. Freq/SRF and the
// strand limit are the batch reply's values in JSON and CSV and the
// screen's in text (model/coil_model.h says why there are two).
constexpr ResultField kResultFields[] = {
    {ResultField::kAlways, "frequency_hz", "Hz", "the frequency",
     [](const Report& r, const Tables&) { return number(frequencyHz(r.design)); }},
    {ResultField::kAlways, "turns", "turns", "the turn count (for turns per length, as the coil's length makes it)",
     [](const Report& r, const Tables&) { return number(r.results.effectiveTurns); }},
    {ResultField::kWhenValid, "effective_inductance_h", "H",
     "inductance at the ends of the leads (the panel's Inductance)",
     [](const Report& r, const Tables&) { return number(r.results.effectiveInductance); },
     {"Inductance", 0, henries}},
    {ResultField::kWhenValid, "coil_inductance_h", "H", "the winding alone, without self-capacitance and leads",
     [](const Report& r, const Tables&) { return number(r.results.coilInductance); },
     {"Coil Inductance", 13, henries}},
    {ResultField::kWhenValid, "reactance_ohm", "Ω", "the reactance at the ends of the leads",
     [](const Report& r, const Tables&) { return number(r.results.inputImpedance.im); }, {"Reactance", 1, ohms}},
    {ResultField::kWhenValid, "resistance_ohm", "Ω", "the resistance at the ends of the leads",
     [](const Report& r, const Tables&) { return number(r.results.inputImpedance.re); }, {"Resistance", 2, ohms}},
    {ResultField::kWhenValid, "q", "", "quality factor",
     [](const Report& r, const Tables&) { return number(r.results.qualityFactor); },
     {"Q", 3, [](TextLine& l, const Report&, float si) { return fill(l, line({}, masked("########", si))); }}},
    {ResultField::kWhenValid, "form_loss_percent", "%", "the share of the input power lost in the form",
     [](const Report& r, const Tables&) { return number(static_cast<float>(formLossPercent(r.design, r.results))); },
     {"Form Loss", 4, percent}, &LossPercents::form},
    {ResultField::kWhenValid, "lead_loss_percent", "%", "the share of the input power lost in the leads",
     [](const Report& r, const Tables&) { return number(static_cast<float>(leadLossPercent(r.design, r.results))); },
     {"Lead Loss", 5, percent}, &LossPercents::lead},
    {ResultField::kWhenValid, "radiation_loss_percent", "%", "the share of the input power lost in radiation",
     [](const Report& r, const Tables&) {
         return number(static_cast<float>(radiationLossPercent(r.design, r.results)));
     },
     {"Radiation Loss", 6, percent}, &LossPercents::radiation},
    {ResultField::kWhenValid, "radiation_resistance_ohm", "Ω",
     "the radiation resistance included (0 with `--radiation none`)",
     [](const Report& r, const Tables&) { return number(r.results.radiationResistance); },
     {"Radiation Resistance", 7, ohms}},
    {ResultField::kWhenValid, "srf_hz", "Hz", "self-resonance of coil and leads",
     [](const Report& r, const Tables&) { return number(static_cast<float>(selfResonantFrequency(r.results))); },
     {"SRF", 9, [](TextLine& l, const Report&, float si) { return fill(l, srfLine(si)); }}},
    {ResultField::kWhenValid, "frequency_ratio", "", "frequency over self-resonance",
     [](const Report& r, const Tables&) { return number(replyFrequencyRatio(r.results)); },
     {"Freq/SRF", 8,
      [](TextLine& l, const Report& r, float) {
          return fill(l, line({}, masked("#.##", static_cast<float>(frequencyRatio(r.results)))));
      }}},
    {ResultField::kWhenValid, "model_inductance_h", "H", "the equivalent RLC model's inductance",
     [](const Report& r, const Tables&) { return number(r.results.modelInductance); }, {"RLC Model L", 14, henries}},
    {ResultField::kWhenValid, "model_capacitance_f", "F", "the equivalent RLC model's capacitance",
     [](const Report& r, const Tables&) { return number(r.results.modelCapacitance); }, {"RLC Model C", 15, farads}},
    {ResultField::kWhenValid, "model_resistance_ohm", "Ω", "the equivalent RLC model's resistance",
     [](const Report& r, const Tables&) { return number(r.results.modelResistance); }, {"RLC Model R", 16, ohms}},
    {ResultField::kWhenValid, "wire_length_m", "m", "the wire, both leads included",
     [](const Report& r, const Tables&) { return number(static_cast<float>(wireLength(r.design, r.results))); },
     {"Wire Length", 10, [](TextLine& l, const Report& r, float si) { return fill(l, wireLengthLine(r.design, si)); }}},
    {ResultField::kWhenValid, "skin_depth_m", "m", "skin depth of the metal at the frequency",
     [](const Report& r, const Tables&) { return number(r.results.skinDepth); },
     {"Skin Depth", 12, [](TextLine& l, const Report&, float si) { return fill(l, skinDepthLine(si)); }}},
    {ResultField::kWhenValid, "strands_per_bundle_limit", "", "Litz wire only: the strands a bundle may have",
     [](const Report& r, const Tables&) { return number(replyStrandsPerBundleLimit(r.results)); },
     {"Strands/Bundle", 11,
      [](TextLine& l, const Report& r, float) {
          return r.design.strands > 0 && fill(l, line({}, masked("########", strandsPerBundleLimit(r.results)), "max"));
      }}},
    // The RF level of --power or --current (model/drive.h).
    {ResultField::kWhenDriven, "power_w", "W", "with `--power` or `--current`: the power into the lead ends",
     [](const Report& r, const Tables&) { return number(static_cast<float>(r.drive.power)); },
     {"Power", 17, drivenLine<&DriveLevels::power, "W">}},
    {ResultField::kWhenDriven, "current_a", "A", "with `--power` or `--current`: the RF current at the lead ends",
     [](const Report& r, const Tables&) { return number(static_cast<float>(r.drive.current)); },
     {"Current", 18, drivenLine<&DriveLevels::current, "A">}},
    {ResultField::kWhenDriven, "voltage_v", "V", "with `--power` or `--current`: the RF voltage across the lead ends",
     [](const Report& r, const Tables&) { return number(static_cast<float>(r.drive.voltage)); },
     {"Voltage", 19, drivenLine<&DriveLevels::voltage, "V">}},
    {ResultField::kWhenDriven, "winding_current_a", "A",
     "with `--power` or `--current`: the current in the winding (the self-capacitance's and the leads' part left out)",
     [](const Report& r, const Tables&) { return number(static_cast<float>(r.drive.windingCurrent)); },
     {"Winding Current", 20, drivenLine<&DriveLevels::windingCurrent, "A">}},
    {ResultField::kWhenDriven, "winding_voltage_v", "V", "with `--power` or `--current`: the voltage across the winding",
     [](const Report& r, const Tables&) { return number(static_cast<float>(r.drive.windingVoltage)); },
     {"Winding Voltage", 21, drivenLine<&DriveLevels::windingVoltage, "V">}},
    {ResultField::kWhenDriven, "turn_voltage_v", "V",
     "with `--power` or `--current`: the voltage between adjacent turns, the winding's voltage over the turns (spread "
     "evenly, an estimate)",
     [](const Report& r, const Tables&) { return number(static_cast<float>(r.drive.turnVoltage)); },
     {"Turn Voltage", 22, drivenLine<&DriveLevels::turnVoltage, "V">}},
    {ResultField::kWhenDriven, "turn_gap_m", "m",
     "with `--power` or `--current`: the distance between the conductors of adjacent turns (the pitch less the bare "
     "wire, for Litz less the bundle)",
     [](const Report& r, const Tables&) { return number(static_cast<float>(r.drive.turnGap)); },
     {"Turn Gap", 23,
      [](TextLine& l, const Report& r, float si) {
          if (!r.driven) return false;
          return fill(l, r.design.metricUnits != 0 ? line({}, masked("####.###", si * 1000.0), "mm")
                                                   : line({}, masked("###.####", si * kInchesPerMetre), "in"));
      }}},
    {ResultField::kWhenDriven, "gap_holds_v", "V",
     "with `--power` or `--current`: what that gap holds in air at 3 kV/mm (a rule of thumb)",
     [](const Report& r, const Tables&) { return number(static_cast<float>(r.drive.gapHolds)); },
     {"Gap Holds", 24, drivenLine<&DriveLevels::gapHolds, "V">}},
    {ResultField::kWhenDriven, "current_density_a_per_m2", "A/m²",
     "with `--power` or `--current`: the winding's RMS current over the conductor's area (for Litz a strand's share "
     "over a strand's area)",
     [](const Report& r, const Tables&) { return number(static_cast<float>(r.drive.currentDensity)); },
     {"Current Density", 25,
      [](TextLine& l, const Report& r, float si) {
          return r.driven && fill(l, engineeringLine({}, si * 1e-6, "A/mm\xC2\xB2"));
      }}},
    {ResultField::kWhenDriven, "wire_loss_w", "W", "with `--power` or `--current`: the power lost in the wire",
     [](const Report& r, const Tables&) { return number(static_cast<float>(r.drive.wireLoss)); },
     {"Wire Dissipation", 26, drivenLine<&DriveLevels::wireLoss, "W">}},
    {ResultField::kWhenDriven, "lead_loss_w", "W", "with `--power` or `--current`: the power lost in the leads",
     [](const Report& r, const Tables&) { return number(static_cast<float>(r.drive.leadLoss)); },
     {"Lead Dissipation", 27, drivenLine<&DriveLevels::leadLoss, "W">}},
    {ResultField::kWhenDriven, "form_loss_w", "W", "with `--power` or `--current`: the power lost in the form",
     [](const Report& r, const Tables&) { return number(static_cast<float>(r.drive.formLoss)); },
     {"Form Dissipation", 28, drivenLine<&DriveLevels::formLoss, "W">}},
    {ResultField::kWhenDriven, "radiated_w", "W", "with `--power` or `--current`: the power radiated",
     [](const Report& r, const Tables&) { return number(static_cast<float>(r.drive.radiated)); },
     {"Radiated", 29, drivenLine<&DriveLevels::radiated, "W">}},
    {ResultField::kAlways, "error_code", "",
     "0, or the model's error 1 to 5 (6 for an inductance `sweep --hold-inductance` cannot hold)",
     [](const Report& r, const Tables&) {
         return integer(r.failure ? r.failure->code : r.results.errorCode);
     }},
    {ResultField::kAlways, "error", "", "the error in words, or null",
     [](const Report& r, const Tables&) {
         if (r.failure) return text(r.failure->text);
         return r.results.errorCode == kValid ? none() : text(errorText(r.results.errorCode));
     }},
    {ResultField::kDesign, "design", "", "the design, below", nullptr},
    {ResultField::kNotes, "notes", "",
     "the notes as texts (clamped values, then the validity notes; `solve` and `optimize` add theirs); CSV "
     "writes them on standard error",
     nullptr},
};

// The second table: the design in SI units, under "design" in JSON and with
// a "design_" prefix in CSV.
constexpr DesignField kDesignFields[] = {
    {"frequency_hz", "Hz", "the frequency", [](const Report& r, const Tables&) { return number(frequencyHz(r.design)); }},
    {"turns", "turns", "the turn count (for turns per length, as the coil's length makes it)",
     [](const Report& r, const Tables&) {
         const CoilDesign& d = r.design;
         return number(perLength(d) ? static_cast<float>(-(static_cast<double>(d.turns) * d.coilLength)) : d.turns);
     }},
    {"turns_per_m", "1/m", "turns per length; null for a turn count",
     [](const Report& r, const Tables&) { return perLength(r.design) ? number(-r.design.turns) : none(); }},
    {"wire", "", "the kind of wire",
     [](const Report& r, const Tables&) { return text(kWireWords[r.design.strands > 0 ? 2 : r.design.strands < 0]); },
     wireWords},
    {"wire_diameter_m", "m", "the bare or strand diameter",
     [](const Report& r, const Tables&) { return number(r.design.wireDiameter); }},
    {"strands", "", "Litz: the strands; else 0",
     [](const Report& r, const Tables&) { return integer(r.design.strands > 0 ? r.design.strands : 0); }},
    {"magnet_wire_build", "", "the build of magnet wire, 1 to 4; else null",
     [](const Report& r, const Tables&) {
         return r.design.strands < 0 ? integer(validMagnetBuild(r.design.strands)) : none();
     }},
    {"coil_diameter_m", "m", "the coil diameter (the diagonal of a polygon)",
     [](const Report& r, const Tables&) { return number(r.design.coilDiameter); }},
    {"coil_length_m", "m", "the winding length",
     [](const Report& r, const Tables&) { return number(r.design.coilLength); }},
    {"lead_length_m", "m", "the length of each lead",
     [](const Report& r, const Tables&) { return number(r.design.leadLength); }},
    {"form_wall_m", "m", "the form's wall, or the size of its rods or tubes",
     [](const Report& r, const Tables&) { return number(r.design.formWall); }},
    {"dielectric", "", "the form material's name",
     [](const Report& r, const Tables& t) {
         return text(trimmedName(t.dielectric[validDielectricRow(r.design.dielectricIndex)].name));
     }},
    {"dielectric_row", "", "its row of the list",
     [](const Report& r, const Tables&) { return integer(validDielectricRow(r.design.dielectricIndex)); }},
    {"metal", "", "the wire metal's name",
     [](const Report& r, const Tables& t) { return text(trimmedName(t.metal[validMetalRow(r.design.metalIndex)].name)); }},
    {"metal_row", "", "its row of the list",
     [](const Report& r, const Tables&) { return integer(validMetalRow(r.design.metalIndex)); }},
    {"shape", "", "the form's cross-section",
     [](const Report& r, const Tables&) {
         return text(shapeWords()[static_cast<std::size_t>(validFormShape(r.design.formShape))]);
     },
     shapeWords},
    {"form", "", "the kind of form",
     [](const Report& r, const Tables&) {
         return text(formWords()[static_cast<std::size_t>(validFormType(r.design.formType))]);
     },
     formWords},
    {"rods", "", "rods or tubes (one per corner for a polygon)",
     [](const Report& r, const Tables&) {
         const CoilDesign& d = r.design;
         return integer(d.formShape != 0 ? 10 - 2 * validFormShape(d.formShape) : validRodCount(d.rodCount));
     }},
    {"radiation", "", "the radiation resistance included",
     [](const Report& r, const Tables&) { return text(radiationWords()[r.design.radiationMode & 3]); },
     radiationWords},
};
static_assert(std::size(kDesignFields) <= CsvRows::kColumns);

// The results' fields in the order of the text table's lines.
constexpr std::size_t kTextLines = [] {
    std::size_t n = 0;
    for (const ResultField& f : kResultFields) n += f.text.row >= 0;
    return n;
}();
constexpr auto kTextOrder = [] {
    std::array<std::size_t, kTextLines> order{};
    std::array<bool, kTextLines> taken{};
    for (std::size_t i = 0; i < std::size(kResultFields); ++i) {
        const int row = kResultFields[i].text.row;
        if (row < 0) continue;
        if (static_cast<std::size_t>(row) >= kTextLines || taken[static_cast<std::size_t>(row)])
            throw "each line of the text table is one field's";  // not a constant: the build fails
        taken[static_cast<std::size_t>(row)] = true;
        order[static_cast<std::size_t>(row)] = i;
    }
    return order;
}();

// Calls visit with each index of a table as a constant, so that a writer's
// loop over the fields is unrolled and every getter is a direct call the
// compiler can inline (through a pointer the loop would cost a call and a
// Value per field, a sixth of a sweep's time).
template <std::size_t N, typename Visit>
void forEachField(Visit&& visit) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (visit(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<N>{});
}
constexpr std::size_t kResultCount = std::size(kResultFields);
constexpr std::size_t kDesignCount = std::size(kDesignFields);

template <std::size_t I>
[[gnu::always_inline]] inline Value valueOf(const Report& report, const Tables& t) {
    constexpr const ResultField& f = kResultFields[I];
    if constexpr (f.kind == ResultField::kWhenValid || f.kind == ResultField::kWhenDriven) {
        if (report.results.errorCode != kValid) return none();
    }
    return f.get(report, t);
}

// Inlined at every field, where the getter's kind is mostly known, so that
// the switch goes.
[[gnu::always_inline]] inline void writeJson(JsonWriter& json, std::string_view key, const Value& v) {
    switch (v.kind) {
        case Value::kNull: json.nullField(key); break;
        case Value::kNumber: json.field(key, v.number); break;
        case Value::kInteger: json.field(key, v.integer); break;
        case Value::kText: json.field(key, v.text); break;
    }
}

// The longest 64-bit integer takes 20 characters with its sign, so the buffer always suffices and
// the conversion result needs no check.
void appendInteger(std::string& out, std::int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendCsvText(std::string& out, std::string_view text) {
    // A material name may hold control characters or bytes that are not UTF-8.
    const bool printable = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    if (printable)
        appendCsvField(out, text);
    else
        appendCsvField(out, escapedText(text));
}

[[gnu::always_inline]] inline void appendCsvValue(std::string& out, const Value& v) {
    switch (v.kind) {
        case Value::kNull: break;
        case Value::kNumber: appendNumber(out, v.number); break;
        case Value::kInteger: appendInteger(out, v.integer); break;
        case Value::kText: appendCsvText(out, v.text); break;
    }
}

// Gives the size as a diameter or as a gauge, whichever way the design states its wire. For Litz
// wire this is the size of one strand.
std::string wireSizeText(const CoilDesign& d) {
    if (d.wireByDiameter != 0) {
        return d.metricUnits != 0 ? masked("###.###", d.wireDiameter * 1000.0) + " mm"
                                  : masked("##.####", d.wireDiameter * kInchesPerMetre) + " in";
    }
    const float gauge = static_cast<float>(diameterToGauge(d.wireDiameter));
    // Within 0.005 of a whole number the two decimals would say nothing, so the gauge is printed
    // as an integer.
    const bool whole = std::fabs(gauge - std::nearbyint(gauge)) < 0.005f;
    if (gauge < 0) {  // 0, 00, 000 ...: gauge -1 is 00
        // A gauge between two sizes is rounded up towards zero and marked with a plus: -1.5
        // becomes -1 and prints as 00+, while exactly -3 prints as 0000.
        const double q = whole ? std::nearbyint(gauge) : std::ceil(gauge);
        // Six zeros is the longest form, reached at gauge -5; anything beyond that prints as six
        // zeros and a plus, even when it is whole.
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

// Prints a length in the design's units without its sign: 0.0254 m reads as 25.4 mm or 1.000 in.
TextLine lengthLine(std::string label, const CoilDesign& d, float metres) {
    const double magnitude = std::fabs(static_cast<double>(metres));
    if (d.metricUnits != 0) return line(std::move(label), masked("#####.#", static_cast<float>(magnitude * 1000.0)), "mm");
    return line(std::move(label), masked("###.###", magnitude * kInchesPerMetre), "in");
}

// Indexed by the checked form shape, like kShapeNames: the label says across what the diameter of
// a form with corners is measured.
constexpr const char* kDiameterLabels[4] = {"Coil Diameter", "Octagon Diag", "Hexagon Diag", "Square Diag"};
// Indexed by the checked form type, like kFormNames. Type 0 stands alone, and designLines puts the
// rod count in front of the others.
constexpr const char* kFormLabels[5] = {"Form Wall", "Rods", "Tubes", "Inner Rods", "Inner Tubes"};
constexpr const char* kFormNames[5] = {"solid wall", "rods", "slotted tubes", "inner rods", "inner tubes"};
constexpr const char* kShapeNames[4] = {"round", "octagon", "hexagon", "square"};
// The index is a pair of bits: 1 for loop and 2 for dipole, so 3 is both.
constexpr const char* kRadiationNames[4] = {"none", "loop", "dipole", "loop and dipole"};

// Counts characters rather than bytes, since the units hold non-ASCII signs: "\xC2\xB5H" is three
// bytes but two columns wide.
std::size_t displayWidth(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;  // UTF-8 lead bytes
    return n;
}

// Fills with blanks on the left when right is set, otherwise on the right. The comparison guards
// the unsigned subtraction, so text wider than the column is written whole and not cut.
void pad(std::string& out, std::size_t width, std::string_view text, bool right) {
    const std::size_t w = displayWidth(text);
    if (right) out.append(width > w ? width - w : 0, ' ');
    out += text;
    if (!right) out.append(width > w ? width - w : 0, ' ');
}

using Section = TextSection;
// Works in two passes: the first measures every line of every section, the second prints. Because
// the widths are shared, the columns of the design and the results line up with each other.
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
                    // Plain text is measured apart from the units; otherwise a long wire
                    // description would push all the units' widths out with it.
                    textWidth = std::max(textWidth, displayWidth(l.unit));
                }
            }
    // A cell must hold a right-aligned number, a blank and a unit, or else a plain text: widths of
    // 7 and 3 need 11, and a text of 30 raises that to 30. Headings can widen it further.
    std::size_t cellWidth = std::max(numberWidth + 1 + unitWidth, textWidth);
    for (const std::string& h : headings) cellWidth = std::max(cellWidth, displayWidth(h));
    std::string out;
    if (!headings.empty()) {
        // The same width as a row's indent, label and gap, so that the headings start above their
        // cells.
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
        // The reports may differ in their number of lines, for instance when one has only an error
        // to show, so the longest list sets the rows.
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
                // Stays empty where this report has no such row; it is still padded below, which
                // keeps the reports to its right in place.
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

// A column of the design, through its entry of the cache: a value the
// column had in the row before is copied, not formatted again (in a sweep
// every column but one or two repeats). A text is the same when it is the
// same characters of the same table or word list.
template <typename Entry>
void designColumn(std::string& out, Entry& e, const Value& v) {
    out += ',';
    std::uint64_t key = 0;
    std::uint32_t size = 0;
    switch (v.kind) {
        case Value::kNull: return;
        case Value::kNumber: key = std::bit_cast<std::uint32_t>(v.number); break;
        case Value::kInteger: key = static_cast<std::uint64_t>(v.integer); break;
        case Value::kText:
            key = reinterpret_cast<std::uintptr_t>(v.text.data());
            size = static_cast<std::uint32_t>(v.text.size());
            break;
    }
    if (e.valid && e.kind == v.kind && e.key == key && e.size == size) {
        out.append(e.text, e.length);
        return;
    }
    const std::size_t start = out.size();
    appendCsvValue(out, v);
    const std::size_t length = out.size() - start;
    e.valid = length <= sizeof e.text;
    e.kind = v.kind;
    e.key = key;
    e.size = size;
    e.length = static_cast<std::uint8_t>(std::min(length, sizeof e.text));
    std::memcpy(e.text, out.data() + start, e.length);
}

// A report's fields for a writer: the getters run unrolled (each a direct,
// inlined call) into arrays, which the writers then walk in loops, so that
// the writing code stands once and not once a field (written out a field at
// a time it made serve and the CSV sweep slower through the code's size).
// The fields that need a valid evaluation are numbers (their getters return
// nothing else); those of the RF level are there only in a driven report.
struct FieldArrays {
    std::array<Value, kResultCount> values;
    std::array<float, kResultCount> numbers{};
    std::array<Value, kDesignCount> design;
};
FieldArrays gatherFields(const Report& report, const Tables& t) {
    FieldArrays a;
    const bool valid = report.results.errorCode == kValid;
    forEachField<kResultCount>([&](auto i) {
        constexpr const ResultField& f = kResultFields[i.value];
        if constexpr (f.kind == ResultField::kAlways) {
            a.values[i.value] = f.get(report, t);
        } else if constexpr (f.kind == ResultField::kWhenValid) {
            if (valid) a.numbers[i.value] = f.get(report, t).number;
        } else if constexpr (f.kind == ResultField::kWhenDriven) {
            if (report.driven) a.values[i.value] = valueOf<i.value>(report, t);
        }
    });
    forEachField<kDesignCount>([&](auto j) { a.design[j.value] = kDesignFields[j.value].get(report, t); });
    return a;
}

}  // namespace

// Codes without a case of their own share the default words, so an unfamiliar code still gives a
// text that is not empty.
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

// The design is copied into the report and the results are filled in place. The failure is left
// unset, for a command to add afterwards.
Report evaluateReport(const CoilDesign& design, const ModelContext& context) {
    Report report;
    report.design = design;
    evaluateCoil(design, context, report.results);
    return report;
}

void addValidityNotes(Report& report) {
    for (ValidityNote& note : validityNotes(report.design, report.results)) report.notes.push_back(std::move(note.text));
}

void writeJsonFields(JsonWriter& json, const Report& report, const Tables& t) {
    const FieldArrays fields = gatherFields(report, t);
    const auto& [values, numbers, design] = fields;
    const bool valid = report.results.errorCode == kValid;
    for (std::size_t i = 0; i < kResultCount; ++i) {
        const ResultField& f = kResultFields[i];
        switch (f.kind) {
            case ResultField::kWhenValid:
                if (valid)
                    json.field(f.key, numbers[i]);
                else
                    json.nullField(f.key);
                break;
            case ResultField::kWhenDriven:  // only in a driven report
                if (report.driven) writeJson(json, f.key, values[i]);
                break;
            case ResultField::kAlways: writeJson(json, f.key, values[i]); break;
            case ResultField::kDesign:
                json.key(f.key);
                json.beginObject();
                for (std::size_t j = 0; j < kDesignCount; ++j) writeJson(json, kDesignFields[j].key, design[j]);
                json.endObject();
                break;
            case ResultField::kNotes:
                json.key(f.key);
                json.beginArray();
                for (const std::string& note : report.notes) json.value(note);
                json.endArray();
                break;
        }
    }
}

namespace {

template <typename Keep, std::size_t N, typename Field>
constexpr auto keysOf(const Field (&fields)[N], Keep keep) {
    std::array<std::string_view, N> keys{};
    std::size_t n = 0;
    for (const Field& f : fields)
        if (keep(f)) keys[n++] = f.key;
    return std::pair{keys, n};
}
constexpr auto kPlainResultKeys = keysOf(kResultFields, [](const ResultField& f) {
    return f.kind == ResultField::kAlways || f.kind == ResultField::kWhenValid;
});
constexpr auto kDesignKeys = keysOf(kDesignFields, [](const DesignField&) { return true; });

}  // namespace

std::span<const std::string_view> resultKeys() {
    return {kPlainResultKeys.first.data(), kPlainResultKeys.second};
}
std::span<const std::string_view> designKeys() { return {kDesignKeys.first.data(), kDesignKeys.second}; }

void resultValues(const Report& report, const Tables& t, std::span<FieldValue> out) {
    std::size_t n = 0;
    forEachField<kResultCount>([&](auto i) {
        constexpr const ResultField& f = kResultFields[i.value];
        if constexpr (f.kind == ResultField::kAlways || f.kind == ResultField::kWhenValid)
            out[n++] = valueOf<i.value>(report, t);
    });
}

void resultColumns(std::span<const CoilDesign> designs, std::span<const CoilResults> results, const Tables& t,
                   std::span<const ResultColumn> columns) {
    Report report;
    for (std::size_t d = 0; d < designs.size(); ++d) {
        report.design = designs[d];
        report.results = results[d];
        const bool valid = report.results.errorCode == kValid;
        const LossPercents loss = valid ? lossPercents(report.design, report.results) : LossPercents{};
        std::size_t n = 0;
        forEachField<kResultCount>([&](auto i) {
            constexpr const ResultField& f = kResultFields[i.value];
            if constexpr (f.kind == ResultField::kAlways || f.kind == ResultField::kWhenValid) {
                const ResultColumn& c = columns[n++];
                if (c.numbers == nullptr && c.integers == nullptr) return;
                Value v;
                if constexpr (f.loss != nullptr) {
                    v = valid ? number(static_cast<float>(loss.*f.loss)) : none();
                } else {
                    v = valueOf<i.value>(report, t);
                }
                if (c.numbers != nullptr)
                    c.numbers[d] = v.kind == Value::kNumber ? v.number : std::numeric_limits<float>::quiet_NaN();
                if (c.integers != nullptr) c.integers[d] = static_cast<std::int32_t>(v.integer);
            }
        });
    }
}

void designValues(const Report& report, const Tables& t, std::span<FieldValue> out) {
    forEachField<kDesignCount>([&](auto j) { out[j.value] = kDesignFields[j.value].get(report, t); });
}

void appendJson(std::string& out, const Report& report, const Tables& t) {
    JsonWriter json(out);
    json.beginObject();
    writeJsonFields(json, report, t);
    json.endObject();
}

void appendJsonRow(std::string& out, std::string_view placeKey, std::int64_t place, const Report& report,
                   const Tables& t) {
    JsonWriter json(out);
    json.beginObject();
    json.field(placeKey, place);
    writeJsonFields(json, report, t);
    json.endObject();
}

// Plain text, the empty string included, goes out unchanged. Otherwise the field is wrapped in
// quotes and each quote inside is doubled: 2" rod becomes "2"" rod".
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

void CsvRows::header(std::string& out, std::span<const std::string_view> leading) {
    for (std::string_view e : leading) {
        out += e;
        out += ',';
    }
    bool first = true;
    for (const ResultField& f : kResultFields) {
        if (f.kind == ResultField::kNotes || (f.kind == ResultField::kWhenDriven && !driven_)) continue;
        if (f.kind == ResultField::kDesign) {
            for (const DesignField& d : kDesignFields) {
                out += ",design_";
                out += d.key;
            }
            continue;
        }
        if (!first) out += ',';
        first = false;
        out += f.key;
    }
    out += '\n';
}

void CsvRows::row(std::string& out, const Report& report, std::span<const std::string> leading) {
    for (const std::string& e : leading) {
        appendCsvField(out, e);
        out += ',';
    }
    const FieldArrays fields = gatherFields(report, tables_);
    const auto& [values, numbers, design] = fields;
    const bool valid = report.results.errorCode == kValid;
    for (std::size_t i = 0; i < kResultCount; ++i) {
        const ResultField& f = kResultFields[i];
        switch (f.kind) {
            case ResultField::kNotes: break;
            case ResultField::kDesign:
                for (std::size_t j = 0; j < kDesignCount; ++j) designColumn(out, entries_[j], design[j]);
                break;
            case ResultField::kWhenValid:
                if (i > 0) out += ',';
                if (valid) appendNumber(out, numbers[i]);
                break;
            case ResultField::kWhenDriven:  // a column only in a driven table, empty in a row that is not
                if (!driven_) break;
                if (i > 0) out += ',';
                if (report.driven) appendCsvValue(out, values[i]);
                break;
            case ResultField::kAlways:
                if (i > 0) out += ',';
                appendCsvValue(out, values[i]);
                break;
        }
    }
    out += '\n';
}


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

std::vector<TextLine> resultLines(const Report& report, const Tables& t) {
    const CoilResults& r = report.results;
    std::vector<TextLine> lines;
    if (r.errorCode != kValid) {
        lines.push_back(line("Error", {}, std::string(errorText(r.errorCode)) + " (" + std::to_string(r.errorCode) + ")"));
        return lines;
    }
    lines.reserve(kTextLines);
    for (const std::size_t i : kTextOrder) {
        const ResultField& f = kResultFields[i];
        TextLine l{std::string(f.text.label), {}, {}};
        if (f.text.show(l, report, f.get(report, t).number)) lines.push_back(std::move(l));
    }
    return lines;
}

std::vector<TextLine> driveLines(const Report& report, const Tables& t) {
    std::vector<TextLine> lines;
    if (!report.driven || report.results.errorCode != kValid) return lines;
    for (const std::size_t i : kTextOrder) {
        const ResultField& f = kResultFields[i];
        if (f.kind != ResultField::kWhenDriven) continue;
        TextLine l{std::string(f.text.label), {}, {}};
        if (f.text.show(l, report, f.get(report, t).number)) lines.push_back(std::move(l));
    }
    return lines;
}

void setDrive(Report& report, double leadEndVoltage) {
    report.driven = true;
    if (report.results.errorCode == kValid) report.drive = driveLevels(report.design, report.results, leadEndVoltage);
}

void appendTextNotes(std::string& out, const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
        out += "Note: ";
        out += note;
        out += '\n';
    }
}

std::string textTable(const Report& report, const Tables& t) {
    // With no headings, columnsText leaves out the heading row.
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
        sections[1].columns.push_back(resultLines(*r, t));
    }
    std::string out = columnsText(sections, headings);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (reports[i]->notes.empty()) continue;
        if (reports.size() > 1 && i < headings.size()) out += headings[i] + ":\n";
        appendTextNotes(out, reports[i]->notes);
    }
    return out;
}


std::string sectionsText(const std::vector<TextSection>& sections, const std::vector<std::string>& headings) {
    return columnsText(sections, headings);
}

std::string outputKeysMarkdown() {
    std::string out = "One design's results, in this order:\n\n| Key | Unit | Value |\n|---|---|---|\n";
    const auto row = [&out](std::string_view key, std::string_view unit, std::string_view meaning, Words words) {
        out += "| `";
        out += key;
        out += "` | ";
        out += unit;
        out += unit.empty() ? "| " : " | ";
        out += meaning;
        if (words != nullptr) {
            const auto list = words();
            for (std::size_t i = 0; i < list.size(); ++i) {
                out += i == 0 ? ": `" : i + 1 < list.size() ? ", `" : " or `";
                out += list[i];
                out += '`';
            }
        }
        out += " |\n";
    };
    for (const ResultField& f : kResultFields) row(f.key, f.unit, f.meaning, nullptr);
    out += "\n`design` holds, in this order:\n\n| Key | Unit | Value |\n|---|---|---|\n";
    for (const DesignField& d : kDesignFields) row(d.key, d.unit, d.meaning, d.words);
    return out;
}

std::optional<std::string> withOutputKeys(std::string_view document) {
    const std::size_t begin = document.find(kOutputKeysBegin);
    if (begin == std::string_view::npos) return std::nullopt;
    const std::size_t from = begin + kOutputKeysBegin.size();
    const std::size_t to = document.find(kOutputKeysEnd, from);
    if (to == std::string_view::npos) return std::nullopt;
    std::string out(document.substr(0, from));
    out += outputKeysMarkdown();
    out += document.substr(to);
    return out;
}

}  // namespace velm::cli
