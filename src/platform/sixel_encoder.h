// Sixel images of palette pictures, as a terminal with sixel graphics (the
// VT340 and the terminals that follow it) shows them: one colour register
// per palette index, so that a picture of few colours needs no
// quantisation. Registers are set in RGB, whose components are whole
// percents: a component comes back within one step of 255 (0, 48, 255 and
// every multiple of 2.55 that is whole come back exactly).
//
// The image is one DCS string: ESC P 0;1;0 q, the raster attributes (square
// pixels, width and height), the register definitions of the indices up to
// the highest one used, then the bands of six rows, each colour present in
// a band drawn over the whole band with repeats (!n), ending in ESC \.
// Every pixel is drawn, background included, so nothing of what was on the
// terminal shows through.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/raster.h"

namespace velm {

// Appends the image to out. pixels holds width x height palette indices,
// rows from the top; an index beyond the palette is drawn as its last
// entry. Nothing is appended for an empty picture or palette, or too few
// pixels. Terminals have 16 registers or more (a VT340 has 16), 256 at
// most: the plot's pictures use fewer than 16.
void appendSixel(int width, int height, std::span<const std::uint8_t> pixels, std::span<const Rgb> palette,
                 std::string& out);

// A sixel colour component, 0..100, from 0..255, rounded to the nearest.
inline int sixelPercent(std::uint8_t component) { return (component * 100 + 127) / 255; }

}  // namespace velm
