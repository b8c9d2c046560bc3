#include "plot/png_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <stdexcept>
#include <vector>

namespace velm {
namespace {

struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    bool rgb8 = false;  // 8 bits a sample, three samples, no alpha
};

// Reads the file back with libpng's own reader.
Decoded decode(const std::vector<std::uint8_t>& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << image.message;
    Decoded d;
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    d.rgb8 = image.format == PNG_FORMAT_RGB;
    image.format = PNG_FORMAT_RGB;
    d.rgb.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr)) << image.message;
    return d;
}

TEST(PngEncoder, EveryPixelReadsBackAsItsPaletteColour) {
    // Odd sizes catch a row stride taken from the wrong dimension.
    const PngColour palette[] = {{0, 0, 0}, {255, 255, 0}, {1, 2, 3}, {252, 84, 84}};
    for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{3, 11}, std::pair{800, 600}}) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h));
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 5) % 4);
        Decoded d = decode(encodePalettePng(w, h, pixels, palette));
        ASSERT_EQ(d.width, w);
        ASSERT_EQ(d.height, h);
        EXPECT_TRUE(d.rgb8);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const PngColour c = palette[pixels[i]];
            ASSERT_EQ(d.rgb[3 * i], c.r) << w << "x" << h << " pixel " << i;
            ASSERT_EQ(d.rgb[3 * i + 1], c.g);
            ASSERT_EQ(d.rgb[3 * i + 2], c.b);
        }
    }
}

TEST(PngEncoder, FullPaletteKeepsTheLastEntry) {
    std::vector<PngColour> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 9};
    std::vector<std::uint8_t> pixels = {0, 128, 255, 17};
    Decoded d = decode(encodePalettePng(2, 2, pixels, palette));
    EXPECT_EQ(d.rgb[6], 255);
    EXPECT_EQ(d.rgb[7], 0);
}

TEST(PngEncoder, RejectsPicturesThatDoNotDescribeThemselves) {
    const PngColour two[] = {{0, 0, 0}, {9, 9, 9}};
    const std::vector<std::uint8_t> four(4, 1);
    const std::vector<PngColour> tooMany(257);
    EXPECT_THROW(encodePalettePng(0, 4, four, two), std::invalid_argument);
    EXPECT_THROW(encodePalettePng(2, -2, four, two), std::invalid_argument);
    EXPECT_THROW(encodePalettePng((1 << 16) + 1, 1, four, two), std::invalid_argument);
    // More pixels than the encoder's sizes hold, caught before the pixels
    // are looked at (no 67 MB picture is made here).
    EXPECT_THROW(encodePalettePng(1 << 16, ((1 << 16) >> 6) + 1, four, two), std::invalid_argument);
    EXPECT_THROW(encodePalettePng(3, 2, four, two), std::invalid_argument);           // count
    EXPECT_THROW(encodePalettePng(2, 2, four, {}), std::invalid_argument);            // no palette
    EXPECT_THROW(encodePalettePng(2, 2, four, tooMany), std::invalid_argument);
    EXPECT_THROW(encodePalettePng(2, 2, std::vector<std::uint8_t>{0, 1, 2, 0}, two), std::invalid_argument);
}

}  // namespace
}  // namespace velm
