#!/usr/bin/env bash
# velm resonate's standard capacitors in ngspice: the exported subcircuit
# with the capacitor (and the stray capacitance) across it, under a
# one-ampere AC source, resonates where the node voltage's imaginary part
# crosses zero. That frequency equals velm resonate's resonance_hz within
# 0.5 % for each of the two standard values, for four designs; and at the
# design frequency the exact capacitance makes the subcircuit's tank real
# within 0.05 %. The subcircuit is the RLC model at the design frequency
# (what velm export spice writes), the resonances a few per cent from it.
# Skipped without ngspice.
# Usage: ngspice_tank.sh VELM
set -u
velm=$1
command -v ngspice >/dev/null || { echo "skipped: ngspice is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

check() {  # what, the resonate options, then the design options
  local what=$1 tank=$2
  shift 2
  "$velm" export spice --name coil_under_test --output "$work/coil.cir" "$@" || fail "$what: export failed"
  # shellcheck disable=SC2086
  "$velm" resonate --format json $tank "$@" >"$work/tank.json" || fail "$what: resonate failed"
  python3 - "$work/tank.json" >"$work/values" <<'PY' || fail "$what: no tank in resonate's output"
import json, sys
t = json.load(open(sys.argv[1]))
print(repr(t["stray_f"]), repr(t["tunings"][0]["resonance_hz"]))
for k in ("exact", "below", "above"):
    u = next(u for u in t["tunings"] if u["tuning"] == k)
    print(repr(u["capacitor_f"]), repr(u["resonance_hz"]))
PY
  { read -r stray f0; read -r c0 _; read -r c1 f1; read -r c2 f2; } <"$work/values"
  local n=0
  for pair in "$c0 $f0" "$c1 $f1" "$c2 $f2"; do
    local c f
    read -r c f <<<"$pair"
    cat >"$work/bench$n.cir" <<CIR
* velm subcircuit with a tuning capacitor, under an AC current source
.include $work/coil.cir
I1 0 a AC 1
X1 a 0 coil_under_test
C1 a 0 $(python3 -c "print($c + $stray)")
.control
ac lin 1 $f $f
print v(a)
ac lin 20001 $(python3 -c "print($f * 0.95)") $(python3 -c "print($f * 1.05)")
let x = imag(v(a))
meas ac fres when x=0 cross=1
.endc
.end
CIR
    ngspice -b "$work/bench$n.cir" >"$work/ngspice$n.log" 2>&1
    python3 - "$work/ngspice$n.log" "$f" "$what, capacitor $c F" "$n" <<'PY' || exit 1
import re, sys
log, f, what, n = open(sys.argv[1]).read(), float(sys.argv[2]), sys.argv[3], int(sys.argv[4])
m = re.search(r"v\(a\) = ([-+0-9.eE]+),([-+0-9.eE]+)", log)
r = re.search(r"fres\s*=\s*([-+0-9.eE]+)", log)
if not m or not r:
    print(f"FAIL: {what}: no impedance or resonance in ngspice's output:\n{log[-800:]}")
    sys.exit(1)
z = complex(float(m.group(1)), float(m.group(2)))
fres = float(r.group(1))
d = abs(fres - f) / f
print(f"{what}: ngspice resonates at {fres:.7g} Hz, velm resonate {f:.7g} Hz ({d:.1e}); "
      f"tank there {z.real:.5g} {z.imag:+.5g}j ohm")
if n == 0 and abs(z.imag) > 5e-4 * abs(z):
    print(f"FAIL: {what}: the exact capacitance leaves the tank reactive at the design frequency")
    sys.exit(1)
if d > 5e-3:
    print(f"FAIL: {what}: the resonance differs by more than 0.5 %")
    sys.exit(1)
PY
    n=$((n + 1))
  done
}

check "default design at 7 MHz" "" --frequency 7MHz
check "10 uH tank coil, E24, 3 pF stray" "--series E24 --stray 3pF --capacitor-q 1000" --frequency 7MHz --turns 21.7
check "Litz at 500 kHz, E96" "--series E96 --stray 10pF" --frequency 500kHz --turns 40 --wire 100/40 --length 3in
check "long leads at 20 MHz, E6" "--series E6" --frequency 20MHz --turns 8 --lead-length 4in
echo "ngspice resonates the subcircuit with each standard capacitor where velm resonate says"
