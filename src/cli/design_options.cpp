// Map: the option descriptions and their words; the readers of one value
// (text as typed, or a serve request's number in SI units); the clamping
// with its note; applyDesignValues in its fixed order.
#include "cli/design_options.h"

#include <charconv>
#include <cmath>

#include "cli/values.h"
#include "design/units.h"

namespace velm::cli {

namespace {

// Changes a coil design in place from a set of given option values. For each option that is given,
// a reader yields a parsed value or an error; Applier::take then passes the value on or records
// the failure, and the numeric ones go through store, which clamps them into the record. The steps
// share one design and one set of bounds, so the wire has to be settled before the dimensions that
// add or subtract its diameter, and the bounds are recomputed as the wire and turns change. The
// first failure stops the run, while a clamped value only adds a note.
constexpr std::string_view kShapeWords[] = {"round", "octagon", "hexagon", "square"};
// The place of a word in the shape, form and radiation lists is the byte stored in the record, so
// the order is fixed: tubes is 2 and inner-rods is 3.
constexpr std::string_view kFormWords[] = {"wall", "rods", "tubes", "inner-rods", "inner-tubes"};
constexpr std::string_view kRadiationWords[] = {"none", "loop", "dipole", "both"};
// The magnet-wire and rod words stand for the number they spell, not for their place in the list,
// so readCountValue reads these two and readChoiceValue the others.
constexpr std::string_view kMagnetWords[] = {"1", "2", "3", "4", "none"};
constexpr std::string_view kRodWords[] = {"2", "3", "4", "6", "8"};

// Entries are looked up by DesignOption value, so a new option must be inserted at the same place
// here and in the enum; otherwise errors and notes would name the wrong option.
const OptionSpec kDesignOptions[kDesignOptionCount] = {
    {"--design", "FILE", "start from this 39-byte design file (such as last.vm) instead of the defaults",
     "--design coil.vm", ValueKind::kFile},
    {"--frequency", "F", "operating frequency: Hz, kHz, MHz or GHz; a bare number is MHz", "--frequency 14MHz"},
    {"--turns", "N", "number of turns", "--turns 19"},
    {"--turns-per-length", "N/UNIT", "turns per length instead of a count: N/in, N/cm, N/mm or N/m",
     "--turns-per-length 10/in"},
    {"--wire", "W",
     "wire: a gauge (12, 2/0, 0000), a diameter with a unit (2.05mm), or Litz as strands/gauge or "
     "strands/diameter (330/46, 100/0.1mm)",
     "--wire 330/46"},
    {"--magnet-wire", "1|2|3|4", "magnet wire of this insulation build (none: bare wire)", "--magnet-wire 2",
     ValueKind::kWords, kMagnetWords},
    {"--diameter", "D", "coil diameter, wire centre to wire centre (the diagonal of a polygon)", "--diameter 2in"},
    {"--inside-diameter", "D", "coil diameter inside the winding: the wire is added", "--inside-diameter 48mm"},
    {"--outside-diameter", "D", "coil diameter over the winding: the wire is taken off", "--outside-diameter 2.1in"},
    {"--length", "L", "winding length, wire centre to wire centre", "--length 4in"},
    {"--overall-length", "L", "winding length over the end turns: the wire is taken off", "--overall-length 105mm"},
    {"--lead-length", "L", "length of each of the two leads", "--lead-length 1in"},
    {"--form-wall", "T", "wall of a solid form, or the size of its rods or tubes", "--form-wall 3mm"},
    {"--dielectric", "NAME|ROW", "form material: a name of the list (teflon, pvc) or its row 1 to 16",
     "--dielectric teflon"},
    {"--metal", "NAME|ROW", "wire metal: a name of the list (annealed-copper, silver) or its row 1 to 16",
     "--metal annealed-copper"},
    {"--shape", "SHAPE", "cross-section of the form: round, octagon, hexagon or square", "--shape hexagon",
     ValueKind::kWords, kShapeWords},
    {"--form", "FORM", "the form: a solid wall, rods or slotted tubes outside the winding, or inside it",
     "--form rods", ValueKind::kWords, kFormWords},
    {"--rods", "2|3|4|6|8", "number of rods or tubes of a round form (a polygon has one per corner)", "--rods 6",
     ValueKind::kWords, kRodWords},
    {"--radiation", "MODE", "radiation resistance included: none, loop, dipole or both", "--radiation both",
     ValueKind::kWords, kRadiationWords},
    {"--save", "FILE", "write the resulting design as a 39-byte design file, which the interactive program opens",
     "--save coil.vm", ValueKind::kFile},
};

// The reading of one value in the record's units, or why it cannot be.
struct Reader {
    // Both members are references into the option table and the caller's values, so a Reader is
    // made for one message and not kept.
    const OptionSpec& option;
    const OptionValue& value;

    OptionError error(std::string reason) const {
        return {std::string(option.key()), value.isNumber ? shortNumber(value.number) : std::string(value.text),
                std::move(reason)};
    }
};

// Infinity equals its own floor, so the finite test is what keeps it out; NaN fails both tests.
// The callers cast the number to int only after this check and a range check.
bool wholeNumber(double n) { return std::isfinite(n) && n == std::floor(n); }

// A serve request's number: -0 is refused with the negative numbers, as a
// typed "-0" is.
bool negative(double number) { return std::signbit(number); }

Parsed<double> readFrequencyValue(const OptionValue& v) {
    if (!v.isNumber) return readFrequency(v.text);
    if (!std::isfinite(v.number)) return rejected<double>("a frequency is a number of hertz");
    if (negative(v.number)) return rejected<double>("a frequency cannot be negative");
    return accepted(v.number * 1e-6);
}

Parsed<double> readLengthValue(const OptionValue& v, bool metricUnits) {
    if (!v.isNumber) return readLength(v.text, metricUnits);
    if (!std::isfinite(v.number)) return rejected<double>("a length is a number of metres");
    if (negative(v.number)) return rejected<double>("a length cannot be negative");
    return accepted(v.number);
}

Parsed<double> readTurnsValue(const OptionValue& v) {
    Parsed<double> n = v.isNumber ? accepted(v.number) : readNumber(v.text);
    if (n.ok() && negative(n.value)) return rejected<double>("a number of turns cannot be negative");
    if (n.ok() && !std::isfinite(n.value)) return rejected<double>("a number of turns, such as 19 or 12.5");
    if (!n.ok()) n.error = "a number of turns, such as 19 or 12.5 (" + n.error + ")";
    return n;
}

Parsed<double> readPerLengthValue(const OptionValue& v) {
    if (!v.isNumber) return readTurnsPerLength(v.text);
    if (!std::isfinite(v.number)) return rejected<double>("turns per length are a number per metre");
    if (negative(v.number)) return rejected<double>("turns per length cannot be negative");
    return accepted(v.number);
}

Parsed<WireValue> readWireValue(const OptionValue& v) {
    if (!v.isNumber) return readWire(v.text);
    if (!std::isfinite(v.number))
        return rejected<WireValue>("a wire diameter is a number of metres, or a text such as \"12\"");
    if (negative(v.number)) return rejected<WireValue>("a wire diameter cannot be negative");
    if (!(v.number > 0)) return rejected<WireValue>("a wire diameter must be above 0");
    WireValue w;
    w.diameter = v.number;
    w.byDiameter = true;
    return accepted(w);
}

// A request's number is the word's place in the list, counted from 0: for the shapes, 2 is
// hexagon, and 4 is out of range because there are four words.
Parsed<int> readChoiceValue(const OptionValue& v, std::span<const std::string_view> words) {
    if (!v.isNumber) return readChoice(v.text, words);
    if (wholeNumber(v.number) && v.number >= 0 && v.number < static_cast<double>(words.size()))
        return accepted(static_cast<int>(v.number));
    return readChoice("", words);  // the accepted words
}

// Rows count from 1 to 16, so unlike the choices above, 0 is not a valid number here. The flag
// picks the dielectric list or the metal list for both kinds of input.
Parsed<int> readRowValue(const OptionValue& v, const Tables& t, bool dielectric) {
    if (!v.isNumber) return dielectric ? readDielectric(t, v.text) : readMetal(t, v.text);
    if (wholeNumber(v.number) && v.number >= 1 && v.number <= 16) return accepted(static_cast<int>(v.number));
    return dielectric ? readDielectric(t, "0") : readMetal(t, "0");
}

// Whole-number words: the magnet-wire build ("none" is 0) and the rod count.
Parsed<int> readCountValue(const OptionValue& v, std::span<const std::string_view> words) {
    // Builds the reason up front, as both the number and the text branch may need it; the rod
    // words give "one of 2, 3, 4, 6 or 8".
    std::string forms = "one of ";
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) forms += i + 1 == words.size() ? " or " : ", ";
        forms += words[i];
    }
    if (v.isNumber) {
        for (std::string_view w : words) {
            int n = 0;
            // On "none" the conversion finds no digits and leaves n at 0, which is the value that
            // word stands for.
            std::from_chars(w.data(), w.data() + w.size(), n);
            // The number must equal a listed word's value, so 5 rods are refused although 4 and 6
            // are accepted. Zero matches only in a list that contains "none".
            if (w == "none" ? v.number == 0 : v.number == n) return accepted(n);
        }
        return rejected<int>(forms);
    }
    for (std::string_view w : words)
        if (sameName(v.text, w)) {
            int n = 0;
            std::from_chars(w.data(), w.data() + w.size(), n);
            return accepted(n);  // "none" reads as 0
        }
    // Typed "0" is accepted whatever the list, as another way to write "none". The rod list has no
    // such word, so applyChoices has to refuse a 0 itself.
    if (v.text == "0") return accepted(0);
    return rejected<int>(forms);
}

struct Applier {
    const DesignValues& values;
    const Tables& t;
    const Calibration& cal;
    CoilDesign& d;
    ParameterBounds& bounds;
    std::vector<std::string>& notes;
    std::optional<OptionError> failure;

    const OptionValue& operator[](DesignOption o) const { return values[static_cast<std::size_t>(o)]; }
    bool given(DesignOption o) const { return (*this)[o].given; }
    Reader reader(DesignOption o) const { return {kDesignOptions[o], (*this)[o]}; }

    // Leaves out untouched when the value was rejected, so a caller's default stays in place until
    // the run ends.
    template <typename T>
    bool take(DesignOption o, const Parsed<T>& p, T& out) {
        if (!p.ok()) {
            failure = reader(o).error(p.error);
            return false;
        }
        out = p.value;
        return true;
    }

    // For values that read well but do not fit the rest of the design. It returns false so that a
    // step can end with "return fail(...)".
    bool fail(DesignOption o, std::string reason) {
        failure = reader(o).error(std::move(reason));
        return false;
    }

    // Two options that set the same field.
    bool exclusive(std::initializer_list<DesignOption> options) {
        const OptionSpec* first = nullptr;
        for (DesignOption o : options) {
            if (!given(o)) continue;
            if (first != nullptr) {
                failure = OptionError{std::string(kDesignOptions[o].key()), valueText(o),
                                      "sets the same value as --" + std::string(first->key()) + "; give one of them"};
                return false;
            }
            first = &kDesignOptions[o];
        }
        return true;
    }

    std::string valueText(DesignOption o) const {
        const OptionValue& v = (*this)[o];
        return v.isNumber ? shortNumber(v.number) : std::string(v.text);
    }

    // The value in the design's units, for a note.
    std::string shown(int parameter, float value) const {
        // The parameter decides the unit. A negative turn value is turns per metre: -393.7 is
        // shown as 10 turns/in, or as 3.937 turns/cm in a metric design.
        switch (parameter) {
            case kFrequency: return shortNumber(value) + " MHz";
            case kTurns:
                if (value < 0)
                    return shortNumber(-static_cast<double>(value) / (d.metricUnits ? 100.0 : kInchesPerMetre)) +
                           (d.metricUnits ? " turns/cm" : " turns/in");
                return shortNumber(value) + " turns";
            default: return lengthText(value, d.metricUnits != 0);
        }
    }

    // Stores a value in parameter p as the interactive entry does: clamped
    // to the bounds, with a note when the bounds changed it.
    void store(DesignOption o, int p, double value) {
        // The design holds floats, so the value is narrowed before clamping; otherwise the loss of
        // digits alone could look like a change made by the bounds.
        const float typed = static_cast<float>(value);
        const float stored = clampParameter(bounds, typed, p);
        setParameter(d, p, stored);
        // Values are compared through boundKey instead of directly, and equal keys count as
        // unchanged, so no note is written for them.
        if (boundKey(stored) == boundKey(typed)) return;
        const bool below = boundKey(stored) == boundKey(bounds.min[p]);
        notes.push_back("--" + std::string(kDesignOptions[o].key()) + " " + valueText(o) + " is " +
                        (below ? "below the minimum" : "above the maximum") + "; " + shown(p, stored) + " used");
    }

    // Settles the one strands field that two options share: above 0 it is a Litz strand count, 0
    // is bare solid wire, and below 0 it is a magnet-wire build, such as -2 for build 2.
    bool applyWire() {
        int build = 0;
        // The build is read before the wire because the Litz case below must know whether a build
        // was asked for. It is stored only at the end, when the kind of wire is settled.
        if (given(kMagnetWireOption) && !take(kMagnetWireOption, readCountValue((*this)[kMagnetWireOption], kMagnetWords), build))
            return false;
        if (given(kWireOption)) {
            WireValue w;
            if (!take(kWireOption, readWireValue((*this)[kWireOption]), w)) return false;
            switch (w.kind) {
                case WireValue::kSolid:
                    if (d.strands > 0) d.strands = 0;  // a solid size ends Litz wire; magnet wire stays
                    break;
                case WireValue::kLitz:
                    if (given(kMagnetWireOption) && build != 0)
                        return fail(kMagnetWireOption, "Litz wire (--wire " + valueText(kWireOption) +
                                                           ") has no insulation build; leave --magnet-wire out");
                    d.strands = strandCount(w.strands);
                    break;
                case WireValue::kStrandSize:
                case WireValue::kStrandCount:
                    // A size or a count alone changes half of a Litz wire and keeps the other
                    // half, which needs a design that is already Litz.
                    if (d.strands <= 0)
                        return fail(kWireOption,
                                    "the design has no Litz wire to change; give strands and size (330/46)");
                    if (w.kind == WireValue::kStrandCount) d.strands = strandCount(w.strands);
                    break;
            }
            // A strand count alone brings no diameter, so the size in the design and the way it
            // was given stay as they are.
            if (w.kind != WireValue::kStrandCount) {
                d.wireByDiameter = w.byDiameter ? 1 : 0;
                // The new strand count and the by-diameter flag must be in the design before the
                // bounds are recomputed, or the diameter would be clamped to the limits of the
                // previous wire.
                updateParameterBounds(bounds, d);
                store(kWireOption, kWireDiameter, w.diameter);
            }
        }
        if (given(kMagnetWireOption)) {
            if (d.strands > 0 && build != 0 && !given(kWireOption))
                return fail(kMagnetWireOption, "the design's wire is Litz; give a solid --wire as well");
            // Litz wire keeps its strand count here: "none" asks for no insulation build, which is
            // not a reason to end the Litz wire.
            if (d.strands <= 0) d.strands = static_cast<std::int16_t>(-build);
        }
        updateParameterBounds(bounds, d);
        return true;
    }

    // Litz strand counts as the interactive entry takes them: 3 to 9999.
    std::int16_t strandCount(double n) {
        // A count of 2 becomes 3 and 12000 becomes 9999, each with a note. The limit also keeps
        // the cast to 16 bits in range; a fraction is cut off.
        const double limited = n < 3 ? 3 : n > 9999 ? 9999 : n;
        if (limited != n)
            notes.push_back("--wire " + valueText(kWireOption) + ": Litz wire has 3 to 9999 strands; " +
                            shortNumber(limited) + " used");
        return static_cast<std::int16_t>(limited);
    }

    bool applyTurns() {
        double v = 0;
        if (given(kTurnsOption)) {
            if (!take(kTurnsOption, readTurnsValue((*this)[kTurnsOption]), v)) return false;
            // The design may hold turns per length, a negative value. The placeholder switches it
            // to a count so that the bounds fit the number stored next.
            d.turns = 0.0f;  // the bounds of a count
            updateParameterBounds(bounds, d);
            store(kTurnsOption, kTurns, v);
        } else if (given(kTurnsPerLengthOption)) {
            if (!take(kTurnsPerLengthOption, readPerLengthValue((*this)[kTurnsPerLengthOption]), v)) return false;
            d.turns = -1.0f;  // the bounds of turns per length
            updateParameterBounds(bounds, d);
            // As typed interactively: no turns at all are a millionth per inch or centimetre.
            if (v == 0) v = 0.000001 * (d.metricUnits ? 100.0 : kInchesPerMetre);
            store(kTurnsPerLengthOption, kTurns, -v);
        }
        updateParameterBounds(bounds, d);
        return true;
    }

    // A coil dimension, or one measured over the wire (inside adds the wire,
    // outside and overall take it off).
    bool applyDimension(DesignOption plain, DesignOption inside, DesignOption outside, int p) {
        const bool metric = d.metricUnits != 0;
        for (DesignOption o : {plain, inside, outside}) {
            // kDesignFile stands for "no such option": the length has no inside variant. The skip
            // matters because that entry can be given in its own right.
            if (o == kDesignFile || !given(o)) continue;
            double v = 0;
            if (!take(o, readLengthValue((*this)[o], metric), v)) return false;
            if (o != plain) {
                // The wire has already been applied, so this is the diameter of the new wire. With
                // 2 mm over the insulation, 48 mm inside becomes 50 mm, and 50 mm outside becomes
                // 48 mm.
                const double outer = wireOuterDiameter(d, t, cal);
                v += o == inside ? outer : -outer;
                if (!(v > 0))
                    return fail(o, "not larger than the wire's outside diameter, " + lengthText(outer, metric));
            }
            store(o, p, v);
        }
        return true;
    }

    bool applyLength(DesignOption o, int p) {
        if (!given(o)) return true;
        double v = 0;
        if (!take(o, readLengthValue((*this)[o], d.metricUnits != 0), v)) return false;
        store(o, p, v);
        return true;
    }

    bool applyChoices() {
        int v = 0;
        if (given(kDielectricOption)) {
            if (!take(kDielectricOption, readRowValue((*this)[kDielectricOption], t, true), v)) return false;
            d.dielectricIndex = static_cast<std::uint8_t>(v);
        }
        if (given(kMetalOption)) {
            if (!take(kMetalOption, readRowValue((*this)[kMetalOption], t, false), v)) return false;
            d.metalIndex = static_cast<std::uint8_t>(v);
        }
        if (given(kShapeOption)) {
            if (!take(kShapeOption, readChoiceValue((*this)[kShapeOption], kShapeWords), v)) return false;
            d.formShape = static_cast<std::uint8_t>(v);
        }
        if (given(kFormOption)) {
            if (!take(kFormOption, readChoiceValue((*this)[kFormOption], kFormWords), v)) return false;
            d.formType = static_cast<std::uint8_t>(v);
        }
        if (given(kRodsOption)) {
            if (!take(kRodsOption, readCountValue((*this)[kRodsOption], kRodWords), v)) return false;
            // Catches the typed "0" that readCountValue lets through.
            if (v == 0) return fail(kRodsOption, "one of 2, 3, 4, 6 or 8");
            d.rodCount = static_cast<std::uint8_t>(v);
            // The count is stored for a polygon too, but a note tells what the form has instead:
            // 10 - 2 * shape gives 8 for octagon (1), 6 for hexagon (2) and 4 for square (3).
            if (d.formShape != 0 && d.formShape <= 3)
                notes.push_back("--rods " + valueText(kRodsOption) + ": a " + std::string(kShapeWords[d.formShape]) +
                                " form has one rod or tube per corner, " + std::to_string(10 - 2 * d.formShape));
        }
        if (given(kRadiationOption)) {
            if (!take(kRadiationOption, readChoiceValue((*this)[kRadiationOption], kRadiationWords), v)) return false;
            d.radiationMode = static_cast<std::uint8_t>(v);
        }
        return true;
    }

    bool apply() {
        // Conflicts are looked for before anything is changed, so these errors leave the design as
        // it was.
        if (!exclusive({kTurnsOption, kTurnsPerLengthOption}) ||
            !exclusive({kDiameterOption, kInsideDiameterOption, kOutsideDiameterOption}) ||
            !exclusive({kLengthOption, kOverallLengthOption}))
            return false;
        updateParameterBounds(bounds, d);
        if (!applyWire() || !applyTurns()) return false;
        if (!applyDimension(kDiameterOption, kInsideDiameterOption, kOutsideDiameterOption, kCoilDiameter)) return false;
        if (!applyDimension(kLengthOption, kDesignFile, kOverallLengthOption, kCoilLength)) return false;
        if (!applyLength(kLeadLengthOption, kLeadLength) || !applyLength(kFormWallOption, kFormWall)) return false;
        if (given(kFrequencyOption)) {
            double mhz = 0;
            if (!take(kFrequencyOption, readFrequencyValue((*this)[kFrequencyOption]), mhz)) return false;
            store(kFrequencyOption, kFrequency, mhz);
        }
        if (!applyChoices()) return false;
        updateParameterBounds(bounds, d);
        return true;
    }
};

}  // namespace

std::span<const OptionSpec> designOptionSpecs() { return kDesignOptions; }
std::span<const std::string_view> shapeWords() { return kShapeWords; }
std::span<const std::string_view> formWords() { return kFormWords; }
std::span<const std::string_view> radiationWords() { return kRadiationWords; }

int designOptionOf(std::string_view key) {
    const auto specs = designOptionSpecs();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const std::string_view name = specs[i].key();
        if (name.size() != key.size()) continue;
        bool same = true;
        for (std::size_t c = 0; c < key.size() && same; ++c)
            same = key[c] == name[c] || (key[c] == '_' && name[c] == '-');
        if (same) return static_cast<int>(i);
    }
    return -1;
}

// Returns nothing on success. An error found midway leaves the values applied before it in the
// design and the bounds, so a caller that wants to go on with the old design needs its own copy.
std::optional<OptionError> applyDesignValues(const DesignValues& values, const Tables& t, const Calibration& cal,
                                             CoilDesign& design, ParameterBounds& bounds,
                                             std::vector<std::string>& notes) {
    Applier a{values, t, cal, design, bounds, notes, std::nullopt};
    a.apply();
    return a.failure;
}

// The parameter of an option that applies alone, or -1. Applier::apply
// stores these through store() after the wire and the form of the turns
// are set (a turn count always has the bounds of a count); the wire's
// outside diameter that --inside-diameter and the others add or take off
// does not depend on them, and nothing else reads them.
int aloneParameter(int option) {
    switch (option) {
        case kFrequencyOption: return kFrequency;
        case kTurnsOption: return kTurns;
        case kDiameterOption: return kCoilDiameter;
        case kLengthOption: return kCoilLength;
        case kLeadLengthOption: return kLeadLength;
        case kFormWallOption: return kFormWall;
        default: return -1;
    }
}

bool appliesAlone(int option) { return aloneParameter(option) >= 0; }

bool applyNumber(int option, double number, const ParameterBounds& bounds, CoilDesign& design) {
    const int p = aloneParameter(option);
    if (p < 0) return false;
    OptionValue v;
    v.given = true;
    v.isNumber = true;
    v.number = number;
    const Parsed<double> read = option == kFrequencyOption ? readFrequencyValue(v)
                                : option == kTurnsOption   ? readTurnsValue(v)
                                                           : readLengthValue(v, design.metricUnits != 0);
    if (!read.ok()) return false;
    setParameter(design, p, clampParameter(bounds, static_cast<float>(read.value), p));
    return true;
}

// Each call runs the model once on a copy, so the caller's design and its turns stay as they are.
double wireOuterDiameter(const CoilDesign& design, const Tables& t, const Calibration& cal) {
    // The wire's diameters come right after the turn count in the model's
    // pass, whatever the coil: a copy with turns enough to pass that test.
    CoilDesign probe = design;
    probe.turns = 100.0f;
    CoilResults r{};
    evaluateCoil(probe, ModelContext{&t, &cal, false}, r);
    return r.wireOuterDiameter;
}

// Six significant digits in the shorter of fixed and exponent form: 393.700787 gives "393.701",
// and 0.0000393701 gives "3.93701e-05". The decimal mark is a dot in every locale.
std::string shortNumber(double value) {
    char buf[32];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

// The input is always in metres; the flag only picks the unit shown, so 0.0508 gives "50.8 mm" or
// "2 in".
std::string lengthText(double metres, bool metricUnits) {
    return metricUnits ? shortNumber(metres * 1000.0) + " mm" : shortNumber(metres * kInchesPerMetre) + " in";
}

}  // namespace velm::cli
