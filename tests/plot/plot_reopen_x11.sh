#!/usr/bin/env bash
# The plot window opens on every click on the top row: five times in a row,
# each time with its curve, and from a second program on the same display
# while the first is still running. With the window open the program stays
# small and has no OpenGL library mapped, and Ctrl+Z stops it at once. What
# the window system's libraries print on standard error stays off the
# console.
# Usage: plot_reopen_x11.sh VELM XWD_PNG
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
  limit=${VELM_RSS_LIMIT_KB:-30720}  # 0: not checked (a sanitizer's build)
  [ "$limit" = 0 ] || [ "$rss" -lt "$limit" ] || fail "opening $i: resident memory ${rss} kB with the window open"
  if grep -qE 'lib(GL|GLX|EGL|OpenGL)[^/]*\.so|dri/|libLLVM' "/proc/$pid/maps"; then
    fail "opening $i: an OpenGL library is loaded: $(grep -oE '[^/]*(GL|EGL|dri|LLVM)[^/]*\.so[^ ]*' "/proc/$pid/maps" | sort -u | tr '\n' ' ')"
  fi
  escapeUntilGone "$wid" || fail "closing $i: the window stayed"
  sleep 0.3  # keys typed while the window closes are dropped with the typed-ahead ones
done
setTurnsTo7 "after five openings"

# Ctrl+Z with the window open: stopped at once with the terminal given back;
# continued, the console is set up again and the window still answers.
click 10 1
wid=$(newPlotWindow "") || fail "no plot window for Ctrl+Z"
tm send-keys -t v C-z
state() { awk '{print $3}' "/proc/$pid/stat"; }
for _ in $(seq 100); do [ "$(state)" = T ] && break; sleep 0.02; done
[ "$(state)" = T ] || fail "Ctrl+Z with the plot window open did not stop the program"
[ "$(tm display -p -t v '#{alternate_on}#{mouse_any_flag}')" = 00 ] || fail "stopped, the terminal was not given back"
kill -CONT "$pid"
for _ in $(seq 100); do [ "$(tm display -p -t v '#{alternate_on}')" = 1 ] && break; sleep 0.02; done
[ "$(tm display -p -t v '#{alternate_on}#{mouse_any_flag}')" = 11 ] || fail "continued, the console was not set up again"
escapeUntilGone "$wid" || fail "after Ctrl+Z the window did not close on Escape"
sleep 0.3
waitFor "Turns         >   7.00" "after Ctrl+Z the console is not shown again"

# A second program on the same display, the first still running; its SDL
# tries Wayland first, whose library complains on standard error.
pane=w startEnv="-u XDG_RUNTIME_DIR SDL_VIDEODRIVER=wayland,x11" start
pane=w click 10 1
wid=$(newPlotWindow "") || fail "the second program opened no plot window"
curveShown "$wid" || fail "no curve in the second program's window"
escapeUntilGone "$wid" || fail "the second program's window stayed"
sleep 0.3
pane=w screen | tr -d "\n" | grep -q XDG_RUNTIME_DIR && fail "a library's message is on the second program's console"
pane=w endWithEscape "second program"
endWithEscape "first program"
turnsSaved || fail "the edit after five openings was not saved"
echo "five openings with the curve, a second program's opening, under 30 MB, no OpenGL"
