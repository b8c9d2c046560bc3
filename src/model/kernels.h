// Numeric kernels of the electrical model: powers and exponentials through a
// power of two with defined results at every input, integer floor and ceiling,
// complex arithmetic on float32 pairs, and the modified Bessel products.
#pragma once

#include <cstdint>

#include "model/elementary.h"

namespace velm {

struct Complex {
    float re = 0;
    float im = 0;
};

// 2^t with the exponent rule of the x87 power-of-two sequence: n = t rounded
// to nearest even as a 16-bit integer (the integer-indefinite -32768 when t
// is not finite or does not fit); the biased exponent n + 16383, formed in 16
// bits, must be non-negative or the result is 0. This makes every power of
// zero, of a negative or NaN base, every underflow and every result beyond
// the 16-bit range come out as 0. Within the range the value is plain 2^t
// (double precision overflows to infinity where extended precision would
// still hold the number; both round to infinity in float32).
inline double powerOfTwo(double t) {
    // n in [-16383, 16384] is exactly t in (-16383.5, 16384.5] under
    // round-to-nearest-even; NaN fails both comparisons.
    if (t > -16383.5 && t <= 16384.5) return elementary::exp2(t);
    return 0.0;
}

// x^y as 2^(y log2 x). A power of zero, of a negative or NaN base, an
// underflow and a result beyond the 16-bit exponent range all give 0:
// log2 of 0 is -inf, of a negative or NaN base NaN, so the product is then
// not finite (or NaN for y = 0) and the exponent rule yields 0.
inline double pow(double x, double y) { return powerOfTwo(y * elementary::log2(x)); }

// e^x by the same power-of-two rule: exp(-20000) is 0.
inline double exp(double x) { return powerOfTwo(x * 1.4426950408889634); }

std::int32_t floorToInt(float x);
std::int32_t ceilToInt(float x);

// Operands are read before the result is written, so out may alias them.
void complexMul(Complex& out, Complex a, Complex b);
void complexMulAdd(Complex& out, Complex a, Complex b, Complex c);
void complexDiv(Complex& out, Complex a, Complex b);
void parallel(Complex& a, Complex b);
void complexSqrt(Complex& z);
// Returns sinh(z s) and replaces z by cosh(z s).
Complex sinhCosh(Complex& z, double s);

struct BesselProducts {
    double a;  // sqrt(I0 K0 I1 K1)
    double b;  // sqrt(I0 K0 / (I1 K1))
};
BesselProducts besselProducts(float x);

}  // namespace velm
