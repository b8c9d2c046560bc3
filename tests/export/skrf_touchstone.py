#!/usr/bin/python3
"""The exported Touchstone file read by scikit-rf (Debian's python3-scikit-rf,
run with Debian's own Python): its frequencies are the requested ones, and
its impedance at every point equals velm sweep's within 1e-6 relative,
evenly and logarithmically spaced. A range across the self-resonance keeps
every point, the ones past it capacitive. Skipped (77) without scikit-rf.

    skrf_touchstone.py VELM
"""
import atexit
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile

import numpy

# scikit-rf 0.15 still uses aliases that numpy 1.24 removed.
numpy.complex, numpy.float, numpy.int = complex, float, int
try:
    import skrf
except ImportError:
    print("skipped: scikit-rf is not installed")
    sys.exit(77)

velm = sys.argv[1]
work = tempfile.mkdtemp()
atexit.register(shutil.rmtree, work, True)


def fail(what):
    print("FAIL:", what)
    sys.exit(1)


def run(*args):
    done = subprocess.run([velm, *args], capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"velm {' '.join(args)}: exit {done.returncode}: {done.stderr.strip()}")
    return done.stdout


def sweep(args):
    rows = list(csv.DictReader(io.StringIO(run("sweep", "--vary", "frequency", "--format", "csv", *args))))
    return [(float(r["frequency_hz"]), r["resistance_ohm"], r["reactance_ohm"]) for r in rows]


def network(name, args):
    path = os.path.join(work, name + ".s1p")
    run("export", "touchstone", "--output", path, *args)
    return skrf.Network(path)


def requested(start, stop, points, log):
    if log:
        return [start * (stop / start) ** (i / (points - 1)) for i in range(points)]
    return [start + (stop - start) * i / (points - 1) for i in range(points)]


def single(hz):
    """The frequency as a point is evaluated at it: megahertz in single precision."""
    return numpy.float32(hz / 1e6)


cases = [
    ("even", ["--from", "1MHz", "--to", "30MHz", "--points", "59"], (1e6, 30e6, 59, False)),
    ("logarithmic", ["--from", "100kHz", "--to", "30MHz", "--points", "41", "--log"], (1e5, 30e6, 41, True)),
    ("Litz at 500 kHz", ["--from", "100kHz", "--to", "600kHz", "--points", "26", "--frequency", "500kHz",
                         "--turns", "40", "--wire", "100/40"], (1e5, 6e5, 26, False)),
]
for what, args, (start, stop, points, log) in cases:
    n = network(what.split()[0], args)
    want = requested(start, stop, points, log)
    if len(n.f) != points:
        fail(f"{what}: {len(n.f)} points, not {points}")
    # Each line has the frequency its point was evaluated at: the requested
    # one in single precision.
    moved = [f for f, w in zip(n.f, want) if single(f) != single(w)]
    if moved:
        fail(f"{what}: {moved[0]} Hz is not the single-precision value of the requested frequency")
    worst_f = max(abs(f - w) / w for f, w in zip(n.f, want))
    if worst_f > 1e-7:
        fail(f"{what}: frequencies differ from the requested ones by {worst_f:.1e}")
    rows = sweep(args)
    if len(rows) != points:
        fail(f"{what}: velm sweep gave {len(rows)} points")
    worst = 0.0
    for z, (f, r, x), w in zip(n.z[:, 0, 0], rows, want):
        if abs(f - w) / w > 1e-6:
            fail(f"{what}: velm sweep's point {f} Hz is not the requested {w} Hz")
        zv = complex(float(r), float(x))
        worst = max(worst, abs(z - zv) / abs(zv))
    print(f"{what}: {points} points, Z within {worst:.1e} of velm sweep")
    if worst > 1e-6:
        fail(f"{what}: the impedance differs from velm sweep's by more than 1e-6")

# Points closer together than single precision tells apart: each evaluated
# frequency once, rising.
n = network("dense", ["--from", "1MHz", "--to", "1.00001MHz", "--points", "100000"])
if not (len(n.f) > 50 and all(b > a for a, b in zip(n.f, n.f[1:]))):
    fail(f"the dense file's {len(n.f)} frequencies do not rise from line to line")
print(f"dense: 100000 points asked, {len(n.f)} distinct evaluated frequencies")

# Across the self-resonance (about 34.5 MHz for the default design): every
# point stays, inductive below it and capacitive above.
n = network("resonance", ["--from", "20MHz", "--to", "50MHz", "--points", "31"])
x = n.z[:, 0, 0].imag
if len(n.f) != 31 or not (x[0] > 0 and x[-1] < 0):
    fail("the file across the self-resonance does not run from inductive to capacitive")
print("across the self-resonance: 31 points, reactance from", f"{x[0]:.4g} to {x[-1]:.4g} ohm")
