#!/usr/bin/env bash
# The plot inside a real sixel terminal: xterm as a VT340 on a virtual X
# server runs velm without a display of its own (the terminal has one, the
# program's environment has none). A click on the top row opens the plot in
# the terminal with the yellow Q curve, the wheel changes the span, "+"
# changes nothing where the next size does not fit, Escape
# brings the console back pixel for pixel as it was, and a second Escape
# ends the program with 0. Usage: terminal_plot_xterm.sh VELM XWD_PNG
set -u
[ -n "${VELM_TRACE:-}" ] && set -x
velm=$1 xwdpng=$2
for tool in Xvfb xterm xdotool xwd xwininfo convert python3; do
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

# -noreset: a server whose last client leaves resets itself and drops the
# connections arriving meanwhile; the window polls below come and go while
# xterm connects, and xterm then ends with "Can't open display" (seen about
# once in 40 starts on two busy cores).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# 140 x 50 cells of the default 6 x 13 font: 840 x 650 pixels, room for the
# 800 x 600 picture above the last row. An xterm that shows no window within
# 30 s is reported with what it printed and started once more.
startXterm() {
  xterm -ti vt340 -geometry 140x50+0+0 -e env -u DISPLAY -u WAYLAND_DISPLAY \
    sh -c "cd '$work' && ./velm; echo \$? > '$work/rc'" 2>"$work/xterm.err" &
  pids+=($!)
  wid=
  for _ in $(seq 300); do
    wid=$(xwininfo -root -children 2>/dev/null | awk '/"xterm" "XTerm"/ { print $1; exit }')
    [ -n "$wid" ] && return 0
    kill -0 "${pids[-1]}" 2>/dev/null || break  # ended without a window
    sleep 0.1
  done
  echo "xterm showed no window; it printed:"
  cat "$work/xterm.err"
  xwininfo -root -children 2>&1 | head -n 20
  kill "${pids[-1]}" 2>/dev/null
  return 1
}
startXterm || startXterm || fail "no xterm window"

shot() {  # file.png: the xterm window as it is now
  xwd -silent -id "$wid" -out "$work/shot.xwd" && "$xwdpng" "$work/shot.xwd" --png "$1"
}
count() {  # RRGGBB: pixels of that colour in the window now
  local n=0
  xwd -silent -id "$wid" -out "$work/count.xwd" 2>/dev/null && read -r _ n < <("$xwdpng" "$work/count.xwd" --count "$1")
  echo "${n:-0}"
}
waitCount() {  # RRGGBB, least pixels, what
  for _ in $(seq 300); do [ "$(count "$1")" -gt "$2" ] && return 0; sleep 0.1; done
  fail "$3"
}
waitNone() {  # RRGGBB, what
  for _ in $(seq 300); do [ "$(count "$1")" -eq 0 ] && return 0; sleep 0.1; done
  fail "$2"
}

# Whether the window shows the picture of a PNG at its top left, inside
# xterm's border, every colour within one step (sixel registers hold whole
# percents).
showsPicture() {  # shot.png, picture.png
  convert "$1" -depth 8 rgb:"$work/shot.rgb" && convert "$2" -depth 8 rgb:"$work/picture.rgb" || return 1
  python3 - "$work/shot.rgb" "$(identify -format %w "$1")" "$work/picture.rgb" "$(identify -format '%w %h' "$2")" <<'PY'
import sys
shot, sw, pic = open(sys.argv[1], "rb").read(), int(sys.argv[2]), open(sys.argv[3], "rb").read()
pw, ph = map(int, sys.argv[4].split())
for border in range(0, 5):
    if all(max(abs(a - b) for a, b in zip(shot[3 * ((y + border) * sw + border):3 * ((y + border) * sw + border + pw)],
                                           pic[3 * y * pw:3 * (y + 1) * pw])) <= 1 for y in range(ph)):
        sys.exit(0)
sys.exit(1)
PY
}
"$velm" plot --png "$work/q.png" || fail "velm plot --png failed"
"$velm" plot --span 12 --png "$work/q12.png" || fail "velm plot --png --span 12 failed"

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
showsPicture "$work/plot.png" "$work/q.png" || fail "the terminal does not show the picture of velm plot --png"

xdotool mousemove --window "$wid" 400 300
xdotool click 4  # the wheel away from the user: a wider span
changed=
for _ in $(seq 150); do
  shot "$work/wheel.png"
  cmp -s "$work/plot.png" "$work/wheel.png" || { changed=1; break; }
  sleep 0.1
done
[ -n "$changed" ] || fail "the wheel did not change the plot"
[ "$(count FFFF00)" -gt 500 ] || fail "no yellow curve after the wheel"
sleep 0.3
shot "$work/wheel.png"
showsPicture "$work/wheel.png" "$work/q12.png" || fail "after the wheel the terminal does not show the picture of --span 12"

# 1024 x 768 is larger than the terminal holds (840 x 650, and xterm shows
# no image wider than 1000): "+" leaves the picture as it is, neither cut
# nor scrolled.
xdotool key plus
sleep 1
shot "$work/plus.png"
cmp -s "$work/wheel.png" "$work/plus.png" || fail "+ changed the picture in a terminal too small for the next size"

xdotool key Escape
waitNone FFFF00 "the plot stayed after Escape"
same=
for _ in $(seq 150); do
  shot "$work/back.png"
  cmp -s "$work/console.png" "$work/back.png" && { same=1; break; }
  sleep 0.1
done
[ -n "$same" ] || fail "the console did not come back whole after Escape"

xdotool key Escape
for _ in $(seq 300); do [ -s "$work/rc" ] && break; sleep 0.1; done
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "the program did not end with 0 on Escape"
echo "plot shown in the xterm as velm plot --png draws it, the wheel widened the span, the console came back whole"
