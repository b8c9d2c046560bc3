#!/usr/bin/env bash
# The Windows program's standard output under wine: --help, --version and a
# command's output end their lines with LF alone, as on Linux, and output
# that cannot be written (/dev/full) ends with exit code 74 and one line
# naming the command.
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
for entry in "calc|calc" "--version|--version" "--help|--help"; do
  word=${entry%%|*} args=${entry#*|}
  # shellcheck disable=SC2086
  wine "$windows" $args > /dev/full 2> "$work/err"
  rc=$?
  check "velm $args > /dev/full under wine: exit code 74, not $rc" '[ $rc -eq 74 ]'
  check "velm $args > /dev/full under wine: one line naming $word ($(tr -d '\r' < "$work/err"))" \
    'grep -q "^velm: $word: cannot write the output: ." "$work/err"'
done
[ $fail -eq 0 ] && echo "output under wine: LF line ends, and 74 where it cannot be written"
exit $fail
