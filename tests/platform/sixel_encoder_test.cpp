// The sixel images read back by libsixel's own decoder (the one behind
// sixel2png): every pixel gets back its palette index, and every register
// the nearest whole percent of its colour.
#include "platform/sixel_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sixel_decode.h"

namespace velm::test {
namespace {

// What a register holds for a colour: its nearest whole percent, scaled
// back to 0..255 as a terminal scales it.
std::uint8_t throughPercent(std::uint8_t c) { return static_cast<std::uint8_t>((sixelPercent(c) * 255 + 50) / 100); }

std::vector<Rgb> plotLikePalette() {
    // The plot's colours: black, the standard greys, 12 and 32 of 63, a full
    // and a dimmed yellow.
    return {{0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170}, {170, 0, 0}, {48, 48, 48}, {129, 129, 129},
            {170, 170, 170}, {85, 85, 85}, {165, 165, 0}, {255, 255, 0}};
}

TEST(SixelEncoder, LibsixelReadsBackEveryPixelAndTheRegisters) {
    const std::vector<Rgb> palette = plotLikePalette();
    // Heights that end in a whole band, a band of one row and of five; runs
    // long enough for repeats, and rows whose end is background.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{9, 6}, std::pair{13, 7}, std::pair{31, 11}, std::pair{800, 600}}) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t c = 0;
                if (x < w / 2) c = static_cast<std::uint8_t>((x / 5 + y) % 11);  // runs of five
                if ((x * 7 + y * 3) % 13 == 0) c = 10;                          // scattered
                pixels[static_cast<std::size_t>(y) * w + x] = c;
            }
        std::string sixel;
        appendSixel(w, h, pixels, palette, sixel);
        const DecodedSixel d = decodeSixel(sixel);
        ASSERT_EQ(d.width, w);
        ASSERT_EQ(d.height, h);
        ASSERT_EQ(d.pixels, pixels) << w << " x " << h;
        ASSERT_GE(d.palette.size(), palette.size());
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const Rgb want{throughPercent(palette[i].r), throughPercent(palette[i].g), throughPercent(palette[i].b)};
            EXPECT_EQ(d.palette[i], want) << "register " << i;
        }
    }
}

TEST(SixelEncoder, ShapeOfTheStream) {
    // Four pixels of one colour, then two of another, one band of two rows.
    const std::vector<Rgb> palette = {{0, 0, 0}, {255, 255, 0}, {0, 255, 0}};
    const std::vector<std::uint8_t> pixels = {1, 1, 1, 1, 2, 0,   // row 0
                                              1, 1, 1, 1, 0, 0};  // row 1
    std::string sixel;
    appendSixel(6, 2, pixels, palette, sixel);
    EXPECT_EQ(sixel,
              "\x1bP0;1;0q\"1;1;6;2#0;2;0;0;0#1;2;100;100;0#2;2;0;100;0"
              "#0!4?AB$#1!4B$#2!4?@\x1b\\");
}

TEST(SixelEncoder, IndicesBeyondThePaletteTakeItsLastEntryAndEmptyInputGivesNothing) {
    const std::vector<Rgb> palette = {{0, 0, 0}, {255, 255, 255}};
    const std::vector<std::uint8_t> pixels = {0, 1, 7, 200};
    std::string sixel;
    appendSixel(4, 1, pixels, palette, sixel);
    EXPECT_EQ(decodeSixel(sixel).pixels, (std::vector<std::uint8_t>{0, 1, 1, 1}));

    std::string none;
    appendSixel(0, 1, pixels, palette, none);
    appendSixel(4, 1, pixels, {}, none);
    appendSixel(5, 1, pixels, palette, none);  // too few pixels
    EXPECT_EQ(none, "");
}

}  // namespace
}  // namespace velm::test
