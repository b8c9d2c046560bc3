#!/bin/sh
# velm calc as a whole process against the floor of any C++ program that
# reads its options and prints a line (bench/minimal_calc.cpp). hyperfine
# times both in several rounds, one after the other, so that a load that
# comes and goes on the machine weighs on both alike; the result is the
# median over the rounds of each one's median, and their ratio.
# Usage: bench/calc_startup.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build/release}
rounds=${2:-5}
command -v hyperfine >/dev/null 2>&1 || { echo "hyperfine is not installed (scripts/setup.sh)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${CXX:-c++}" -O2 -o "$work/minimal" "$(dirname "$0")/minimal_calc.cpp"
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$work"
for r in $(seq "$rounds"); do
  hyperfine -N --warmup 20 --runs 200 --output=pipe --style none --export-json "$work/round$r.json" \
      -n "velm calc" "$root/$build/velm calc --turns 12 --frequency 7.1MHz" \
      -n "minimal C++" "./minimal calc --turns 12 --frequency 7.1MHz" >/dev/null
done
python3 - "$work" "$rounds" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
medians = {}
for r in range(1, rounds + 1):
    for result in json.load(open(f"{work}/round{r}.json"))["results"]:
        medians.setdefault(result["command"], []).append(result["median"])
velm = statistics.median(medians["velm calc"])
minimal = statistics.median(medians["minimal C++"])
print(f"velm calc: median {velm * 1e3:.3f} ms")
print(f"minimal C++: median {minimal * 1e3:.3f} ms")
print(f"ratio of medians: {velm / minimal:.2f}")
PY
