#include "plot/png_encoder.h"

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

#include "plot/plot_picture.h"

namespace velm {
namespace {

// libpng reports errors by longjmp out of its own calls; everything that owns
// memory lives in this frame-independent state so that nothing with a
// destructor is skipped by the jump.
struct PngWriteState {
    std::vector<std::uint8_t>* out = nullptr;
    char message[200] = "";
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        state->out->insert(state->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        stored = false;  // no exception may cross libpng's C frames
    }
    if (!stored) png_error(png, "out of memory");
}

void noFlush(png_structp) {}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
    std::size_t n = 0;
    for (; message[n] != '\0' && n + 1 < sizeof state->message; ++n) state->message[n] = message[n];
    state->message[n] = '\0';
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The part that libpng may jump out of: plain pointers only, nothing with a
// destructor in this frame. False with state->message on failure.
bool writePng(PngWriteState* state, png_uint_32 width, png_uint_32 height, const png_color* colours,
              int colourCount, png_bytepp rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, onError, onWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, state, appendBytes, noFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, colourCount);
    // Palette indices do not predict each other the way colour samples do:
    // rows go unfiltered, and deflate finds the long runs of one index.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encodeIndexedPng(int width, int height, std::span<const std::uint8_t> pixels,
                                           std::span<const PngColour> palette) {
    if (width <= 0 || height <= 0 || width > 1 << 16 || height > 1 << 16)
        throw std::invalid_argument("PNG size " + std::to_string(width) + " x " + std::to_string(height));
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("PNG pixel count does not match its size");
    if (palette.empty() || palette.size() > 256) throw std::invalid_argument("PNG palette of 1 to 256 colours");
    if (*std::max_element(pixels.begin(), pixels.end()) >= palette.size())
        throw std::invalid_argument("PNG pixel outside its palette");

    std::vector<std::uint8_t> out;
    std::vector<png_color> colours(palette.size());
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    // libpng takes row pointers without const but only reads through them.
    auto* base = const_cast<png_bytep>(pixels.data());
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = base + y * static_cast<std::size_t>(width);

    PngWriteState state;
    state.out = &out;
    if (!writePng(&state, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), colours.data(),
                  static_cast<int>(colours.size()), rows.data()))
        throw std::runtime_error(std::string("libpng: ") + (state.message[0] ? state.message : "out of memory"));
    return out;
}

std::vector<std::uint8_t> encodePlotPng(const PlotPicture& picture) {
    std::vector<PngColour> palette(picture.palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {picture.palette[i].r, picture.palette[i].g, picture.palette[i].b};
    return encodeIndexedPng(picture.width, picture.height, picture.pixels, palette);
}

}  // namespace velm
