// The conversions that stand in for std::to_chars and std::from_chars where
// the standard library lacks them (the WebAssembly build) give the native
// library's text and values: random bit patterns (every exponent), numbers
// with few digits, whole numbers past 2^53, the limits, signed zeros,
// infinities and NaN, in every form and at several precisions.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/charconv_fallback.h"

namespace velm {
namespace {

namespace fallback = charconv_fallback;

constexpr struct {
    std::chars_format format;
    fallback::Form form;
} kForms[] = {
    {std::chars_format::scientific, fallback::Form::kScientific},
    {std::chars_format::fixed, fallback::Form::kFixed},
    {std::chars_format::general, fallback::Form::kGeneral},
};

// Values of type T whose text is worth comparing: the edges, then random
// bits, short decimals and large whole numbers from a fixed seed.
template <class T, class Bits>
std::vector<T> samples() {
    using L = std::numeric_limits<T>;
    std::vector<T> values = {0,       -T(0),         1,           -1,       T(0.1),       T(0.001),     T(1e-5),
                             T(1e16), T(1.5e17),     T(123456),   T(1e21),  T(1e22),      T(1e23),      L::max(),
                             L::min(), L::denorm_min(), -L::max(), L::lowest(), L::epsilon(), L::infinity(),
                             -L::infinity(), L::quiet_NaN(), -L::quiet_NaN(), std::ldexp(T(1), 60), std::ldexp(T(1), 100)};
    std::mt19937_64 rng(28);
    for (int i = 0; i < 4000; ++i) {
        T v = std::bit_cast<T>(static_cast<Bits>(rng()));
        if (!std::isnan(v)) values.push_back(v);
        // Few digits at any scale, as people and the program write them.
        const auto mantissa = static_cast<double>(rng() % 100000) / 100.0;
        values.push_back(static_cast<T>(mantissa * std::pow(10.0, static_cast<int>(rng() % 60) - 30)));
        // Whole numbers past the last exact integer: printed in full.
        values.push_back(std::ldexp(static_cast<T>(rng() % (1u << 20) + 1), static_cast<int>(rng() % 80)));
    }
    return values;
}

template <class T>
std::string native(T v) {
    char buffer[512];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr};
}
template <class T>
std::string native(T v, std::chars_format format) {
    char buffer[512];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, v, format).ptr};
}
template <class T>
std::string native(T v, std::chars_format format, int precision) {
    char buffer[512];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, v, format, precision).ptr};
}
template <class T>
std::string ours(T v, fallback::Form form) {
    char buffer[512];
    const auto outcome = fallback::formatShortest(buffer, buffer + sizeof buffer, v, form);
    EXPECT_EQ(outcome.error, 0);
    return std::string(static_cast<const char*>(buffer), outcome.ptr);
}
template <class T>
std::string ours(T v, fallback::Form form, int precision) {
    char buffer[512];
    const auto outcome = fallback::formatWithPrecision(buffer, buffer + sizeof buffer, v, form, precision);
    EXPECT_EQ(outcome.error, 0);
    return std::string(static_cast<const char*>(buffer), outcome.ptr);
}

template <class T, class Bits>
void expectNativeText() {
    for (const T v : samples<T, Bits>()) {
        const auto bits = std::bit_cast<Bits>(v);
        ASSERT_EQ(ours(v, fallback::Form::kPlain), native(v)) << "bits " << std::hex << bits;
        for (const auto& f : kForms) {
            ASSERT_EQ(ours(v, f.form), native(v, f.format)) << "bits " << std::hex << bits;
            for (const int precision : {0, 1, 6, 9, 17, 40})
                ASSERT_EQ(ours(v, f.form, precision), native(v, f.format, precision))
                    << "bits " << std::hex << bits << " precision " << std::dec << precision;
        }
    }
}

TEST(CharconvFallback, TextIsTheNativeLibrarysInEveryFormDoubleAndFloat) {
    expectNativeText<double, std::uint64_t>();
    expectNativeText<float, std::uint32_t>();
}

TEST(CharconvFallback, TheShortestTextReadsBackAsTheSameValue) {
    for (const double v : samples<double, std::uint64_t>()) {
        if (std::isnan(v)) continue;
        const std::string text = ours(v, fallback::Form::kPlain);
        double back = 0;
        const auto outcome = fallback::parse(text.data(), text.data() + text.size(), back, fallback::Form::kGeneral);
        ASSERT_EQ(outcome.error, 0) << text;
        ASSERT_EQ(outcome.ptr, text.data() + text.size()) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << text;
    }
}

TEST(CharconvFallback, NoRoomIsReportedAndNothingPastTheEndIsWritten) {
    char buffer[8] = "xxxxxxx";
    const auto outcome = fallback::formatShortest(buffer, buffer + 4, 123456.0, fallback::Form::kPlain);
    EXPECT_EQ(outcome.error, EOVERFLOW);
    EXPECT_EQ(outcome.ptr, buffer + 4);
    EXPECT_EQ(std::string(buffer + 4), "xxx");
    EXPECT_EQ(fallback::formatWithPrecision(buffer, buffer + 3, 1.5, fallback::Form::kFixed, 3).error, EOVERFLOW);
}

// What is read and how far, and the error, as the native library reads it.
TEST(CharconvFallback, ReadingStopsAndFailsWhereTheNativeLibraryDoes) {
    const char* texts[] = {"1e-310", "1e-400", "1e400", "-1e400", "-0x1p3", "+1", " 1", ".5", "5.", ".", "-", "",
                           "1e", "1e+", "1e+5x", "1E5", "0.000", "-0", "nan", "-nan", "NaN(abc)", "nan(a b)", "nan(",
                           "infinity", "-INF", "infin", "inf5", "0000123.4500e-2", "3.4028235e38", "3.4028236e38",
                           "1e-46", "1.4e-45", "123456789012345678901234567890", "2.2250738585072011e-308",
                           "17.25 Ohm", "e5", "1..2"};
    for (const char* text : texts) {
        const std::string s = text;
        for (const auto& f : kForms) {
            double nativeValue = 42, ourValue = 42;
            const auto n = std::from_chars(s.data(), s.data() + s.size(), nativeValue, f.format);
            const auto o = fallback::parse(s.data(), s.data() + s.size(), ourValue, f.form);
            EXPECT_EQ(o.ptr - s.data(), n.ptr - s.data()) << '"' << s << "\" format " << static_cast<int>(f.format);
            EXPECT_EQ(o.error, static_cast<int>(n.ec)) << '"' << s << "\" format " << static_cast<int>(f.format);
            if (std::isnan(nativeValue)) {
                EXPECT_TRUE(std::isnan(ourValue)) << '"' << s << '"';
                EXPECT_EQ(std::signbit(ourValue), std::signbit(nativeValue)) << '"' << s << '"';
            } else {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(ourValue), std::bit_cast<std::uint64_t>(nativeValue))
                    << '"' << s << '"';
            }
            float nativeFloat = 42, ourFloat = 42;
            const auto nf = std::from_chars(s.data(), s.data() + s.size(), nativeFloat, f.format);
            const auto of = fallback::parse(s.data(), s.data() + s.size(), ourFloat, f.form);
            EXPECT_EQ(of.ptr - s.data(), nf.ptr - s.data()) << '"' << s << "\" as float";
            EXPECT_EQ(of.error, static_cast<int>(nf.ec)) << '"' << s << "\" as float";
            EXPECT_EQ(std::isnan(ourFloat), std::isnan(nativeFloat)) << '"' << s << "\" as float";
            if (!std::isnan(nativeFloat)) {
                EXPECT_EQ(ourFloat, nativeFloat) << '"' << s << "\" as float";
            }
        }
    }
}

}  // namespace
}  // namespace velm
