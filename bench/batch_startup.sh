#!/bin/sh
# The batch run against the floor of any C++ program doing the same I/O:
# hyperfine runs both on a 36-byte request (rewritten before every run) and
# reports their medians. Run in a directory on tmpfs (TMPDIR=/dev/shm) to
# leave out the disk's flush, which is the same for both and varies most.
# Usage: bench/batch_startup.sh BUILD_DIR
set -eu
build=${1:-build/release}
command -v hyperfine >/dev/null 2>&1 || { echo "hyperfine is not installed (scripts/setup.sh)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The default design's first 36 bytes.
printf '\000\000\140\101\000\000\230\101\111\113\006\073\246\033\120\075\070\026\320\075\270\014\320\074\270\014\320\074\000\000\013\004\000\000\004\000' \
    > "$work/template"
"${CXX:-c++}" -O2 -o "$work/minimal" "$(dirname "$0")/minimal_batch.cpp"
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$work"
hyperfine -N --warmup 20 --runs 300 --export-json "$work/times.json" \
    --prepare "cp template request" \
    -n "velm batch" "$root/$build/velm request" \
    -n "minimal C++" "./minimal request"
python3 - "$work/times.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
for r in results:
    print(f'{r["command"]}: median {r["median"] * 1e3:.3f} ms')
velm, minimal = (r["median"] for r in results)
print(f"ratio of medians: {velm / minimal:.2f}")
PY
