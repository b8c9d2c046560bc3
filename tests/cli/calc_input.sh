#!/bin/bash
# velm calc --input through the real program: a CSV file as a spreadsheet
# saves it (a byte-order mark, CRLF line ends) and JSON lines on standard
# input, answered with their rows; a bad row among good ones and exit 65;
# a header with an unknown column and an empty file refused before any
# row; a file named by a pipe's path; and a row answered while the input
# is still open.
# Usage: calc_input.sh VELM
set -u
velm=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
check() { if ! eval "$2"; then echo "FAILED: $1"; fail=1; fi; }

printf '\357\273\277turns,wire,diameter,length\r\n12,14,1.5in,2in\r\n20,,25mm,40mm\r\n' > coils.csv
"$velm" calc --input coils.csv --frequency 7MHz --wire 18 --format csv > out.csv 2> err.txt
check "a CSV file with a byte-order mark and CRLF exits 0" '[ $? -eq 0 ] && [ ! -s err.txt ]'
check "its answer is a header and a row per design, the row first" \
  '[ "$(wc -l < out.csv)" -eq 3 ] && [ "$(head -c 17 out.csv)" = "row,frequency_hz," ] &&
   [ "$(cut -d, -f1-3 out.csv | tail -2 | tr "\n" " ")" = "1,7e+06,12 2,7e+06,20 " ]'
"$velm" calc --turns 20 --wire 18 --diameter 25mm --length 40mm --frequency 7MHz --format csv > one.csv
check "a row with an empty field is the design of the command line's value" \
  '[ "$(sed -n 3p out.csv)" = "2,$(sed -n 2p one.csv)" ]'

printf '%s\n' '{"turns": 12}' '{"turns": "x"}' '{"turns": 8, "length": 0.05}' |
  "$velm" calc --input - --format json > out.json 2> err.txt
check "JSON lines with a bad one exit 65" '[ $? -eq 65 ] && [ ! -s err.txt ]'
check "the bad line is answered in its place with calc's words, the others around it" \
  '[ "$(cut -c1-17 out.json | tr "\n" " ")" = "{\"row\":1,\"frequen {\"row\":2,\"error\": {\"row\":3,\"frequen " ] &&
   grep -qF "{\"row\":2,\"error\":\"--turns \\\"x\\\": a number of turns" out.json'

printf 'turns,colour\n12,red\n' > colour.csv
"$velm" calc --input colour.csv > out.txt 2> err.txt
check "a header naming an unknown column exits 65 with nothing on stdout" '[ $? -eq 65 ] && [ ! -s out.txt ]'
check "the message names the column" 'grep -q "^velm: calc: --input \"colour.csv\": unknown column \"colour\";" err.txt'
: > empty.csv
"$velm" calc --input empty.csv > out.txt 2> err.txt
check "an empty file exits 65" '[ $? -eq 65 ] && [ ! -s out.txt ] && grep -q "holds no designs and no header" err.txt'

"$velm" calc --input <(printf 'turns\n12\n9\n') > out.txt
check "a pipe named by its path is read" '[ $? -eq 0 ] && [ "$(grep -c "^Row [12]$" out.txt)" -eq 2 ]'

# A row answered before the input ends.
coproc CALC { "$velm" calc --input - --format json; }
printf 'turns,length\n12,2in\n' >&"${CALC[1]}"
answer=
read -r -t 10 answer <&"${CALC[0]}"
check "calc --input answers a row while its input is open" '[ "${answer#\{\"row\":1,}" != "$answer" ]'
exec {CALC[1]}>&-
wait "$CALC_PID"
check "calc --input ends with 0 at the end of input" '[ $? -eq 0 ]'

exit $fail
