/*
 * Draws on an in-memory Raster with two pages of palette indices and checks single pixels or
 * counts of a colour. A reset sets the page size; coordinates are then pixels from the top left
 * until a logical window maps them with y upwards. The last test covers the scripted window, which
 * plays back keys and then a close request.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/memory_graphics.h"
#include "platform/raster.h"

namespace velm {
namespace {

int count(const Raster& r, int page, int colour) {
    int n = 0;
    for (const std::uint8_t p : r.page(page)) n += p == colour;
    return n;
}

TEST(Raster, LogicalWindowPutsTheCornersOnTheCornerPixelsWithYUpwards) {
    for (const auto& [w, h] : {std::pair{512, 384}, {640, 480}, {800, 600}, {1024, 768}}) {
        Raster r;
        r.reset(w, h);
        r.setLogicalWindow(0, 0, 639, 479);
        EXPECT_EQ(r.toPixel(0, 0).x, 0);
        EXPECT_EQ(r.toPixel(0, 0).y, h - 1);
        EXPECT_EQ(r.toPixel(639, 479).x, w - 1);
        EXPECT_EQ(r.toPixel(639, 479).y, 0);
    }
}

TEST(Raster, LinesAreCutToThePageHoweverFarTheyReach) {
    Raster r;
    r.reset(800, 600);
    r.setLogicalWindow(0, 0, 639, 479);
    r.setForeground(9);
    r.line(-1e12, 240, 1e12, 240);  // one full row, drawn without walking a trillion pixels
    EXPECT_EQ(count(r, 0, 9), 800);
    r.setForeground(3);
    r.point(100, 100);
    r.lineTo(100, 5e30);  // pen moves on from the last point
    // The line runs from the point up to row 0, so it covers the rows above plus the point's own,
    // which is not counted twice.
    EXPECT_EQ(count(r, 0, 3), r.toPixel(100, 100).y + 1);
    r.line(NAN, 0, 10, 10);
    r.line(-10, -10, -5, -20);  // wholly outside
    EXPECT_EQ(count(r, 0, 3) + count(r, 0, 9) + count(r, 0, 0), 800 * 600);
    EXPECT_EQ(count(r, 1, 0), 800 * 600);  // the other page is untouched
}

TEST(Raster, TextAtAPointIsTransparentTextInCellsIsOpaque) {
    Raster r;
    r.reset(640, 480);
    r.setForeground(4);
    r.line(0, 5, 639, 5);  // a row through the first character cells
    r.text(0, 0, "H", 7);
    EXPECT_GT(count(r, 0, 7), 10);
    EXPECT_EQ(r.pixel(0, 7, 5), 4);  // background of the glyph left as it was
    // Cells count from 1, so this is the same place as the text at 0, 0, and background 0 now
    // covers the line.
    r.cellText(1, 1, "H", 7, 0);
    EXPECT_EQ(r.pixel(0, 7, 5), 0);
    r.cellText(2, 3, " ", 7, 2);  // row 2, column 3: pixels 16..23 by 16..31
    // A space has no set pixels, so the whole cell of 128 takes the background colour.
    EXPECT_EQ(count(r, 0, 2), 8 * 16);
    EXPECT_EQ(r.pixel(0, 16, 16), 2);
    EXPECT_EQ(r.pixel(0, 23, 31), 2);
}

TEST(Raster, GlyphsCanBeReplacedAndTheUnitGlyphsExist) {
    Raster r;
    r.reset(64, 16);
    for (const char c : {'~', '\x7F', 'Q', '0'}) {
        r.clearDrawingPage();
        r.text(0, 0, std::string(1, c), 1);
        EXPECT_GT(count(r, 0, 1), 8) << int(c);
    }
    // One byte per row, one bit per pixel: 16 rows of 0xFF fill the 8 by 16 cell.
    std::vector<std::uint8_t> block(16, 0xFF);
    r.setGlyphs('A', block);
    r.clearDrawingPage();
    r.text(0, 0, "A", 1);
    EXPECT_EQ(count(r, 0, 1), 8 * 16);
}

TEST(Raster, PaletteTakesSixBitComponents) {
    Raster r;
    r.reset(8, 8);
    r.setPaletteEntry(10, 63, 32, 0);
    // Components scale from 0..63 to 0..255 and are cut, not rounded: 32 * 255 / 63 = 129.5 gives
    // 129.
    EXPECT_EQ(r.paletteEntry(10), (Rgb{255, 129, 0}));
    EXPECT_EQ(r.paletteEntry(7), (Rgb{170, 170, 170}));  // standard light grey
    EXPECT_EQ(r.paletteEntry(8), (Rgb{85, 85, 85}));
}

TEST(Raster, ImageRoundTripAndRefusalOfOtherSizes) {
    Raster r;
    r.reset(512, 384);
    r.setForeground(12);
    r.line(0, 0, 511, 383);
    const std::vector<std::uint8_t> image = r.captureImage();
    // A 4-byte header and one byte per pixel: 4 + 512 * 384.
    ASSERT_EQ(image.size(), 196612u);
    // Both fields are low byte first. The width is stored as width * 8 + 1, here 4097, but the
    // height as it is.
    EXPECT_EQ(image[0] | (image[1] << 8), 512 * 8 + 1);
    EXPECT_EQ(image[2] | (image[3] << 8), 384);
    EXPECT_EQ(image[4], 12);  // top left pixel first

    r.setDrawingPage(1);
    ASSERT_TRUE(r.putImage(image));
    EXPECT_TRUE(std::equal(r.page(0).begin(), r.page(0).end(), r.page(1).begin()));

    Raster other;
    other.reset(640, 480);
    EXPECT_FALSE(other.putImage(image));
    EXPECT_EQ(count(other, 0, 0), 640 * 480);
    // Even one missing byte makes the image unusable.
    EXPECT_FALSE(r.putImage({image.data(), image.size() - 1}));
}

TEST(MemoryGraphicsWindow, KeysTypedTogetherWaitAndTheScriptEndsWithTheCloseButton) {
    MemoryGraphicsWindow w;
    w.pushTypedAhead({"a", "b"});
    w.pushKey("c");
    EXPECT_EQ(w.readKey(), "a");
    EXPECT_EQ(w.readKey(), "b");
    // An empty result marks the pause after a batch: a and b come without one between them, c
    // after one.
    EXPECT_EQ(w.readKey(), std::nullopt);
    EXPECT_EQ(w.readKey(), "c");
    EXPECT_EQ(w.readKey(), std::nullopt);
    EXPECT_EQ(w.readKey(), std::string(kCloseRequestKey));
    w.setDisplayAvailable(false);
    EXPECT_FALSE(w.open(640, 480));
}

}  // namespace
}  // namespace velm
