// Floating-point text conversions over the C library, for a standard
// library that has no floating-point std::to_chars and std::from_chars
// (libc++ 13, in the WebAssembly build: libcxx13_compat.h puts these behind
// the std names there). Portable, header-only; the native tests compare
// every function with the native std::to_chars and std::from_chars.
//
// Shortest forms (no precision given), as std::to_chars defines them: the
// fewest significant digits P that read back as the same value, found by
// printing with 1, 2, ... digits ("%.*e", correctly rounded) and reading back
// (strtod, strtof); with X the decimal exponent of the first digit,
//   scientific  d.ddde+XX, the exponent at least two digits;
//   fixed       the digits with the point among them, or "0.000ddd"; a whole
//               number (X >= P - 1) is printed in full ("%.0f"), as the
//               standard's "as if by printf" asks: 2^60 is
//               1152921504606846976, not 1152921504606847000;
//   plain       the shorter of fixed and scientific, fixed on a tie;
//   general     scientific where X < -4 or X >= 6, else fixed: printf's %g
//               rule with its precision when none is given, 6.
// With a precision each form is printf's own ("%.*e", "%.*f", "%.*g").
// Infinities and NaN are "inf", "-inf", "nan", "-nan" in every form.
//
// Reading (std::from_chars, general, fixed and scientific formats): an
// optional '-', digits with an optional point (one digit at least), an
// exponent where the format allows one and it is complete; "inf",
// "infinity", "nan" and "nan(chars)" in any case. Nothing is skipped before
// the number, no '+' is taken. A result beyond the type's range (an infinity,
// or zero from nonzero digits) leaves the value untouched and reports it;
// a subnormal result is a result.
#pragma once

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace velm::charconv_fallback {

enum class Form { kPlain, kScientific, kFixed, kGeneral };

// How a conversion ended: the end of what was written or read, and 0, or
// EINVAL (nothing read), ERANGE (out of range) or EOVERFLOW (no room).
struct Outcome {
    const char* ptr;
    int error;
};

namespace detail {

template <class T>
T readBack(const char* text) {
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

inline Outcome put(char* first, char* last, const std::string& text) {
    if (text.size() > static_cast<std::size_t>(last - first)) return {last, EOVERFLOW};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), 0};
}

inline std::string printed(const char* format, int precision, double value) {
    const int size = std::snprintf(nullptr, 0, format, precision, value);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, precision, value);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

inline std::string special(double value) {
    const char* sign = std::signbit(value) ? "-" : "";
    return std::string(sign) + (std::isnan(value) ? "nan" : "inf");
}

}  // namespace detail

// The shortest form of value in the form asked for.
template <class T>
Outcome formatShortest(char* first, char* last, T value, Form form) {
    if (!std::isfinite(value)) return detail::put(first, last, detail::special(value));
    const std::string sign = std::signbit(value) ? "-" : "";
    const double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude == 0.0) return detail::put(first, last, sign + (form == Form::kScientific ? "0e+00" : "0"));

    // The fewest digits that read back, in "%.*e".
    constexpr int kMostDigits = std::numeric_limits<T>::max_digits10;
    std::string scientific;
    int digits = 1;
    for (; digits <= kMostDigits; ++digits) {
        scientific = detail::printed("%.*e", digits - 1, magnitude);
        if (detail::readBack<T>(scientific.c_str()) == static_cast<T>(magnitude)) break;
    }
    if (digits > kMostDigits) digits = kMostDigits;
    const std::size_t e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    std::string significant = scientific.substr(0, 1) + (e > 1 ? scientific.substr(2, e - 2) : "");

    std::string fixed;
    if (exponent >= digits - 1) {
        fixed = detail::printed("%.*f", 0, magnitude);
    } else if (exponent >= 0) {
        fixed = significant.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                significant.substr(static_cast<std::size_t>(exponent) + 1);
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + significant;
    }

    switch (form) {
    case Form::kScientific:
        return detail::put(first, last, sign + scientific);
    case Form::kFixed:
        return detail::put(first, last, sign + fixed);
    case Form::kGeneral:
        return detail::put(first, last, sign + (exponent < -4 || exponent >= 6 ? scientific : fixed));
    case Form::kPlain:
        break;
    }
    return detail::put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

// printf's form of value with the precision given.
template <class T>
Outcome formatWithPrecision(char* first, char* last, T value, Form form, int precision) {
    if (!std::isfinite(value)) return detail::put(first, last, detail::special(value));
    const char* format = form == Form::kScientific ? "%.*e" : form == Form::kFixed ? "%.*f" : "%.*g";
    return detail::put(first, last, detail::printed(format, precision, static_cast<double>(value)));
}

// Reads a number of type T from [first, last) into value.
template <class T>
Outcome parse(const char* first, const char* last, T& value, Form form) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    const auto startsWith = [&](const char* at, const char* word) {
        const std::size_t n = std::strlen(word);
        if (static_cast<std::size_t>(last - at) < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if ((at[i] | 0x20) != word[i]) return false;
        return true;
    };
    if (startsWith(p, "inf")) {
        value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return {p + (startsWith(p, "infinity") ? 8 : 3), 0};
    }
    if (startsWith(p, "nan")) {
        const char* end = p + 3;
        if (end != last && *end == '(') {
            const char* q = end + 1;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
            if (q != last && *q == ')') end = q + 1;
        }
        value = std::copysign(std::numeric_limits<T>::quiet_NaN(), negative ? T(-1) : T(1));
        return {end, 0};
    }
    const auto isDigit = [&](const char* at) { return at != last && *at >= '0' && *at <= '9'; };
    int count = 0;
    bool nonzero = false;
    while (isDigit(p)) {
        nonzero = nonzero || *p != '0';
        ++p;
        ++count;
    }
    if (p != last && *p == '.') {
        ++p;
        while (isDigit(p)) {
            nonzero = nonzero || *p != '0';
            ++p;
            ++count;
        }
    }
    if (count == 0) return {first, EINVAL};
    if (form != Form::kFixed && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (isDigit(q)) {
            while (isDigit(q)) ++q;
            p = q;
        } else if (form == Form::kScientific) {
            return {first, EINVAL};
        }
    } else if (form == Form::kScientific) {
        return {first, EINVAL};
    }
    const std::string text(first, p);
    const T result = detail::readBack<T>(text.c_str());
    if (std::isinf(result) || (result == 0 && nonzero)) return {p, ERANGE};
    value = result;
    return {p, 0};
}

}  // namespace velm::charconv_fallback
