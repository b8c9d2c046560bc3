#!/usr/bin/env bash
# The Windows program in wine's console on a virtual X server, driven with
# xdotool as a user would: the default screen appears with its colours and
# no cursor, a typed frequency is committed, a left click selects a
# dielectric, a click on the top row opens the GDI plot window with the
# yellow Q curve, a wheel step widens its frequency axis, "-" and "+" resize
# it at once (the key after them not lost) with its title bar on the screen,
# Escape closes it, and Escape in the console saves last.vm and velm.ini and
# ends the program with exit code 0; in a second run Ctrl+C saves and ends
# it the same way.
#
#   wineconsole_e2e.sh VELM_EXE [SCREENSHOT_DIR]
#
# WINEPREFIX names a prefix made beforehand (scripts/test-windows). Exit 77
# (skipped) without Xvfb, xdotool, xwd, ImageMagick or wine's console.
# Wine's console sends no wheel and no right button: those paths are covered
# by the console backend's record decoding tests.
set -u
[ -n "${VELM_TRACE:-}" ] && set -x
exe=$(realpath "$1")
shots=${2:-}
for tool in Xvfb xdotool xwd xwininfo convert wineconsole; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
export WINEDEBUG=-all
work=$(mktemp -d)
pids=()
cleanup() {
  wineserver -k 2>/dev/null  # its desktop process knows this display only
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# -noreset: the window polls below come and go while wine connects, and a
# server whose last client left resets itself and drops connections meanwhile.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
# Wine's desktop process belongs to the running wine server and keeps the
# display it started with (none, when the prefix was made without one):
# a server of this display's own.
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null

mkdir "$work/program"
cp "$exe" "$work/program/velm.exe"
(cd "$work/program" && wineconsole velm.exe >/dev/null 2>&1; echo $? >"$work/rc") &
pids+=($!)

windows() { xdotool search --name '^4\.90$' 2>/dev/null; }
waitWindows() {  # count, what (the first window of a new prefix waits for wine's font set-up)
  for _ in $(seq 900); do [ "$(windows | wc -l)" -eq "$1" ] && return 0; sleep 0.1; done
  fail "$2"
}
geometry() {  # window -> "X Y WIDTH HEIGHT"
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2}
                          END{print x, y, w, h}'
}
shoot() {  # window, file
  read -r x y w h <<<"$(geometry "$1")"
  xwd -root -silent | convert xwd:- -crop "${w}x${h}+${x}+${y}" +repage "$2"
}
pixels() {  # file, colour: how many pixels have it
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}
cellClick() {  # 0-based column and row of the console
  read -r x y w h <<<"$(geometry "$console")"
  xdotool mousemove $((x + $1 * cellWidth + cellWidth / 2)) $((y + $2 * cellHeight + cellHeight / 2)) click 1
  sleep 0.3
}
keys() {  # window, keys... (focus first: without a window manager it stays where it was)
  local w=$1
  shift
  xdotool windowfocus --sync "$w" 2>/dev/null || xdotool windowfocus "$w"
  sleep 0.2
  xdotool key --delay 60 "$@"
  sleep 0.4
}

waitWindows 1 "the console window did not appear"
console=$(windows)
read -r _ _ width height <<<"$(geometry "$console")"
# wine's console opens at 80 x 25 cells.
cellWidth=$((width / 80))
cellHeight=$((height / 25))

# The default screen in its colours: the dielectrics green, the results red,
# the inputs blue, the metals magenta, the current choices light grey.
coloured() {
  local colour n
  shoot "$console" "$work/console.png"
  for colour in "rgb(0,128,0)" "rgb(128,0,0)" "rgb(0,0,128)" "rgb(128,0,128)" "rgb(192,192,192)"; do
    n=$(pixels "$work/console.png" "$colour")
    [ "$n" -gt 500 ] || { missing="$colour ($n pixels)"; return 1; }
  done
}
for _ in $(seq 150); do coloured && break; sleep 0.2; done
coloured || fail "the default screen lacks $missing: no colours"
sleep 0.5
[ -n "$shots" ] && convert "$work/console.png" -crop "$((69 * cellWidth))x$((18 * cellHeight))+0+0" +repage \
  "$shots/windows-console.png"

# No cursor: the top left cell (empty, black) stays dark over more than a
# blink period.
for _ in $(seq 8); do
  shoot "$console" "$work/cursor.png"
  lit=$(convert "$work/cursor.png" -crop "${cellWidth}x${cellHeight}+0+0" +repage -colorspace gray -format '%[fx:maxima]' info:)
  [ "$lit" = 0 ] || fail "a cursor shows in the console's top left cell"
  sleep 0.15
done

# A typed frequency, committed with Enter (the marker starts on Frequency).
keys "$console" 5 Return
# A left click on Teflon, the third dielectric (column 4, row 4).
cellClick 4 3

# The top row opens the plot window.
cellClick 10 0
waitWindows 2 "a click on the top row did not open the plot window"
plot=$(windows | grep -vx "$console")
sleep 1
shoot "$plot" "$work/plot.png"
yellow=$(pixels "$work/plot.png" "rgb(255,255,0)")
[ "$yellow" -gt 300 ] || fail "no yellow Q curve in the plot window ($yellow pixels)"
[ -n "$shots" ] && cp "$work/plot.png" "$shots/windows-plot.png"

# Wheel steps over the plot: the first after opening is not counted, the
# second widens the axis, which redraws the curve.
read -r x y w h <<<"$(geometry "$plot")"
xdotool mousemove $((x + w / 2)) $((y + h / 2))
for _ in 1 2; do xdotool click 4; sleep 0.4; done
sleep 0.5
shoot "$plot" "$work/wheel.png"
changed=$(compare -metric AE "$work/plot.png" "$work/wheel.png" null: 2>&1 | cut -d' ' -f1)
[ "${changed%.*}" -gt 100 ] || fail "a wheel step did not redraw the plot ($changed pixels changed)"

# "-" and the key typed right after it act at once: the window is 640 x 480
# within half a second, and G after it has drawn the minor grid (palette 5,
# 48 48 48). Then "+" twice from the system's place at the top left: 1024 x
# 768 kept centred would put the title bar above the screen; it stays on it.
keys "$plot" minus g
plot=$(windows | grep -vx "$console")
read -r x y w h <<<"$(geometry "$plot")"
[ "$w $h" = "640 480" ] || fail "- did not make the window 640 x 480 at once (${w} x ${h})"
shoot "$plot" "$work/minus.png"
grid=$(pixels "$work/minus.png" "rgb(48,48,48)")
[ "$grid" -gt 1000 ] || fail "G typed right after - did not draw the minor grid ($grid pixels)"
keys "$plot" plus plus
plot=$(windows | grep -vx "$console")
read -r x y w h <<<"$(geometry "$plot")"
[ "$w $h" = "1024 768" ] || fail "+ + did not make the window 1024 x 768 at once (${w} x ${h})"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] || fail "grown with + the window left the screen (at $x, $y)"

keys "$plot" Escape
waitWindows 1 "Escape did not close the plot window"

keys "$console" Escape
for _ in $(seq 100); do [ -s "$work/rc" ] && break; sleep 0.1; done
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "the program did not end with exit code 0 on Escape"
[ "$(stat -c %s "$work/program/last.vm")" = 39 ] || fail "last.vm was not saved"
[ "$(stat -c %s "$work/program/velm.ini")" = 36 ] || fail "velm.ini was not saved"
design=$(od -An -tx1 -v "$work/program/last.vm" | tr -d ' \n')
[ "${design:0:8}" = 0000a040 ] || fail "the typed frequency 5 MHz was not saved ($design)"
[ "${design:60:2}" = 03 ] || fail "the clicked dielectric (Teflon, row 3) was not saved ($design)"
# The window was moved to the default position (left 672, top 368) and its
# position read back when saving.
settings=$(od -An -tx1 -v "$work/program/velm.ini" | tr -d ' \n')
[ "${settings:0:8}" = a0027001 ] || fail "the console window position was not 672, 368 ($settings)"

# Ctrl+C goes to the console control handler, which saves the design as it
# stands and ends the program with exit code 0.
rm -rf "$work/program/last.vm" "$work/program/velm.ini" "$work/rc"
(cd "$work/program" && wineconsole velm.exe >/dev/null 2>&1; echo $? >"$work/rc") &
pids+=($!)
waitWindows 1 "the console window did not appear for the second run"
console=$(windows)
for _ in $(seq 150); do coloured && break; sleep 0.2; done
sleep 0.5
keys "$console" 7 Return ctrl+c
for _ in $(seq 100); do [ -s "$work/rc" ] && break; sleep 0.1; done
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "the program did not end with exit code 0 on Ctrl+C"
design=$(od -An -tx1 -v "$work/program/last.vm" 2>/dev/null | tr -d ' \n')
[ "${design:0:8}" = 0000e040 ] || fail "Ctrl+C did not save the design with its frequency of 7 MHz ($design)"
[ "$(stat -c %s "$work/program/velm.ini")" = 36 ] || fail "Ctrl+C did not save velm.ini"
echo "wine console: screen, entry, material click, plot window, wheel, Escape and Ctrl+C all as expected"
