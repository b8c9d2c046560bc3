#include "cli/values.h"

#include <charconv>
#include <cmath>

#include "cli/message_text.h"

namespace velm::cli {

namespace {

constexpr double kMetresPerInch = 0.0254;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The end of the decimal number that starts at pos (an optional sign,
// digits with an optional point, an optional exponent), or pos when none
// starts there.
std::size_t decimalEnd(std::string_view text, std::size_t pos, bool sign) {
    std::size_t i = pos;
    if (sign && i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    while (i < text.size() && isDigit(text[i])) ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, digits = true;
    }
    if (!digits) return pos;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

enum class NumberRead { kOk, kNone, kTooLarge };

// Converts text[pos, end) read by decimalEnd. A number beyond the range of
// a double (or one that vanishes below it) is refused, not made infinite.
NumberRead convert(std::string_view text, std::size_t pos, std::size_t end, double& value) {
    if (end == pos) return NumberRead::kNone;
    const char* first = text.data() + pos;
    if (*first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, text.data() + end, value);
    if (ec == std::errc::result_out_of_range) return NumberRead::kTooLarge;
    if (ec != std::errc() || ptr != text.data() + end || !std::isfinite(value)) return NumberRead::kNone;
    return NumberRead::kOk;
}

constexpr const char* kTooLarge = "the number does not fit a double; ";

// Whether the text starts with a number that has a minus sign, -0 included:
// none of the quantities here is negative, and a minus is never dropped.
bool minusSign(std::string_view text) { return !text.empty() && text[0] == '-' && decimalEnd(text, 0, true) > 0; }

// A number at the start of text, possibly a fraction or a mixed number
// (3/4, 1-3/4) when fractions are allowed; the rest of the text, without
// one blank after the number, is the unit.
struct Quantity {
    double value = 0;
    std::string_view unit;
    NumberRead read = NumberRead::kNone;
};

Quantity readQuantity(std::string_view text, bool fractions) {
    Quantity q;
    std::size_t end = decimalEnd(text, 0, true);
    q.read = convert(text, 0, end, q.value);
    if (q.read != NumberRead::kOk) return q;
    if (fractions && end < text.size() && (text[end] == '/' || text[end] == '-')) {
        // 3/4, or 1-3/4: the whole part, the numerator, the denominator.
        double whole = 0, numerator = q.value;
        std::size_t pos = end;
        if (text[pos] == '-') {
            whole = q.value;
            const std::size_t numEnd = decimalEnd(text, pos + 1, false);
            if (convert(text, pos + 1, numEnd, numerator) != NumberRead::kOk || numEnd >= text.size() ||
                text[numEnd] != '/') {
                q.read = NumberRead::kNone;
                return q;
            }
            pos = numEnd;
        }
        double denominator = 0;
        const std::size_t denEnd = decimalEnd(text, pos + 1, false);
        q.read = convert(text, pos + 1, denEnd, denominator);
        if (q.read != NumberRead::kOk) return q;
        if (!(denominator > 0) || whole < 0 || numerator < 0) {
            q.read = NumberRead::kNone;
            return q;
        }
        q.value = whole + numerator / denominator;
        end = denEnd;
    }
    q.unit = text.substr(end);
    if (!q.unit.empty() && q.unit.front() == ' ') q.unit.remove_prefix(1);
    return q;
}

// value x multiply / divide: an exact divisor keeps 10uH at the double
// nearest 1e-5, where a factor of 1e-6 would not.
struct Unit {
    std::string_view name;
    double multiply;
    double divide = 1;
    double of(double value) const { return value * multiply / divide; }
};

const Unit* findUnit(std::span<const Unit> units, std::string_view name) {
    for (const Unit& u : units)
        if (equalsIgnoringCase(u.name, name)) return &u;
    return nullptr;
}

constexpr Unit kFrequencyUnits[] = {{"hz", 1, 1e6}, {"khz", 1, 1e3}, {"mhz", 1}, {"ghz", 1e3}};

// The micro sign (U+00B5) and the Greek mu (U+03BC) alike.
constexpr Unit kLengthUnits[] = {
    {"m", 1},          {"cm", 1, 100},       {"mm", 1, 1000},           {"um", 1, 1e6},
    {"\xC2\xB5m", 1, 1e6}, {"\xCE\xBCm", 1, 1e6},  {"in", kMetresPerInch},    {"\"", kMetresPerInch},
    {"mil", kMetresPerInch, 1000}, {"ft", kMetresPerInch * 12},
};

constexpr Unit kPerLengthUnits[] = {
    {"/in", 1, kMetresPerInch}, {"/\"", 1, kMetresPerInch}, {"/cm", 100}, {"/mm", 1000}, {"/m", 1},
};

constexpr Unit kInductanceUnits[] = {
    {"h", 1},          {"mh", 1, 1e3},          {"uh", 1, 1e6}, {"\xC2\xB5h", 1, 1e6},
    {"\xCE\xBCh", 1, 1e6}, {"nh", 1, 1e9},          {"ph", 1, 1e12},
};

constexpr Unit kPowerUnits[] = {{"w", 1}, {"kw", 1e3}, {"mw", 1, 1e3}};
constexpr Unit kCurrentUnits[] = {{"a", 1}, {"ma", 1, 1e3}};
constexpr Unit kCapacitanceUnits[] = {{"pf", 1, 1e12}, {"nf", 1, 1e9}, {"uf", 1, 1e6}, {"\xC2\xB5" "f", 1, 1e6},
                                      {"\xCE\xBC" "f", 1, 1e6}, {"f", 1}};

constexpr Unit kGaugeSuffixes[] = {{"", 1}, {"awg", 1}, {"ga", 1}, {"gauge", 1}};

constexpr const char* kFrequencyForms =
    "a frequency is a number with Hz, kHz, MHz or GHz (14MHz, 7.1e6Hz); a bare number is in MHz";
constexpr const char* kLengthForms =
    "a length is a number with m, cm, mm, um, in (or \"), mil or ft (2in, 50.8mm, 1-3/4in)";
constexpr const char* kPerLengthForms = "turns per length take a unit: 10/in, 4/cm, 4/mm or 400/m";
constexpr const char* kInductanceForms = "an inductance takes a unit: H, mH, uH (or \xC2\xB5H), nH or pH (8.75uH)";
constexpr const char* kWireForms =
    "a wire is a gauge (12, 12awg, 0 to 0000, 2/0), a diameter with a unit (2.05mm, 0.08in) or Litz as "
    "strands/gauge or strands/diameter (330/46, 100/0.1mm)";
constexpr const char* kThickGaugeForms = "a thick gauge is 0, 00, 000 or 0000 (1/0 to 4/0)";
constexpr const char* kStrandForms = "a Litz strand count is a whole number (330/46; 3 to 9999 strands)";

std::string lengthForms(bool metricUnits) {
    return std::string(kLengthForms) + "; a bare number is in " + (metricUnits ? "millimetres" : "inches");
}

bool allZeros(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c != '0') return false;
    return true;
}

// A gauge or a diameter with a unit: the size of a solid wire or a strand.
Parsed<WireValue> readWireSize(std::string_view text) {
    WireValue w;
    if (allZeros(text)) {  // 0, 00, 000, 0000: gauges 0 to -3
        if (text.size() > 4) return rejected<WireValue>(kThickGaugeForms);
        w.gauge = 1.0 - static_cast<double>(text.size());
        w.diameter = gaugeToDiameter(w.gauge);
        return accepted(w);
    }
    const Quantity q = readQuantity(text, false);
    if (q.read == NumberRead::kTooLarge) return rejected<WireValue>(kTooLarge + std::string(kWireForms));
    if (q.read != NumberRead::kOk) return rejected<WireValue>(kWireForms);
    if (const Unit* u = findUnit(kLengthUnits, q.unit)) {
        if (minusSign(text)) return rejected<WireValue>("a wire diameter cannot be negative");
        if (!(q.value > 0)) return rejected<WireValue>("a wire diameter must be above 0");
        w.diameter = u->of(q.value);
        w.byDiameter = true;
        return accepted(w);
    }
    if (!findUnit(kGaugeSuffixes, q.unit)) return rejected<WireValue>(kWireForms);
    if (minusSign(text))
        return rejected<WireValue>(
            "a gauge cannot be negative; the gauges below 0 are written 00 to 0000 (2/0 to 4/0)");
    w.gauge = q.value;
    w.diameter = gaugeToDiameter(q.value);
    return accepted(w);
}

}  // namespace

Parsed<double> readNumber(std::string_view text) {
    double v = 0;
    switch (convert(text, 0, decimalEnd(text, 0, true), v)) {
        case NumberRead::kOk:
            if (decimalEnd(text, 0, true) == text.size()) return accepted(v);
            break;
        case NumberRead::kTooLarge: return rejected<double>("the number does not fit a double");
        case NumberRead::kNone: break;
    }
    return rejected<double>("a number is decimal, with an optional exponent (19, 2.5, 1e-3)");
}

Parsed<double> readFrequency(std::string_view text) {
    if (minusSign(text)) return rejected<double>("a frequency cannot be negative");
    const Quantity q = readQuantity(text, false);
    if (q.read == NumberRead::kTooLarge) return rejected<double>(kTooLarge + std::string(kFrequencyForms));
    if (q.read != NumberRead::kOk) return rejected<double>(kFrequencyForms);
    if (q.unit.empty()) return accepted(q.value);
    const Unit* u = findUnit(kFrequencyUnits, q.unit);
    if (u == nullptr) return rejected<double>(kFrequencyForms);
    return accepted(u->of(q.value));
}

Parsed<double> readLength(std::string_view text, bool metricUnits) {
    if (minusSign(text)) return rejected<double>("a length cannot be negative");
    const Quantity q = readQuantity(text, true);
    if (q.read == NumberRead::kTooLarge) return rejected<double>(kTooLarge + lengthForms(metricUnits));
    if (q.read != NumberRead::kOk || q.value < 0) return rejected<double>(lengthForms(metricUnits));
    if (q.unit.empty()) return accepted(q.value * (metricUnits ? 0.001 : kMetresPerInch));
    const Unit* u = findUnit(kLengthUnits, q.unit);
    if (u == nullptr) return rejected<double>(lengthForms(metricUnits));
    return accepted(u->of(q.value));
}

Parsed<double> readTurnsPerLength(std::string_view text) {
    if (minusSign(text)) return rejected<double>("turns per length cannot be negative");
    const Quantity q = readQuantity(text, false);
    if (q.read == NumberRead::kTooLarge) return rejected<double>(kTooLarge + std::string(kPerLengthForms));
    if (q.read != NumberRead::kOk || q.value < 0) return rejected<double>(kPerLengthForms);
    const Unit* u = findUnit(kPerLengthUnits, q.unit);
    if (u == nullptr) return rejected<double>(kPerLengthForms);
    return accepted(u->of(q.value));
}

namespace {

// A quantity of units whose bare number is in the first unit's terms
// (units[bare]); above 0, or 0 too when zero is allowed.
Parsed<double> readUnitValue(std::string_view text, std::span<const Unit> units, std::size_t bare,
                             std::string_view what, std::string_view forms, bool zero) {
    if (minusSign(text)) return rejected<double>(std::string(what) + " cannot be negative");
    const Quantity q = readQuantity(text, false);
    if (q.read == NumberRead::kTooLarge) return rejected<double>(kTooLarge + std::string(forms));
    if (q.read != NumberRead::kOk) return rejected<double>(std::string(forms));
    const Unit* u = q.unit.empty() ? &units[bare] : findUnit(units, q.unit);
    if (u == nullptr) return rejected<double>(std::string(forms));
    // The units are matched without case, but a capital M is mega: 1MW read
    // as a milliwatt would be a billion times off.
    if (!q.unit.empty() && q.unit.front() == 'M' && u->name[0] == 'm') return rejected<double>("M is mega, m milli: " + std::string(forms));
    if (zero ? !(q.value >= 0) : !(q.value > 0)) return rejected<double>(std::string(what) + " must be above 0");
    return accepted(u->of(q.value));
}

}  // namespace

Parsed<double> readPower(std::string_view text) {
    return readUnitValue(text, kPowerUnits, 0, "a power",
                         "a power is a number with W, kW or mW (100W, 1.5kW); a bare number is in watts", false);
}

Parsed<double> readCurrent(std::string_view text) {
    return readUnitValue(text, kCurrentUnits, 0, "a current",
                         "a current is a number with A or mA (2A, 350mA); a bare number is in amperes", false);
}

Parsed<double> readCapacitance(std::string_view text) {
    return readUnitValue(text, kCapacitanceUnits, 0, "a capacitance",
                         "a capacitance is a number with pF, nF, uF (or \xC2\xB5" "F) or F (4.7pF, 1nF); a bare number "
                         "is in picofarads",
                         true);
}

Parsed<double> readInductance(std::string_view text) {
    if (minusSign(text)) return rejected<double>("an inductance cannot be negative");
    const Quantity q = readQuantity(text, false);
    if (q.read == NumberRead::kTooLarge) return rejected<double>(kTooLarge + std::string(kInductanceForms));
    if (q.read != NumberRead::kOk) return rejected<double>(kInductanceForms);
    const Unit* u = findUnit(kInductanceUnits, q.unit);
    if (u == nullptr) return rejected<double>(kInductanceForms);
    if (!(q.value > 0)) return rejected<double>("an inductance must be above 0");
    return accepted(u->of(q.value));
}

Parsed<WireValue> readWire(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return readWireSize(text);
    const std::string_view before = text.substr(0, slash);
    const std::string_view after = text.substr(slash + 1);
    if (before.empty() && after.empty()) return rejected<WireValue>(kWireForms);
    WireValue w;
    if (!before.empty()) {
        if (minusSign(before))
            return rejected<WireValue>(after == "0" ? "a gauge cannot be negative; the thick gauges are 1/0 to 4/0"
                                                    : "a strand count cannot be negative");
        const Quantity n = readQuantity(before, false);
        if (n.read != NumberRead::kOk || !n.unit.empty() || n.value < 0 || n.value != std::floor(n.value))
            return rejected<WireValue>(after == "0" ? kThickGaugeForms : kStrandForms);
        w.strands = n.value;
        if (after == "0") {  // 1/0 to 4/0: gauges 0 to -3
            if (n.value < 1 || n.value > 4) return rejected<WireValue>(kThickGaugeForms);
            w.gauge = 1.0 - n.value;
            w.diameter = gaugeToDiameter(w.gauge);
            w.strands = 0;
            return accepted(w);
        }
        if (after.empty()) {
            w.kind = WireValue::kStrandCount;
            return accepted(w);
        }
    }
    Parsed<WireValue> size = readWireSize(after);
    if (!size.ok()) return size;
    w.diameter = size.value.diameter;
    w.byDiameter = size.value.byDiameter;
    w.gauge = size.value.gauge;
    w.kind = before.empty() ? WireValue::kStrandSize : WireValue::kLitz;
    return accepted(w);
}

Parsed<int> readWholeNumber(std::string_view text, int lo, int hi) {
    int v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc() && ptr == text.data() + text.size() && v >= lo && v <= hi) return accepted(v);
    return rejected<int>("a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
}

namespace {

// The next character of text from pos on as a code point, pos moved past
// it: UTF-8 of two to four bytes decoded; a byte that does not start a
// well-formed sequence (a name from a customisation file in Latin-1, say)
// is a unit of its own, kept apart from every code point (0x110000 + byte).
char32_t nextCharacter(std::string_view text, std::size_t& pos) {
    const std::size_t length = utf8SequenceLength(text, pos);
    if (length == 0) return 0x110000 + static_cast<unsigned char>(text[pos++]);
    static constexpr unsigned char kLeadBits[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = static_cast<unsigned char>(text[pos]) & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[pos + k]) & 0x3Fu);
    pos += length;
    return c;
}

// Simple case folding (the C and S mappings of Unicode's CaseFolding.txt)
// for the Latin letters names are written in: Basic Latin, the Latin-1
// Supplement and Latin Extended-A. Letters without a one-character folding
// stay as they are: U+00DF (sharp s, which folds to "ss"), U+0130 (capital
// I with dot above), U+0131 (dotless i), U+0138 (kra) and U+0149.
char32_t folded(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c < 0xB5) return c;
    if (c == 0xB5) return 0x3BC;  // micro sign: Greek small mu
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;   // Y with diaeresis
    if (c == 0x17F) return U's';   // long s
    // Latin Extended-A: capitals and small letters alternate, the capital
    // even from U+0100 to U+0137 and from U+014A to U+0177, odd from U+0139
    // to U+0148 and from U+0179 to U+017E.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c + (c & 1);
    return c;
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
    auto skipped = [](char c) { return c == ' ' || c == '-' || c == '_'; };
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && skipped(a[i])) ++i;
        while (j < b.size() && skipped(b[j])) ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (folded(nextCharacter(a, i)) != folded(nextCharacter(b, j))) return false;
    }
}

Parsed<int> readChoice(std::string_view text, std::span<const std::string_view> choices) {
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (sameName(text, choices[i])) return accepted(static_cast<int>(i));
    std::string forms = "one of ";
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) forms += i + 1 == choices.size() ? " or " : ", ";
        forms += choices[i];
    }
    return rejected<int>(forms);
}

std::string_view trimmedName(std::string_view padded) {
    while (!padded.empty() && padded.front() == ' ') padded.remove_prefix(1);
    while (!padded.empty() && padded.back() == ' ') padded.remove_suffix(1);
    return padded;
}

namespace {

template <typename Row>
Parsed<int> readRow(const Row (&rows)[17], std::string_view text, const char* what) {
    int number = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec == std::errc() && ptr == text.data() + text.size()) {
        if (number >= 1 && number <= 16) return accepted(number);
    } else {
        for (int row = 1; row <= 16; ++row)
            if (sameName(text, trimmedName(rows[row].name))) return accepted(row);
    }
    std::string forms = std::string("not a ") + what + "; the names are ";
    for (int row = 1; row <= 16; ++row) {
        if (row > 1) forms += ", ";
        forms += escapedText(trimmedName(rows[row].name));
    }
    forms += ", or a row 1 to 16";
    return rejected<int>(forms);
}

}  // namespace

Parsed<int> readDielectric(const Tables& t, std::string_view text) { return readRow(t.dielectric, text, "form material"); }

Parsed<int> readMetal(const Tables& t, std::string_view text) { return readRow(t.metal, text, "wire metal"); }

}  // namespace velm::cli
