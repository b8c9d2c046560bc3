#!/usr/bin/env bash
# The real plot window grown with "+" on a small screen keeps its top on
# the screen: on a 900 x 700 virtual screen the 800 x 600 window opens
# centred at 50, 50, and 1024 x 768 kept centred around it would start at
# -62, -34; the window must go to 0, 0 instead (no window manager here, so
# the top 24 pixels stand for the title bar), and "-" makes it 800 x 600
# again at 100, 84 (kept centred it would reach 12 pixels past the right
# edge). Usage: plot_title_bar_x11.sh DRIVER
set -u
[ -n "${VELM_TRACE:-}" ] && set -x
driver=$1
for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

Xvfb -displayfd 3 -screen 0 900x700x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

geometry() {  # window -> "X Y WIDTH HEIGHT"
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2}
                                       /Height/{h=$2} END{print x, y, w, h}'
}
waitGeometry() {  # "X Y WIDTH HEIGHT", what: sets wid to the window found there
  local id now
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name '^4\.90$' 2>/dev/null); do
      now=$(geometry "$id")
      [ "$now" = "$1" ] && { wid=$id; sleep 0.3; return 0; }
    done
    sleep 0.1
  done
  fail "$2: the window is at '$now', not '$1'"
}

key() {  # key: typed into the window, focused first (without a window
          # manager the focus stays where it was when a window is made anew;
          # and SDL takes no text from keys sent to a window it has not focused)
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null
  xdotool key "$1"
}

"$driver" >"$work/driver.out" &
driverPid=$!
pids+=($driverPid)
waitGeometry "50 50 800 600" "the window did not open centred"
key plus
waitGeometry "0 0 1024 768" "grown with + it left the screen"
key minus
waitGeometry "100 84 800 600" "made smaller again with - it is not where it was"
key Escape
for _ in $(seq 100); do kill -0 $driverPid 2>/dev/null || break; sleep 0.1; done
kill -0 $driverPid 2>/dev/null && fail "the window did not close on Escape"
wait $driverPid
rc=$?
[ $rc -eq 0 ] || fail "the driver ended with $rc: $(cat "$work/driver.out")"
echo "grown on a small screen the window stayed at 0, 0; made smaller it came back"
