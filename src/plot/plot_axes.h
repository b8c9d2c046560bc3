// The arithmetic of a plot: the frequency axis in whole megahertz, the value
// axis with its decade rule, and the label texts. No drawing.
#pragma once

#include <cstdint>
#include <string>

namespace velm {

struct FrequencyAxis {
    std::int32_t lowMHz = 0, highMHz = 0, spanWidth = 0;
    std::int32_t step = 1;        // nx, from 1, 2, 5, 10, 20, 50, ...
    std::int32_t subdivision = 1; // s: 5 up to 2 MHz, 2 up to 5 MHz, else 1
};

// The axis for a design frequency (MHz) and a half-width of plotSpan x 5 %.
FrequencyAxis frequencyAxis(float frequency, int plotSpan);
std::int32_t frequencySubdivision(std::int32_t spanWidth);

struct ValueAxis {
    float scale = 1;          // unit scale times 10 per extra decade
    std::int32_t decades = 0; // d
    std::int32_t lowValue = 0, valueHeight = 1, step = 1;  // in scaled units
};

// The value axis for unscaled extremes of a sweep. A flat sweep (all values
// equal, or a single valid point) cannot be stretched by decades: it gets a
// range of one step on each side of its value instead. Decades stop, too,
// once seven have been added or the scaled values would pass 1e8, so the
// rule always ends and every scaled value fits an int32.
ValueAxis valueAxis(float unitScale, float smallest, float largest);

// Unit text and scale of an inductance axis by the largest value (henry):
// "nH", "µH" (code 127 of the plot font) or "mH".
struct UnitChoice {
    const char* text;
    float scale;
};
UnitChoice inductanceUnit(float largest);
// The unit of a plot kind 0..5, inductances chosen by the largest value.
UnitChoice plotUnit(int plotKind, float largest);

// A frequency label: at most 7 significant digits, shortest form ("0.2", "14").
std::string frequencyLabel(float mhz);
// A value label: the integer with a decimal point d digits from the right
// (15 with d = 2 gives "0.15", with d = 1 "1.5").
std::string valueLabel(std::int32_t value, std::int32_t decades);

}  // namespace velm
