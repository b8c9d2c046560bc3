// Vector lanes for the model's pass over several designs at once: a vector
// of doubles, one design per lane, and the model's elementary functions on
// it (numbers.h puts them beside their scalar counterparts, and builds the
// complex arithmetic and the Bessel products on either). Every lane takes the very operations, in the same order, that the
// scalar kernels of elementary.h and kernels.h take for one design, so each
// lane's result is that of the scalar function bit for bit: the fast paths
// are the same tables and polynomials, and the arguments the scalar kernels
// leave to the C library go to it here too, lane by lane. Written with the
// compiler's vector extensions: the model's copy for x86-64-v3 keeps four
// lanes in one AVX2 register, the baseline copy in two SSE2 registers.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/elementary.h"

// The lanes are passed between inline functions that flatten into one pass;
// no vector crosses a call boundary that another build of the code could
// see, so the ABI note on 256-bit vectors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace velm::lanes {

inline constexpr int kWidth = 4;

using Real = double __attribute__((vector_size(kWidth * sizeof(double))));
using Bits = std::uint64_t __attribute__((vector_size(kWidth * sizeof(double))));
using Single = float __attribute__((vector_size(kWidth * sizeof(float))));
using Mask = decltype(Real{} < Real{});  // each lane all ones or zero

inline Real broadcast(double x) { return Real{} + x; }
// The same bits seen as the other type (a vector cast reinterprets).
inline Bits bitsOf(Real x) { return (Bits)x; }
inline Real realOf(Bits x) { return (Real)x; }

// Builds a vector from f(0) .. f(kWidth - 1): the compiler sees one vector
// constructor, which it turns into vector instructions where it can (a
// square root of every lane becomes one instruction).
template <typename F>
Real fromLanes(F f) {
    return [&]<std::size_t... L>(std::index_sequence<L...>) {
        return Real{f(static_cast<int>(L))...};
    }(std::make_index_sequence<kWidth>());
}

// The sign bits of the lanes, lane 0 in bit 0; by SSE2's movmskpd, which
// both copies of the pass have.
inline int laneBits(Mask m) {
#if defined(__SSE2__)
    static_assert(kWidth == 4);
    const __m128d low = reinterpret_cast<__m128d>(__builtin_shufflevector(m, m, 0, 1));
    const __m128d high = reinterpret_cast<__m128d>(__builtin_shufflevector(m, m, 2, 3));
    return _mm_movemask_pd(low) | (_mm_movemask_pd(high) << 2);
#else
    int bits = 0;
    for (int l = 0; l < kWidth; ++l) bits |= (m[l] != 0) << l;
    return bits;
#endif
}
inline bool anyLane(Mask m) { return laneBits(m) != 0; }
inline bool allLanes(Mask m) { return laneBits(m) == (1 << kWidth) - 1; }

inline Real select(Mask m, Real a, Real b) { return m ? a : b; }

// Rounded to single precision and back, as a value stored in the results.
// (Written so that GCC 12 makes it one conversion each way; some other
// spellings lose the rounding altogether under -march=x86-64-v3, which the
// model tests would catch.)
inline Real stored(Real x) {
    const Single s = __builtin_convertvector(x, Single);
    return fromLanes([&](int l) { return static_cast<double>(s[l]); });
}

inline Real sqrt(Real x) {
    return fromLanes([&](int l) { return __builtin_sqrt(x[l]); });
}

inline Real abs(Real x) { return realOf(bitsOf(x) & 0x7fffffffffffffffu); }

// The magnitude of x with the sign bit of y.
inline Real copySign(Real x, Real y) {
    constexpr std::uint64_t kSign = 0x8000000000000000u;
    return realOf((bitsOf(x) & ~kSign) | (bitsOf(y) & kSign));
}

// f(x) lane by lane, for the C library's functions.
template <typename F>
Real eachLane(Real x, F f) {
    return fromLanes([&](int l) { return f(x[l]); });
}

namespace detail {

// The lanes whose argument the scalar kernel hands to the C library (bit l
// of slow) get the library's result. Out of line and cold, so that the pass
// carries one call for each and not the library's calls; they hold nothing
// but library calls, which give the same results from any copy. Arguments
// whose result is certain skip the call: 2^t is 0 for t <= -1076 (below half
// the least subnormal) and infinite for t >= 1024, log2 0 is -infinity.
[[gnu::noinline, gnu::cold]] inline void exp2Slow(Real& result, const Real& t, int slow) {
    for (int l = 0; l < kWidth; ++l) {
        if (!(slow >> l & 1)) continue;
        result[l] = t[l] <= -1076.0 ? 0.0 : t[l] >= 1024.0 ? HUGE_VAL : std::exp2(t[l]);
    }
}

[[gnu::noinline, gnu::cold]] inline void log2Slow(Real& result, const Real& x, int slow) {
    for (int l = 0; l < kWidth; ++l) {
        if (slow >> l & 1) result[l] = x[l] == 0.0 ? -HUGE_VAL : std::log2(x[l]);
    }
}

[[gnu::noinline, gnu::cold]] inline void atan2Slow(Real& result, const Real& y, const Real& x, int slow) {
    for (int l = 0; l < kWidth; ++l) {
        if (slow >> l & 1) result[l] = std::atan2(y[l], x[l]);
    }
}

inline Real exp2Moderate(Real t) {
    constexpr double kShift = 0x1.8p46;
    const Real kd = t + kShift;
    const Bits k = bitsOf(kd) - std::bit_cast<std::uint64_t>(kShift);
    const Real r = t - (kd - kShift);
    constexpr double b1 = 0x1.62e42fefa39efp-1, b2 = 0x1.ebfbdff82c58fp-3, b3 = 0x1.c6b08d704a0c0p-5;
    constexpr double b4 = 0x1.3b2ab6fba4e77p-7, b5 = 0x1.5d87fe78a6731p-10;
    const Real r2 = r * r;
    const Real q = r * (b1 + b2 * r) + (r2 * r) * ((b3 + b4 * r) + r2 * b5);
    const Bits entry = bitsOf(fromLanes([&](int l) { return elementary::detail::kExp2Table[k[l] & 63]; }));
    // Only the low twelve bits of k div 64 reach the exponent field, and an
    // unsigned shift leaves those as the signed one does.
    const Real scale = realOf(entry + ((k >> 6) << 52));
    return scale + scale * q;
}

inline Real log2Normal(Bits ix) {
    constexpr std::uint64_t kOffset = 0x3fe6000000000000;  // 0.6875
    const Bits tmp = ix - kOffset;
    // The exponent, tmp >> 52 as a signed number, in [-2048, 2047]: formed
    // exactly through the mantissa of 2^52.
    const Bits biased = (tmp + 0x8000000000000000u) >> 52;
    const Real k = (realOf(biased | std::bit_cast<std::uint64_t>(0x1p52)) - 0x1p52) - 2048.0;
    auto entry = [&](int l) -> const elementary::detail::Log2Entry& {
        return elementary::detail::kLog2Table[(tmp[l] >> 46) & 63];
    };
    const Real c = fromLanes([&](int l) { return entry(l).c; });
    const Real inverse = fromLanes([&](int l) { return entry(l).inverse; });
    const Real log2c = fromLanes([&](int l) { return entry(l).log2c; });
    const Real z = realOf(ix - (tmp & (std::uint64_t{0xfff} << 52)));
    const Real r = (z - c) * inverse;
    constexpr double a1 = 0x1.71547652b82fep+0, a2 = -0x1.71547652b82fep-1, a3 = 0x1.ec709dc3a03fdp-2;
    constexpr double a4 = -0x1.71547652b82fep-2, a5 = 0x1.2776c50ef9bfep-2, a6 = -0x1.ec709dc3a03fdp-3;
    constexpr double a7 = 0x1.a61762a7aded9p-3, a8 = -0x1.71547652b82fep-3, a9 = 0x1.484b13d7c02a9p-3;
    const Real r2 = r * r;
    const Real r4 = r2 * r2;
    const Real p = r * ((a1 + a2 * r) + r2 * (a3 + a4 * r) + r4 * ((a5 + a6 * r) + r2 * (a7 + a8 * r) + r4 * a9));
    return (k + log2c) + p;
}

// Lanes with x > 0 and y > 0, both finite.
inline Real firstQuadrantAngle(Real y, Real x) {
    const Mask steep = y > x;
    const Real v = (steep ? x : y) / (steep ? y : x);
    constexpr double kShift = 0x1.8p46;
    const Real cd = v + kShift;
    const Bits j = bitsOf(cd) - std::bit_cast<std::uint64_t>(kShift);
    const Real h = v - (cd - kShift);
    Real a[9];
    for (int i = 0; i < 9; ++i) a[i] = fromLanes([&](int l) { return elementary::detail::kAtanTaylor[j[l]][i]; });
    const Real h2 = h * h;
    const Real h4 = h2 * h2;
    const Real angle = (a[0] + a[1] * h) + h2 * (a[2] + a[3] * h) +
                       h4 * (((a[4] + a[5] * h) + h2 * (a[6] + a[7] * h)) + h4 * a[8]);
    return steep ? 0x1.921fb54442d18p+0 - angle : angle;
}

}  // namespace detail

inline Real exp2(Real t) {
    const Mask fast = abs(t) < 1000.0;
    if (allLanes(fast)) return detail::exp2Moderate(t);
    Real r = detail::exp2Moderate(select(fast, t, Real{}));
    detail::exp2Slow(r, t, laneBits(~fast));
    return r;
}

inline Real log2(Real x) {
    const Bits ix = bitsOf(x);
    // A positive normal number, as the scalar kernel's unsigned test of the
    // bits has it.
    const Mask fast = (x >= 0x1p-1022) & (x < HUGE_VAL);
    if (allLanes(fast)) return detail::log2Normal(ix);
    Real r = detail::log2Normal(bitsOf(select(fast, x, broadcast(1.0))));
    detail::log2Slow(r, x, laneBits(~fast));
    return r;
}

inline Real log(Real x) { return lanes::log2(x) * 0x1.62e42fefa39efp-1; }

inline Real atan2(Real y, Real x) {
    const Mask fast = (x > 0.0) & (y > 0.0) & (x < HUGE_VAL) & (y < HUGE_VAL);
    if (allLanes(fast)) return detail::firstQuadrantAngle(y, x);
    const Real one = broadcast(1.0);
    Real r = detail::firstQuadrantAngle(select(fast, y, one), select(fast, x, one));
    detail::atan2Slow(r, y, x, laneBits(~fast));
    return r;
}

// powerOfTwo, pow and exp of kernels.h. Past the fast path of exp2 the
// library's 2^t is certain for most arguments (0 at t <= -1076, infinity at
// t >= 1024), and out of range the rule gives 0: only the lanes left over
// call the library.
inline Real powerOfTwo(Real t) {
    const Mask small = abs(t) < 1000.0;  // in range, and exp2's fast path
    if (allLanes(small)) return detail::exp2Moderate(t);
    Real r = detail::exp2Moderate(select(small, t, Real{}));
    const Mask inRange = (t > -16383.5) & (t <= 16384.5);
    r = select(~inRange | (t <= -1076.0), Real{}, r);
    r = select(inRange & (t >= 1024.0), broadcast(HUGE_VAL), r);
    const int slow = laneBits(inRange & ~small & (t > -1076.0) & (t < 1024.0));
    if (slow != 0) detail::exp2Slow(r, t, slow);
    return r;
}

inline Real pow(Real x, double y) { return powerOfTwo(y * lanes::log2(x)); }

inline Real exp(Real x) { return powerOfTwo(x * 1.4426950408889634); }

// 1 - exp(x), as the scalar pass forms it. Where e^x is at most 2^-60 the
// difference is 1 whatever its bits, so those lanes skip the exponential
// (large wires make it underflow, and the library's slow path with it).
inline Real oneMinusExp(Real x) {
    const Real t = x * 1.4426950408889634;
    const Mask negligible = t <= -60.0;
    if (!anyLane(negligible)) return 1.0 - powerOfTwo(t);
    return select(negligible, broadcast(1.0), 1.0 - powerOfTwo(select(negligible, Real{}, t)));
}

}  // namespace velm::lanes
