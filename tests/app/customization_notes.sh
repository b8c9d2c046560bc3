#!/bin/bash
# Damaged customisation files beside a real run: a record cut short by the
# end of the file, a permittivity or resistivity of 0 and a factor of 0 are
# not applied (so the default design stays inductive, in batch mode too),
# the command line names the file, the line and what was not applied, and a
# byte-order mark or UTF-16 (as Notepad saves) reads like plain text.
# Usage: customization_notes.sh VELM
set -u
velm=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
check() { if ! eval "$2"; then echo "FAILED: $1"; fail=1; fi; }
# The default design as a batch request (its first 36 bytes).
request='\000\000\140\101\000\000\230\101\111\113\006\073\246\033\120\075\070\026\320\075\270\014\320\074\270\014\320\074\000\000\013\004\000\000\004\000'

"$velm" calc --format json > plain.json
check "the default design is valid" '[ $? -eq 0 ]'

printf '2,Foo' > Form.txt
"$velm" calc --format json > out.json 2> err.txt
check "a Form.txt record cut short leaves the design inductive" '[ $? -eq 0 ] && cmp -s out.json plain.json'
check "the note names the file, the line and what was not applied" \
  'grep -qx "velm: note: Form.txt line 1: the record ends with the file after 2 of 6 values; it is not applied" err.txt'
printf "$request" > request.bin
"$velm" request.bin
check "batch mode answers the default design as valid" '[ $? -eq 0 ] && [ "$(wc -c < request.bin)" -eq 28 ]'
printf '1,Vacuum,1,0,0,1\n2,Foo,0,0,0,1\n' > Form.txt
"$velm" calc --format json > /dev/null 2> err.txt
check "a permittivity of 0 is not applied" '[ $? -eq 0 ] && grep -q "Form.txt line 2: row 2: a permittivity of 0 is not positive" err.txt'
rm Form.txt

printf '3,Myrtle' > Wire.txt
"$velm" calc --metal 3 > /dev/null 2> err.txt
check "a Wire.txt record cut short leaves metal 3 as it was" '[ $? -eq 0 ] && grep -q "Wire.txt line 1: the record ends with the file" err.txt'
printf '3,Myrtle,0\n' > Wire.txt
"$velm" calc --metal 3 > /dev/null 2> err.txt
check "a resistivity of 0 is not applied" '[ $? -eq 0 ] && grep -q "Wire.txt line 1: row 3: a resistivity of 0 is not positive" err.txt'
rm Wire.txt

printf '1.1,0.9' > Cal.txt
"$velm" calc --format json > cal.json 2> err.txt
check "Cal.txt applies" '! cmp -s cal.json plain.json && [ ! -s err.txt ]'
printf '\357\273\2771.1,0.9' > Cal.txt
"$velm" calc --format json > bom.json 2> err.txt
check "a UTF-8 byte-order mark is skipped" 'cmp -s bom.json cal.json && [ ! -s err.txt ]'
printf '\377\3761\000.\0001\000,\0000\000.\0009\000' > Cal.txt
"$velm" calc --format json > utf16.json 2> err.txt
check "UTF-16 reads as text" 'cmp -s utf16.json cal.json && [ ! -s err.txt ]'
printf '0,0.9' > Cal.txt
"$velm" calc > /dev/null 2> err.txt
check "a factor of 0 is not applied" 'grep -qx "velm: note: Cal.txt line 1: the proximity factor 0 is not positive; it stays 1" err.txt'

exit $fail
