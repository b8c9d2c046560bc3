# Shared by the plot scripts that drive the whole program: velm in a tmux
# terminal of its own, on a virtual X server of its own. Sourced; expects
# velm and xwdpng to be set. Every wait is bounded, and generous: under load
# on two cores an X client can take seconds to start.
for tool in Xvfb xdotool xwd tmux; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
socket="velm-x11-$$"
xvfbPid=
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null
  # A program whose terminal went saves on its way out.
  rm -rf "$work" 2>/dev/null || { sleep 0.5; rm -rf "$work"; }
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  tmux -L "$socket" capture-pane -p -t v 2>/dev/null
  # Where the program is, for a failure that does not come back when run again.
  local p; p=$(velmPid 2>/dev/null)
  if [ -z "$p" ]; then
    echo "the program is not running; its exit status: $(cat "$work/${pane:-v}/rc" 2>/dev/null || echo none)"
  elif command -v gdb >/dev/null; then
    gdb -batch -p "$p" -ex "thread apply all bt" 2>/dev/null | grep '^#'
  fi
  exit 1
}
cp "$velm" "$work/velm"
# The server stays when its last session ends, so the next session never
# meets it on its way out.
printf 'set -g status off\nset -g escape-time 0\nset -g exit-empty off\n' >"$work/tmux.conf"
tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
screen() { tm capture-pane -p -t "${pane:-v}"; }
waitFor() {  # text, what
  for _ in $(seq 600); do screen | grep -qF -- "$1" && return 0; sleep 0.05; done
  fail "$2"
}
click() {  # 1-based column and row, left button
  tm send-keys -t "${pane:-v}" -l "$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' "$1" "$2" "$1" "$2")"
}

# A virtual X server; the first start picks a free display number, a
# restart takes the same one again.
startX() {
  if [ -z "${DISPLAY_NUMBER:-}" ]; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfbPid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    DISPLAY_NUMBER=$(cat "$work/display")
  else
    Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
    xvfbPid=$!
    for _ in $(seq 100); do xdpyinfo -display ":$DISPLAY_NUMBER" >/dev/null 2>&1 && break; sleep 0.1; done
  fi
  export DISPLAY=":$DISPLAY_NUMBER"
}
# Ends the X server and waits until it takes no more connections.
stopX() {
  kill "$xvfbPid"
  for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 || break; sleep 0.05; done
  kill -KILL "$xvfbPid" 2>/dev/null
  wait "$xvfbPid" 2>/dev/null
  xvfbPid=
}

# velm in the window (pane) named by $pane, in directory $work/$pane, with
# the environment settings in $startEnv (env's arguments). VELM_STDERR names
# a file for the program's standard error (a sanitizer's report), which is
# the terminal otherwise.
start() {
  local p=${pane:-v}
  mkdir -p "$work/$p"
  cp "$work/velm" "$work/$p/velm"
  rm -f "$work/$p/rc"
  if [ "$p" = v ]; then
    tm new-session -d -s v -x 80 -y 24 "cd $work/$p && env ${startEnv:-} ./velm ${VELM_STDERR:+2>>$VELM_STDERR}; echo \$? > rc; exec sleep 600"
  else
    tm new-session -d -s "$p" -x 80 -y 24 "cd $work/$p && env ${startEnv:-} ./velm ${VELM_STDERR:+2>>$VELM_STDERR}; echo \$? > rc; exec sleep 600"
  fi
  waitFor "Inductance        8.75" "the main screen did not appear"
}
velmPid() { pgrep -P "$(tm display -p -t "${pane:-v}" '#{pane_pid}')" -x velm; }
plotWindows() { xdotool search --onlyvisible --class '^velm$' 2>/dev/null; }
# The id of a plot window that was not there before (the ones in $1).
newPlotWindow() {
  for _ in $(seq 1000); do
    for w in $(plotWindows); do
      case " $1 " in *" $w "*) ;; *) echo "$w"; return 0 ;; esac
    done
    sleep 0.02
  done
  return 1
}
waitPlotGone() {  # window id
  for _ in $(seq 600); do plotWindows | grep -qx "$1" || return 0; sleep 0.05; done
  return 1
}
# Escape sent to the window until it goes: a key sent through the server
# while the window is still being mapped can be lost on a loaded machine
# (the program then never saw it); 30 s in all, as waitPlotGone.
escapeUntilGone() {  # window id
  for _ in $(seq 15); do
    xdotool key --window "$1" Escape 2>/dev/null
    for _ in $(seq 40); do plotWindows | grep -qx "$1" || return 0; sleep 0.05; done
  done
  return 1
}
# The window shows the yellow Q curve.
curveShown() {  # window id
  local n=0
  for _ in $(seq 20); do
    xwd -silent -id "$1" -out "$work/window.xwd" 2>/dev/null &&
      read -r _ n < <("$xwdpng" "$work/window.xwd" --count FFFF00)
    [ "${n:-0}" -gt 500 ] && return 0
    sleep 0.1
  done
  return 1
}
endWithEscape() {  # what
  local p=${pane:-v}
  tm send-keys -t "$p" Escape
  for _ in $(seq 100); do [ -s "$work/$p/rc" ] && break; sleep 0.05; done
  [ "$(cat "$work/$p/rc" 2>/dev/null)" = 0 ] || fail "$1: the program did not end with 0 on Escape"
  [ "$(tm display -p -t "$p" '#{alternate_on}#{mouse_any_flag}#{cursor_flag}')" = 001 ] ||
    fail "$1: the terminal was not restored"
}
# Turns set to 7 from the keyboard: Down to Turns, then 7 and Enter one at a time.
# A key that arrives while the plot window closes is dropped with the keys
# typed ahead, so Down goes again while the marker is still on Frequency.
setTurnsTo7() {  # what
  local moved=
  for _ in $(seq 10); do
    screen | grep -qF "Frequency     >" && tm send-keys -t "${pane:-v}" Down
    for _ in $(seq 20); do screen | grep -qF "Turns         >" && { moved=1; break; }; sleep 0.05; done
    [ -n "$moved" ] && break
  done
  [ -n "$moved" ] || fail "$1: the console did not take a key"
  tm send-keys -t "${pane:-v}" 7
  waitFor "Turns         >7_" "$1: no entry"
  tm send-keys -t "${pane:-v}" Enter
  waitFor "Turns         >   7.00" "$1: the entry was not applied"
}
turnsSaved() {  # 7.0 as a float is 0x40e00000, bytes 4 to 7 of last.vm
  [ "$(od -An -tx1 -j4 -N4 "$work/${pane:-v}/last.vm" 2>/dev/null | tr -d ' ')" = "0000e040" ]
}
