// The E series of preferred values, E6 to E96, as IEC 60063 publishes them
// (the values of a decade, from 1 to 10), and the two values of a series
// on either side of a given one. The values are the standard's table
// itself, not the rounded geometric sequence: E6, E12 and E24 keep the
// historical values (2.7, 3.3, 4.7 where 10^(i/24) rounds to 2.6, 3.2,
// 4.6), while E48 and E96 are 10^(i/n) rounded to three significant digits,
// with no exception (tests/design checks both against the table).
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace velm {

enum class ESeries { kE6, kE12, kE24, kE48, kE96 };

// "E6" to "E96", in the order of ESeries.
std::span<const std::string_view> eSeriesNames();
std::string_view eSeriesName(ESeries series);

// The decade's values as the standard prints them: two significant digits
// (10 to 91, for 1.0 to 9.1) for E6 to E24, three (100 to 976) for E48 and
// E96, in ascending order.
std::span<const int> eSeriesMantissas(ESeries series);

// The standard values next to value (above 0 and finite): below is the
// largest of the series at or under it, above the smallest over it, each
// the double nearest the decimal value (47 pF is the double nearest 4.7e-11).
struct ESeriesNeighbours {
    double below;
    double above;
};
std::optional<ESeriesNeighbours> eSeriesNeighbours(ESeries series, double value);

}  // namespace velm
