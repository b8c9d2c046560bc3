#!/usr/bin/env bash
# The plot window killed from outside (xdotool windowkill: XKillClient, a
# window manager's "force quit") opens again on each later click, three
# times with its curve, and a second program on the same display opens its
# window meanwhile. Five kills and five losses of the X server keep neither
# descriptors nor memory: after the fifth the program holds what it held
# after the first (a loss used to keep two sockets, one of them a live
# connection, and 2.6 MB).
# Usage: window_kill_x11.sh VELM XWD_PNG
set -u
[ -n "${VELM_TRACE:-}" ] && set -x
velm=$1 xwdpng=$2
. "$(dirname "$0")/x11_session.sh"
startX

openPlot() {  # what
  click 10 1
  wid=$(newPlotWindow "") || fail "$1: no plot window"
}
closePlot() {  # what
  escapeUntilGone "$wid" || fail "$1: the window did not close on Escape"
  sleep 0.3  # keys typed while the window closes are dropped with the typed-ahead ones
}
killPlot() {  # what
  xdotool windowkill "$wid"
  waitPlotGone "$wid" || fail "$1: the killed window stayed"
  sleep 0.3
}
descriptors() { ls "/proc/$pid/fd" | wc -l; }
resident() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status"; }

start
pid=$(velmPid)
[ -n "$pid" ] || fail "no program process"
openPlot "before the kill"
killPlot "first kill"
for i in 1 2 3; do
  openPlot "opening $i after the kill"
  curveShown "$wid" || fail "opening $i after the kill: no curve"
  closePlot "opening $i after the kill"
done

# A second program on the same display, the first still running.
pane=w start
pane=w openPlot "second program"
curveShown "$wid" || fail "no curve in the second program's window"
closePlot "second program"
pane=w endWithEscape "second program"

# Five kills, then five losses of the server with the window open; what the
# program holds is read once the console is back.
check() {  # what, descriptors and resident kB after the first
  local fds rss
  fds=$(descriptors) rss=$(resident)
  echo "$1: $fds descriptors, resident $rss kB"
  [ "$fds" -le "$2" ] || fail "$1: $fds descriptors, $2 after the first ($(ls -l "/proc/$pid/fd" | grep -c socket) sockets)"
  # 1 MB of slack for the allocator; a loss kept 2.6 MB. 0: not checked (a sanitizer's build).
  [ "${VELM_RSS_LIMIT_KB:-1}" = 0 ] || [ "$rss" -le $(($3 + 1024)) ] ||
    fail "$1: resident $rss kB, $3 kB after the first"
}
for i in 1 2 3 4 5; do
  openPlot "kill $i"
  curveShown "$wid" || fail "kill $i: no curve"
  killPlot "kill $i"
  waitFor "Inductance        8.75" "kill $i: the console is not back"
  [ "$i" = 1 ] && { fds1=$(descriptors) rss1=$(resident); }
  check "after kill $i" "$fds1" "$rss1"
  rssKilled=$(resident)
done
for i in 1 2 3 4 5; do
  openPlot "server loss $i"
  curveShown "$wid" || fail "server loss $i: no curve"
  stopX
  waitPlotGone "$wid" 2>/dev/null
  sleep 0.5
  # The reference: the first loss, or the kills' last reading where the
  # first loss's reading dipped below it (pages of the libraries reclaimed
  # meanwhile count less, not a loss that kept nothing).
  if [ "$i" = 1 ]; then
    fds1=$(descriptors) rss1=$(resident)
    [ "$rss1" -ge "$rssKilled" ] || rss1=$rssKilled
  fi
  check "after server loss $i" "$fds1" "$rss1"
  startX
done
openPlot "after the losses"
curveShown "$wid" || fail "after the losses: no curve"
closePlot "after the losses"
setTurnsTo7 "after the losses"
endWithEscape "after the losses"
turnsSaved || fail "the edit after the losses was not saved"
echo "killed window opened again three times, a second program's window meanwhile; five kills and five server losses keep no descriptor or memory"
