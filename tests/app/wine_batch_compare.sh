#!/usr/bin/env bash
# The Windows program under wine answers batch requests byte for byte as the
# Linux program does, with the same exit codes: the default request, then
# COUNT random ones (tests/app/batch_requests.py), valid and invalid, and one
# whose file name is not ASCII.
#
#   wine_batch_compare.sh LINUX_VELM WINDOWS_VELM [COUNT]
#
# WINEPREFIX must name a prefix made beforehand (scripts/test-windows makes
# one per run), so that wine's first start is not timed here.
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
count=${3:-1000}
here=$(cd "$(dirname "$0")" && pwd)
export WINEDEBUG=-all
jobs=$(nproc)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/linux" "$work/windows"
cp "$windows" "$work/velm.exe"

# The default design's request, as the program writes it: 28 bytes back.
python3 -c '
import struct, sys
sys.stdout.buffer.write(struct.pack("<7fhBBBBBB", 14.0, 19.0, 0.0020525, 0.0508, 0.1016, 0.0254, 0.003175,
                                    0, 11, 4, 0, 0, 4, 0))' >"$work/linux/default.bin"
python3 "$here/batch_requests.py" "$work/linux" "$count"
mkdir "$work/requests"
cp "$work/linux/"*.bin "$work/windows/"
cp "$work/linux/"*.bin "$work/requests/"
cp "$work/linux/default.bin" "$work/request.bin"

# One line "NAME EXIT-CODE" per request.
export linux work
(cd "$work/linux" && ls | xargs -P "$jobs" -I{} sh -c '"$linux" {} >/dev/null 2>&1; echo "{} $?"' | sort >"$work/linux.codes")
(cd "$work/windows" && ls | xargs -P "$jobs" -I{} sh -c 'wine "$work/velm.exe" {} >/dev/null 2>&1; echo "{} $?"' |
  sort >"$work/windows.codes")

# About one start in a few thousand, wine itself fails under load before the
# program runs (exit code 1, nothing written; a program that only returns 7
# shows the same). Such a request is run once more, and counted.
passed=0
failed=0
restarted=0
while read -r name code; do
  windows_code=$(grep "^$name " "$work/windows.codes" | cut -d' ' -f2)
  if [ "$windows_code" = 1 ] && cmp -s "$work/requests/$name" "$work/windows/$name"; then
    restarted=$((restarted + 1))
    (cd "$work/windows" && wine "$work/velm.exe" "$name" >/dev/null 2>&1) && windows_code=0 || windows_code=$?
  fi
  if [ "$code" = "$windows_code" ] && cmp -s "$work/linux/$name" "$work/windows/$name"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    [ "$failed" -le 5 ] && echo "differs: $name (Linux exit $code)" \
      "$(od -An -tx1 "$work/linux/$name" | tr -d '\n')" "/ $(od -An -tx1 "$work/windows/$name" | tr -d '\n')"
  fi
done <"$work/linux.codes"

# A request under a name outside ASCII: the arguments reach the program as
# UTF-16 and are opened as such.
unicode="$work/Spule Ω 5µH — 20 m.bin"
cp "$work/request.bin" "$unicode"
"$linux" "$work/request.bin" >/dev/null 2>&1 || true
if wine "$work/velm.exe" "$unicode" >/dev/null 2>&1 && cmp -s "$work/request.bin" "$unicode"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "differs: the request named outside ASCII"
fi

default_size=$(stat -c %s "$work/windows/default.bin")
default_code=$(grep '^default.bin ' "$work/windows.codes" | cut -d' ' -f2)
echo "default request under wine: exit $default_code, $default_size bytes"
[ "$default_code" = 0 ] && [ "$default_size" = 28 ] || failed=$((failed + 1))
[ "$restarted" -gt 0 ] && echo "batch under wine: $restarted request(s) run again after wine failed to start the program"
echo "batch under wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
