#!/bin/bash
# The real program with a command word first, beside the forms it always
# had: a file named like a command still opens by its path, a mistyped
# command that names no file is refused with a suggestion, velm --help
# lists the commands, exit codes reach the shell, bad input leaves stdout
# empty, and serve answers a line while its input stays open.
# Usage: command_words.sh VELM
set -u
velm=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
check() { if ! eval "$2"; then echo "FAILED: $1"; fail=1; fi; }

# A 36-byte batch request named "calc": by its path it is answered in batch
# mode; the word alone is the command, and leaves the file alone.
printf '\000\000\140\101\000\000\230\101\111\113\006\073\246\033\120\075\070\026\320\075\270\014\320\074\270\014\320\074\000\000\013\004\000\000\004\000' > calc
cp calc request.bin
"$velm" calc --format json > out.json
check "velm calc exits 0" '[ $? -eq 0 ]'
check "velm calc leaves the file named calc" '[ "$(wc -c < calc)" -eq 36 ]'
check "velm calc prints the design as JSON" 'grep -q "\"effective_inductance_h\":" out.json'
"$velm" ./calc > /dev/null 2>&1 < /dev/null
check "velm ./calc answers the request" '[ $? -eq 0 ] && [ "$(wc -c < calc)" -eq 28 ]'

# A mistyped command word that names no file: one line and 64, no screen.
# A name that is there opens as a file, whatever its size; a path is a path.
"$velm" calcc > out.txt 2> err.txt < /dev/null
check "velm calcc exits 64" '[ $? -eq 64 ]'
check "velm calcc suggests velm calc" '[ "$(cat err.txt)" = "velm: no file '"'calcc'; did you mean 'velm calc'"'?" ] && [ ! -s out.txt ]'
for typed in sweap:sweep solv:solve Plot:plot exprot:export; do
  "$velm" "${typed%%:*}" > /dev/null 2> err.txt < /dev/null
  check "velm ${typed%%:*} exits 64 naming velm ${typed##*:}" "[ \$? -eq 64 ] && grep -qF \"did you mean 'velm ${typed##*:}'?\" err.txt"
done
"$velm" $'calc\e[' > /dev/null 2> err.txt < /dev/null
check "a control character in the name is escaped" '[ "$(cat err.txt)" = "velm: no file '"'calc\\x1b['; did you mean 'velm calc'"'?" ]'
cp request.bin sweap
"$velm" sweap > /dev/null 2> err.txt < /dev/null
check "a request named sweap is answered" '[ $? -eq 0 ] && [ "$(wc -c < sweap)" -eq 28 ] && [ ! -s err.txt ]'
printf 'abc' > solv
"$velm" solv > /dev/null 2> err.txt < /dev/null
check "a 3-byte file named solv opens as a file" '[ $? -ne 64 ] && ! grep -q "no file" err.txt'
"$velm" ./calcc > /dev/null 2> err.txt < /dev/null
check "velm ./calcc is a path, not a mistyped word" '[ $? -ne 64 ] && ! grep -q "no file" err.txt'

"$velm" --help > help.txt
check "velm --help keeps its usage" 'grep -q "^Usage: velm \[FILE\]" help.txt'
for c in calc sweep solve optimize serve; do
  check "velm --help lists $c" "grep -q '^  $c ' help.txt"
done

"$velm" calc --turns-per-length 1/in --length 1in > /dev/null
check "the model's error code is the exit code" '[ $? -eq 2 ]'
"$velm" calc --wire 13/0 > out.txt 2> err.txt
check "bad input exits 64" '[ $? -eq 64 ]'
check "bad input prints nothing on stdout" '[ ! -s out.txt ]'
check "bad input is one line on stderr" '[ "$(cat err.txt)" = "velm: --wire \"13/0\": a thick gauge is 0, 00, 000 or 0000 (1/0 to 4/0)" ]'
# A minus sign is refused, -0 too: never the largest coil.
for value in -5MHz -0Hz -0; do
  "$velm" calc --frequency "$value" > out.txt 2> err.txt
  check "calc --frequency $value exits 64 with nothing on stdout" '[ $? -eq 64 ] && [ ! -s out.txt ]'
  check "calc --frequency $value says why" '[ "$(cat err.txt)" = "velm: --frequency \"$value\": a frequency cannot be negative" ]'
done
printf '%s\n' '{"turns": -0}' '' 'not json' | "$velm" serve > out.txt
check "serve refuses -0 and names the line that is not JSON" \
  '[ "$(sed -n 1p out.txt)" = "{\"line\":1,\"error\":\"turns \\\"-0\\\": a number of turns cannot be negative\"}" ] &&
   [ "$(sed -n 2p out.txt)" = "{\"line\":2,\"error\":\"not valid JSON: the line is empty\"}" ] &&
   [ "$(sed -n 3p out.txt)" = "{\"line\":3,\"error\":\"not valid JSON\"}" ]'
# A path's control characters reach the terminal escaped.
"$velm" export spice --output "$work/no/such/dir/a"$'\e[31m'"red.cir" > /dev/null 2> err.txt
check "export prints an escape in a path as \\x1b" '[ $? -eq 73 ] && ! grep -q $'"'"'\e'"'"' err.txt && grep -q "a\\\\x1b\[31mred.cir" err.txt'
"$velm" calc --design missing.vm --save saved.vm > /dev/null 2>&1
check "an unreadable design file exits 66 and saves nothing" '[ $? -eq 66 ] && [ ! -e saved.vm ]'
"$velm" solve --inductance 1nH > /dev/null 2> err.txt
check "solve out of reach exits 6" '[ $? -eq 6 ] && grep -q "turns minimum" err.txt'

# One request, the input left open: the answer comes before the end of input.
coproc SERVE { "$velm" serve; }
echo '{"turns": 12}' >&"${SERVE[1]}"
answer=
read -r -t 10 answer <&"${SERVE[0]}"
check "serve answers while its input is open" '[ "${answer#\{\"line\":1,}" != "$answer" ]'
exec {SERVE[1]}>&-
wait "$SERVE_PID"
check "serve ends with 0 at the end of input" '[ $? -eq 0 ]'

exit $fail
