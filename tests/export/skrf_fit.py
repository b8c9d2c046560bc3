#!/usr/bin/python3
"""velm fit as a user runs it (Debian's python3-scikit-rf, Debian's own
Python): velm export writes the coil with skinResistanceCal 0.7 and
resonanceCal 1.15 (a Cal.txt beside it), scikit-rf reads it, puts 1 % noise
on R and X (fixed seed) and writes it again at 75 ohm in MA form; velm fit
finds the two factors within 3 %, --write saves Cal.txt, and velm calc
beside it gives what it gives beside a Cal.txt with those factors. A file in
NanoVNA-Saver's layout, written by hand, is fitted too. Skipped (77)
without scikit-rf.

    skrf_fit.py VELM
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

velm = os.path.abspath(sys.argv[1])
work = tempfile.mkdtemp()
atexit.register(shutil.rmtree, work, True)


def fail(what):
    print("FAIL:", what)
    sys.exit(1)


def run(*args, code=0):
    done = subprocess.run([velm, *args], capture_output=True, text=True, cwd=work)
    if done.returncode != code:
        fail(f"velm {' '.join(args)}: exit {done.returncode}: {done.stderr.strip()}")
    return done


def path(name):
    return os.path.join(work, name)


with open(path("Cal.txt"), "w") as f:
    f.write("1\n0.7\n1\n1.15\n1\n")
run("export", "touchstone", "--from", "2MHz", "--to", "40MHz", "--points", "39", "--output", "truth.s1p")
os.remove(path("Cal.txt"))

network = skrf.Network(path("truth.s1p"))
rng = numpy.random.default_rng(5)
z = network.z[:, 0, 0]
z = z.real * (1 + 0.01 * rng.standard_normal(z.size)) + 1j * z.imag * (1 + 0.01 * rng.standard_normal(z.size))
s = (z - 75) / (z + 75)
skrf.Network(frequency=network.frequency, s=s.reshape(-1, 1, 1), z0=[75]).write_touchstone(
    path("skrf_coil"), form="ma")

fit = json.loads(run("fit", "--measured", "skrf_coil.s1p", "--format", "json", "--write", "Cal.txt").stdout)
values = {f["name"]: f["value"] for f in fit["factors"] if f["fitted"]}
if set(values) != {"skinResistanceCal", "resonanceCal"}:
    fail(f"fitted {sorted(values)}")
for name, want in (("skinResistanceCal", 0.7), ("resonanceCal", 1.15)):
    if abs(values[name] / want - 1) > 0.03:
        fail(f"{name} {values[name]}, not {want}")
if not fit["coils"][0]["after"]["srf_error"] or abs(fit["coils"][0]["after"]["srf_error"]) > 0.01:
    fail(f"SRF error after the fit: {fit['coils'][0]['after']}")

# calc beside the written Cal.txt is calc beside one written by hand with the same factors.
written = run("calc", "--format", "json").stdout
with open(path("Cal.txt")) as f:
    factors = [float(v) for v in f.read().split()]
if len(factors) != 5 or factors[0] != 1 or factors[2] != 1 or factors[4] != 1:
    fail(f"Cal.txt holds {factors}")
with open(path("Cal.txt"), "w") as f:
    f.write(",".join(repr(v) for v in factors) + "\n")
if run("calc", "--format", "json").stdout != written:
    fail("calc beside the written Cal.txt differs from calc beside the same factors")
os.remove(path("Cal.txt"))
if run("calc", "--format", "json").stdout == written:
    fail("calc without Cal.txt gives what it gives with it")

# NanoVNA-Saver's layout, by hand: frequency in Hz and S11 in RI against 50 ohm.
with open(path("nanovna.s1p"), "w") as f:
    f.write("! NanoVNA-Saver\n# HZ S RI R 50\n")
    for k in range(30):
        hertz = 1e6 * (k + 1)
        x = 2 * numpy.pi * hertz * 7.3e-6 / (1 - (hertz / 37e6) ** 2)
        zz = complex(x / 520 * (1 + 2 * (hertz / 37e6) ** 2), x)
        ss = (zz - 50) / (zz + 50)
        f.write(f"{int(hertz)} {ss.real:.9f} {ss.imag:.9f}\n")
fit = json.loads(run("fit", "--measured", "nanovna.s1p", "--format", "json").stdout)
if fit["coils"][0]["measured_form"] != "Touchstone 1.1" or fit["coils"][0]["points"] != 30:
    fail(f"the NanoVNA-Saver file read as {fit['coils'][0]}")
if not fit["rms_after"] < fit["rms_before"]:
    fail(f"the fit did not lower the residuals: {fit['rms_before']} -> {fit['rms_after']}")
print("ok")
