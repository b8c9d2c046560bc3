#!/bin/sh
# A batch request answered by a program whose own directory cannot be
# written: the reply replaces the request, and nothing else is created, not
# even the user's state directory. The run opens no locale file and no
# terminal description. As root the program runs as "nobody", so that the
# directory really is closed to it; the system calls are watched with strace.
# Usage: batch_writes_nothing.sh VELM
set -u
velm=$1
command -v strace >/dev/null 2>&1 || { echo "no strace: skipped"; exit 77; }

top=$(mktemp -d)
trap 'chmod -R u+w "$top" 2>/dev/null; rm -rf "$top"' EXIT
mkdir "$top/program" "$top/home" "$top/work"
cp "$velm" "$top/program/velm"
chmod 0555 "$top/program"
# The default design's first 36 bytes: 14 MHz, 19 turns of gauge 12 ...
printf '\000\000\140\101\000\000\230\101\111\113\006\073\246\033\120\075\070\026\320\075\270\014\320\074\270\014\320\074\000\000\013\004\000\000\004\000' \
    > "$top/work/request"
[ "$(wc -c < "$top/work/request")" -eq 36 ] || { echo "request is not 36 bytes"; exit 1; }

# strace runs as the user too, and watches the program alone. (The leak
# checker of a sanitized build cannot run under strace.)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
run() {
    HOME="$top/home" XDG_STATE_HOME= "$@" strace -f -qq -o "$top/trace" \
        -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,link,linkat,symlink,symlinkat \
        "$top/program/velm" "$top/work/request" < /dev/null > /dev/null 2>&1
}
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1; then
    chown -R nobody "$top/home" "$top/work" && chmod 0755 "$top" && touch "$top/trace" && chown nobody "$top/trace"
    run setpriv --reuid=nobody --regid=nogroup --clear-groups --
else
    run
fi
code=$?
fail=0
[ "$code" -eq 0 ] || { echo "exit code $code, expected 0"; fail=1; }
[ "$(wc -c < "$top/work/request")" -eq 28 ] || { echo "no 28-byte reply"; fail=1; }
[ "$(ls -A "$top/work")" = "request" ] || { echo "work directory holds more than the reply:"; ls -A "$top/work"; fail=1; }
[ -z "$(ls -A "$top/home")" ] || { echo "created in the home directory:"; find "$top/home"; fail=1; }
[ -z "$(ls -A "$top/program" | grep -v '^velm$')" ] || { echo "created beside the program"; fail=1; }
if grep -E 'mkdir' "$top/trace"; then echo "batch mode made a directory"; fail=1; fi
if grep -E '/locale|LC_[A-Z]|gconv' "$top/trace"; then echo "batch mode opened a locale file"; fail=1; fi
if grep -E 'terminfo' "$top/trace"; then echo "batch mode opened a terminal description"; fail=1; fi
[ -n "${VELM_SHOW_TRACE:-}" ] && cat "$top/trace"
exit $fail
