#include "interaction/digit_variation.h"

#include <cmath>

#include "design/tables.h"

namespace velm {

namespace {

// Length units of one step of the last shown digit, in metres.
constexpr double kThousandthInch = 0.0000254;
constexpr double kTenThousandthInch = 0.00000254;
constexpr double kTenthMillimetre = 0.0001;
constexpr double kHundredthMillimetre = 0.00001;
constexpr double kMicrometre = 0.000001;

double powerOfTen(int e) {
    // Exact for the non-negative powers the fields use; the negative ones
    // are only ever scaled by 100 and rounded.
    static constexpr double kPowers[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1e6, 1e7, 1e8};
    if (e >= 0 && e < 9) return kPowers[e];
    return std::pow(10.0, e);
}

// To the nearest whole number, ties to even. A whole number has no sign, so
// a result of zero is +0: a -0 would read as negative in the bit-pattern
// bounds test and turn a lead length stepped down to 0 into a refused step.
double round(double x) { return std::nearbyint(x) + 0.0; }

// The digit position counts from the right end of the value field; the
// decimal point takes one position, which the exponent skips.
int exponentPastPoint(int digit, int offset, int pointDigit) {
    return digit - offset - (digit > pointDigit ? 1 : 0);
}

double lengthStep(float value, double unit, int wheel, int e) {
    return round(std::fabs(static_cast<double>(value)) / unit + wheel * powerOfTen(e)) * unit;
}

}  // namespace

bool varyDigit(AppState& state, int wheel) {
    CoilDesign& d = state.design;
    LoopState& loop = state.loop;
    const int f = loop.variedField;
    const int digit = loop.variedDigit;
    const bool metric = d.metricUnits != 0;
    double next = 0;

    switch (f) {
    case kFrequency:  // ###.### MHz
        next = round(1000.0 * d.frequency + wheel * powerOfTen(exponentPastPoint(digit, 1, 4))) * 0.001;
        break;
    case kTurns: {  // ####.##, a count or per centimetre or inch
        const double step = wheel * powerOfTen(exponentPastPoint(digit, 3, 3));
        if (d.turns >= 0) {
            next = round((d.turns + step) * 100.0) * 0.01;
        } else {
            const double u = metric ? 0.01 : 0.0254;
            next = -round((-static_cast<double>(d.turns) * u + step) * 100.0) / (100.0 * u);
        }
        break;
    }
    case kWireDiameter: {
        const int part = loop.variedWirePart;
        if (part < 0) {  // a digit of the Litz strand count; no bounds apply
            const double n = round(d.strands + wheel * powerOfTen(-part - 1));
            if (n >= 3 && n <= 9999) d.strands = static_cast<std::int16_t>(n);
            return true;
        }
        if (d.wireByDiameter == 0) {
            // Steps of the gauge the line shows: whole gauges while it is
            // whole, hundredths otherwise. Whether it is whole stays as it
            // was when the variation began, so the digits stay put.
            const bool whole = loop.variedGaugeWhole;
            int e;
            if (part == 0)
                e = whole ? digit - 1 : (digit < 3 ? digit - 3 : digit - 4);
            else
                e = 2 - part + (part > 2 && !whole ? 1 : 0);
            const double s = whole ? 1.0 : 100.0;
            const float shownGauge = static_cast<float>(diameterToGauge(d.wireDiameter));
            const double gauge = round((wheel * powerOfTen(e) + shownGauge) * s) / s;
            if (gauge < -5 || (gauge <= 0 && !whole)) return false;
            next = gaugeToDiameter(gauge);
        } else if (part > 0) {  // a digit of the strand diameter
            const int e = metric ? 4 - part : 5 - part;
            const double unit = metric ? (d.strands > 0 ? kMicrometre : kHundredthMillimetre) : kTenThousandthInch;
            next = lengthStep(d.wireDiameter, unit, wheel, e);
        } else if (metric) {  // ###.## mm
            next = lengthStep(d.wireDiameter, kHundredthMillimetre, wheel, exponentPastPoint(digit, 1, 2));
        } else {  // .#### inch
            next = lengthStep(d.wireDiameter, kTenThousandthInch, wheel, exponentPastPoint(digit, 1, 4));
        }
        break;
    }
    case kCoilDiameter:
    case kCoilLength:
    case kLeadLength:
    case kFormWall: {
        const float value = getParameter(d, f);
        if (metric)  // #####.# mm
            next = lengthStep(value, kTenthMillimetre, wheel, exponentPastPoint(digit, 1, 1));
        else  // ###.### inch
            next = lengthStep(value, kThousandthInch, wheel, exponentPastPoint(digit, 1, 3));
        break;
    }
    default:
        return false;
    }

    const auto value = static_cast<float>(next);
    if (parameterOutOfBounds(state.bounds, value, f)) return true;  // refused; the value stays
    loop.variationSteps += wheel;
    setParameter(d, f, loop.variationSteps == 0 ? loop.variationStart : value);
    return true;
}

}  // namespace velm
