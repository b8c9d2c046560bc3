#include "design/e_series.h"

#include <cmath>

namespace velm {

namespace {

// IEC 60063's tables, one decade each.
constexpr int kE6[] = {10, 15, 22, 33, 47, 68};
constexpr int kE12[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr int kE24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                        33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr int kE48[] = {100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169,
                        178, 187, 196, 205, 215, 226, 237, 249, 261, 274, 287, 301,
                        316, 332, 348, 365, 383, 402, 422, 442, 464, 487, 511, 536,
                        562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};
constexpr int kE96[] = {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130,
                        133, 137, 140, 143, 147, 150, 154, 158, 162, 165, 169, 174,
                        178, 182, 187, 191, 196, 200, 205, 210, 215, 221, 226, 232,
                        237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                        316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412,
                        422, 432, 442, 453, 464, 475, 487, 499, 511, 523, 536, 549,
                        562, 576, 590, 604, 619, 634, 649, 665, 681, 698, 715, 732,
                        750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

constexpr std::string_view kNames[] = {"E6", "E12", "E24", "E48", "E96"};

// mantissa x 10^exponent as the double nearest the decimal: a negative
// power divides by an exact power of ten instead of multiplying by an
// inexact one.
double scaled(int mantissa, int exponent) {
    return exponent >= 0 ? mantissa * std::pow(10.0, exponent) : mantissa / std::pow(10.0, -exponent);
}

}  // namespace

std::span<const std::string_view> eSeriesNames() { return kNames; }

std::string_view eSeriesName(ESeries series) { return kNames[static_cast<int>(series)]; }

std::span<const int> eSeriesMantissas(ESeries series) {
    switch (series) {
        case ESeries::kE6: return kE6;
        case ESeries::kE12: return kE12;
        case ESeries::kE24: return kE24;
        case ESeries::kE48: return kE48;
        case ESeries::kE96: return kE96;
    }
    return kE12;
}

std::optional<ESeriesNeighbours> eSeriesNeighbours(ESeries series, double value) {
    if (!(value > 0) || !std::isfinite(value)) return std::nullopt;
    const std::span<const int> m = eSeriesMantissas(series);
    const int digits = m.front() >= 100 ? 2 : 1;  // the mantissas' power of ten
    // The decade's exponent, from the logarithm and then made exact: the
    // series' first value of the decade is at or under value, the next
    // decade's over it.
    int exponent = static_cast<int>(std::floor(std::log10(value))) - digits;
    while (scaled(m.front(), exponent) > value) --exponent;
    while (scaled(m.front(), exponent + 1) <= value) ++exponent;
    ESeriesNeighbours n{scaled(m.front(), exponent), scaled(m.front(), exponent + 1)};
    for (const int v : m) {
        const double x = scaled(v, exponent);
        if (x <= value) {
            n.below = x;
        } else {
            n.above = x;
            break;
        }
    }
    return n;
}

}  // namespace velm
