#!/usr/bin/env bash
# Console control signals (SIGINT, SIGTERM, SIGHUP) arriving while a value is
# being typed, while the wheel varies a digit and while the optimizer runs:
# each ends the program with exit code 0, a terminal given back, and a saved
# design that is whole: the typed value not yet committed, the varied digit
# as the screen showed it, the optimized pair of dimensions that still holds
# the inductance. Then a table of every other signal that would end the
# process (Ctrl+\ typed, the rest sent) over the idle, entry, help, plot and
# optimizer states, below. Usage: signal_states.sh VELM
set -u
[ -n "${VELM_TRACE:-}" ] && set -x
velm=$1
command -v tmux >/dev/null || { echo "skipped: tmux is missing"; exit 77; }
work=$(mktemp -d)
socket="velm-signals-$$"
cleanup() { tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; tm capture-pane -p -t v 2>/dev/null | head -20; exit 1; }
cp "$velm" "$work/velm"
printf 'set -g status off\nset -g escape-time 0\nset -g remain-on-exit on\n' >"$work/tmux.conf"
tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
. "$(dirname "$0")/../support/terminal_server.sh"
screen() { tm capture-pane -p -t v; }
waitFor() { for _ in $(seq 200); do screen | grep -qF -- "$1" && return 0; sleep 0.02; done; fail "$2"; }
mouse() {  # button column row: press and release
  tm send-keys -t v -l "$(printf '\033[<%d;%d;%dM\033[<%d;%d;%dm' "$1" "$2" "$3" "$1" "$2" "$3")"
  sleep 0.05
}
key() { tm send-keys -t v "$1"; sleep 0.05; }
float() { od -An -tf4 -j "$2" -N4 "$1" | tr -d ' '; }  # file offset
start() {
  rm -f "$work/last.vm" "$work/velm.ini" "$work/rc"
  killServer
  tm new-session -d -s v -x 80 -y 24 "cd $work && ./velm; echo \$? > $work/rc"
  waitFor "Inductance        8.75" "the main screen did not appear"
}
deliver() {  # signal; then the program must end with 0 and give the terminal back
  local pid
  pid=$(pgrep -P "$(tm list-panes -t v -F '#{pane_pid}')" -x velm)
  [ -n "$pid" ] || fail "no program process"
  if [ "$1" = HUP ]; then
    killServer  # the terminal goes away
    for _ in $(seq 200); do alive "$pid" || break; sleep 0.02; done
    alive "$pid" && fail "the program kept running after SIGHUP"
    [ -s "$work/last.vm" ] || fail "SIGHUP did not save"
    return
  fi
  kill -"$1" "$pid"
  for _ in $(seq 200); do [ -s "$work/rc" ] && break; sleep 0.02; done
  [ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "SIG$1 did not end the program with 0"
  screen | grep -q "Inductance" && fail "SIG$1 left the program's screen on the terminal"
  tm send-keys -t v -l x  # remain-on-exit: the pane is still there and takes input as a shell would
}
inductanceOf() {  # the saved design's inductance, by batch mode
  head -c 36 "$work/last.vm" >"$work/request"
  "$work/velm" "$work/request" </dev/null || fail "the saved design is not valid"
  float "$work/request" 0
}

for sig in INT TERM HUP; do
  # An entry in progress: nothing of it reaches the design.
  start
  key Down
  key 3
  waitFor "3_" "the entry did not start"
  deliver $sig
  [ "$(float "$work/last.vm" 4)" = 19 ] || fail "SIG$sig during an entry saved turns $(float "$work/last.vm" 4)"

  # A wheel variation: the tens digit of 14 MHz turned up once shows 24.
  start
  mouse 1 35 11
  mouse 64 35 11
  waitFor "Frequency     > 24.000" "the wheel did not vary the frequency"
  deliver $sig
  [ "$(float "$work/last.vm" 0)" = 24 ] || fail "SIG$sig during a variation saved $(float "$work/last.vm" 0) MHz"

  # An optimizer run over Turns and Coil Length: the saved pair is either the
  # first design or the optimized one, and it holds the inductance.
  start
  mouse 2 25 12
  mouse 2 25 15
  waitFor "Optimize Q" "the bar does not offer the optimizer"
  tm send-keys -t v -l "$(printf '\033[<0;31;18M\033[<0;31;18m')"
  sleep 0.005
  deliver $sig
  inductance=$(inductanceOf)
  awk -v l="$inductance" 'BEGIN { exit !(l > 8.7505e-6 && l < 8.7592e-6) }' ||
    fail "SIG$sig during an optimizer run saved a design of $inductance H"
  echo "SIG$sig: entry discarded, variation saved as shown, optimizer result whole ($inductance H)"
done

# Every other signal that would end the process, with SIGINT and SIGTERM
# beside them, in five states of the program: after 4 MHz was entered (idle), during an entry, on a help page,
# with the plot window open (on a virtual X server, when there is one) and
# during an optimizer run. Ctrl+\ is typed at the terminal; the rest are
# sent. Each saves the design and ends with 0, the terminal given back
# (normal screen, no mouse reporting, the cursor shown). SIGPIPE while the
# plot window is open is ignored, as the window has it then: the program
# carries on, and once the window is closed SIGPIPE ends it like the others.
display=
xvfbPid=
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfbPid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] && display=":$(cat "$work/display")"
fi
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null
  rm -rf "$work"
}
[ -n "$display" ] || echo "note: no virtual X server (Xvfb, xdotool): the plot state is left out"
plotWindows() { DISPLAY=$display xdotool search --onlyvisible --class '^velm$' 2>/dev/null; }
restored() { [ "$(tm display -p -t v '#{alternate_on}#{mouse_any_flag}#{cursor_flag}')" = 001 ]; }
# Waits long enough for a loaded machine: other tests run beside this one.
waitLong() { for _ in $(seq 750); do screen | grep -qF -- "$1" && return 0; sleep 0.02; done; fail "$2"; }
startHeld() {  # the pane stays after the program, for its terminal state to be read
  rm -f "$work/last.vm" "$work/velm.ini" "$work/rc"
  killServer
  tm new-session -d -s v -x 80 -y 24 "cd $work && env DISPLAY=$display ./velm; echo \$? > $work/rc; exec sleep 600"
  waitLong "Inductance        8.75" "the main screen did not appear"
  key 4
  waitLong "Frequency     >4_" "the frequency entry did not start"
  key Enter
  waitLong "Frequency     >  4.000" "4 MHz was not entered"
}
enterState() {  # idle, entry, help, plot or optimizer
  case $1 in
  idle) ;;
  entry)
    key Down
    key 3
    waitLong "3_" "the entry did not start" ;;
  help)
    mouse 0 6 18
    waitLong "Coil form relative permittivity" "the help page did not appear" ;;
  plot)
    mouse 0 10 1
    for _ in $(seq 1500); do [ -n "$(plotWindows)" ] && break; sleep 0.02; done
    [ -n "$(plotWindows)" ] || fail "no plot window appeared" ;;
  optimizer)
    mouse 2 25 12
    mouse 2 25 15
    waitLong "Optimize Q" "the bar does not offer the optimizer"
    tm send-keys -t v -l "$(printf '\033[<0;31;18M\033[<0;31;18m')"
    sleep 0.005 ;;
  esac
}
ended() {  # signal, state: ended with 0, terminal restored, the design saved
  for _ in $(seq 750); do [ -s "$work/rc" ] && break; sleep 0.02; done
  [ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "SIG$1 ($2) ended the program with $(cat "$work/rc" 2>/dev/null || echo nothing)"
  restored || fail "SIG$1 ($2) did not give the terminal back"
  [ "$(stat -c %s "$work/last.vm" 2>/dev/null)" = 39 ] || fail "SIG$1 ($2) did not save last.vm"
  [ "$(stat -c %s "$work/velm.ini" 2>/dev/null)" = 36 ] || fail "SIG$1 ($2) did not save velm.ini"
  [ "$(float "$work/last.vm" 0)" = 4 ] || fail "SIG$1 ($2) saved $(float "$work/last.vm" 0) MHz, not 4"
  [ "$2" != entry ] || [ "$(float "$work/last.vm" 4)" = 19 ] || fail "SIG$1 during an entry saved turns $(float "$work/last.vm" 4)"
}
signals="INT TERM QUIT USR1 USR2 ALRM PIPE VTALRM PROF XCPU XFSZ IO STKFLT PWR RTMIN RTMAX"
states="idle entry help optimizer"
[ -n "$display" ] && states="idle entry help plot optimizer"
for state in $states; do
  for sig in $signals; do
    startHeld
    enterState "$state"
    pid=$(pgrep -P "$(tm list-panes -t v -F '#{pane_pid}')" -x velm)
    [ -n "$pid" ] || fail "no program process"
    if [ "$sig" = QUIT ]; then
      tm send-keys -t v 'C-\'
    elif [ "$sig" = PIPE ] && [ "$state" = plot ]; then
      kill -s PIPE "$pid"
      sleep 0.3
      alive "$pid" || fail "SIGPIPE with the plot window open ended the program"
      [ -s "$work/last.vm" ] && fail "SIGPIPE with the plot window open saved"
      window=$(plotWindows | head -1)
      # (The window is gone before the key is released: xdotool may complain.)
      DISPLAY=$display xdotool key --window "$window" Escape 2>/dev/null
      for _ in $(seq 750); do [ -z "$(plotWindows)" ] && break; sleep 0.02; done
      [ -z "$(plotWindows)" ] || fail "the plot window did not close on Escape"
      kill -s PIPE "$pid"
    else
      kill -s "$sig" "$pid"
    fi
    ended "$sig" "$state"
  done
  echo "$state: $signals each saved 4 MHz and ended with 0, the terminal given back"
done
