#!/usr/bin/env bash
# The real plot window under a virtual X server: it opens on the default
# design, shows the yellow Q curve on its grid, closes on Escape, and the
# driver finds the design as it was. Without a display the driver must say so
# and end at once. Usage: plot_window_x11.sh DRIVER XWD_PNG [SCREENSHOT.png]
set -u
driver=$1 xwdpng=$2 screenshot=${3:-}
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# No display at all: the notice, exit code 3, no hang.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$driver")
rc=$?
[ $rc -eq 3 ] || fail "without a display the driver ended with $rc"
[ "$out" = "No graphics display available" ] || fail "without a display it printed '$out'"

# A virtual screen; -displayfd picks a free display number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

"$driver" >"$work/driver.out" &
driverPid=$!
pids+=($driverPid)
wid=$(timeout 15 xdotool search --sync --onlyvisible --name '^4\.90$' | head -1)
[ -n "$wid" ] || fail "no window titled 4.90 appeared"
sleep 0.5  # let the first picture reach the screen

xwd -silent -id "$wid" -out "$work/window.xwd" || fail "xwd could not capture the window"
read -r _ yellow < <("$xwdpng" "$work/window.xwd" --count FFFF00)
read -r _ grid < <("$xwdpng" "$work/window.xwd" --count 555555)
echo "yellow curve pixels: $yellow, grid pixels: $grid"
[ "$yellow" -gt 500 ] || fail "the Q curve is not on the screen"
[ "$grid" -gt 3000 ] || fail "the grid is not on the screen"
[ -z "$screenshot" ] || "$xwdpng" "$work/window.xwd" --png "$screenshot"

xdotool key --window "$wid" Escape
for _ in $(seq 100); do kill -0 $driverPid 2>/dev/null || break; sleep 0.1; done
kill -0 $driverPid 2>/dev/null && fail "the window did not close on Escape"
wait $driverPid
rc=$?
[ $rc -eq 0 ] || fail "the driver ended with $rc: $(cat "$work/driver.out")"
echo "closed on Escape, design unchanged"
