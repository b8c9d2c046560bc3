#!/usr/bin/env bash
# The plot inside a real sixel terminal: xterm as a VT340 on a virtual X
# server runs velm without a display of its own (the terminal has one, the
# program's environment has none). A click on the top row opens the plot in
# the terminal with the yellow Q curve, the wheel changes the span, Escape
# brings the console back pixel for pixel as it was, and a second Escape
# ends the program with 0. Usage: terminal_plot_xterm.sh VELM XWD_PNG
set -u
[ -n "${VELM_TRACE:-}" ] && set -x
velm=$1 xwdpng=$2
for tool in Xvfb xterm xdotool xwd xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work" 2>/dev/null || { sleep 0.5; rm -rf "$work"; }
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
cp "$velm" "$work/velm"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# 140 x 50 cells of the default 6 x 13 font: 840 x 650 pixels, room for the
# 800 x 600 picture above the last row.
xterm -ti vt340 -geometry 140x50+0+0 -e env -u DISPLAY -u WAYLAND_DISPLAY \
  sh -c "cd '$work' && ./velm; echo \$? > '$work/rc'" 2>/dev/null &
pids+=($!)
wid=
for _ in $(seq 100); do
  wid=$(xwininfo -root -children 2>/dev/null | awk '/"xterm" "XTerm"/ { print $1; exit }')
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || fail "no xterm window"

shot() {  # file.png: the xterm window as it is now
  xwd -silent -id "$wid" -out "$work/shot.xwd" && "$xwdpng" "$work/shot.xwd" --png "$1"
}
count() {  # RRGGBB: pixels of that colour in the window now
  local n=0
  xwd -silent -id "$wid" -out "$work/count.xwd" 2>/dev/null && read -r _ n < <("$xwdpng" "$work/count.xwd" --count "$1")
  echo "${n:-0}"
}
waitCount() {  # RRGGBB, least pixels, what
  for _ in $(seq 100); do [ "$(count "$1")" -gt "$2" ] && return 0; sleep 0.1; done
  fail "$3"
}
waitNone() {  # RRGGBB, what
  for _ in $(seq 100); do [ "$(count "$1")" -eq 0 ] && return 0; sleep 0.1; done
  fail "$2"
}

# The console: the results panel on red (xterm's red3).
waitCount CD0000 5000 "the console did not appear in the xterm"
sleep 0.3
shot "$work/console.png"

# xterm ignores synthetic events: real pointer moves and clicks.
xdotool mousemove --window "$wid" 100 5
xdotool click 1
waitCount FFFF00 500 "no yellow Q curve after the click on the top row"
[ "$(count CD0000)" -eq 0 ] || fail "the console still shows under the plot"
echo "yellow curve pixels: $(count FFFF00)"
sleep 0.3
shot "$work/plot.png"

xdotool mousemove --window "$wid" 400 300
xdotool click 4  # the wheel away from the user: a wider span
changed=
for _ in $(seq 50); do
  shot "$work/wheel.png"
  cmp -s "$work/plot.png" "$work/wheel.png" || { changed=1; break; }
  sleep 0.1
done
[ -n "$changed" ] || fail "the wheel did not change the plot"
[ "$(count FFFF00)" -gt 500 ] || fail "no yellow curve after the wheel"

xdotool key Escape
waitNone FFFF00 "the plot stayed after Escape"
same=
for _ in $(seq 50); do
  shot "$work/back.png"
  cmp -s "$work/console.png" "$work/back.png" && { same=1; break; }
  sleep 0.1
done
[ -n "$same" ] || fail "the console did not come back whole after Escape"

xdotool key Escape
for _ in $(seq 100); do [ -s "$work/rc" ] && break; sleep 0.1; done
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "the program did not end with 0 on Escape"
echo "plot shown in the xterm, the wheel changed it, the console came back whole"
