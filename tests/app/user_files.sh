#!/usr/bin/env bash
# The user's own files with the real program, run as an ordinary user: state
# files that are symbolic links, read-only state files, a program directory
# that cannot be written (with and without state files in it, with and
# without a usable home), temporary files a crash left behind, and batch
# requests given through a link or that the caller may not write; the files
# it could not save are named once the terminal is restored.
# Usage: user_files.sh VELM
set -u
[ -n "${VELM_TRACE:-}" ] && set -x
velm=$1
work=$(mktemp -d)
socket="velm-user-files-$$"
cleanup() { tmux -L "$socket" kill-server 2>/dev/null; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
say() { echo "$*"; }
command -v tmux >/dev/null || { echo "skipped: tmux is missing"; exit 77; }

# Root ignores file modes: as root, the program runs as nobody, on files
# that nobody owns.
asUser=()
owner=$(id -u)
if [ "$owner" = 0 ]; then
  command -v setpriv >/dev/null || { echo "skipped: setpriv is missing"; exit 77; }
  asUser=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  owner=65534
fi
chmod 755 "$work"
mine() { [ "$(id -u)" = 0 ] && chown -R 65534:65534 "$@"; true; }

printf 'set -g status off\nset -g escape-time 0\n' >"$work/tmux.conf"
tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
. "$(dirname "$0")/../support/terminal_server.sh"
# start DIR HOME: runs DIR/velm in DIR with that home (and XDG_STATE_HOME
# when $xdg is set), as the user; the pane stays open afterwards so that the
# terminal can be looked at.
xdg=
start() {
  rm -f "$work/rc"
  killServer
  tm new-session -d -s v -x 80 -y 24 \
    "cd $1 && env -u XDG_STATE_HOME ${xdg:+XDG_STATE_HOME=$xdg} HOME=$2 ${asUser[*]} ./velm; echo \$? > $work/rc; sleep 30"
  for _ in $(seq 200); do tm capture-pane -p -t v 2>/dev/null | grep -q Inductance && return 0; sleep 0.02; done
  fail "the main screen did not appear"
}
type() { for k in "$@"; do tm send-keys -t v "$k"; sleep 0.05; done; }
finish() {  # Escape, then the exit code 0 and the terminal as it was
  tm send-keys -t v Escape
  for _ in $(seq 200); do [ -s "$work/rc" ] && break; sleep 0.02; done
  [ -s "$work/rc" ] || fail "$1: the program did not end"
  [ "$(cat "$work/rc")" = 0 ] || fail "$1: exit code $(cat "$work/rc")"
  [ "$(tm display -p -t v '#{alternate_on}#{mouse_any_flag}#{cursor_flag}')" = 001 ] ||
    fail "$1: the terminal was not restored"
  # What the program said after the terminal was given back (the files it
  # could not save), wrapped lines joined.
  tm capture-pane -p -J -t v | grep '^velm: ' >"$work/said"
  killServer
}
# edit DIR HOME NAME: starts, changes the design (Turns to 35), leaves.
edit() { start "$1" "$2"; type Down 3 5 Enter; finish "$3"; }
app() {  # a fresh program directory, owned by the user
  rm -rf "$work/$1" && mkdir -p "$work/$1" && cp "$velm" "$work/$1/velm" && chmod 755 "$work/$1/velm"
  mine "$work/$1"
}
mkdir "$work/home" && mine "$work/home"
noHome=/nonexistent

# Reference files: a first run's last.vm and velm.ini, and an edited design.
app ref
start "$work/ref" $noHome
finish "first run"
cp "$work/ref/last.vm" "$work/default.vm" && cp "$work/ref/velm.ini" "$work/default.ini"
edit "$work/ref" $noHome "reference edit"
cp "$work/ref/last.vm" "$work/edited.vm"
cmp -s "$work/edited.vm" "$work/default.vm" && fail "the edit did not change the design"

# 1. Symbolic links: the targets receive the save and the links stay.
app links
mkdir "$work/links/keep" && cp "$work/default.vm" "$work/links/keep/design.vm"
cp "$work/default.ini" "$work/links/keep/settings.ini" && mine "$work/links"
ln -s keep/design.vm "$work/links/last.vm" && ln -s "$work/links/keep/settings.ini" "$work/links/velm.ini"
edit "$work/links" $noHome "links"
[ -L "$work/links/last.vm" ] && [ -L "$work/links/velm.ini" ] || fail "a link was replaced by a file"
cmp -s "$work/links/keep/design.vm" "$work/edited.vm" || fail "the link's target did not receive the design"
[ "$(stat -c %s "$work/links/keep/settings.ini")" = 36 ] || fail "the link's target did not receive the settings"
[ -z "$(ls -A "$work/links/keep" | grep -v -x -e design.vm -e settings.ini)" ] || fail "files left in keep: $(ls -A "$work/links/keep")"
say "links: keep/design.vm and keep/settings.ini saved, last.vm and velm.ini still links, exit code 0"

# 2. Read-only state files: left exactly as they are.
app ro-files
cp "$work/default.vm" "$work/ro-files/last.vm" && cp "$work/default.ini" "$work/ro-files/velm.ini"
mine "$work/ro-files" && chmod 444 "$work/ro-files/last.vm" "$work/ro-files/velm.ini"
before=$(stat -c '%i %a %u %g %Y' "$work/ro-files/last.vm" "$work/ro-files/velm.ini")
edit "$work/ro-files" $noHome "read-only files"
[ "$(stat -c '%i %a %u %g %Y' "$work/ro-files/last.vm" "$work/ro-files/velm.ini")" = "$before" ] ||
  fail "a read-only state file was touched"
cmp -s "$work/ro-files/last.vm" "$work/default.vm" || fail "a read-only last.vm was overwritten"
[ "$(ls -A "$work/ro-files" | wc -l)" = 3 ] || fail "files left: $(ls -A "$work/ro-files")"
say "read-only last.vm and velm.ini: unchanged (inode, mode, owner, time), exit code 0"

# 3. A program directory that cannot be written, with writable state files:
#    saved in place and read back at the next start; the home is not used.
app ro-dir
cp "$work/default.vm" "$work/ro-dir/last.vm" && cp "$work/default.ini" "$work/ro-dir/velm.ini"
mine "$work/ro-dir" && chmod 555 "$work/ro-dir"
inode=$(stat -c %i "$work/ro-dir/last.vm")
edit "$work/ro-dir" "$work/home" "read-only directory"
cmp -s "$work/ro-dir/last.vm" "$work/edited.vm" || fail "last.vm in a read-only directory was not saved in place"
[ "$(stat -c %i "$work/ro-dir/last.vm")" = "$inode" ] || fail "last.vm was replaced, not written in place"
start "$work/ro-dir" "$work/home"
finish "read-only directory, second start"
cmp -s "$work/ro-dir/last.vm" "$work/edited.vm" || fail "the next start did not read the design saved in place"
[ -z "$(ls -A "$work/home")" ] || fail "the home was used: $(find "$work/home")"
say "read-only program directory with writable files: saved in place, read back next time, home untouched"

# 4. A program directory that cannot be written and has no state files: the
#    state directory in a writable home, and nothing at all without one.
app ro-empty && chmod 555 "$work/ro-empty"
edit "$work/ro-empty" "$work/home" "read-only directory, writable home"
state="$work/home/.local/state/velm"
cmp -s "$state/last.vm" "$work/edited.vm" || fail "the state directory did not receive the design"
[ "$(stat -c %s "$state/velm.ini")" = 36 ] || fail "the state directory did not receive the settings"
start "$work/ro-empty" "$work/home"
finish "read-only directory, writable home, second start"
cmp -s "$state/last.vm" "$work/edited.vm" || fail "the next start did not read the state directory"
[ "$(ls -A "$work/ro-empty")" = velm ] || fail "files beside the program: $(ls -A "$work/ro-empty")"
[ -s "$work/said" ] && fail "a save that worked was reported: $(cat "$work/said")"
edit "$work/ro-empty" $noHome "read-only directory, no home"
[ "$(ls -A "$work/ro-empty")" = velm ] || fail "files beside the program: $(ls -A "$work/ro-empty")"
[ "$(cat "$work/said")" = "velm: cannot save \"$work/ro-empty/last.vm\": Permission denied
velm: cannot save \"$work/ro-empty/velm.ini\": Permission denied" ] || fail "without a state directory the program said: $(cat "$work/said")"
# An XDG_STATE_HOME that names a file is passed over for the home's.
rm -rf "$work/home/.local" && : >"$work/state-file" && mine "$work/state-file"
xdg="$work/state-file" edit "$work/ro-empty" "$work/home" "XDG_STATE_HOME a file"
cmp -s "$state/last.vm" "$work/edited.vm" || fail "with XDG_STATE_HOME a file the home's state directory was not used"
[ -s "$work/said" ] && fail "with XDG_STATE_HOME a file the program said: $(cat "$work/said")"
say "read-only program directory without files: ~/.local/state/velm used and read back (also when XDG_STATE_HOME names a file); without a home nothing written, each file named (Permission denied); exit code 0"

# 5. Temporary files a crash left beside the state files go with the next
#    save once a minute old; the user's own files stay.
app left
for f in last.vm.a8Kq2Z velm.ini.Z9y8X7 last.vm.b7Lr3Y last.vm.backup velm.ini.Copy01; do
  printf 'partial' >"$work/left/$f"
done
chmod 600 "$work/left"/*.??????
chmod 644 "$work/left/velm.ini.Copy01"
touch -d '2 minutes ago' "$work/left/last.vm.a8Kq2Z" "$work/left/velm.ini.Z9y8X7" "$work/left/last.vm.backup" \
  "$work/left/velm.ini.Copy01"
mine "$work/left"
start "$work/left" $noHome
finish "leftovers"
left=$(ls -A "$work/left" | tr '\n' ' ')
[ "$left" = "last.vm last.vm.b7Lr3Y last.vm.backup velm velm.ini velm.ini.Copy01 " ] ||
  fail "after the save the directory holds: $left"
say "leftover temporary files: the minute-old ones removed by the save, a fresh one and the user's files kept"

# 6. A batch request through a link is answered in the link's target.
printf '\x00\x00\x60\x41\x00\x00\x98\x41\x38\x84\x06\x3b\xd5\x13\x50\x3d\xd5\x13\xd0\x3d\xd5\x13\xd0\x3c\xa8\x13\x50\x3b\x00\x00\x0b\x04\x00\x00\x04\x00' >"$work/request"
mkdir -p "$work/batch/keep" && cp "$work/request" "$work/batch/keep/r" && ln -s keep/r "$work/batch/r"
mine "$work/batch"
"${asUser[@]}" "$work/ref/velm" "$work/batch/r" </dev/null
rc=$?
[ $rc = 0 ] || fail "batch through a link ended with $rc"
[ -L "$work/batch/r" ] || fail "the request's link was replaced"
[ "$(stat -c %s "$work/batch/keep/r")" = 28 ] || fail "the link's target did not receive the reply"
[ "$(ls -A "$work/batch/keep")" = r ] || fail "files left: $(ls -A "$work/batch/keep")"
say "batch request through a link: the target holds the 28-byte reply, the link stays, exit code 0"
