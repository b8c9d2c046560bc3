// Sixel images decoded by libsixel, the decoder behind sixel2png: palette
// indices and the registers' colours. Linux builds only (Debian has no
// libsixel for Windows).
#pragma once

#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/raster.h"

namespace velm::test {

struct DecodedSixel {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<Rgb> palette;
};

inline DecodedSixel decodeSixel(std::string sixel) {
    DecodedSixel d;
    sixel_allocator_t* allocator = nullptr;
    EXPECT_FALSE(SIXEL_FAILED(sixel_allocator_new(&allocator, std::malloc, std::calloc, std::realloc, std::free)));
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int colours = 0;
    const SIXELSTATUS status =
        sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()), static_cast<int>(sixel.size()), &pixels,
                         &d.width, &d.height, &palette, &colours, allocator);
    EXPECT_FALSE(SIXEL_FAILED(status));
    if (!SIXEL_FAILED(status)) {
        d.pixels.assign(pixels, pixels + static_cast<std::ptrdiff_t>(d.width) * d.height);
        for (int i = 0; i < colours; ++i) d.palette.push_back({palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
    }
    sixel_allocator_free(allocator, pixels);
    sixel_allocator_free(allocator, palette);
    sixel_allocator_unref(allocator);
    return d;
}

}  // namespace velm::test
