#!/usr/bin/env python3
"""Independent reference values for the Bessel products of the helix model.

I0 and I1 from their power series, K0 and K1 from the integral
K_n(x) = integral over t from 0 to infinity of exp(-x cosh t) cosh(n t),
by the trapezoid rule, which converges geometrically for this smooth, fast
decaying integrand. Prints rows of x, A = sqrt(I0 K0 I1 K1) and
B = sqrt(I0 K0 / (I1 K1)) for the table in kernels_test.cpp.
"""
import math


def bessel_i(n, x):
    term = (x / 2) ** n / math.factorial(n)
    total, k = 0.0, 0
    while term > 1e-30 * max(total, 1e-300) or k < 5:
        total += term
        k += 1
        term *= (x / 2) ** 2 / (k * (k + n))
    return total


def bessel_k(n, x, step=1e-3, limit=30.0):
    total, t = 0.5, step  # the t = 0 end weighs one half, cosh 0 = 1, times exp(-x)
    total *= math.exp(-x)
    while t < limit:
        v = math.exp(-x * math.cosh(t)) * math.cosh(n * t)
        total += v
        if v < 1e-300:
            break
        t += step
    return total * step


for x in (0.25, 0.5, 1.0, 1.5, 1.9999999, 2.0, 3.0, 3.75, 3.7500002, 5.0, 8.0, 20.0):
    i0, i1, k0, k1 = bessel_i(0, x), bessel_i(1, x), bessel_k(0, x), bessel_k(1, x)
    print(f"    {{{x!r}, {math.sqrt(i0 * k0 * i1 * k1)!r}, {math.sqrt(i0 * k0 / (i1 * k1))!r}}},")
