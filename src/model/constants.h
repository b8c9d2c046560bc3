// The model's constants, each defined once. The digits are the model's own
// and its results depend on every bit of them: they are kept as written, not
// replaced by more exact values.
#pragma once

namespace velm::model {

// pi to 15 significant digits, 3.14159265358979, not the double nearest pi
// (3.141592653589793): every result of the model is computed with this value,
// and a "more exact" pi changes their last bits. 2 pi and pi / 2 are this
// value scaled, exactly.
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kHalfPi = 0.5 * kPi;
static_assert(kTwoPi == 6.28318530717958 && kHalfPi == 1.570796326794895);

inline constexpr double kSpeedOfLight = 299792458.0;  // m/s

// mu0 = 1.25663706212e-6 H/m and eps0 = 8.8541878128e-12 F/m folded with the
// factors the formulas need, as the digits below: these, not the physical
// constants, are the model's (mu0 / pi and mu0 / 2 pi are taken with the
// shortened pi above, and pi eps0 differs from the product in its last digits).
inline constexpr double kTwoOverMu0 = 1591549.4300525526;
inline constexpr double kHalfMu0 = 6.2831853106e-07;
inline constexpr double kMu0Over2Pi = 2.0000000010887533e-07;
inline constexpr double kMu0OverPi = 4.0000000021775066e-07;
inline constexpr double kPiEpsilon0 = 2.7816251386197947e-11;

}  // namespace velm::model
