#include "plot/plot_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/kernels.h"

namespace velm {

namespace {

// The grid steps run 1, 2, 5, 10, 20, 50, ...
constexpr float kStepMultipliers[3] = {2.0f, 2.5f, 2.0f};

std::int32_t nextStep(std::int32_t n, int& j) {
    const auto next = static_cast<std::int32_t>(std::nearbyint(static_cast<float>(n) * kStepMultipliers[j]));
    j = (j + 1) % 3;
    return next;
}

// floor and ceil of a quotient rounded to single precision, kept inside a
// range where the products with the step stay exact int32 values.
constexpr float kQuotientLimit = 1e9f;
float boundedQuotient(double value, std::int32_t n) {
    const auto q = static_cast<float>(value / n);
    if (std::isnan(q)) return 0;
    return std::clamp(q, -kQuotientLimit / static_cast<float>(n), kQuotientLimit / static_cast<float>(n));
}

constexpr float kScaledLimit = 1e8f;
constexpr std::int32_t kMaxExtraDecades = 7;

}  // namespace

std::int32_t frequencySubdivision(std::int32_t spanWidth) {
    if (spanWidth <= 2) return 5;
    if (spanWidth <= 5) return 2;
    return 1;
}

FrequencyAxis frequencyAxis(float frequency, int plotSpan) {
    FrequencyAxis a;
    std::int32_t n = 1;
    int j = 0;
    const double lowFactor = 1 - 0.05 * plotSpan, highFactor = 1 + 0.05 * plotSpan;
    for (;;) {
        a.lowMHz = floorToInt(boundedQuotient(lowFactor * frequency, n)) * n;
        a.highMHz = ceilToInt(boundedQuotient(highFactor * frequency, n)) * n;
        a.spanWidth = a.highMHz - a.lowMHz;
        if (a.spanWidth < 12 * n) break;
        n = nextStep(n, j);
    }
    if (a.spanWidth <= 0) {  // only for frequencies beyond any real design
        a.highMHz = a.lowMHz + n;
        a.spanWidth = n;
    }
    a.step = n;
    a.subdivision = frequencySubdivision(a.spanWidth);
    return a;
}

ValueAxis valueAxis(float unitScale, float smallest, float largest) {
    ValueAxis v;
    v.scale = unitScale;
    const bool flat = !(smallest < largest);
    for (;;) {
        const float lo = std::clamp(static_cast<float>(static_cast<double>(v.scale) * smallest), -kScaledLimit, kScaledLimit);
        const float hi = std::clamp(static_cast<float>(static_cast<double>(v.scale) * largest), -kScaledLimit, kScaledLimit);
        std::int32_t n = 1, a = 0, b = 0;
        int j = 0;
        for (;;) {
            a = floorToInt(boundedQuotient(lo, n)) * n;
            b = ceilToInt(boundedQuotient(hi, n)) * n;
            if (b - a < 9 * n) break;
            n = nextStep(n, j);
        }
        const bool roomForDecade = std::max(std::fabs(lo), std::fabs(hi)) * 10 <= kScaledLimit;
        if (b - a <= 4 && !flat && v.decades < kMaxExtraDecades && roomForDecade) {
            v.scale *= 10;
            ++v.decades;
            continue;
        }
        if (b - a <= 0) {  // flat: one step below and above the value
            a -= n;
            b = a + 2 * n;
        }
        v.step = n;
        v.lowValue = a;
        v.valueHeight = b - a;
        return v;
    }
}

UnitChoice inductanceUnit(float largest) {
    if (largest < 1e-6f) return {"nH", 1e9f};
    if (largest < 0.001f) return {"\x7FH", 1e6f};
    return {"mH", 1000.0f};
}

UnitChoice plotUnit(int plotKind, float largest) {
    switch (plotKind) {
        case 0: return {"Q", 1.0f};
        case 1:
        case 4: return inductanceUnit(largest);
        case 3: return {"pF", 1e12f};
        default: return {"~", 1.0f};
    }
}

std::string frequencyLabel(float mhz) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(mhz));
    return text;
}

std::string valueLabel(std::int32_t value, std::int32_t decades) {
    if (decades <= 0) return std::to_string(value);
    // The sign stays in front of the digits, so -5 with d = 2 reads -0.05.
    const std::string digits = std::to_string(std::abs(static_cast<std::int64_t>(value)));
    const auto d = static_cast<std::size_t>(decades);
    const std::string padded = digits.size() < d ? std::string(d - digits.size(), '0') + digits : digits;
    const std::string whole = padded.size() > d ? padded.substr(0, padded.size() - d) : std::string("0");
    return (value < 0 ? "-" : "") + whole + "." + padded.substr(padded.size() - d);
}

}  // namespace velm
