// PNG files of palette pictures, through libpng: the plot's pages are one
// palette index per pixel, so they are written as 8-bit indexed PNG with the
// palette in its PLTE chunk, which keeps every colour exact.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velm {

struct PlotPicture;

struct PngColour {
    std::uint8_t r, g, b;
};

// An 8-bit palette-indexed picture, one byte per pixel, rows top to bottom.
// The palette holds 1 to 256 colours, and every pixel must index one of them.
// Throws std::invalid_argument when the sizes, the pixel count, the palette
// or a pixel does not fit that, and std::runtime_error when libpng fails.
std::vector<std::uint8_t> encodeIndexedPng(int width, int height, std::span<const std::uint8_t> pixels,
                                           std::span<const PngColour> palette);

// A plot picture as a PNG file with the picture's own palette.
std::vector<std::uint8_t> encodePlotPng(const PlotPicture& picture);

}  // namespace velm
