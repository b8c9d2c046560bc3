#!/bin/sh
# Batch requests through the real program, whichever copy of the model it
# picks on this processor, answered with the same exit code and the same 28
# bytes as the baseline copy gives: a coil length of 1e30 m beside the
# default design (where a fused multiply-add once turned the answer into
# error 5), and a NaN frequency of positive sign (its NaN is written as
# 00 00 c0 ff, the reply's one NaN).
# Usage: batch_same_bytes.sh VELM
set -u
velm=$1
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT

# Writes the bytes of a hex string to a file (printf with octal escapes).
unhex() {
    rest=$1
    out=
    while [ -n "$rest" ]; do
        byte=${rest%"${rest#??}"}
        rest=${rest#??}
        out="$out$(printf '\\%03o' "0x$byte")"
    done
    printf "$out" > "$2"
}

fail=0
check() {
    unhex "$1" "$top/request"
    "$velm" "$top/request" < /dev/null > /dev/null 2>&1
    code=$?
    reply=$(od -An -tx1 -v "$top/request" | tr -d ' \n')
    if [ "$code" != "$2" ] || [ "$reply" != "$3" ]; then
        echo "request $1: exit $code, reply $reply; expected exit $2, reply $3"
        fail=1
    fi
}

check 0000604100009841a983063ba913503dcaf24971a913d03ca913503b00000b0400000400 0 \
    10314f3514c108469e5fa868cd3c9655f2a75b61a6eeed5b0000807f
check 0000c07f00009841a983063ba913503dcaf24971a913d03ca913503b00000b0400000400 5 \
    00000000000000000000c0ff0000000000000000000000000000807f
exit $fail
