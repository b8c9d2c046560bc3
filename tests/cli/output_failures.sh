#!/bin/bash
# Standard output that cannot be written, with the real program: every
# command on /dev/full (ENOSPC), under a file-size limit (EFBIG: the program
# ignores the file-size signal) and on a pipe whose reader is gone with
# SIGPIPE ignored (EPIPE) ends with one line on standard error,
# "velm: COMMAND: cannot write the output: REASON", and exit code 74; with
# SIGPIPE at its default the process still ends by the signal. serve stops
# reading at the first failed write. A batch reply on a full file system
# exits 74 and leaves the request whole.
# Usage: output_failures.sh VELM
set -u
velm=$(realpath "$1")
work=$(mktemp -d)
mounted=""
cleanup() { [ -n "$mounted" ] && umount "$mounted"; rm -rf "$work"; }
trap cleanup EXIT
cd "$work"
fail=0
check() { if ! eval "$2"; then echo "FAILED: $1"; fail=1; fi; }

# The thread sanitizer's runtime writes a file of its own before main,
# which a size limit stops: under it the signal is ignored from the start.
xfsz=""
[ -n "${TSAN_OPTIONS:-}" ] && xfsz="trap '' XFSZ;"

# Each command as a user gives it, with the word its message names.
commands=(
  "calc|calc"
  "calc|calc --format json"
  "calc|calc --format csv"
  "sweep|sweep --vary frequency --from 1MHz --to 30MHz"
  "sweep|sweep --vary turns --from 5 --to 40 --points 20000 --format csv"
  "sweep|sweep --vary frequency --from 1MHz --to 30MHz --points 20000 --format json"
  "solve|solve --inductance 5uH"
  "optimize|optimize --vary turns,length --seed 1"
  "export spice|export spice"
  "export touchstone|export touchstone --from 1MHz --to 60MHz"
  "plot|plot --png -"
  "plot|plot --terminal"
  "calc|calc --help"
  "serve|serve --help"
  "--help|--help"
  "-h|-h"
  "--version|--version"
)
printf '{"turns": 12}\n{"command": "solve", "inductance": "5uH"}\n' > requests

# expectFailure NAME WORD REASON RC ERRFILE
expectFailure() {
  check "$1: exit code 74, not $4" "[ $4 -eq 74 ]"
  check "$1: one line naming $2 and the reason (got: $(head -c 300 "$5"))" \
    "[ \"\$(cat \"$5\")\" = \"velm: $2: cannot write the output: $3\" ]"
}

# 1. /dev/full.
for entry in "${commands[@]}" "serve|serve"; do
  word=${entry%%|*} args=${entry#*|}
  # shellcheck disable=SC2086
  "$velm" $args < requests > /dev/full 2> err
  expectFailure "velm $args > /dev/full" "$word" "No space left on device" $? err
done

# 2. A file-size limit: nothing fits under 0; under 10 KiB a long
#    Touchstone file and under 4 KiB a PNG stop part way (the shell's file is
#    cut; the exit code and the message say so). Standard error goes to a
#    pipe, out of the limit's reach.
for entry in "${commands[@]}" "serve|serve"; do
  word=${entry%%|*} args=${entry#*|}
  (ulimit -f 0; eval "$xfsz"; exec "$velm" $args < requests > out) 2>&1 | cat > err
  expectFailure "velm $args under ulimit -f 0" "$word" "File too large" "${PIPESTATUS[0]}" err
done
(ulimit -f 10; eval "$xfsz"; exec "$velm" export touchstone --from 1 --to 100 --points 10000 > coil.s1p) 2>&1 | cat > err
expectFailure "export touchstone of 10000 points under ulimit -f 10" "export touchstone" "File too large" "${PIPESTATUS[0]}" err
check "the Touchstone file stops at the limit" '[ "$(wc -c < coil.s1p)" -eq 10240 ]'
(ulimit -f 4; eval "$xfsz"; exec "$velm" plot --png - > p.png) 2>&1 | cat > err
expectFailure "plot --png - under ulimit -f 4" "plot" "File too large" "${PIPESTATUS[0]}" err

# 3. A pipe whose reading end is closed before the program starts, with
#    SIGPIPE ignored (as Python's subprocess leaves it with
#    restore_signals=False, and many daemons) and at its default.
closedPipe() {  # restore_signals (True/False), then the arguments; prints the return code
  python3 - "$@" <<'EOF'
import os, subprocess, sys
restore = sys.argv[1] == "True"
r, w = os.pipe()
os.close(r)
with open("requests", "rb") as requests, open("err", "wb") as err:
    p = subprocess.run(sys.argv[2:], stdin=requests, stdout=w, stderr=err, restore_signals=restore)
print(p.returncode)
EOF
}
for entry in "${commands[@]}" "serve|serve"; do
  word=${entry%%|*} args=${entry#*|}
  # shellcheck disable=SC2086
  rc=$(closedPipe False "$velm" $args)
  expectFailure "velm $args on a closed pipe, SIGPIPE ignored" "$word" "Broken pipe" "$rc" err
  # shellcheck disable=SC2086
  rc=$(closedPipe True "$velm" $args)
  check "velm $args on a closed pipe, SIGPIPE default: ended by the signal, not $rc" '[ "$rc" = -13 ]'
done

# 4. serve stops reading at the first failed write: a million requests into
#    a reader that takes 100 bytes. With SIGPIPE ignored the server ends
#    with 74 long before the input is read (the writer of the requests
#    finds its pipe closed); at the default the signal ends it.
python3 - "$velm" > serve.txt <<'EOF'
import signal, subprocess, sys, threading
signal.signal(signal.SIGPIPE, signal.SIG_IGN)
for restore in (False, True):
    p = subprocess.Popen([sys.argv[1], "serve"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, restore_signals=restore, bufsize=0)
    sent = [0]
    def feed():
        lines = b'{"turns": 12}\n' * 1000
        try:
            for _ in range(1000):
                p.stdin.write(lines)
                sent[0] += 1
            p.stdin.close()
        except BrokenPipeError:
            pass
    feeder = threading.Thread(target=feed)
    feeder.start()
    p.stdout.read(100)
    p.stdout.close()
    err = p.stderr.read().decode()
    code = p.wait()
    feeder.join()
    print(restore, code, sent[0] < 1000, err.strip())
EOF
check "serve on a reader gone, SIGPIPE ignored: 74, input left unread, the message ($(sed -n 1p serve.txt))" \
  '[ "$(sed -n 1p serve.txt)" = "False 74 True velm: serve: cannot write the output: Broken pipe" ]'
check "serve on a reader gone, SIGPIPE default: ended by the signal ($(sed -n 2p serve.txt))" \
  '[ "$(sed -n 2p serve.txt)" = "True -13 True " ]'

# 5. Output that fits still exits 0 with nothing on standard error.
"$velm" calc > out 2> err
check "calc to a file: exit code 0, nothing on standard error" '[ $? -eq 0 ] && [ ! -s err ] && [ -s out ]'

# 6. A batch reply on a full file system (a small tmpfs, filled): exit code
#    74, the request whole, no temporary file left. Needs mount (root).
printf '\x00\x00\x60\x41\x00\x00\x98\x41\x38\x84\x06\x3b\xd5\x13\x50\x3d\xd5\x13\xd0\x3d\xd5\x13\xd0\x3c\xa8\x13\x50\x3b\x00\x00\x0b\x04\x00\x00\x04\x00' > request
mkdir full
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=16k tmpfs full 2>/dev/null; then
  mounted="$work/full"
  cp request full/r
  dd if=/dev/zero of=full/fill bs=1k count=64 2>/dev/null
  "$velm" full/r < /dev/null > out 2> err
  rc=$?
  check "batch on a full file system: exit code 74, not $rc" '[ $rc -eq 74 ]'
  check "batch on a full file system: the request whole" 'cmp -s full/r request'
  check "batch on a full file system: nothing on either stream" '[ ! -s out ] && [ ! -s err ]'
  check "batch on a full file system: no temporary file ($(ls -A full))" '[ "$(ls -A full | sort | tr "\n" " ")" = "fill r " ]'
else
  echo "skipped: batch on a full file system (mounting a tmpfs needs root)"
fi

[ $fail -eq 0 ] && echo "every failed write ended with 74 and its message, or by SIGPIPE at its default"
exit $fail
