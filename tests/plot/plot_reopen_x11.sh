#!/usr/bin/env bash
# The plot window opens on every click on the top row: five times in a row,
# each time with its curve, and from a second program on the same display
# while the first is still running. With the window open the program stays
# small and has no OpenGL library mapped. Usage: plot_reopen_x11.sh VELM XWD_PNG
set -u
[ -n "${VELM_TRACE:-}" ] && set -x
velm=$1 xwdpng=$2
. "$(dirname "$0")/x11_session.sh"
startX

start
pid=$(velmPid)
[ -n "$pid" ] || fail "no program process"
for i in 1 2 3 4 5; do
  click 10 1
  wid=$(newPlotWindow "") || fail "opening $i: no plot window"
  curveShown "$wid" || fail "opening $i: no curve in the window"
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  echo "opening $i: resident ${rss} kB"
  [ "$rss" -lt 30720 ] || fail "opening $i: resident memory ${rss} kB with the window open"
  if grep -qE 'lib(GL|GLX|EGL|OpenGL)[^/]*\.so|dri/|libLLVM' "/proc/$pid/maps"; then
    fail "opening $i: an OpenGL library is loaded: $(grep -oE '[^/]*(GL|EGL|dri|LLVM)[^/]*\.so[^ ]*' "/proc/$pid/maps" | sort -u | tr '\n' ' ')"
  fi
  xdotool key --window "$wid" Escape 2>/dev/null
  waitPlotGone "$wid" || fail "closing $i: the window stayed"
  sleep 0.3  # keys typed while the window closes are dropped with the typed-ahead ones
done
setTurnsTo7 "after five openings"

# A second program on the same display, the first still running.
pane=w start
pane=w click 10 1
wid=$(newPlotWindow "") || fail "the second program opened no plot window"
curveShown "$wid" || fail "no curve in the second program's window"
xdotool key --window "$wid" Escape 2>/dev/null
waitPlotGone "$wid" || fail "the second program's window stayed"
pane=w endWithEscape "second program"
endWithEscape "first program"
turnsSaved || fail "the edit after five openings was not saved"
echo "five openings with the curve, a second program's opening, under 30 MB, no OpenGL"
