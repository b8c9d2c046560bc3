#!/usr/bin/env bash
# The sixel image velm plot --terminal prints, decoded by libsixel's
# sixel2png, against the PNG velm plot --png writes for the same settings:
# pixel for pixel the same picture, every colour as exact as a sixel colour
# register holds it (whole percents: within one step of 255), at every
# window size. Skipped without sixel2png or ImageMagick.
# Usage: sixel2png_plot.sh VELM
set -u
velm=$1
for tool in sixel2png convert python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for settings in "--size 512x384" "--size 640x480 --kind inductance --grid 2" "--size 800x600" \
                "--size 1024x768 --kind model-capacitance --grid 5 --span 3"; do
  # shellcheck disable=SC2086
  "$velm" plot $settings --terminal >"$work/plot.six" || fail "$settings: --terminal failed"
  # shellcheck disable=SC2086
  "$velm" plot $settings --png "$work/plot.png" || fail "$settings: --png failed"
  sixel2png -i "$work/plot.six" -o "$work/decoded.png" || fail "$settings: sixel2png could not read the image"
  convert "$work/plot.png" -depth 8 rgb:"$work/plot.rgb"
  convert "$work/decoded.png" -depth 8 rgb:"$work/decoded.rgb"
  read -r wp hp < <(identify -format '%w %h' "$work/plot.png")
  read -r wd hd < <(identify -format '%w %h' "$work/decoded.png")
  [ "$wp $hp" = "$wd $hd" ] || fail "$settings: sixel2png gives $wd x $hd, the PNG is $wp x $hp"
  python3 - "$work/plot.rgb" "$work/decoded.rgb" "$settings" <<'PY' || exit 1
import sys
want, got, what = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), sys.argv[3]
if len(want) != len(got):
    print(f"FAIL: {what}: {len(got)} bytes of pixels, not {len(want)}")
    sys.exit(1)
colours = sorted(set(want[i:i + 3] for i in range(0, len(want), 3)))
worst = max(abs(a - b) for a, b in zip(want, got))
if worst > 1:
    i = next(k for k in range(len(want)) if abs(want[k] - got[k]) > 1) // 3
    print(f"FAIL: {what}: pixel {i} is {got[3 * i:3 * i + 3].hex()}, the PNG has {want[3 * i:3 * i + 3].hex()}")
    sys.exit(1)
# Each colour of the picture lies more than two steps from every other, so
# within one step every pixel has the same colour of the palette.
close = [(a, b) for a in colours for b in colours if a < b and max(abs(x - y) for x, y in zip(a, b)) <= 2]
if close:
    print(f"FAIL: {what}: colours too close to tell apart: {close}")
    sys.exit(1)
print(f"{what}: {len(want) // 3} pixels, {len(colours)} colours, each within {worst} of 255")
PY
done
echo "sixel2png reads velm plot --terminal as the PNG's picture"
