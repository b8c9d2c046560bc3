// The pixels behind the plot window: two pages of one palette index per
// pixel, a 256-entry palette, an 8 by 16 bitmap font and a logical coordinate
// window. Plain memory, no window system: the graphics-window backends show a
// page of it, and tests draw into it and read it back pixel by pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace velm {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

struct PixelPoint {
    int x = 0, y = 0;  // pixels from the top left
};

class Raster {
public:
    // Two cleared pages of width x height pixels, the standard 16-colour
    // palette, the built-in font, drawing and showing page 0, and a logical
    // window equal to the pixel grid (y growing downwards).
    void reset(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void setDrawingPage(int page) { drawing_ = page & 1; }
    int drawingPage() const { return drawing_; }
    void setShownPage(int page) { shown_ = page & 1; }
    int shownPage() const { return shown_; }
    void clearDrawingPage();
    std::span<const std::uint8_t> page(int page) const { return pages_[page & 1]; }
    std::uint8_t pixel(int page, int x, int y) const;

    // Components are 6-bit (0..63), scaled to 0..255 by x 255 / 63.
    void setPaletteEntry(int index, int red, int green, int blue);
    Rgb paletteEntry(int index) const { return palette_[static_cast<std::size_t>(index & 255)]; }
    std::span<const Rgb, 256> palette() const { return palette_; }

    // Glyphs of 16 bytes, one byte per row from the top, least significant
    // bit = leftmost pixel, replacing codes first, first + 1, ...
    void setGlyphs(int first, std::span<const std::uint8_t> rows);

    // Maps x from left to right and y from bottom to top (y growing upwards)
    // onto the whole pixel grid: the corner values land on the corner pixels.
    void setLogicalWindow(double left, double bottom, double right, double top);
    PixelPoint toPixel(double x, double y) const;

    void setForeground(int colour) { foreground_ = static_cast<std::uint8_t>(colour); }
    int foreground() const { return foreground_; }
    // Points and lines in the foreground colour on the drawing page; both
    // leave the pen at their last point. Anything outside the page is cut
    // off, however far away it lies.
    void point(double x, double y);
    void line(double x1, double y1, double x2, double y2);
    void lineTo(double x, double y);
    // A diagonal cross in the foreground colour: the pixel of the point and
    // arm pixels along each diagonal from it, cut off at the page's edges.
    // The pen stays where it was.
    void cross(double x, double y, int arm);
    // Text whose first cell has its top left corner at the point; only the
    // glyph pixels are set (transparent background).
    void text(double x, double y, std::string_view text, int colour);
    // Text in character cells (row and column from 1), glyph pixels in the
    // foreground and the rest of each cell in the background colour.
    void cellText(int row, int column, std::string_view text, int foreground, int background);

    // The whole drawing page as an image: u16 width * 8 + 1 (one byte per
    // pixel), u16 height, then the rows from the top, no padding.
    std::size_t imageBytes() const { return 4 + pages_[0].size(); }
    std::vector<std::uint8_t> captureImage() const;
    // Puts an image of exactly this raster's size at the top left of the
    // drawing page; false (nothing drawn) when the header or the length does
    // not describe that.
    bool putImage(std::span<const std::uint8_t> image);

private:
    void plotPixel(int x, int y, std::uint8_t colour);
    void drawGlyphs(PixelPoint at, std::string_view text, int foreground, int background);
    void drawSegment(double x1, double y1, double x2, double y2);

    int width_ = 0, height_ = 0;
    std::array<std::vector<std::uint8_t>, 2> pages_;
    int drawing_ = 0, shown_ = 0;
    std::array<Rgb, 256> palette_{};
    std::array<std::array<std::uint8_t, kGlyphHeight>, 256> font_{};
    std::uint8_t foreground_ = 15;
    double ax_ = 1, bx_ = 0, ay_ = 1, by_ = 0;  // pixel = a * logical + b
    double penX_ = 0, penY_ = 0;
};

// The bold glyphs of the plot window for codes 24 to 127 (generated at build
// time from a console font).
extern const std::uint8_t kPlotGlyphs[104][16];
// The console's glyphs from the same font, one for each code page 437 byte
// (its Unicode character's; blank where the font has none), for a screen
// drawn in pixels.
extern const std::uint8_t kConsoleGlyphs[256][16];

}  // namespace velm
