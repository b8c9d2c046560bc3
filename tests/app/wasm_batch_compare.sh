#!/usr/bin/env bash
# The WebAssembly batch program under Node answers batch requests byte for
# byte as the native program does, with the same exit codes: the default
# request, then COUNT random ones (tests/app/batch_requests.py: plausible,
# pushed past their bounds, NaN of both signs and infinities bit for bit,
# random bytes, 0x1A bytes), a hundred of them beside a Cal.txt, and one
# reached through a symbolic link. Every NaN either writes is the one
# pattern 00 00 c0 ff.
#
#   wasm_batch_compare.sh NATIVE_VELM WASM_VELM_BATCH_JS [COUNT]
set -euo pipefail
native=$(realpath "$1")
wasm=$(realpath "$2")
count=${3:-1000}
here=$(cd "$(dirname "$0")" && pwd)
jobs=${VELM_JOBS:-$(nproc)}
node=$(command -v node || command -v nodejs)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/native" "$work/wasm"

# The default design's request, as the program writes it: 28 bytes back.
python3 -c '
import struct, sys
sys.stdout.buffer.write(struct.pack("<7fhBBBBBB", 14.0, 19.0, 0.0020525, 0.0508, 0.1016, 0.0254, 0.003175,
                                    0, 11, 4, 0, 0, 4, 0))' >"$work/native/default.bin"
cp "$work/native/default.bin" "$work/default.request"
python3 "$here/batch_requests.py" "$work/native" "$count"
cp "$work/native/"*.bin "$work/wasm/"
# A hundred of them again beside a Cal.txt (CR LF and LF line ends), which
# both must read the same way.
mkdir -p "$work/native-cal" "$work/wasm-cal"
requests=("$work/native/"r*.bin)
for d in native-cal wasm-cal; do
  cp "${requests[@]:0:100}" "$work/$d/"
  printf '1.1, 0.9, 1.05\r\n1.2e0,0.95\n' >"$work/$d/Cal.txt"
done

# One line "NAME EXIT-CODE" per request, answered in its own directory.
export native wasm node
answer() {  # DIRECTORY PROGRAM...
  local dir=$1
  shift
  (cd "$dir" && ls | grep '\.bin$' | xargs -P "$jobs" -I{} sh -c '"$@" {} >/dev/null 2>&1; echo "{} $?"' sh "$@" | sort)
}
answer "$work/native" "$native" >"$work/native.codes"
answer "$work/wasm" "$node" "$wasm" >"$work/wasm.codes"
answer "$work/native-cal" "$native" >"$work/native-cal.codes"
answer "$work/wasm-cal" "$node" "$wasm" >"$work/wasm-cal.codes"

passed=0
failed=0
compare() {  # NATIVE-DIRECTORY WASM-DIRECTORY
  local name code wasm_code
  while read -r name code; do
    wasm_code=$(grep "^$name " "$2.codes" | cut -d' ' -f2 || true)
    if [ "$code" = "$wasm_code" ] && cmp -s "$1/$name" "$2/$name"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      if [ "$failed" -le 5 ]; then
        echo "differs: $(basename "$1")/$name (native exit $code, WebAssembly exit $wasm_code)" \
          "$(od -An -tx1 "$1/$name" | tr -d '\n')" "/ $(od -An -tx1 "$2/$name" | tr -d '\n')"
      fi
    fi
  done <"$1.codes"
}
compare "$work/native" "$work/wasm"
compare "$work/native-cal" "$work/wasm-cal"
# Cal.txt was read at all: some replies beside it differ from those without.
changed=0
for f in "$work/native-cal/"r*.bin; do cmp -s "$f" "$work/native/$(basename "$f")" || changed=$((changed + 1)); done
echo "batch: Cal.txt changed $changed of the native replies beside it"
[ "$changed" -gt 0 ] || failed=$((failed + 1))

# Every reply's NaN in its one pattern, in both builds; how many replies
# held one (so that a run without any shows).
nan_check=$(python3 - "$work" <<'PY'
import os, struct, sys
work = sys.argv[1]
bad, replies_with_nan = [], 0
for build in ("native", "wasm", "native-cal", "wasm-cal"):
    for name in sorted(os.listdir(os.path.join(work, build))):
        data = open(os.path.join(work, build, name), "rb").read()
        if not name.endswith(".bin") or len(data) != 28:
            continue
        words = struct.unpack("<7I", data)
        nans = [w for w in words if (w & 0x7f800000) == 0x7f800000 and (w & 0x007fffff) != 0]
        replies_with_nan += bool(nans) and build.startswith("wasm")
        bad += ["%s/%s: %08x" % (build, name, w) for w in nans if w != 0xffc00000]
print(replies_with_nan, len(bad))
for line in bad[:5]:
    print(line, file=sys.stderr)
PY
)
read -r replies_with_nan bad_nans <<<"$nan_check"
echo "batch under Node: $replies_with_nan replies held NaN, $bad_nans NaN not written as 00 00 c0 ff"
[ "$bad_nans" -eq 0 ] || failed=$((failed + 1))

# A request reached through a symbolic link: the reply goes where the
# request really is and the link stays a link, in both builds.
mkdir -p "$work/links"
for build in native wasm; do
  cp "$work/default.request" "$work/links/$build.bin"
  ln -s "$build.bin" "$work/links/$build-link.bin"
done
(cd "$work/links" && "$native" native-link.bin >/dev/null 2>&1 && "$node" "$wasm" wasm-link.bin >/dev/null 2>&1) &&
  [ -L "$work/links/native-link.bin" ] && [ -L "$work/links/wasm-link.bin" ] &&
  [ "$(stat -c %s "$work/links/wasm.bin")" = 28 ] && cmp -s "$work/links/native.bin" "$work/links/wasm.bin" &&
  passed=$((passed + 1)) || {
  failed=$((failed + 1))
  echo "differs: the request reached through a link"
}

default_size=$(stat -c %s "$work/wasm/default.bin")
default_code=$(grep '^default.bin ' "$work/wasm.codes" | cut -d' ' -f2 || true)
echo "default request under Node: exit $default_code, $default_size bytes"
[ "$default_code" = 0 ] && [ "$default_size" = 28 ] || failed=$((failed + 1))
echo "batch under Node: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
