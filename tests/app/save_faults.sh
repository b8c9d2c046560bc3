#!/usr/bin/env bash
# Save paths under faults, with the real program: a full disk (a file size
# limit, whose signal the program ignores, and a full file system), a
# directory that cannot be written, a read-only file system, and the process
# killed at random points of the batch reply and of the save at exit.
# Afterwards the old file or the new one is there whole, never a truncated
# or empty one, a killed save leaves nothing but private temporary files
# (which the next save removes), and the exit code is the one the program
# gives without the fault, except for a batch reply that could not be
# written, which exits 74. Once the terminal is restored the interactive
# program names each file it could not save, with the reason.
# Usage: save_faults.sh VELM
set -u
[ -n "${VELM_TRACE:-}" ] && set -x
velm=$1
work=$(mktemp -d)
socket="velm-faults-$$"
mounted=
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  [ -n "$mounted" ] && umount -l "$mounted" 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
say() { echo "$*"; }

# The program ignores the file-size signal itself. The thread sanitizer's
# runtime, though, writes a file of its own before main, which a size limit
# stops: under it the signal is ignored from the start.
xfsz=""
[ -n "${TSAN_OPTIONS:-}" ] && xfsz="trap '' XFSZ;"

# A request of the default design, and the reply it gets.
printf '\x00\x00\x60\x41\x00\x00\x98\x41\x38\x84\x06\x3b\xd5\x13\x50\x3d\xd5\x13\xd0\x3d\xd5\x13\xd0\x3c\xa8\x13\x50\x3b\x00\x00\x0b\x04\x00\x00\x04\x00' >"$work/request"
[ "$(stat -c %s "$work/request")" = 36 ] || fail "the request is not 36 bytes"
cp "$work/request" "$work/r"
"$velm" "$work/r" </dev/null || fail "a plain batch run failed"
cp "$work/r" "$work/reply"
[ "$(stat -c %s "$work/reply")" = 28 ] || fail "the reply is not 28 bytes"
onlyFile() { [ "$(ls -A "$1" | wc -l)" = 1 ] || fail "$2: files left beside it: $(ls -A "$1")"; }

# 1. Batch reply on a full disk: the request stays whole, and the exit code
#    is 74, so that no caller reads the request's floats as an answer.
mkdir "$work/full" && cp "$work/request" "$work/full/r"
(ulimit -f 0; eval "$xfsz"; exec "$velm" "$work/full/r" </dev/null)
rc=$?
[ $rc = 74 ] || fail "batch on a full disk ended with $rc, not 74"
cmp -s "$work/full/r" "$work/request" || fail "batch on a full disk damaged the request"
onlyFile "$work/full" "batch on a full disk"
say "batch reply, disk full: request kept whole (36 bytes), exit code 74, no temporary file"

# 2. Batch reply in a directory that cannot be written (as another user when
#    run as root, since root writes anywhere): a request the caller may write
#    is answered in place with the result as the exit code; one it may not
#    write is left whole, and the exit code is 74.
runAsOther=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "skipped: setpriv is missing"; exit 77; }
  runAsOther=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$work"
fi
# The other user runs a copy: the build directory may not be open to it.
cp "$velm" "$work/velm-for-others" && chmod 755 "$work/velm-for-others"
mkdir "$work/ro" && cp "$work/request" "$work/ro/r" && cp "$work/request" "$work/ro/kept"
chmod 666 "$work/ro/r" && chmod 444 "$work/ro/kept" && chmod 555 "$work/ro"
"${runAsOther[@]}" "$work/velm-for-others" "$work/ro/r" </dev/null
rc=$?
[ $rc = 0 ] || fail "batch in a read-only directory ended with $rc"
cmp -s "$work/ro/r" "$work/reply" || fail "batch in a read-only directory did not answer in place"
"${runAsOther[@]}" "$work/velm-for-others" "$work/ro/kept" </dev/null
rc=$?
[ $rc = 74 ] || fail "batch on a read-only request ended with $rc, not 74"
cmp -s "$work/ro/kept" "$work/request" || fail "batch changed a read-only request"
chmod 755 "$work/ro"
say "batch reply, directory not writable: a writable request answered in place, exit code 0; a read-only one left whole, exit code 74"

# 3. Batch killed at random points: the file is the request or the reply, whole.
requests=0 replies=0
for i in $(seq 200); do
  cp "$work/request" "$work/k"
  "$velm" "$work/k" </dev/null &
  pid=$!
  sleep "0.$(printf '%06d' $(( (RANDOM * 37) % 4000 )))"
  kill -9 $pid 2>/dev/null
  wait $pid 2>/dev/null
  if cmp -s "$work/k" "$work/request"; then requests=$((requests + 1))
  elif cmp -s "$work/k" "$work/reply"; then replies=$((replies + 1))
  else fail "after a kill the file is neither the request nor the reply ($(stat -c %s "$work/k") bytes)"; fi
done
rm -f "$work"/k.*  # temporary files of killed runs, never the file itself
say "batch killed at random points, 200 runs: $requests left the request, $replies the reply, none damaged"

# The interactive program in tmux, in a directory of its own.
command -v tmux >/dev/null || { echo "skipped: tmux is missing"; exit 77; }
printf 'set -g status off\nset -g escape-time 0\n' >"$work/tmux.conf"
tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
. "$(dirname "$0")/../support/terminal_server.sh"
start() {  # dir, command that runs ./velm
  rm -f "$1/rc"
  tm new-session -d -s v -x 80 -y 24 "cd $1 && $2; echo \$? > $1/rc"
  for _ in $(seq 200); do tm capture-pane -p -t v 2>/dev/null | grep -q Inductance && return 0; sleep 0.02; done
  fail "the main screen did not appear"
}
finished() {
  for _ in $(seq 200); do [ -s "$1/rc" ] && return 0; sleep 0.02; done
  tm capture-pane -p -t v 2>/dev/null | head -4
  fail "the program did not end"
}
mkdir "$work/app" && cp "$velm" "$work/app/velm"
start "$work/app" ./velm
tm send-keys -t v Escape
finished "$work/app"
cp "$work/app/last.vm" "$work/old.vm" && cp "$work/app/velm.ini" "$work/old.ini"
type() { for k in "$@"; do tm send-keys -t v "$k"; sleep 0.05; done; }

# 4. Saving at exit under a file-size limit, with nothing saved and with a
#    saved picture (velm.ini beyond the limit): the old files stay whole, no
#    temporary file is left, the terminal is restored, exit code 0.
restored() {  # the pane's terminal after the program: normal screen, no mouse, cursor shown
  [ "$(tm display -p -t v '#{alternate_on}#{mouse_any_flag}#{cursor_flag}')" = 001 ]
}
startHeld() {  # like start, but the pane stays open after the program
  start "$1" "$2; echo \$? > $1/rc; sleep 30"
}
onlyStateFiles() {
  [ -z "$(ls -A "$1" | grep -v -x -e velm -e last.vm -e velm.ini -e rc)" ] || fail "$2: files left: $(ls -A "$1")"
}
# What the program wrote after the terminal was given back: one line per
# file not saved, then the shell's line. Wrapped lines joined.
unsavedLines() { tm capture-pane -p -J -t v | grep '^velm: '; }
unsaved() {  # file, reason
  printf 'velm: cannot save "%s": %s' "$1" "$2"
}
for limit in 0 100; do
  if [ $limit = 100 ]; then
    # A velm.ini with a picture of the 800 by 600 plot (36 + 480,004 bytes):
    # a saved Q curve from 1 to 100 MHz, imageLength 480,004, the picture's
    # header (width * 8 + 1, height) and its pixels.
    { head -c 8 "$work/old.ini"; printf '\x01\x13\x00\x00\x01\x00\x00\x00\x64\x00\x00\x00'
      head -c 28 "$work/old.ini" | tail -c 8; printf '\x04\x53\x07\x00'; tail -c +33 "$work/old.ini"
      printf '\x01\x19\x58\x02'; head -c 480000 /dev/zero; } >"$work/picture.ini"
    [ "$(stat -c %s "$work/picture.ini")" = 480040 ] || fail "the settings with a picture are not 480,040 bytes"
    cp "$work/picture.ini" "$work/old.ini"
    cp "$work/old.ini" "$work/app/velm.ini"
  fi
  startHeld "$work/app" "(ulimit -f $limit; $xfsz exec ./velm)"
  type Down 3 5 Enter
  tm send-keys -t v Escape
  finished "$work/app"
  [ "$(cat "$work/app/rc")" = 0 ] || fail "exit under ulimit -f $limit ended with $(cat "$work/app/rc")"
  restored || fail "under ulimit -f $limit the terminal was not restored"
  if [ $limit = 0 ]; then
    expected="$(unsaved "$work/app/last.vm" "File too large")
$(unsaved "$work/app/velm.ini" "File too large")"
  else
    expected=$(unsaved "$work/app/velm.ini" "File too large")
  fi
  [ "$(unsavedLines)" = "$expected" ] || fail "under ulimit -f $limit the program said: $(unsavedLines)"
  killServer
  if [ $limit = 0 ]; then
    cmp -s "$work/app/last.vm" "$work/old.vm" || fail "ulimit -f 0 damaged last.vm"
  else
    [ "$(stat -c %s "$work/app/last.vm")" = 39 ] || fail "ulimit -f 100 damaged last.vm"
    cmp -s "$work/app/last.vm" "$work/old.vm" && fail "under ulimit -f 100 last.vm (39 bytes) was not saved"
    cp "$work/app/last.vm" "$work/old.vm"
  fi
  cmp -s "$work/app/velm.ini" "$work/old.ini" || fail "ulimit -f $limit damaged velm.ini"
  onlyStateFiles "$work/app" "ulimit -f $limit"
done
cp "$work/old.ini" "$work/app/velm.ini"
{ head -c 28 "$work/picture.ini"; printf '\0\0\0\0'; tail -c +33 "$work/picture.ini" | head -c 4; } >"$work/old.ini"
cp "$work/old.ini" "$work/app/velm.ini"
say "save at exit, ulimit -f 0 and ulimit -f 100 with a picture: old files whole (last.vm saved where it fits), each file not saved named (File too large), exit code 0, terminal restored, no temporary file"

# 5. Killed at random points of the save at exit: each file old or new, whole.
olds=0 news=0
for i in $(seq 30); do
  start "$work/app" ./velm
  type Down "$((i % 9 + 1))" Enter
  pid=$(pgrep -P "$(tm list-panes -t v -F '#{pane_pid}')" -x velm)
  tm send-keys -t v Escape
  sleep "0.$(printf '%06d' $(( (RANDOM * 37) % 40000 )))"
  kill -9 "$pid" 2>/dev/null
  killServer
  for f in last.vm velm.ini; do [ -f "$work/app/$f" ] || fail "after a kill $f is missing"; done
  [ "$(stat -c %s "$work/app/last.vm")" = 39 ] || fail "after a kill last.vm is $(stat -c %s "$work/app/last.vm") bytes"
  [ "$(stat -c %s "$work/app/velm.ini")" = 36 ] || fail "after a kill velm.ini is $(stat -c %s "$work/app/velm.ini") bytes"
  if cmp -s "$work/app/last.vm" "$work/old.vm"; then olds=$((olds + 1)); else news=$((news + 1)); cp "$work/app/last.vm" "$work/old.vm"; fi
  # A killed save leaves at most temporary files of the shape the clean-up
  # removes: private to the user.
  for f in "$work"/app/*.??????; do
    [ -e "$f" ] || continue
    [ "$(stat -c %a "$f")" = 600 ] || fail "a killed save left $(basename "$f") with mode $(stat -c %a "$f")"
  done
  rm -f "$work"/app/*.??????
done
say "save at exit killed at random points, 30 runs: $olds kept the old last.vm, $news had the new one, none damaged"

# 6. A full file system and then a read-only one, holding the program and its
#    state files (started from elsewhere, where the exit code can be
#    written): the old files stay whole, each file is named with the reason
#    once the terminal is restored, exit code 0. (Mounting needs root,
#    which CI has; without it this part is skipped.)
full="$work/small"
mkdir "$full"
size=$(( ($(stat -c %s "$velm") / 4096 + 16) * 4096 + 65536 ))
mount -t tmpfs -o size=$size tmpfs "$full" 2>/dev/null || { echo "skipped: cannot mount a small file system"; exit 77; }
mounted=$full
cp "$velm" "$full/velm" && cp "$work/app/last.vm" "$full/last.vm" && cp "$work/app/velm.ini" "$full/velm.ini"
cp "$full/last.vm" "$work/old.vm" && cp "$full/velm.ini" "$work/old.ini"
dd if=/dev/zero of="$full/fill" bs=4096 2>/dev/null
[ "$(df --output=avail "$full" | tail -1 | tr -d ' ')" = 0 ] || fail "the small file system is not full"
rm -f "$work/rc"
startHeld "$work" "$full/velm"  # the exit code goes where there is room
type Down 3 5 Enter
tm send-keys -t v Escape
finished "$work"
[ "$(cat "$work/rc")" = 0 ] || fail "exit on a full file system ended with $(cat "$work/rc")"
restored || fail "on a full file system the terminal was not restored"
expected="$(unsaved "$full/last.vm" "No space left on device")
$(unsaved "$full/velm.ini" "No space left on device")"
[ "$(unsavedLines)" = "$expected" ] || fail "on a full file system the program said: $(unsavedLines)"
killServer
cmp -s "$full/last.vm" "$work/old.vm" && cmp -s "$full/velm.ini" "$work/old.ini" || fail "a full file system damaged a state file"
rm -f "$full/fill"
onlyStateFiles "$full" "full file system"
say "save at exit, file system full: old files whole, both named (No space left on device), exit code 0, terminal restored"

mount -o remount,ro "$full" || fail "cannot make the small file system read-only"
startHeld "$work" "env -u HOME -u XDG_STATE_HOME $full/velm"
type Down 3 5 Enter
tm send-keys -t v Escape
finished "$work"
[ "$(cat "$work/rc")" = 0 ] || fail "exit on a read-only file system ended with $(cat "$work/rc")"
restored || fail "on a read-only file system the terminal was not restored"
expected="$(unsaved "$full/last.vm" "Read-only file system")
$(unsaved "$full/velm.ini" "Read-only file system")"
[ "$(unsavedLines)" = "$expected" ] || fail "on a read-only file system the program said: $(unsavedLines)"
killServer
cmp -s "$full/last.vm" "$work/old.vm" && cmp -s "$full/velm.ini" "$work/old.ini" || fail "a read-only file system changed a state file"
say "save at exit, file system read-only and no home: old files whole, both named (Read-only file system), exit code 0"
