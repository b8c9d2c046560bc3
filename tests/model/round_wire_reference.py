#!/usr/bin/env python3
"""Exact reference values for the model's two fitted forms of a round wire.

The internal impedance per metre of a straight round wire of radius a is
R_dc (q/2) J0(q) / J1(q) with q = (1 - j) a / delta (Ramo, Whinnery, Van
Duzer, Fields and Waves in Communication Electronics). With x = 2a / delta
(diameter over skin depth) the real part over R_dc is the skin-effect
resistance ratio, and the imaginary part times 16 / x^2 the internal
inductance over its DC value. J0 and J1 of the complex argument by mpmath
(python3-mpmath) at 40 digits. Prints rows of x, the inductance ratio and
the resistance ratio for the table in kernels_test.cpp.
"""
import mpmath as mp

mp.mp.dps = 40

for x in [0.01, 0.1, 0.5, 1, 2, 3, 5, 7, 10, 20, 50, 200, 1000, 10000]:
    q = (1 - 1j) * mp.mpf(x) / 2
    v = (q / 2) * mp.besselj(0, q) / mp.besselj(1, q)
    print(f"    {{{x}, {mp.nstr(mp.im(v) * 16 / mp.mpf(x) ** 2, 10)}, {mp.nstr(mp.re(v), 10)}}},")
