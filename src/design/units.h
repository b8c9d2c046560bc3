// Lengths between the metric and the inch units the design shows.
#pragma once

namespace velm {

inline constexpr double kMetresPerInch = 0.0254;
inline constexpr double kInchesPerMetre = 39.37007874015748;

}  // namespace velm
