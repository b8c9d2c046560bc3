#!/usr/bin/python3
"""velm compare reads what scikit-rf reads (Debian's python3-scikit-rf, run
with Debian's own Python): files scikit-rf writes, in each of its formats
and reference impedances, are read by velm compare to the impedance
scikit-rf gives them (within 1e-8 relative); and every form of velm export
touchstone is read by scikit-rf where it can (version 0.15 reads
S-parameters only, in version 1 and 2 files) to velm's impedance, and the Z
and Y files are checked against the S file's impedance by their numbers.
A file in NanoVNA-Saver's layout, written by hand, compared as a user
would. Skipped (77) without scikit-rf.

    skrf_measured.py VELM
"""
import atexit
import json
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


def run(*args, code=0):
    done = subprocess.run([velm, *args], capture_output=True, text=True)
    if done.returncode != code:
        fail(f"velm {' '.join(args)}: exit {done.returncode}: {done.stderr.strip()}")
    return done


def compared(path, *design):
    """velm compare's measured impedance of a file, point by point."""
    out = json.loads(run("compare", "--measured", path, "--format", "json", *design).stdout)
    return out, [(p["frequency_hz"], complex(p["measured_resistance_ohm"], p["measured_reactance_ohm"]))
                 for p in out["points"]]


def same(what, f, z, points, tolerance):
    if len(points) != len(f):
        fail(f"{what}: {len(points)} points, not {len(f)}")
    worst = 0.0
    for fa, za, (fb, zb) in zip(f, z, points):
        if abs(fa - fb) > 1e-9 * fa:
            fail(f"{what}: frequency {fb} where scikit-rf has {fa}")
        worst = max(worst, abs(za - zb) / abs(za))
    if worst > tolerance:
        fail(f"{what}: the impedance differs by {worst:.1e}")
    print(f"{what}: {len(f)} points, Z within {worst:.1e}")


# A network scikit-rf makes (a series R-L with a parallel C, near the
# default coil), written by it in each format and reference impedance.
f = skrf.Frequency(1, 40, 79, "MHz")
w = 2 * numpy.pi * f.f
zl = 0.7 + 1j * w * 7.3e-6
z = 1 / (1 / zl + 1j * w * 2.9e-12)
for form in ("ri", "ma", "db"):
    for z0 in (50, 75):
        s = ((z - z0) / (z + z0)).reshape(-1, 1, 1)
        net = skrf.Network(frequency=f, s=s, z0=z0, name=f"skrf_{form}_{z0}")
        net.write_touchstone(os.path.join(work, net.name), form=form)
        path = os.path.join(work, net.name + ".s1p")
        _, points = compared(path)
        same(f"scikit-rf's {form} file at {z0} ohm", net.f, net.z[:, 0, 0], points, 1e-8)

# velm's export in every form, read by velm compare and by scikit-rf.
base = ["--from", "1MHz", "--to", "40MHz", "--points", "40"]
reference = None
for version in ("1", "2"):
    for parameter in ("s", "z", "y"):
        for form in ("ri", "ma", "db"):
            for z0 in ("50", "75"):
                what = f"velm's version {version} {parameter} {form} at {z0} ohm"
                path = os.path.join(work, f"velm_{version}{parameter}{form}{z0}.s1p")
                run("export", "touchstone", *base, "--version", version, "--parameter", parameter, "--format",
                    form, "--z0", z0, "--output", path)
                out, points = compared(path)
                if reference is None:
                    reference = points
                ratios = [p[k] for p in out["points"] for k in ("inductance_ratio", "q_ratio")]
                if max(abs(r - 1) for r in ratios) > 1e-7:
                    fail(f"{what}: velm compare's ratios are not 1")
                if parameter == "s":
                    net = skrf.Network(path)
                    same(what + " in scikit-rf", net.f, net.z[:, 0, 0], points, 1e-8)
                else:
                    # scikit-rf 0.15 reads S only: the numbers themselves,
                    # against the S file's impedance.
                    rows = [line.split() for line in open(path) if line[:1].isdigit()]
                    a = numpy.array([float(r[1]) for r in rows])
                    b = numpy.array([float(r[2]) for r in rows])
                    v = a + 1j * b if form == "ri" else (a if form == "ma" else 10 ** (a / 20)) * numpy.exp(
                        1j * numpy.pi / 180 * b)
                    scale = float(z0) if version == "1" else 1.0
                    zv = v * scale if parameter == "z" else scale / v if version == "1" else 1 / v
                    same(what + " by its numbers", [p[0] for p in reference], zv, reference, 1e-8)

# NanoVNA-Saver's layout, written by hand: a coil that reads 5 % more
# inductance and twice the resistance of the default design at 1 to 10 MHz.
lines = ["! Created by hand in NanoVNA-Saver's layout", "# HZ S RI R 50"]
for p in reference[:10]:
    zm = complex(2 * p[1].real, 1.05 * p[1].imag)
    s = (zm - 50) / (zm + 50)
    lines.append(f"{int(p[0])} {s.real:.9f} {s.imag:.9f}")
nano = os.path.join(work, "nanovna.s1p")
open(nano, "w").write("\n".join(lines) + "\n")
out, _ = compared(nano)
summary = out["summary"]
if abs(summary["inductance_ratio_median"] - 1.05) > 1e-4 or abs(summary["q_ratio_median"] - 0.525) > 1e-4:
    fail(f"the NanoVNA-Saver file: {summary}")
print("NanoVNA-Saver's layout: L ratio", summary["inductance_ratio_median"], "Q ratio", summary["q_ratio_median"])

# A file that is not one: its line, exit 65, nothing on standard output.
bad = os.path.join(work, "bad.s1p")
open(bad, "w").write("# HZ S RI R 50\n1000000 0.5 0.5\n2000000 0.5\n")
done = run("compare", "--measured", bad, code=65)
if done.stdout or "line 3:" not in done.stderr:
    fail(f"a malformed file: {done.stderr!r}")
print("a malformed file:", done.stderr.strip())

# velm sweep's CSV read back: ratios of 1 below the self-resonance, the rows
# past it (an error code, no impedance) left out with a note.
sweep = os.path.join(work, "sweep.csv")
open(sweep, "w").write(run("sweep", "--vary", "frequency", "--from", "2MHz", "--to", "40MHz", "--points", "20",
                           "--format", "csv").stdout)
done = run("compare", "--measured", sweep, "--format", "json")
out = json.loads(done.stdout)
if len(out["points"]) != 17 or "3 rows (the first on line 19)" not in " ".join(out["model"]["notes"]):
    fail(f"velm sweep's CSV: {len(out['points'])} points, notes {out['model']['notes']}")
if max(abs(p[k] - 1) for p in out["points"] for k in ("inductance_ratio", "q_ratio", "resistance_ratio")) > 1e-6:
    fail("velm sweep's CSV: the ratios are not 1")
print("velm sweep's CSV: 17 points with ratios of 1, 3 past the self-resonance left out")
