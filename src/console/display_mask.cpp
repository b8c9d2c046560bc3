// Map: parsing a mask, the 16-digit decimal of a value, rounding it to a
// field, then laying it out (plain, "%" overflow, "%" exponent form).
#include "console/display_mask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace velm {

namespace {

constexpr int kSignificantDigits = 16;

// |value| as sixteen significant decimal digits: value = d0.d1...d15 x 10^exponent.
struct Decimal {
    char digits[kSignificantDigits];
    int exponent;
};

// Reads "d.ddd...e+XX" as written by std::to_chars in scientific form.
int readScientific(const char* text, const char* end, char* digits, int count) {
    int n = 0;
    const char* p = text;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.' && n < count) digits[n++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    return exponent;
}

// The value written with sixteen significant digits, rounding half up in the
// sixteenth. The seventeenth digit of a correctly rounded 17-digit form
// decides, except when it is a 5: only then are more digits needed to tell
// an exact half from a value just below it.
Decimal sixteenDigits(double magnitude) {
    Decimal d{};
    char buf[80];
    char digits[48];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, kSignificantDigits);
    d.exponent = readScientific(buf, res.ptr, digits, kSignificantDigits + 1);
    if (digits[kSignificantDigits] == '5') {
        res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 40);
        d.exponent = readScientific(buf, res.ptr, digits, 41);
    }
    std::memcpy(d.digits, digits, kSignificantDigits);
    if (digits[kSignificantDigits] >= '5') {
        int i = kSignificantDigits - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits[0] = '1';
            ++d.exponent;
        }
    }
    return d;
}

// round(|value| x 10^decimals), half away from zero, as decimal digits
// without leading zeros ("" for zero).
std::string scaledDigits(const Decimal& d, int decimals) {
    const int keep = d.exponent + decimals + 1;  // digits at or above 10^-decimals
    std::string n;
    if (keep < 0) return n;
    n.reserve(static_cast<std::size_t>(keep) + 1);
    for (int i = 0; i < keep; ++i) n.push_back(i < kSignificantDigits ? d.digits[i] : '0');
    if (keep < kSignificantDigits && d.digits[keep] >= '5') {
        int i = keep - 1;
        while (i >= 0 && n[static_cast<std::size_t>(i)] == '9') n[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0)
            ++n[static_cast<std::size_t>(i)];
        else
            n.insert(n.begin(), '1');
    }
    const auto first = n.find_first_not_of('0');
    return first == std::string::npos ? std::string() : n.substr(first);
}

// Splits round(|value| x 10^decimals) into the integer digits ("" for a zero
// integer part) and exactly `decimals` fraction digits.
void splitScaled(const std::string& n, int decimals, std::string& integer, std::string& fraction) {
    const auto dec = static_cast<std::size_t>(decimals);
    if (n.size() > dec) {
        integer = n.substr(0, n.size() - dec);
        fraction = n.substr(n.size() - dec);
    } else {
        integer.clear();
        fraction.assign(dec - n.size(), '0');
        fraction += n;
    }
}

// Right-aligns sign and integer digits in the field's integer positions
// (a lone "0" for a zero integer part when a position is left), then the
// point and the decimals.
void layOut(std::string& out, const MaskField& field, bool negative, const std::string& integer,
            const std::string& fraction) {
    int pad = field.integerPositions - static_cast<int>(integer.size()) - (negative ? 1 : 0);
    const bool zero = integer.empty() && pad >= 1;
    if (zero) --pad;
    if (pad > 0) out.append(static_cast<std::size_t>(pad), ' ');
    if (negative) out.push_back('-');
    if (zero) out.push_back('0');
    out += integer;
    if (field.hasPoint) {
        out.push_back('.');
        out += fraction;
    }
}

void formatNotANumber(std::string& out, double value, const MaskField& field) {
    const char* text = std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
    const int length = static_cast<int>(std::strlen(text));
    const int width = field.width();
    if (width >= length) {
        out.append(static_cast<std::size_t>(width - length), ' ');
        out += text;
    } else {
        out.append(static_cast<std::size_t>(width), '?');
    }
}

// The exponent form: the mantissa holds one integer digit fewer than the
// field has positions, leaving the first for the sign. A field without any
// digit to spare for it (one integer position, no decimals) keeps one
// mantissa digit, as a mantissa needs at least one.
void formatExponent(std::string& out, const Decimal& d, bool negative, const MaskField& field) {
    int mantissaDigits = std::max(field.integerPositions - 1, 0);
    if (mantissaDigits == 0 && field.decimals == 0) mantissaDigits = 1;
    int exponent = d.exponent + 1 - mantissaDigits;
    Decimal m = d;
    m.exponent = mantissaDigits - 1;
    std::string n = scaledDigits(m, field.decimals);
    if (static_cast<int>(n.size()) > mantissaDigits + field.decimals) {
        // 9.996 to two decimals is 10.00: one more power of ten, same digits.
        ++exponent;
        --m.exponent;
        n = scaledDigits(m, field.decimals);
    }
    std::string integer, fraction;
    splitScaled(n, field.decimals, integer, fraction);
    out.push_back('%');
    layOut(out, field, negative, integer, fraction);
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude > 9) out.push_back('%');
    out += std::to_string(magnitude);
}

}  // namespace

DisplayMask::DisplayMask(std::string_view text) : text_(text) {
    literals_.emplace_back();
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto startsField = [&](std::size_t k) {
        return text[k] == '#' || (text[k] == '.' && k + 1 < n && text[k + 1] == '#');
    };
    while (i < n) {
        if (!startsField(i)) {
            literals_.back().push_back(text[i++]);
            continue;
        }
        MaskField f;
        for (; i < n; ++i) {
            if (text[i] == '#') {
                ++(f.hasPoint ? f.decimals : f.integerPositions);
            } else if (text[i] == '.' && !f.hasPoint && i + 1 < n && text[i + 1] == '#') {
                f.hasPoint = true;
            } else {
                break;
            }
        }
        fields_.push_back(f);
        literals_.emplace_back();
    }
}

void DisplayMask::format(std::string& out, std::span<const double> values) const {
    out += literals_[0];
    const std::size_t count = std::min(values.size(), fields_.size());
    for (std::size_t k = 0; k < count; ++k) {
        formatField(out, values[k], fields_[k]);
        out += literals_[k + 1];
    }
}

std::string DisplayMask::format(std::initializer_list<double> values) const {
    std::string out;
    format(out, std::span<const double>(values.begin(), values.size()));
    return out;
}

void formatField(std::string& out, double value, const MaskField& field) {
    if (!std::isfinite(value)) {
        formatNotANumber(out, value, field);
        return;
    }
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    std::string integer, fraction;
    Decimal d{};
    if (magnitude == 0) {
        fraction.assign(static_cast<std::size_t>(field.decimals), '0');
    } else {
        d = sixteenDigits(magnitude);
        splitScaled(scaledDigits(d, field.decimals), field.decimals, integer, fraction);
    }
    const int over = static_cast<int>(integer.size()) + (negative ? 1 : 0) - field.integerPositions;
    if (over <= 0) {
        layOut(out, field, negative, integer, fraction);
    } else if (over <= 3) {
        out.push_back('%');
        if (negative) out.push_back('-');
        out += integer;
        if (field.hasPoint) {
            out.push_back('.');
            out += fraction;
        }
    } else {
        formatExponent(out, d, negative, field);
    }
}

}  // namespace velm
