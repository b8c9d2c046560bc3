// Exact results of classical electromagnetics that the validation page holds
// the model against. None of them is used by the program: they are slow
// (series, continued fractions, sums over every pair of turns) where the
// model is closed-form, and they describe idealised coils.
//   nagaokaCoefficient   current sheet, complete elliptic integrals (Boost.Math)
//   coaxialRings...      N round-wire rings, Maxwell's mutual inductance
//   roundWire...         straight round wire, the Bessel-function skin effect
#pragma once

namespace velm::validation {

// The magnetic constant (H/m).
inline constexpr double kMu0 = 1.25663706212e-6;

// Nagaoka's coefficient of a uniform cylindrical current sheet of the given
// length over diameter (> 0): its inductance over that of the same sheet
// without end effects, mu0 pi D^2 N^2 / (4 l). From the complete elliptic
// integrals K, E and D = (K - E) / k^2 of modulus k = D / sqrt(D^2 + l^2),
// with k' = l / sqrt(D^2 + l^2):
//   K_N = 4 / (3 pi k') [k'^2 D(k) + E(k) - k].
// Written with D(k) so that long sheets lose no digits to K - E.
double nagaokaCoefficient(double lengthOverDiameter);

// Mutual inductance (H) of two coaxial circular filaments of equal radius a
// (m) at axial distance z (m), Maxwell's formula
//   M = mu0 a k [2 D(k) - K(k)],  k^2 = 4 a^2 / (4 a^2 + z^2).
double coaxialRingMutualInductance(double radius, double distance);

// Low-frequency inductance (H) of `rings` coaxial rings of round wire, loop
// radius a, wire radius w, axial spacing p (all m): each ring's own
// inductance mu0 a (ln(8a/w) - 7/4) (uniform current, internal inductance
// included, w << a) plus every pair's mutual inductance between the wire
// centres. The winding of a close helix without its pitch.
double coaxialRingsInductance(int rings, double radius, double wireRadius, double spacing);

// AC over DC resistance of a straight round wire of diameter d at skin depth
// delta, x = d / delta > 0: Re[(q/2) J0(q) / J1(q)] with q = (1 - j) x / 2.
// J1/J0 of the complex argument comes from Gauss's continued fraction
// (modified Lentz), which converges for every argument; about |q| + 20
// terms are needed.
double roundWireResistanceRatio(double x);

}  // namespace velm::validation
