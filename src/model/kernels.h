// Numeric kernels of the electrical model: powers and exponentials through a
// power of two with defined results at every input, integer floor and ceiling,
// complex arithmetic on float32 pairs, and the modified Bessel products.
#pragma once

#include <cstdint>

namespace velm {

struct Complex {
    float re = 0;
    float im = 0;
};

// x^y as 2^(y log2 x). A power of zero, of a negative or NaN base, an
// underflow and a result beyond the 16-bit exponent range all give 0.
double pow(double x, double y);
// e^x by the same power-of-two rule: exp(-20000) is 0.
double exp(double x);
// 2^t under that rule: 0 unless round(t) lies in -16383 .. 16384.
double powerOfTwo(double t);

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
