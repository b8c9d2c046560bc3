#!/usr/bin/env bash
# The whole program: velm runs in a terminal (tmux) on a virtual X server; a
# click on the top row opens the real plot window with the Q curve of the
# default design, Escape closes it, and the console takes keys again. Without
# a display the same click leaves a notice on the top row and the console as
# it was. A terminate signal, or the terminal going away, while the window is
# open ends the program with the design saved as it stands (its own
# frequency, not a point of the sweep). Usage: program_plot_x11.sh VELM XWD_PNG
set -u
[ -n "${VELM_TRACE:-}" ] && set -x
velm=$1 xwdpng=$2
for tool in Xvfb xdotool xwd tmux; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
socket="velm-plot-$$"
pids=()
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; tmux -L "$socket" capture-pane -p -t v 2>/dev/null; exit 1; }
cp "$velm" "$work/velm"
printf 'set -g status off\nset -g escape-time 0\n' >"$work/tmux.conf"
tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
. "$(dirname "$0")/../support/terminal_server.sh"
screen() { tm capture-pane -p -t v; }
waitFor() {  # text, what
  for _ in $(seq 100); do screen | grep -qF -- "$1" && return 0; sleep 0.05; done
  fail "$2"
}
click() {  # 1-based column and row, left button
  tm send-keys -t v -l "$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' "$1" "$2" "$1" "$2")"
}
start() {  # environment prefix for the program
  tm new-session -d -s v -x 80 -y 24 "cd $work && $1 ./velm; echo \$? > $work/rc"
  waitFor "Inductance        8.75" "the main screen did not appear"
}
endProgram() {
  tm send-keys -t v Escape
  for _ in $(seq 100); do [ -s "$work/rc" ] && break; sleep 0.05; done
  [ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "the program did not end with 0 on Escape"
  rm -f "$work/rc"
}

# Without a display: the notice on the top row, and the console still answers.
start "env -u DISPLAY -u WAYLAND_DISPLAY"
click 10 1
waitFor "No graphics display available" "no notice on the top row"
tm send-keys -t v Down
waitFor "Turns         >" "the console did not take a key after the notice"
endProgram

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

start "DISPLAY=$DISPLAY"
click 10 1
plotWindow() { timeout 15 xdotool search --sync --onlyvisible --class '^velm$' | head -1; }
plotOpen() { [ -n "$(xdotool search --onlyvisible --class '^velm$' 2>/dev/null)" ]; }
wid=$(plotWindow)
[ -n "$wid" ] || fail "no plot window appeared after the click on the top row"
for _ in $(seq 50); do [ "$(xdotool getwindowname "$wid")" = "4.90" ] && break; sleep 0.1; done
[ "$(xdotool getwindowname "$wid")" = "4.90" ] || fail "the plot window is titled '$(xdotool getwindowname "$wid")', not 4.90"
sleep 0.5
xwd -silent -id "$wid" -out "$work/window.xwd" || fail "xwd could not capture the window"
read -r _ yellow < <("$xwdpng" "$work/window.xwd" --count FFFF00)
echo "yellow curve pixels: $yellow"
[ "$yellow" -gt 500 ] || fail "the Q curve is not in the window"

xdotool key --window "$wid" Escape
for _ in $(seq 100); do plotOpen || break; sleep 0.1; done
plotOpen && fail "the plot window did not close on Escape"
sleep 0.5  # keys typed while the window closes are dropped with the typed-ahead ones
tm send-keys -t v Down
waitFor "Turns         >" "the console did not take a key after the plot window closed"
endProgram
# The sweep changed the frequency point by point; the design keeps 14 MHz.
[ "$(od -An -tx1 -N4 "$work/last.vm" | tr -d ' ')" = "00006041" ] || fail "the saved frequency is not 14 MHz"

# Signals with the window open: each saves the design as it stands and ends.
velmPid() { pgrep -P "$(tm list-panes -t v -F '#{pane_pid}')" -x velm; }
for how in TERM HUP; do
  rm -f "$work/last.vm"
  start "DISPLAY=$DISPLAY"
  click 10 1
  [ -n "$(plotWindow)" ] || fail "no plot window for the $how test"
  pid=$(velmPid)
  [ -n "$pid" ] || fail "no program process"
  if [ "$how" = TERM ]; then
    kill -TERM "$pid"
    for _ in $(seq 100); do [ -s "$work/rc" ] && break; sleep 0.05; done
    [ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "SIGTERM with the plot open did not end the program with 0"
    rm -f "$work/rc"
  else
    killServer  # the terminal goes away
    for _ in $(seq 100); do alive "$pid" || break; sleep 0.05; done
    alive "$pid" && fail "the program kept running after its terminal went away with the plot open"
  fi
  [ "$(od -An -tx1 -N4 "$work/last.vm" 2>/dev/null | tr -d ' ')" = "00006041" ] ||
    fail "SIG$how with the plot open did not save the design at 14 MHz"
  for _ in $(seq 100); do plotOpen || break; sleep 0.05; done
  plotOpen && fail "the plot window stayed after SIG$how"
done
echo "plot opened from the top row, closed on Escape, console usable, design kept; SIGTERM and SIGHUP saved"
