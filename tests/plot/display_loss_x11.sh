#!/usr/bin/env bash
# The plot window's display goes away, and the design does not: the window
# is destroyed from outside, its connection is killed (also while the window
# is being opened), the X server ends with the window open, or ends while
# the window is closed. Each time the console comes back and takes keys, a
# click on the top row opens a new window (or shows the notice while there
# is no display), and Escape ends the program with 0, the edit saved and the
# terminal restored.
# Usage: display_loss_x11.sh VELM XWD_PNG
set -u
[ -n "${VELM_TRACE:-}" ] && set -x
velm=$1 xwdpng=$2
. "$(dirname "$0")/x11_session.sh"
command -v xkill >/dev/null || { echo "skipped: xkill is not installed"; exit 77; }
startX

openPlot() {  # what
  click 10 1
  wid=$(newPlotWindow "") || fail "$1: no plot window"
}
notice() {  # what
  click 10 1
  waitFor "No graphics display available" "$1: no notice on the top row"
}
finish() {  # what
  endWithEscape "$1"
  turnsSaved || fail "$1: the edit is not in last.vm"
  rm -f "$work/v/last.vm"
  tm kill-session -t v
}

# SIGPIPE (signal 13) among the signals the program ignores.
ignoresSigpipe() { (( 0x$(awk '/^SigIgn:/ {print $2}' "/proc/$(velmPid)/status") & 0x1000 )); }

# The window destroyed; its connection killed once the window is on show,
# and once as soon as it exists (while the program is still opening it: a
# request written to the killed connection must not end the program).
for how in windowclose xkill "xkill while opening"; do
  start
  if [ "$how" = "xkill while opening" ]; then
    click 10 1
    wid=
    for _ in $(seq 2000); do
      wid=$(xdotool search --class '^velm$' 2>/dev/null | head -n 1)
      [ -n "$wid" ] && break
    done
    [ -n "$wid" ] || fail "$how: no plot window"
  else
    openPlot "$how"
    ignoresSigpipe || fail "$how: SIGPIPE is not ignored while the window is open"
  fi
  if [ "$how" = windowclose ]; then xdotool windowclose "$wid"; else xkill -id "$wid" >/dev/null; fi
  waitPlotGone "$wid" || fail "$how: the window stayed"
  setTurnsTo7 "$how"
  screen | grep -qE 'X Error|XIO|SDL' && fail "$how: a library's message is on the console"
  openPlot "$how, opened again"
  curveShown "$wid" || fail "$how: no curve in the window opened again"
  escapeUntilGone "$wid" || fail "$how: the window opened again did not close"
  for _ in $(seq 100); do ignoresSigpipe || break; sleep 0.05; done  # the closing ends after the window goes
  ignoresSigpipe && fail "$how: SIGPIPE is still ignored with the window closed"
  sleep 0.3
  finish "$how"
done

# The X server ends with the window open; the display comes back later.
start
openPlot "server ends"
stopX
setTurnsTo7 "server ended with the window open"
screen | grep -qE 'X Error|XIO|SDL' && fail "server ended: a library's message is on the console"
notice "no server"
startX
openPlot "server back"
curveShown "$wid" || fail "server back: no curve"
escapeUntilGone "$wid" || fail "server back: the window did not close"
sleep 0.3
finish "server ended with the window open"

# The X server ends while the window is closed, after one opening.
start
openPlot "before the server ends"
escapeUntilGone "$wid" || fail "the window did not close"
sleep 0.3
stopX
notice "server ended with the window closed"
setTurnsTo7 "server ended with the window closed"
finish "server ended with the window closed"
echo "window destroyed, connection killed, server gone with and without the window: console back, edits saved"
