#!/usr/bin/env bash
# The exported subcircuit in ngspice: a one-ampere AC source into it gives
# its impedance as the node voltage. At the design frequency that equals
# the impedance velm calc reports at the lead ends within 0.1 %, and the
# frequency where its reactance crosses zero equals velm's srf_hz within
# 0.5 %, for the default design and two others. Skipped without ngspice.
# Usage: ngspice_subcircuit.sh VELM
set -u
velm=$1
command -v ngspice >/dev/null || { echo "skipped: ngspice is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

check() {  # what, then the design options
  local what=$1
  shift
  "$velm" export spice --name coil_under_test --output "$work/coil.cir" "$@" || fail "$what: export failed"
  "$velm" calc --format json "$@" >"$work/calc.json" || fail "$what: calc failed"
  read -r hz r x srf < <(python3 -c '
import json, sys
c = json.load(open(sys.argv[1]))
print(repr(c["frequency_hz"]), repr(c["resistance_ohm"]), repr(c["reactance_ohm"]), repr(c["srf_hz"]))' "$work/calc.json")
  # The AC sweep for the zero crossing reaches well past the resonance.
  cat >"$work/bench.cir" <<CIR
* velm subcircuit under an AC current source
.include $work/coil.cir
I1 0 a AC 1
X1 a 0 coil_under_test
.control
ac lin 1 $hz $hz
print v(a)
ac lin 20001 $(python3 -c "print($srf * 0.5)") $(python3 -c "print($srf * 1.5)")
let x = imag(v(a))
meas ac fsrf when x=0 cross=1
.endc
.end
CIR
  # ngspice -b ends with 1 when the netlist has no .print line outside its
  # control block; its output is what counts.
  ngspice -b "$work/bench.cir" >"$work/ngspice.log" 2>&1
  python3 - "$work/ngspice.log" "$r" "$x" "$srf" "$what" <<'PY' || exit 1
import re, sys
log = open(sys.argv[1]).read()
r, x, srf, what = float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
m = re.search(r"v\(a\) = ([-+0-9.eE]+),([-+0-9.eE]+)", log)
f = re.search(r"fsrf\s*=\s*([-+0-9.eE]+)", log)
if not m or not f:
    print(f"FAIL: {what}: no impedance or zero crossing in ngspice's output:\n{log[-800:]}")
    sys.exit(1)
zs = complex(float(m.group(1)), float(m.group(2)))
zv = complex(r, x)
dz = abs(zs - zv) / abs(zv)
ds = abs(float(f.group(1)) - srf) / srf
print(f"{what}: ngspice Z = {zs.real:.6g} + j{zs.imag:.6g} ohm, velm {zv.real:.6g} + j{zv.imag:.6g} ohm "
      f"({dz:.1e}); zero crossing {float(f.group(1)):.6g} Hz, srf_hz {srf:.6g} ({ds:.1e})")
if dz > 1e-3:
    print(f"FAIL: {what}: the impedance differs by more than 0.1 %")
    sys.exit(1)
if ds > 5e-3:
    print(f"FAIL: {what}: the zero crossing differs from srf_hz by more than 0.5 %")
    sys.exit(1)
PY
}

check "default design"
check "7 MHz, 12 turns, longer leads" --frequency 7MHz --turns 12 --lead-length 3in
check "Litz on a Teflon form" --frequency 500kHz --turns 40 --wire 100/40 --dielectric teflon --length 3in

# Standard output gives the same subcircuit, and it is what ngspice read.
"$velm" export spice --name coil_under_test --frequency 500kHz --turns 40 --wire 100/40 --dielectric teflon \
  --length 3in | cmp -s - "$work/coil.cir" || fail "standard output and --output differ"
echo "ngspice reads the subcircuit: impedance and self-resonance as velm computes them"
