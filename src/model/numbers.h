// The model's numbers, written once for both widths of the pass: a plain
// double (evaluateCoil, one design) and lanes::Real (evaluateLanes, four
// designs in vector lanes). Map of this file:
//   the number types: MaskOf, SingleOf, constant, narrow, widen
//   the scalar counterparts of lanes.h's operations (select, anyLane,
//     allLanes, notLane, stored, the elementary functions), each the plain
//     code for one design, so a formula written on them compiles for both
//   the complex arithmetic on float32 pairs and the Bessel products of
//     kernels.h, as templates (kernels.cpp instantiates them for one design)
// What differs between the widths is only how a choice is made: a lane mask
// and select, which for a double are a bool and a conditional, and anyLane
// and allLanes, which for a double are the bool itself. A formula written on
// these forms the same operations in the same order for either width, so
// every lane gives the bits that the scalar pass gives.
#pragma once

#include <cmath>
#include <type_traits>

#include "model/bessel_coefficients.h"
#include "model/elementary.h"
#include "model/kernels.h"
#include "model/lanes.h"

namespace velm::num {

template <class Num>
inline constexpr bool kScalar = std::is_same_v<Num, double>;

// The result of comparing two numbers: a bool, or a mask of lanes.
template <class Num>
using MaskOf = decltype(Num{} < Num{});

// The float32 counterpart: float, or lanes::Single.
template <class Num>
using SingleOf = std::conditional_t<kScalar<Num>, float, lanes::Single>;

// v in every lane.
template <class Num>
inline Num constant(double v) {
    if constexpr (kScalar<Num>) {
        return v;
    } else {
        return lanes::broadcast(v);
    }
}

// Doubles rounded to floats, floats as doubles, and the comparisons of
// floats as masks of the double lanes.
inline float narrow(double x) { return static_cast<float>(x); }
inline lanes::Single narrow(lanes::Real x) { return __builtin_convertvector(x, lanes::Single); }
inline double widen(float x) { return x; }
inline lanes::Real widen(lanes::Single x) { return __builtin_convertvector(x, lanes::Real); }
inline bool widenMask(bool m) { return m; }
inline lanes::Mask widenMask(decltype(lanes::Single{} < lanes::Single{}) m) {
    return __builtin_convertvector(m, lanes::Mask);
}

// Lane selection. For one design a mask is a bool: select is the
// conditional, and anyLane and allLanes are the bool itself, so a formula
// that guards each side with them is plain branching code.
inline bool anyLane(bool m) { return m; }
inline bool allLanes(bool m) { return m; }
inline bool notLane(bool m) { return !m; }
inline double select(bool m, double a, double b) { return m ? a : b; }
using lanes::allLanes;
using lanes::anyLane;
using lanes::select;
inline lanes::Mask notLane(lanes::Mask m) { return ~m; }

// Rounded to single precision and back, as a value stored in the results.
inline double stored(double x) { return static_cast<float>(x); }
using lanes::stored;

// f(x), for the C library's functions; lane by lane on lanes.
template <typename F>
inline double eachLane(double x, F f) {
    return f(x);
}
using lanes::eachLane;

// The elementary functions and kernels.h's power-of-two family: the scalar
// kernels themselves, and their lane by lane twins of lanes.h.
inline double sqrt(double x) { return std::sqrt(x); }
inline double abs(double x) { return std::fabs(x); }
inline double copySign(double x, double y) { return std::copysign(x, y); }
inline double log2(double x) { return elementary::log2(x); }
inline double log(double x) { return elementary::log(x); }
inline double atan2(double y, double x) { return elementary::atan2(y, x); }
inline double powerOfTwo(double t) { return velm::powerOfTwo(t); }
inline double pow(double x, double y) { return velm::pow(x, y); }
inline double exp(double x) { return velm::exp(x); }
// 1 - e^x. (The lanes skip the exponential where e^x <= 2^-60, whose
// difference from 1 rounds away: the same result.)
inline double oneMinusExp(double x) { return 1.0 - velm::exp(x); }
using lanes::abs;
using lanes::atan2;
using lanes::copySign;
using lanes::exp;
using lanes::log;
using lanes::log2;
using lanes::oneMinusExp;
using lanes::pow;
using lanes::powerOfTwo;
using lanes::sqrt;

// Complex arithmetic on float32 pairs (kernels.h), each part held as the
// double of its float: every result part is rounded to float32 as it is
// formed, as the results store it.
template <class Num>
struct ComplexOf {
    Num re;
    Num im;
};

// A complex value as the results store it: float32 parts, or lanes of them.
struct SingleComplex {
    lanes::Single re;
    lanes::Single im;
};
inline Complex narrow(ComplexOf<double> z) { return {narrow(z.re), narrow(z.im)}; }
inline SingleComplex narrow(ComplexOf<lanes::Real> z) { return {narrow(z.re), narrow(z.im)}; }

template <class Num>
inline ComplexOf<Num> complexMul(ComplexOf<Num> a, ComplexOf<Num> b) {
    const Num re = a.re * b.re - a.im * b.im;
    const Num im = a.re * b.im + a.im * b.re;
    return {stored(re), stored(im)};
}

template <class Num>
inline ComplexOf<Num> complexMulAdd(ComplexOf<Num> a, ComplexOf<Num> b, ComplexOf<Num> c) {
    const Num re = a.re * b.re - a.im * b.im + c.re;
    const Num im = a.re * b.im + a.im * b.re + c.im;
    return {stored(re), stored(im)};
}

// No scaling against overflow; division by zero gives non-finite parts.
template <class Num>
inline ComplexOf<Num> complexDiv(ComplexOf<Num> a, ComplexOf<Num> b) {
    const Num m = 1.0 / (b.re * b.re + b.im * b.im);
    const Num re = (a.re * b.re + a.im * b.im) * m;
    const Num im = (a.im * b.re - a.re * b.im) * m;
    return {stored(re), stored(im)};
}

// a b / (a + b).
template <class Num>
inline ComplexOf<Num> parallel(ComplexOf<Num> a, ComplexOf<Num> b) {
    const ComplexOf<Num> product = complexMul(a, b);
    const ComplexOf<Num> sum{stored(a.re + b.re), stored(a.im + b.im)};
    return complexDiv(product, sum);
}

// Principal root; the imaginary part takes the sign bit of z.im, so
// (-4, -0.0) gives (0, -2). 0.70710677 is 1/sqrt 2 rounded to float32.
template <class Num>
inline ComplexOf<Num> complexSqrt(ComplexOf<Num> z) {
    const Num r = z.re;
    const Num m = sqrt(r * r + z.im * z.im);
    const Num re = sqrt(m + r) * static_cast<double>(0.70710677f);
    const Num im = copySign(sqrt(m - r) * static_cast<double>(0.70710677f), z.im);
    return {stored(re), stored(im)};
}

// Returns sinh(z s) and replaces z by cosh(z s).
template <class Num>
inline ComplexOf<Num> sinhCosh(ComplexOf<Num>& z, double s) {
    const Num e = exp(z.re * s);
    const Num inverse = 1.0 / e;
    const Num theta = z.im * s;
    const Num c = eachLane(theta, [](double v) { return std::cos(v); }) * 0.5;
    const Num h = eachLane(theta, [](double v) { return std::sin(v); }) * 0.5;
    const ComplexOf<Num> sinh{stored(c * (e - inverse)), stored(h * (e + inverse))};
    z = {stored(c * (e + inverse)), stored(h * (e - inverse))};
    return sinh;
}

// The modified Bessel functions I0, I1, K0, K1 by the polynomial
// approximations of Abramowitz and Stegun, Handbook of Mathematical
// Functions, 9.8.1 to 9.8.8, with the published coefficients
// (bessel_coefficients.h), evaluated by Horner's rule in double.
//   x < 2:          I0, I1 by 9.8.1, 9.8.3 in (x/3.75)^2; K0 by 9.8.5 and x K1
//                   by 9.8.7 in (x/2)^2, with -ln(x/2) I0 and x ln(x/2) I1 added.
//   2 <= x <= 3.75: I0, I1 as above; K0, K1 by 9.8.6, 9.8.8 in 2/x, times e^-x/sqrt x.
//   x > 3.75:       I0, I1 by 9.8.2, 9.8.4 in 3.75/x, times e^x/sqrt x; K as above.
// The limits compare x as float32, so 2 and 3.75 both take the middle branch.
// x <= 0 gives non-finite products; a very large x makes e^x 0 by the
// power-of-two rule and the products 0 or NaN. Nobody tests them.
template <class Num>
struct BesselOf {
    Num a;  // sqrt(I0 K0 I1 K1)
    Num b;  // sqrt(I0 K0 / (I1 K1))
};

template <class Num, int N>
inline Num horner(const double (&c)[N], Num t) {
    Num sum = constant<Num>(c[N - 1]);
    for (int i = N - 2; i >= 0; --i) sum = sum * t + c[i];
    return sum;
}

template <class Num>
inline BesselOf<Num> besselProducts(SingleOf<Num> xf) {
    using namespace bessel;
    const Num x = widen(xf);
    const MaskOf<Num> smallI = widenMask(xf <= 3.75f);
    const MaskOf<Num> smallK = widenMask(xf < 2.0f);
    Num i0{}, i1{}, k0{}, k1{};
    if (anyLane(smallI)) {
        const Num t2 = x * x * 0.07111111111111111;  // (x/3.75)^2
        i0 = horner(kI0Small, t2);
        i1 = x * horner(kI1Small, t2);
    }
    if (!allLanes(smallI)) {
        const Num t = 3.75 / x;
        const Num scale = exp(x) / sqrt(x);
        i0 = select(smallI, i0, horner(kI0Large, t) * scale);
        i1 = select(smallI, i1, horner(kI1Large, t) * scale);
    }
    if (anyLane(smallK)) {
        const Num h2 = x * x * 0.25;  // (x/2)^2
        const Num logHalf = log(x * 0.5);
        k0 = horner(kK0Small, h2) - logHalf * i0;
        k1 = (horner(kK1Small, h2) + x * logHalf * i1) / x;
    }
    if (!allLanes(smallK)) {
        const Num u = 2.0 / x;
        const Num scale = exp(-x) / sqrt(x);
        k0 = select(smallK, k0, horner(kK0Large, u) * scale);
        k1 = select(smallK, k1, horner(kK1Large, u) * scale);
    }
    const Num p0 = i0 * k0;
    const Num p1 = i1 * k1;
    return {sqrt(p0 * p1), sqrt(p0 / p1)};
}

}  // namespace velm::num
