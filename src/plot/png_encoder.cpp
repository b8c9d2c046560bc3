#include "plot/png_encoder.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

#include "plot/plot_picture.h"

// stb_image_write's implementation, private to this file: its functions are
// static here, and without its stdio half (no file names, no fopen): the
// bytes come back through a callback.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace velm {
namespace {

// What the callback gathered. stb_image_write is C code compiled here; no
// exception is let out of the callback into it (its own buffers would leak),
// so a failed append is noted and reported after it returns.
struct PngOutput {
    std::vector<std::uint8_t>* bytes = nullptr;
    bool outOfMemory = false;
};

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<PngOutput*>(context);
    const auto* first = static_cast<const std::uint8_t*>(data);
    try {
        out->bytes->insert(out->bytes->end(), first, first + size);
    } catch (const std::bad_alloc&) {
        out->outOfMemory = true;
    }
}

}  // namespace

std::vector<std::uint8_t> encodePalettePng(int width, int height, std::span<const std::uint8_t> pixels,
                                           std::span<const PngColour> palette) {
    if (width <= 0 || height <= 0 || width > 1 << 16 || height > 1 << 16 ||
        static_cast<long long>(width) * height > kPngMaxPixels)
        throw std::invalid_argument("PNG size " + std::to_string(width) + " x " + std::to_string(height));
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("PNG pixel count does not match its size");
    if (palette.empty() || palette.size() > 256) throw std::invalid_argument("PNG palette of 1 to 256 colours");
    if (*std::max_element(pixels.begin(), pixels.end()) >= palette.size())
        throw std::invalid_argument("PNG pixel outside its palette");

    std::vector<std::uint8_t> rgb(3 * pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const PngColour c = palette[pixels[i]];
        rgb[3 * i] = c.r;
        rgb[3 * i + 1] = c.g;
        rgb[3 * i + 2] = c.b;
    }
    std::vector<std::uint8_t> bytes;
    PngOutput out{&bytes};
    // stb_image_write returns 0 when one of its allocations fails; it has no
    // other way to fail for a picture of the sizes allowed above.
    if (stbi_write_png_to_func(appendBytes, &out, width, height, 3, rgb.data(), 3 * width) == 0 || out.outOfMemory)
        throw std::runtime_error("PNG: out of memory");
    return bytes;
}

std::vector<std::uint8_t> encodePlotPng(const PlotPicture& picture) {
    std::vector<PngColour> palette(picture.palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {picture.palette[i].r, picture.palette[i].g, picture.palette[i].b};
    return encodePalettePng(picture.width, picture.height, picture.pixels, palette);
}

}  // namespace velm
