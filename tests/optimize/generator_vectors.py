#!/usr/bin/env python3
"""Independent reference for the optimizer's random generator.

Prints the first outputs of the step rule from the initial state words, the
factor pairs made from them, and the state after seeding from a time-stamp
counter value alone. The expected values in random_generator_test.cpp come
from this script.
"""
import struct

M = 0xFFFFFFFF
K = 0xC61D672B


def rol(x, k):
    return ((x << k) | (x >> (32 - k))) & M


def step(s):
    a, b, c = s
    u1, u2 = a, (c * K) & M
    t1 = rol((c - b) & M, 22)
    t2 = rol((b - a) & M, 6)
    return [(t1 * K) & M, rol((t2 - c * K) & M, 6), rol((t1 - t2) & M, 22)], (u1, u2)


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def factor(u):
    spread = f32(0.1)
    return 1 + ((1 + u / 2**32) - 1.5) * spread


initial = [0x67B276EA, 0x0D311C37, 0x037422E3]
s = list(initial)
print("steps from the initial words:")
for _ in range(4):
    s, (u1, u2) = step(s)
    print(f"  {{0x{u1:08X}u, 0x{u2:08X}u}},")
print("state after four steps:", ", ".join(f"0x{w:08X}" for w in s))

s = list(initial)
s, (u1, u2) = step(s)
print(f"first factor pair: from u2 {factor(u2)!r}, then from u1 as float {f32(factor(u1))!r}")

counter = 0x0123456789ABCDEF
s = list(initial)
s[0] ^= counter & M
s[2] ^= counter >> 32
s, _ = step(s)
print("seeded from counter 0x0123456789ABCDEF:", ", ".join(f"0x{w:08X}" for w in s))

# s2 and s1 filled from the hardware, the request for s0 failed
s = [0x67B276EA, 0x11111111, 0x22222222]
s[0] ^= counter & M
s[2] ^= counter >> 32
s, _ = step(s)
print("two hardware words 0x22222222, 0x11111111, then counter:", ", ".join(f"0x{w:08X}" for w in s))
