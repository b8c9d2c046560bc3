// Elementary functions for the model's hot path, inline so that the compiler
// can interleave them with the arithmetic around them: 2^t, log2 and the
// angle atan2 by table and polynomial, and the natural logarithm through log2. Each has a fast
// path for the arguments the model produces and leaves the rest (zero,
// negative, subnormal and non-finite arguments, results near the ends of the
// double range) to the C library, so every input keeps its library result up
// to rounding. Accuracy on the fast paths is about one unit in the last place
// of double, far below float32 storage precision.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace velm::elementary {

namespace detail {

// 2^(j/64), j = 0 .. 63, each rounded to nearest.
inline constexpr double kExp2Table[64] = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0,
    0x1.0b5586cf9890fp+0, 0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0,
    0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0, 0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0, 0x1.2d285a6e4030bp+0,
    0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0,
    0x1.4bfdad5362a27p+0, 0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0,
    0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0, 0x1.6247eb03a5585p+0, 0x1.6623882552225p+0,
    0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0, 0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0,
    0x1.9c49182a3f090p+0, 0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0, 0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0,
    0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0, 0x1.d072d4a07897cp+0,
    0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};

// log2 reduction: the argument x = 2^k z with z in [0.6875, 1.375), cut into
// 64 intervals by the top six bits of z's mantissa above 0.6875 (width 1/128
// below 1, 1/64 above). Each interval has its lower end c, 1/c and log2 c; the
// interval just below 1 uses c = 1 so that no cancellation occurs near x = 1.
struct Log2Entry {
    double c;
    double inverse;
    double log2c;
};
inline constexpr Log2Entry kLog2Table[64] = {
    {0x1.6000000000000p-1, 0x1.745d1745d1746p+0, -0x1.14c560fe68af9p-1},
    {0x1.6400000000000p-1, 0x1.702e05c0b8170p+0, -0x1.0c6caaf0c5597p-1},
    {0x1.6800000000000p-1, 0x1.6c16c16c16c17p+0, -0x1.042bd4b9a7c99p-1},
    {0x1.6c00000000000p-1, 0x1.6816816816817p+0, -0x1.f804ae8d0cd02p-2},
    {0x1.7000000000000p-1, 0x1.642c8590b2164p+0, -0x1.e7df5fe538ab3p-2},
    {0x1.7400000000000p-1, 0x1.6058160581606p+0, -0x1.d7e6c0abc3579p-2},
    {0x1.7800000000000p-1, 0x1.5c9882b931057p+0, -0x1.c819dc2d45fe4p-2},
    {0x1.7c00000000000p-1, 0x1.58ed2308158edp+0, -0x1.b877c57b1b070p-2},
    {0x1.8000000000000p-1, 0x1.5555555555555p+0, -0x1.a8ff971810a5ep-2},
    {0x1.8400000000000p-1, 0x1.51d07eae2f815p+0, -0x1.99b072a96c6b2p-2},
    {0x1.8800000000000p-1, 0x1.4e5e0a72f0539p+0, -0x1.8a8980abfbd32p-2},
    {0x1.8c00000000000p-1, 0x1.4afd6a052bf5bp+0, -0x1.7b89f02cf2aadp-2},
    {0x1.9000000000000p-1, 0x1.47ae147ae147bp+0, -0x1.6cb0f6865c8eap-2},
    {0x1.9400000000000p-1, 0x1.446f86562d9fbp+0, -0x1.5dfdcf1eeae0ep-2},
    {0x1.9800000000000p-1, 0x1.4141414141414p+0, -0x1.4f6fbb2cec598p-2},
    {0x1.9c00000000000p-1, 0x1.3e22cbce4a902p+0, -0x1.4106017c3eca3p-2},
    {0x1.a000000000000p-1, 0x1.3b13b13b13b14p+0, -0x1.32bfee370ee68p-2},
    {0x1.a400000000000p-1, 0x1.3813813813814p+0, -0x1.249cd2b13cd6cp-2},
    {0x1.a800000000000p-1, 0x1.3521cfb2b78c1p+0, -0x1.169c05363f158p-2},
    {0x1.ac00000000000p-1, 0x1.323e34a2b10bfp+0, -0x1.08bce0d95fa38p-2},
    {0x1.b000000000000p-1, 0x1.2f684bda12f68p+0, -0x1.f5fd8a9063e35p-3},
    {0x1.b400000000000p-1, 0x1.2c9fb4d812ca0p+0, -0x1.dac22d3e441d3p-3},
    {0x1.b800000000000p-1, 0x1.29e4129e4129ep+0, -0x1.bfc67a7fff4ccp-3},
    {0x1.bc00000000000p-1, 0x1.27350b8812735p+0, -0x1.a5094b54d2828p-3},
    {0x1.c000000000000p-1, 0x1.2492492492492p+0, -0x1.8a8980abfbd32p-3},
    {0x1.c400000000000p-1, 0x1.21fb78121fb78p+0, -0x1.7046031c79f85p-3},
    {0x1.c800000000000p-1, 0x1.1f7047dc11f70p+0, -0x1.563dc29ffacb2p-3},
    {0x1.cc00000000000p-1, 0x1.1cf06ada2811dp+0, -0x1.3c6fb650cde51p-3},
    {0x1.d000000000000p-1, 0x1.1a7b9611a7b96p+0, -0x1.22dadc2ab3497p-3},
    {0x1.d400000000000p-1, 0x1.1811811811812p+0, -0x1.097e38ce60649p-3},
    {0x1.d800000000000p-1, 0x1.15b1e5f75270dp+0, -0x1.e0b1ae8f2fd56p-4},
    {0x1.dc00000000000p-1, 0x1.135c81135c811p+0, -0x1.aed391ab6674ep-4},
    {0x1.e000000000000p-1, 0x1.1111111111111p+0, -0x1.7d60496cfbb4cp-4},
    {0x1.e400000000000p-1, 0x1.0ecf56be69c90p+0, -0x1.4c560fe68af88p-4},
    {0x1.e800000000000p-1, 0x1.0c9714fbcda3bp+0, -0x1.1bb32a600549dp-4},
    {0x1.ec00000000000p-1, 0x1.0a6810a6810a7p+0, -0x1.d6ebd1f1febfep-5},
    {0x1.f000000000000p-1, 0x1.0842108421084p+0, -0x1.77394c9d958d5p-5},
    {0x1.f400000000000p-1, 0x1.0624dd2f1a9fcp+0, -0x1.184b8e4c56af8p-5},
    {0x1.f800000000000p-1, 0x1.0410410410410p+0, -0x1.743ee861f3556p-6},
    {0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.0400000000000p+0, 0x1.f81f81f81f820p-1, 0x1.6e79685c2d22ap-6},
    {0x1.0800000000000p+0, 0x1.f07c1f07c1f08p-1, 0x1.6bad3758efd87p-5},
    {0x1.0c00000000000p+0, 0x1.e9131abf0b767p-1, 0x1.0eb389fa29f9bp-4},
    {0x1.1000000000000p+0, 0x1.e1e1e1e1e1e1ep-1, 0x1.663f6fac91316p-4},
    {0x1.1400000000000p+0, 0x1.dae6076b981dbp-1, 0x1.bc84240adabbap-4},
    {0x1.1800000000000p+0, 0x1.d41d41d41d41dp-1, 0x1.08c588cda79e4p-3},
    {0x1.1c00000000000p+0, 0x1.cd85689039b0bp-1, 0x1.32ae9e278ae1ap-3},
    {0x1.2000000000000p+0, 0x1.c71c71c71c71cp-1, 0x1.5c01a39fbd688p-3},
    {0x1.2400000000000p+0, 0x1.c0e070381c0e0p-1, 0x1.84c2bd02f03b3p-3},
    {0x1.2800000000000p+0, 0x1.bacf914c1bad0p-1, 0x1.acf5e2db4ec94p-3},
    {0x1.2c00000000000p+0, 0x1.b4e81b4e81b4fp-1, 0x1.d49ee4c325970p-3},
    {0x1.3000000000000p+0, 0x1.af286bca1af28p-1, 0x1.fbc16b902680ap-3},
    {0x1.3400000000000p+0, 0x1.a98ef606a63bep-1, 0x1.11307dad30b76p-2},
    {0x1.3800000000000p+0, 0x1.a41a41a41a41ap-1, 0x1.24407ab0e073ap-2},
    {0x1.3c00000000000p+0, 0x1.9ec8e951033d9p-1, 0x1.37124cea4cdedp-2},
    {0x1.4000000000000p+0, 0x1.999999999999ap-1, 0x1.49a784bcd1b8bp-2},
    {0x1.4400000000000p+0, 0x1.948b0fcd6e9e0p-1, 0x1.5c01a39fbd688p-2},
    {0x1.4800000000000p+0, 0x1.8f9c18f9c18fap-1, 0x1.6e221cd9d0cdep-2},
    {0x1.4c00000000000p+0, 0x1.8acb90f6bf3aap-1, 0x1.800a563161c54p-2},
    {0x1.5000000000000p+0, 0x1.8618618618618p-1, 0x1.91bba891f1709p-2},
    {0x1.5400000000000p+0, 0x1.8181818181818p-1, 0x1.a33760a7f6051p-2},
    {0x1.5800000000000p+0, 0x1.7d05f417d05f4p-1, 0x1.b47ebf73882a1p-2},
    {0x1.5c00000000000p+0, 0x1.78a4c8178a4c8p-1, 0x1.c592fad295b56p-2},
};

// atan(j/16), j = 0 .. 16, each rounded to nearest.
inline constexpr double kAtanTable[17] = {
    0x0.0p+0, 0x1.ff55bb72cfdeap-5, 0x1.fd5ba9aac2f6ep-4, 0x1.7b97b4bce5b02p-3,
    0x1.f5b75f92c80ddp-3, 0x1.362773707ebccp-2, 0x1.6f61941e4def1p-2, 0x1.a64eec3cc23fdp-2,
    0x1.dac670561bb4fp-2, 0x1.0657e94db30d0p-1, 0x1.1e00babdefeb4p-1, 0x1.345f01cce37bbp-1,
    0x1.4978fa3269ee1p-1, 0x1.5d58987169b18p-1, 0x1.700a7c5784634p-1, 0x1.819d0b7158a4dp-1,
    0x1.921fb54442d18p-1,
};

inline double exp2Moderate(double t) {
    // t = k/64 + r with k an integer and |r| <= 1/128: adding 1.5 * 2^46 rounds
    // t to a multiple of 1/64, whose count k then sits in the low bits; both
    // the rounded value and r are exact.
    constexpr double kShift = 0x1.8p46;
    const double kd = t + kShift;
    const auto k = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(kd) - std::bit_cast<std::uint64_t>(kShift));
    const double r = t - (kd - kShift);
    // 2^r - 1 by its Taylor series in r ln 2 to the fifth power; the next
    // term is below 4e-17 for |r| <= 1/128.
    constexpr double b1 = 0x1.62e42fefa39efp-1, b2 = 0x1.ebfbdff82c58fp-3, b3 = 0x1.c6b08d704a0c0p-5;
    constexpr double b4 = 0x1.3b2ab6fba4e77p-7, b5 = 0x1.5d87fe78a6731p-10;
    const double r2 = r * r;
    const double q = r * (b1 + b2 * r) + (r2 * r) * ((b3 + b4 * r) + r2 * b5);
    // Scale the table entry by 2^(k div 64) in its exponent field; the caller
    // keeps |t| < 1000, so the result is a normal number.
    const std::uint64_t bits =
        std::bit_cast<std::uint64_t>(kExp2Table[k & 63]) + (static_cast<std::uint64_t>(k >> 6) << 52);
    const double scale = std::bit_cast<double>(bits);
    return scale + scale * q;
}

inline double log2Normal(std::uint64_t ix) {
    constexpr std::uint64_t kOffset = 0x3fe6000000000000;  // 0.6875
    const std::uint64_t tmp = ix - kOffset;
    const auto k = static_cast<double>(static_cast<std::int64_t>(tmp) >> 52);
    const Log2Entry& e = kLog2Table[(tmp >> 46) & 63];
    const double z = std::bit_cast<double>(ix - (tmp & (std::uint64_t{0xfff} << 52)));
    // z - c is exact (c <= z < 2c, or z just below c = 1); r = z/c - 1 lies
    // within [-1/128, 1/64).
    const double r = (z - e.c) * e.inverse;
    // log2(1 + r) by its Taylor series to r^9; the next term is below 6e-18
    // of the result for |r| < 1/64. Coefficients (-1)^(n+1) / (n ln 2).
    constexpr double a1 = 0x1.71547652b82fep+0, a2 = -0x1.71547652b82fep-1, a3 = 0x1.ec709dc3a03fdp-2;
    constexpr double a4 = -0x1.71547652b82fep-2, a5 = 0x1.2776c50ef9bfep-2, a6 = -0x1.ec709dc3a03fdp-3;
    constexpr double a7 = 0x1.a61762a7aded9p-3, a8 = -0x1.71547652b82fep-3, a9 = 0x1.484b13d7c02a9p-3;
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double p = r * ((a1 + a2 * r) + r2 * (a3 + a4 * r) + r4 * ((a5 + a6 * r) + r2 * (a7 + a8 * r) + r4 * a9));
    return (k + e.log2c) + p;
}

// The angle of the point (x, y) in the first quadrant, x > 0 and y > 0 both
// finite: with v the smaller over the larger coordinate, atan v = atan c +
// atan w for the nearest c = j/16 and w = (v - c) / (1 + v c), |w| <= 1/32.
inline double firstQuadrantAngle(double y, double x) {
    const bool steep = y > x;
    const double v = (steep ? x : y) / (steep ? y : x);
    const auto j = static_cast<int>(v * 16.0 + 0.5);
    const double c = j * 0.0625;
    const double w = (v - c) / (1.0 + v * c);
    // atan w - w by its series to w^13; the next term is below 1e-20 of w.
    constexpr double c3 = -0x1.5555555555555p-2, c5 = 0x1.999999999999ap-3, c7 = -0x1.2492492492492p-3;
    constexpr double c9 = 0x1.c71c71c71c71cp-4, c11 = -0x1.745d1745d1746p-4, c13 = 0x1.3b13b13b13b14p-4;
    const double w2 = w * w;
    const double w4 = w2 * w2;
    const double series = (w * w2) * ((c3 + c5 * w2) + w4 * ((c7 + c9 * w2) + w4 * (c11 + c13 * w2)));
    const double a = kAtanTable[j] + (w + series);
    return steep ? 0x1.921fb54442d18p+0 - a : a;
}

}  // namespace detail

// 2^t for every t, by the C library outside |t| < 1000.
inline double exp2(double t) {
    if (std::fabs(t) < 1000.0) return detail::exp2Moderate(t);
    return std::exp2(t);
}

// log2 x for every x, by the C library unless x is a positive normal number.
inline double log2(double x) {
    const auto ix = std::bit_cast<std::uint64_t>(x);
    if (ix - 0x0010000000000000 < 0x7fe0000000000000) return detail::log2Normal(ix);
    return std::log2(x);
}

// ln x = log2 x times ln 2.
inline double log(double x) { return elementary::log2(x) * 0x1.62e42fefa39efp-1; }

// The angle of the point (x, y), atan2(y, x); the first quadrant on the fast
// path, the rest by the C library.
inline double atan2(double y, double x) {
    if (x > 0.0 && y > 0.0 && x < HUGE_VAL && y < HUGE_VAL) return detail::firstQuadrantAngle(y, x);
    return std::atan2(y, x);
}

}  // namespace velm::elementary
