// The polynomial coefficients of the modified Bessel functions I0, I1, K0
// and K1 (small arguments in (x/3.75)^2 or (x/2)^2, large ones in 3.75/x or
// 2/x), shared by the scalar kernel and the vector lanes.
#pragma once

namespace velm::bessel {

inline constexpr double kI0Small[7] = {1.0, 3.5156229, 3.0899424, 1.2067492, 0.2659732, 0.0360768, 0.0045813};
inline constexpr double kI1Small[7] = {0.5, 0.87890594, 0.51498869, 0.15084934, 0.02658733, 0.00301532, 0.00032411};
inline constexpr double kK0Small[7] = {-0.57721566, 0.42278420, 0.23069756, 0.03488590,
                                       0.00262698,  0.00010750, 0.00000740};
inline constexpr double kK1Small[7] = {1.0,         0.15443144,  -0.67278579, -0.18156897,
                                       -0.01919402, -0.00110404, -0.00004686};
inline constexpr double kK0Large[7] = {1.25331414, -0.07832358, 0.02189568, -0.01062446,
                                       0.00587872, -0.00251540, 0.00053208};
inline constexpr double kK1Large[7] = {1.25331414,  0.23498619, -0.03655620, 0.01504268,
                                       -0.00780353, 0.00325614, -0.00068245};
inline constexpr double kI0Large[9] = {0.39894228,  0.01328592, 0.00225319,  -0.00157565, 0.00916281,
                                       -0.02057706, 0.02635537, -0.01647633, 0.00392377};
inline constexpr double kI1Large[9] = {0.39894228, -0.03988024, -0.00362018, 0.00163801, -0.01031555,
                                       0.02282967, -0.02895312, 0.01787654,  -0.00420059};

}  // namespace velm::bessel
