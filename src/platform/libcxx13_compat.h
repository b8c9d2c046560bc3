// What libc++ 13 (emscripten 3.1.6, the WebAssembly build) lacks of C++20
// and C++17 and Velm uses: std::bit_cast and the floating-point
// std::to_chars and std::from_chars. Read before every C++ file of that
// build alone (cmake/emscripten.cmake passes -include); no other build sees
// it. The conversions are charconv_fallback.h's, which the native tests
// compare with the native standard library's.
#pragma once

// CMake's own checks compile with the compiler's default language; Velm's
// files are C++20.
#if __cplusplus >= 202002L

#include <bit>
#include <charconv>
#include <system_error>

#include "charconv_fallback.h"  // beside this file: no include path is assumed

namespace std {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

namespace velm_compat {

inline ::velm::charconv_fallback::Form form(chars_format format) {
    using ::velm::charconv_fallback::Form;
    switch (format) {
    case chars_format::scientific:
        return Form::kScientific;
    case chars_format::fixed:
        return Form::kFixed;
    default:
        return Form::kGeneral;
    }
}

inline errc code(int error) {
    return error == 0 ? errc{} : error == EINVAL ? errc::invalid_argument
                             : error == ERANGE ? errc::result_out_of_range
                                               : errc::value_too_large;
}

template <class T>
to_chars_result shortest(char* first, char* last, T value, ::velm::charconv_fallback::Form form) {
    const auto outcome = ::velm::charconv_fallback::formatShortest(first, last, value, form);
    return {const_cast<char*>(outcome.ptr), code(outcome.error)};
}

template <class T>
to_chars_result withPrecision(char* first, char* last, T value, chars_format format, int precision) {
    const auto outcome = ::velm::charconv_fallback::formatWithPrecision(first, last, value, form(format), precision);
    return {const_cast<char*>(outcome.ptr), code(outcome.error)};
}

template <class T>
from_chars_result parse(const char* first, const char* last, T& value, chars_format format) {
    const auto outcome = ::velm::charconv_fallback::parse(first, last, value, form(format));
    return {outcome.ptr, code(outcome.error)};
}

}  // namespace velm_compat

inline to_chars_result to_chars(char* first, char* last, float value) {
    return velm_compat::shortest(first, last, value, ::velm::charconv_fallback::Form::kPlain);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return velm_compat::shortest(first, last, value, ::velm::charconv_fallback::Form::kPlain);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return velm_compat::shortest(first, last, value, velm_compat::form(format));
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return velm_compat::shortest(first, last, value, velm_compat::form(format));
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision) {
    return velm_compat::withPrecision(first, last, value, format, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    return velm_compat::withPrecision(first, last, value, format, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
    return velm_compat::parse(first, last, value, format);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    return velm_compat::parse(first, last, value, format);
}

}  // namespace std

#endif  // C++20
