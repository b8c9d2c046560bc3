// Prints std::to_chars of a fixed sample of floats and doubles in every form
// and std::from_chars of a few texts, one line each: built natively and by
// the WebAssembly toolchain (where libcxx13_compat.h stands in for the
// standard library's conversions), the two outputs must be equal
// (scripts/test-web).
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

template <class T>
void print(T v) {
    char b[512];
    std::string line = std::to_string(std::bit_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>(v));
    line += ' ' + std::string(b, std::to_chars(b, b + sizeof b, v).ptr);
    for (const auto format : {std::chars_format::scientific, std::chars_format::fixed, std::chars_format::general}) {
        line += ' ' + std::string(b, std::to_chars(b, b + sizeof b, v, format).ptr);
        for (const int precision : {0, 3, 6, 17})
            line += ' ' + std::string(b, std::to_chars(b, b + sizeof b, v, format, precision).ptr);
    }
    std::puts(line.c_str());
}

const char* name(std::errc e) {
    return e == std::errc{}                        ? "ok"
           : e == std::errc::invalid_argument     ? "invalid"
           : e == std::errc::result_out_of_range ? "out-of-range"
                                                   : "other";
}

}  // namespace

int main() {
    std::mt19937_64 rng(1728);
    for (int i = 0; i < 3000; ++i) {
        const double d = std::bit_cast<double>(rng());
        if (!std::isnan(d) && std::fabs(d) < 1e200) print(d);
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isnan(f)) print(f);
        print(static_cast<double>(rng() % 100000) * std::pow(10.0, static_cast<int>(rng() % 40) - 20));
        print(static_cast<float>(rng() % 100000) / 1000.0f);
    }
    for (const char* text : {"1e-310", "1e-400", "1e400", "-0x1p3", "+1", ".5", "5.", "1e", "1e+5x", "nan(abc)",
                             "-infinity", "17.25 Ohm", "3.4028236e38", "1e-46", "0.0000001192092896"}) {
        double d = 42;
        float f = 42;
        const auto rd = std::from_chars(text, text + std::strlen(text), d);
        const auto rf = std::from_chars(text, text + std::strlen(text), f);
        // The error by name and the value by its bits: errno's numbers and
        // printf's %a differ between C libraries.
        std::printf("%s %d %s %llx | %d %s %x\n", text, static_cast<int>(rd.ptr - text), name(rd.ec),
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(d)), static_cast<int>(rf.ptr - text),
                    name(rf.ec), static_cast<unsigned>(std::bit_cast<std::uint32_t>(f)));
    }
}
