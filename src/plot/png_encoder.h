// PNG files of palette pictures, through stb_image_write (Debian's
// libstb-dev, a single header compiled into this library), which builds the
// same for Linux, the Windows cross-build and WebAssembly, so that every
// build writes the same bytes. The plot's pages are one palette index per
// pixel; stb_image_write writes only grey and truecolour images, so each
// index is looked up in the palette and the file is 8-bit RGB, every colour
// exact.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velm {

struct PlotPicture;

struct PngColour {
    std::uint8_t r, g, b;
};

// The largest picture written: width and height up to 65536 and at most
// 2^26 pixels, which keeps every size stb_image_write computes (3 bytes a
// pixel and a filter byte a row, as int) far from overflow. The plot's
// largest page, 1024 x 768, is 786,432 pixels.
inline constexpr long long kPngMaxPixels = 1LL << 26;

// An 8-bit palette-indexed picture, one byte per pixel, rows top to bottom,
// as an 8-bit RGB PNG. The palette holds 1 to 256 colours, and every pixel
// must index one of them. Throws std::invalid_argument when the sizes, the
// pixel count, the palette or a pixel does not fit that, and
// std::runtime_error when memory runs out.
std::vector<std::uint8_t> encodePalettePng(int width, int height, std::span<const std::uint8_t> pixels,
                                           std::span<const PngColour> palette);

// A plot picture as a PNG file in the picture's own colours.
std::vector<std::uint8_t> encodePlotPng(const PlotPicture& picture);

}  // namespace velm
