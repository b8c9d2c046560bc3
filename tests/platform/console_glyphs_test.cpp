// The console's glyphs (kConsoleGlyphs, for the page's screen) are the
// plot's for every character both show, so that the screen's text and the
// plot's labels are drawn alike; other code page 437 bytes take their own
// glyph from the font.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/raster.h"

namespace velm {
namespace {

bool sameGlyph(const std::uint8_t (&a)[16], const std::uint8_t (&b)[16]) { return std::memcmp(a, b, 16) == 0; }

bool blank(const std::uint8_t (&g)[16]) {
    for (const std::uint8_t row : g)
        if (row != 0) return false;
    return true;
}

TEST(ConsoleGlyphs, PrintableAsciiMicroAndOhmAreThePlotsGlyphs) {
    for (int code = 32; code <= 125; ++code) EXPECT_TRUE(sameGlyph(kConsoleGlyphs[code], kPlotGlyphs[code - 24])) << code;
    EXPECT_TRUE(sameGlyph(kConsoleGlyphs[0xE6], kPlotGlyphs[127 - 24]));  // micro sign
    EXPECT_TRUE(sameGlyph(kConsoleGlyphs[0xEA], kPlotGlyphs[126 - 24]));  // ohm sign
    EXPECT_TRUE(blank(kConsoleGlyphs[0x20]));  // space
    EXPECT_TRUE(blank(kConsoleGlyphs[0]));
}

TEST(ConsoleGlyphs, TheUpperHalfHasItsOwnGlyphs) {
    // Box drawing and accented letters the font holds: each drawn, and not
    // the glyph of a byte beside it.
    for (const int code : {0x80, 0x82, 0xB3, 0xC4, 0xDB, 0xE1, 0xF8}) {
        EXPECT_FALSE(blank(kConsoleGlyphs[code])) << code;
        EXPECT_FALSE(sameGlyph(kConsoleGlyphs[code], kConsoleGlyphs[code + 1])) << code;
    }
}

}  // namespace
}  // namespace velm
