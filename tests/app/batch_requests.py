#!/usr/bin/env python3
"""Writes batch requests (36-byte files) for comparing two builds of the
program: plausible designs of every wire, form and material; designs pushed
past their bounds (zero, negative, huge, NaN, infinite, denormal values and
indices out of range); designs with NaN and infinities written bit for bit
(NaN of both signs, quiet and signalling, with payloads); raw random bytes;
and requests holding the byte 0x1A, which a text-mode reader takes for the
end of the file.

    batch_requests.py DIRECTORY COUNT [SEED]
"""
import math
import os
import random
import struct
import sys

FIELDS = "<7fhBBBBBB"  # the first 36 bytes of the design record


def plausible(rng):
    turns = rng.uniform(1, 200)
    length = math.exp(rng.uniform(math.log(0.002), math.log(1.0)))
    if rng.random() < 0.2:
        turns = -turns / length  # turns per metre
    strands = rng.choice([0, 0, 0, -1, -2, -3, -4, rng.randint(1, 400)])
    wire = math.exp(rng.uniform(math.log(2e-5), math.log(6e-3)))
    if rng.random() < 0.7:  # mostly windings that fit their length
        wire = min(wire, 0.8 * length / turns if turns > 0 else 0.8 / -turns)
        if strands > 0:
            wire /= math.sqrt(strands) * 1.3
    return [
        math.exp(rng.uniform(math.log(0.01), math.log(3000))),  # MHz
        turns,
        wire,  # or the strand diameter
        math.exp(rng.uniform(math.log(2e-3), math.log(0.4))),  # coil diameter
        length,
        rng.uniform(0, 0.3),  # lead
        rng.uniform(0, 0.012),  # form wall or rod size
        strands,
        rng.randint(1, 16),
        rng.randint(1, 16),
        rng.randint(0, 3),
        rng.randint(0, 4),
        rng.choice([2, 3, 4, 6, 8]),
        rng.randint(0, 3),
    ]


def pushed(rng):
    values = plausible(rng)
    odd = [0.0, -1.0, -0.0, 1e-45, 1e-38, 1e30, 3.4e38, float("inf"), float("-inf"), float("nan")]
    for _ in range(rng.randint(1, 3)):
        i = rng.randrange(len(values))
        if i < 7:
            values[i] = rng.choice(odd + [values[i] * rng.choice([1e-3, 1e3, -1])])
        elif i == 7:
            values[i] = rng.choice([-32768, -5, -1, 0, 1, 5000, 32767])
        else:
            values[i] = rng.choice([0, 17, 99, 200, 255, 5, 7])
    return values


def pack(values):
    return struct.pack(FIELDS, *values)


def with_eof_byte(rng):
    data = bytearray(pack(plausible(rng)))
    for _ in range(rng.randint(1, 4)):
        data[rng.randrange(36)] = 0x1A
    return bytes(data)


# Special values as bit patterns, so that each sign and payload reaches the
# program as written (a Python float would make every NaN the same).
SPECIAL_BITS = [0x7fc00000, 0xffc00000, 0x7fa00001, 0xffa00001, 0x7f800001, 0xff800001, 0x7fffffff,
                0xffffffff, 0x7f800000, 0xff800000]


def with_special_bits(rng):
    data = bytearray(pack(plausible(rng)))
    for _ in range(rng.randint(1, 3)):
        at = 4 * rng.randrange(7)
        data[at:at + 4] = struct.pack("<I", rng.choice(SPECIAL_BITS))
    return bytes(data)


def main():
    directory, count = sys.argv[1], int(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 17)
    os.makedirs(directory, exist_ok=True)
    makers = [lambda: pack(plausible(rng))] * 4 + [lambda: pack(pushed(rng))] * 3 + \
             [lambda: bytes(rng.randrange(256) for _ in range(36))] * 2 + [lambda: with_eof_byte(rng)] + \
             [lambda: with_special_bits(rng)]
    for i in range(count):
        data = makers[i % len(makers)]()
        assert len(data) == 36
        with open(os.path.join(directory, "r%05d.bin" % i), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
