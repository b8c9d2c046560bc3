#include "design/text_values.h"

#include <charconv>
#include <limits>

#include "model/coil_model.h"

namespace velm {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The longest prefix of field that has the number syntax, or 0 when the
// prefix holds no digit.
double parseNumber(std::string_view field) {
    std::size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < field.size() && isDigit(field[i])) ++i, ++digits;
    if (i < field.size() && field[i] == '.') {
        ++i;
        while (i < field.size() && isDigit(field[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    std::size_t end = i;
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < field.size() && (field[j] == '+' || field[j] == '-')) ++j;
        if (j < field.size() && isDigit(field[j])) {
            while (j < field.size() && isDigit(field[j])) ++j;
            end = j;
        }
    }
    // from_chars does not depend on the locale and sees nothing here but the
    // syntax checked above (no sign, "inf", "nan" or hex). Out of range, a
    // negative exponent reads as 0 and any other as infinity.
    const std::string_view number = field.substr(start, end - start);
    double value = 0.0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range)
        value = number.find("e-") != std::string_view::npos || number.find("E-") != std::string_view::npos
                    ? 0.0
                    : std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}

float toFloat(double value) { return static_cast<float>(value); }

// Row numbers are whole; anything that is not a row 1..16 is skipped later.
int toRow(double value) { return value >= 1.0 && value <= 16.0 ? static_cast<int>(value) : 0; }

std::string numberText(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// A record that the end of a whole file cut short.
SkippedRecord endedEarly(int line, int values, int of) {
    return {line, "the record ends with the file after " + std::to_string(values) + " of " + std::to_string(of) +
                      " values; it is not applied"};
}

SkippedRecord rowOutside(int line, double row) {
    return {line, "row " + numberText(row) + " is not a row of the table (1 to 16); the record is not applied"};
}

// UTF-16 code units from a byte pair.
char16_t unitAt(std::string_view bytes, std::size_t i, bool bigEndian) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

std::string fromUtf16(std::string_view bytes, bool bigEndian) {
    constexpr char32_t kReplacement = 0xfffd;
    std::string out;
    out.reserve(bytes.size() / 2);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = unitAt(bytes, i, bigEndian);
        if (unit >= 0xd800 && unit < 0xdc00 && i + 3 < bytes.size()) {
            const char16_t low = unitAt(bytes, i + 2, bigEndian);
            if (low >= 0xdc00 && low < 0xe000) {
                appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xd800) << 10) + (low - 0xdc00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, unit >= 0xd800 && unit < 0xe000 ? kReplacement : char32_t(unit));
    }
    if (i < bytes.size()) appendUtf8(out, kReplacement);
    return out;
}

// The part of a text cut inside a value that ends with the last whole value:
// up to and with the last separator.
std::string_view wholeValues(std::string_view text, bool cut) {
    if (!cut) return text;
    const auto last = text.find_last_of(",\r\n");
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

}  // namespace

void TextValueReader::skipBlanks() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
}

void TextValueReader::skipSeparator() {
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_++];
    if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    if (isLineEnd(c)) ++line_;
}

bool TextValueReader::onlyBlanksLeft() const {
    for (std::size_t i = pos_; i < text_.size(); ++i)
        if (!isBlank(text_[i]) && !isLineEnd(text_[i])) return false;
    return true;
}

std::string_view TextValueReader::nextField() {
    if (pos_ >= text_.size())
        overran_ = true;
    else
        ++values_;
    skipBlanks();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
    std::size_t end = pos_;
    while (end > start && isBlank(text_[end - 1])) --end;
    skipSeparator();
    return text_.substr(start, end - start);
}

std::optional<double> TextValueReader::readNumberIfPresent() {
    const std::string_view field = nextField();
    if (field.empty()) return std::nullopt;
    return parseNumber(field);
}

std::string TextValueReader::readName() {
    if (pos_ >= text_.size()) {
        overran_ = true;
        return {};
    }
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '"') {
        ++values_;
        const std::size_t start = ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '"' && !isLineEnd(text_[pos_])) ++pos_;
        std::string name(text_.substr(start, pos_ - start));
        // Whatever stands between the closing quote and the separator is
        // part of no value.
        while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
        skipSeparator();
        return name;
    }
    return std::string(nextField());
}

std::string textOfFile(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xef\xbb\xbf") return std::string(bytes.substr(3));
    if (bytes.substr(0, 2) == "\xff\xfe") return fromUtf16(bytes.substr(2), false);
    if (bytes.substr(0, 2) == "\xfe\xff") return fromUtf16(bytes.substr(2), true);
    return std::string(bytes);
}

std::vector<SkippedRecord> applyFormFile(Tables& t, std::string_view text, bool cut) {
    std::vector<SkippedRecord> skipped;
    TextValueReader in(wholeValues(text, cut));
    while (!in.atEnd() && !in.onlyBlanksLeft()) {
        const int line = in.line();
        const double rowValue = in.readNumber();
        const int row = toRow(rowValue);
        Dielectric d;
        d.name = in.readName();
        d.permittivity = toFloat(in.readNumber());
        d.lossTangent1 = toFloat(in.readNumber());
        d.lossTangent2 = toFloat(in.readNumber());
        d.frequency2 = toFloat(in.readNumber());
        if (in.overran()) {  // the record the cut ran into, or the end of the file
            if (!cut) skipped.push_back(endedEarly(line, in.valuesRead(), 6));
            break;
        }
        if (row == 0) {
            skipped.push_back(rowOutside(line, rowValue));
            continue;
        }
        if (!(d.permittivity > 0.0f)) {
            skipped.push_back({line, "row " + std::to_string(row) + ": a permittivity of " +
                                         numberText(d.permittivity) + " is not positive; the row is not replaced"});
            continue;
        }
        replaceDielectric(t, row, d);
        if (d.permittivity < t.dielectric[t.lowestPermittivityIndex].permittivity) t.lowestPermittivityIndex = row;
    }
    return skipped;
}

std::vector<SkippedRecord> applyWireFile(Tables& t, std::string_view text, bool cut) {
    std::vector<SkippedRecord> skipped;
    TextValueReader in(wholeValues(text, cut));
    while (!in.atEnd() && !in.onlyBlanksLeft()) {
        const int line = in.line();
        const double rowValue = in.readNumber();
        const int row = toRow(rowValue);
        Metal m;
        m.name = in.readName();
        m.resistivity = toFloat(in.readNumber());
        if (in.overran()) {
            if (!cut) skipped.push_back(endedEarly(line, in.valuesRead(), 3));
            break;
        }
        if (row == 0) {
            skipped.push_back(rowOutside(line, rowValue));
            continue;
        }
        if (!(m.resistivity > 0.0f)) {
            skipped.push_back({line, "row " + std::to_string(row) + ": a resistivity of " +
                                         numberText(m.resistivity) + " is not positive; the row is not replaced"});
            continue;
        }
        replaceMetal(t, row, m);
    }
    return skipped;
}

std::vector<SkippedRecord> applyCalibrationFile(Calibration& cal, std::string_view text, bool cut) {
    static constexpr const char* kNames[5] = {"proximity", "skin", "Litz DC", "resonance", "polygon"};
    float* const factors[5] = {&cal.proximityCal, &cal.skinResistanceCal, &cal.litzDcCal, &cal.resonanceCal,
                               &cal.polygonCal};
    std::vector<SkippedRecord> skipped;
    TextValueReader in(wholeValues(text, cut));
    for (int i = 0; i < 5; ++i) {
        if (in.atEnd()) break;
        const int line = in.line();
        const auto value = in.readNumberIfPresent();
        if (!value) continue;
        if (!(toFloat(*value) > 0.0f)) {
            skipped.push_back({line, "the " + std::string(kNames[i]) + " factor " + numberText(*value) +
                                         " is not positive; it stays " + numberText(*factors[i])});
            continue;
        }
        *factors[i] = toFloat(*value);
    }
    return skipped;
}

}  // namespace velm
