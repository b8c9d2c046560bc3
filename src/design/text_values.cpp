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
}

std::string_view TextValueReader::nextField() {
    if (pos_ >= text_.size()) overran_ = true;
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
    if (pos_ >= text_.size()) overran_ = true;
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '"') {
        const std::size_t start = ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '"' && !isLineEnd(text_[pos_])) ++pos_;
        std::string name(text_.substr(start, pos_ - start));
        if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
        nextField();  // whatever stands between the closing quote and the separator
        return name;
    }
    return std::string(nextField());
}

void applyFormFile(Tables& t, std::string_view text, bool cut) {
    TextValueReader in(wholeValues(text, cut));
    while (!in.atEnd()) {
        const int row = toRow(in.readNumber());
        Dielectric d;
        d.name = in.readName();
        d.permittivity = toFloat(in.readNumber());
        d.lossTangent1 = toFloat(in.readNumber());
        d.lossTangent2 = toFloat(in.readNumber());
        d.frequency2 = toFloat(in.readNumber());
        if (cut && in.overran()) break;  // the record the cut ran into
        if (!replaceDielectric(t, row, d)) continue;
        if (d.permittivity < t.dielectric[t.lowestPermittivityIndex].permittivity) t.lowestPermittivityIndex = row;
    }
}

void applyWireFile(Tables& t, std::string_view text, bool cut) {
    TextValueReader in(wholeValues(text, cut));
    while (!in.atEnd()) {
        const int row = toRow(in.readNumber());
        Metal m;
        m.name = in.readName();
        m.resistivity = toFloat(in.readNumber());
        if (cut && in.overran()) break;
        replaceMetal(t, row, m);
    }
}

void applyCalibrationFile(Calibration& cal, std::string_view text, bool cut) {
    float* const factors[5] = {&cal.proximityCal, &cal.skinResistanceCal, &cal.litzDcCal, &cal.resonanceCal,
                               &cal.polygonCal};
    TextValueReader in(wholeValues(text, cut));
    for (float* factor : factors) {
        if (in.atEnd()) break;
        if (const auto value = in.readNumberIfPresent()) *factor = toFloat(*value);
    }
}

}  // namespace velm
