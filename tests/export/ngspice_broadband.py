"""velm export spice --from A --to B in ngspice, against velm export touchstone.

For four coils (the default design, a Litz coil, a coil with long leads, and
the default design over a band across its self-resonance) the broadband
subcircuit is read by ngspice, whose AC analysis of a one-ampere source into
it gives its impedance at 2001 frequencies of the band; velm export
touchstone gives the model's impedance at the same frequencies. At every
point the magnitude agrees within 1 % and the phase within 1 degree, and
the resistance, a small part of |Z| in a coil of high Q, within 1 %. The
netlist holds only R, L and C elements between .subckt and .ends, every
value above 0, and comment lines naming the band, the order and the error.
Then the errors a user meets: --from not below --to, a band beyond the
model's frequencies, a band no order fits (an error naming the best error,
exit 6, nothing written). Skipped without ngspice.
Usage: ngspice_broadband.py VELM
"""
import cmath
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

velm = sys.argv[1]
if shutil.which("ngspice") is None:
    print("skipped: ngspice is not installed")
    sys.exit(77)
work = tempfile.mkdtemp()
failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text)


def run(*args):
    return subprocess.run([velm, *args], capture_output=True, text=True)


def parse_netlist(what, text, name):
    """The elements of the subcircuit, checked to be R, L and C of positive value."""
    lines = text.splitlines()
    body = [l for l in lines if not l.startswith("*")]
    comments = "\n".join(l for l in lines if l.startswith("*"))
    if not body or body[0] != f".subckt {name} 1 2" or body[-1] != f".ends {name}":
        fail(f"{what}: not one .subckt {name} 1 2 ... .ends {name}: {body[:1]} {body[-1:]}")
        return []
    if not re.search(r"Band [0-9.e+-]+ MHz to [0-9.e+-]+ MHz", comments) or "of order" not in comments or \
            not re.search(r"largest error [0-9.e+-]+ %", comments):
        fail(f"{what}: the comments do not state the band, the order and the largest error:\n{comments}")
    elements = []
    for line in body[1:-1]:
        words = line.split()
        if len(words) != 4 or not re.fullmatch(r"[RLC][0-9]+", words[0]):
            fail(f"{what}: not an R, L or C element with two nodes: {line!r}")
            continue
        value = float(words[3])
        if not value > 0:
            fail(f"{what}: an element that is not positive: {line!r}")
        elements.append(words)
    if len({w[0] for w in elements}) != len(elements):
        fail(f"{what}: an element name used twice")
    return elements


def touchstone_z(args, a, b, points):
    out = run("export", "touchstone", "--from", a, "--to", b, "--points", str(points), "--parameter", "z",
              "--version", "2", *args)
    if out.returncode != 0:
        fail(f"touchstone {a} {b} {args}: {out.stderr}")
        return []
    rows = []
    for line in out.stdout.splitlines():
        if line and line[0].isdigit():
            f, re_, im = (float(x) for x in line.split())
            rows.append((f, complex(re_, im)))
    return rows


def check(what, a, b, args):
    name = "coil_under_test"
    cir = os.path.join(work, "coil.cir")
    out = run("export", "spice", "--from", a, "--to", b, "--name", name, "--output", cir, *args)
    if out.returncode != 0:
        fail(f"{what}: export spice --from {a} --to {b} failed ({out.returncode}): {out.stderr}")
        return
    text = open(cir).read()
    parse_netlist(what, text, name)
    points = 2001
    want = touchstone_z(args, a, b, points)
    if len(want) != points:
        fail(f"{what}: {len(want)} Touchstone points")
        return
    data = os.path.join(work, "ac.txt")
    with open(os.path.join(work, "bench.cir"), "w") as bench:
        bench.write(f"""* velm broadband subcircuit under an AC current source
.include {cir}
I1 0 a AC 1
X1 a 0 {name}
.control
ac lin {points} {want[0][0]!r} {want[-1][0]!r}
wrdata {data} v(a)
.endc
.end
""")
    if os.path.exists(data):
        os.remove(data)
    # ngspice -b ends with 1 when the netlist has no .print line outside its
    # control block; the data it wrote is what counts.
    log = subprocess.run(["ngspice", "-b", os.path.join(work, "bench.cir")], capture_output=True, text=True)
    if not os.path.exists(data):
        fail(f"{what}: ngspice wrote no data:\n{log.stdout[-800:]}{log.stderr[-800:]}")
        return
    got = [tuple(float(x) for x in line.split()) for line in open(data) if line.strip()]
    if len(got) != points:
        fail(f"{what}: ngspice gave {len(got)} points")
        return
    worst_mag = worst_phase = worst_r = 0.0
    for (f, z), (fs, re_, im) in zip(want, got):
        if abs(fs - f) > 1e-6 * f:
            fail(f"{what}: ngspice's frequency {fs} is not the Touchstone file's {f}")
            return
        zs = complex(re_, im)
        mag = abs(abs(zs) - abs(z)) / abs(z)
        phase = abs(math.degrees(cmath.phase(zs / z)))
        worst_mag = max(worst_mag, mag)
        worst_phase = max(worst_phase, phase)
        r = abs(zs.real - z.real) / z.real
        worst_r = max(worst_r, r)
        if mag > 0.01 or phase > 1.0 or r > 0.01:
            fail(f"{what}: at {f} Hz ngspice {zs:.6g}, velm {z:.6g}: |Z| {mag:.2%} off, phase {phase:.3f} deg off, "
                 f"R {r:.2%} off")
            return
    order = re.search(r"of order (\d+)", text).group(1)
    print(f"{what}, {a} to {b}: order {order}, {points} points, |Z| within {worst_mag:.3%}, "
          f"phase within {worst_phase:.3f} deg, R within {worst_r:.3%}")


check("default design", "1MHz", "30MHz", [])
check("Litz on a Teflon form", "50kHz", "600kHz",
      ["--frequency", "500kHz", "--turns", "40", "--wire", "100/40", "--dielectric", "teflon", "--length", "3in"])
check("12 turns, 12-inch leads", "1MHz", "20MHz", ["--frequency", "7MHz", "--turns", "12", "--lead-length", "12in"])
check("default design across its self-resonance at 34.5 MHz", "10MHz", "50MHz", [])


def refused(what, args, code, words):
    out_file = os.path.join(work, "refused.cir")
    if os.path.exists(out_file):
        os.remove(out_file)
    out = run("export", "spice", *args, "--output", out_file)
    if out.returncode != code or out.stdout or os.path.exists(out_file) or not all(w in out.stderr for w in words):
        fail(f"{what}: exit {out.returncode} (wanted {code}), stdout {out.stdout!r}, stderr {out.stderr!r}, "
             f"file written: {os.path.exists(out_file)}")
    else:
        print(f"{what}: exit {code}: {out.stderr.strip()}")


refused("--from above --to", ["--from", "30MHz", "--to", "1MHz"], 64, ["--from must be below --to"])
refused("--from equal to --to", ["--from", "14MHz", "--to", "14MHz"], 64, ["--from must be below --to"])
refused("--to alone", ["--to", "30MHz"], 64, ["--from is required"])
refused("a band beyond the model's frequencies", ["--from", "1MHz", "--to", "2GHz"], 64,
        ["--to", "2GHz", "0.001 to 999.999 MHz"])
refused("a band no order fits", ["--from", "1kHz", "--to", "999MHz"], 6,
        ["no passive network of order up to 24", "within 1 %", "the best, order", "% off at"])
refused("a band where the model fails", ["--from", "100kHz", "--to", "2MHz", "--frequency", "500kHz", "--turns", "40",
                                         "--wire", "100/40", "--length", "3in"], 4, ["strand diameter > skin depth"])

shutil.rmtree(work)
if failures:
    sys.exit(1)
print("ngspice runs the broadband subcircuit: within 1 % and 1 degree of the model over each band")
