#!/usr/bin/env bash
# The Windows program's standard output under wine: --help, --version and a
# command's output end their lines with LF alone, as on Linux; velm plot
# --png writes the Linux program's bytes to a file and to standard output;
# and output that cannot be written (/dev/full) ends with exit code 74 and
# one line naming the command.
#
#   wine_output.sh LINUX_VELM WINDOWS_VELM
#
# WINEPREFIX must name a prefix made beforehand (scripts/test-windows makes
# one per run).
set -u
linux=$(realpath "$1")
windows=$(realpath "$2")
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAILED: $1"; fail=1; fi; }

for args in "--help" "--version" "calc --help" "calc" "export spice"; do
  # shellcheck disable=SC2086
  wine "$windows" $args > "$work/windows.txt" 2>/dev/null
  "$linux" $args > "$work/linux.txt" 2>/dev/null
  check "velm $args under wine: no carriage return" '! grep -q $'"'"'\r'"'"' "$work/windows.txt"'
  # (velm --help names each system's own state directory.)
  [ "$args" = --help ] ||
    check "velm $args under wine: the Linux program's bytes" 'cmp -s "$work/windows.txt" "$work/linux.txt"'
done
# The PNG encoder is the same code on both systems: the same bytes, to a
# file and to standard output (where a text-mode stream would turn the
# signature's LF into CR LF).
for args in "plot --png -" "plot --kind inductance --span 19 --grid 2 --size 1024x768 --png -" \
            "plot --kind model-resistance --size 512x384 --grid 5 --turns 12 --png -"; do
  # shellcheck disable=SC2086
  wine "$windows" $args > "$work/windows.png" 2>/dev/null
  rc=$?
  "$linux" $args > "$work/linux.png" 2>/dev/null
  check "velm $args under wine: exit code 0, not $rc" '[ $rc -eq 0 ]'
  check "velm $args under wine: the Linux program's PNG" 'cmp -s "$work/windows.png" "$work/linux.png"'
done
(cd "$work" && wine "$windows" plot --size 640x480 --png file.png > /dev/null 2>&1)
"$linux" plot --size 640x480 --png - > "$work/linux.png" 2>/dev/null
check "velm plot --png file.png under wine: the Linux program's PNG" 'cmp -s "$work/file.png" "$work/linux.png"'
for entry in "calc|calc" "--version|--version" "--help|--help"; do
  word=${entry%%|*} args=${entry#*|}
  # shellcheck disable=SC2086
  wine "$windows" $args > /dev/full 2> "$work/err"
  rc=$?
  check "velm $args > /dev/full under wine: exit code 74, not $rc" '[ $rc -eq 74 ]'
  check "velm $args > /dev/full under wine: one line naming $word ($(tr -d '\r' < "$work/err"))" \
    'grep -q "^velm: $word: cannot write the output: ." "$work/err"'
done
[ $fail -eq 0 ] && echo "output under wine: LF line ends, the Linux program's PNG files, and 74 where it cannot be written"
exit $fail
