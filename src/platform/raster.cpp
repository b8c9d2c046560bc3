#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velm {

namespace {

// The standard 16 colours in 6-bit components.
constexpr std::uint8_t kStandardColours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

std::uint8_t scale6(int c) { return static_cast<std::uint8_t>(std::clamp(c, 0, 63) * 255 / 63); }

// Liang-Barsky: cuts the segment to the rectangle, false when nothing is left.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin, double xmax, double ymax) {
    const double dx = x2 - x1, dy = y2 - y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

}  // namespace

void Raster::reset(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    for (auto& p : pages_) p.assign(static_cast<std::size_t>(width_) * height_, 0);
    drawing_ = shown_ = 0;
    palette_.fill(Rgb{});
    for (int i = 0; i < 16; ++i) setPaletteEntry(i, kStandardColours[i][0], kStandardColours[i][1], kStandardColours[i][2]);
    for (auto& glyph : font_) glyph.fill(0);
    setGlyphs(24, {&kPlotGlyphs[0][0], sizeof kPlotGlyphs});
    foreground_ = 15;
    ax_ = ay_ = 1;
    bx_ = by_ = 0;
    penX_ = penY_ = 0;
}

void Raster::clearDrawingPage() { std::fill(pages_[drawing_].begin(), pages_[drawing_].end(), 0); }

std::uint8_t Raster::pixel(int page, int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pages_[page & 1][static_cast<std::size_t>(y) * width_ + x];
}

void Raster::setPaletteEntry(int index, int red, int green, int blue) {
    palette_[static_cast<std::size_t>(index & 255)] = {scale6(red), scale6(green), scale6(blue)};
}

void Raster::setGlyphs(int first, std::span<const std::uint8_t> rows) {
    for (std::size_t i = 0; i + kGlyphHeight <= rows.size(); i += kGlyphHeight) {
        const std::size_t code = static_cast<std::size_t>(first) + i / kGlyphHeight;
        if (code >= font_.size()) break;
        std::memcpy(font_[code].data(), rows.data() + i, kGlyphHeight);
    }
}

void Raster::setLogicalWindow(double left, double bottom, double right, double top) {
    if (right == left || top == bottom) return;
    ax_ = (width_ - 1) / (right - left);
    bx_ = -left * ax_;
    ay_ = -(height_ - 1) / (top - bottom);
    by_ = -top * ay_;
}

PixelPoint Raster::toPixel(double x, double y) const {
    const double px = std::clamp(std::nearbyint(ax_ * x + bx_), -1e9, 1e9);
    const double py = std::clamp(std::nearbyint(ay_ * y + by_), -1e9, 1e9);
    return {static_cast<int>(px), static_cast<int>(py)};
}

void Raster::plotPixel(int x, int y, std::uint8_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pages_[drawing_][static_cast<std::size_t>(y) * width_ + x] = colour;
}

void Raster::point(double x, double y) {
    penX_ = x;
    penY_ = y;
    if (std::isnan(x) || std::isnan(y)) return;
    const PixelPoint p = toPixel(x, y);
    plotPixel(p.x, p.y, foreground_);
}

void Raster::line(double x1, double y1, double x2, double y2) {
    penX_ = x2;
    penY_ = y2;
    drawSegment(ax_ * x1 + bx_, ay_ * y1 + by_, ax_ * x2 + bx_, ay_ * y2 + by_);
}

void Raster::lineTo(double x, double y) { line(penX_, penY_, x, y); }

void Raster::cross(double x, double y, int arm) {
    if (std::isnan(x) || std::isnan(y)) return;
    const PixelPoint p = toPixel(x, y);
    for (int k = -arm; k <= arm; ++k) {
        plotPixel(p.x + k, p.y + k, foreground_);
        plotPixel(p.x + k, p.y - k, foreground_);
    }
}

// Takes pixel coordinates (not yet rounded), cuts them to the page plus a
// margin and steps along the longer axis.
void Raster::drawSegment(double x1, double y1, double x2, double y2) {
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return;
    if (!clipSegment(x1, y1, x2, y2, -1, -1, width_, height_)) return;
    int ix = static_cast<int>(std::nearbyint(x1)), iy = static_cast<int>(std::nearbyint(y1));
    const int ex = static_cast<int>(std::nearbyint(x2)), ey = static_cast<int>(std::nearbyint(y2));
    const int dx = std::abs(ex - ix), dy = -std::abs(ey - iy);
    const int sx = ix < ex ? 1 : -1, sy = iy < ey ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plotPixel(ix, iy, foreground_);
        if (ix == ex && iy == ey) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            ix += sx;
        }
        if (e2 <= dx) {
            err += dx;
            iy += sy;
        }
    }
}

void Raster::drawGlyphs(PixelPoint at, std::string_view text, int foreground, int background) {
    int left = at.x;
    for (const char ch : text) {
        const auto& glyph = font_[static_cast<unsigned char>(ch)];
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int col = 0; col < kGlyphWidth; ++col) {
                if (glyph[static_cast<std::size_t>(row)] & (1u << col))
                    plotPixel(left + col, at.y + row, static_cast<std::uint8_t>(foreground));
                else if (background >= 0)
                    plotPixel(left + col, at.y + row, static_cast<std::uint8_t>(background));
            }
        }
        left += kGlyphWidth;
        if (left >= width_) break;
    }
}

void Raster::text(double x, double y, std::string_view text, int colour) {
    if (std::isnan(x) || std::isnan(y)) return;
    drawGlyphs(toPixel(x, y), text, colour, -1);
}

void Raster::cellText(int row, int column, std::string_view text, int foreground, int background) {
    drawGlyphs({(column - 1) * kGlyphWidth, (row - 1) * kGlyphHeight}, text, foreground, background & 255);
}

std::vector<std::uint8_t> Raster::captureImage() const {
    std::vector<std::uint8_t> image(imageBytes());
    const unsigned code = static_cast<unsigned>(width_) * 8 + 1;
    image[0] = static_cast<std::uint8_t>(code);
    image[1] = static_cast<std::uint8_t>(code >> 8);
    image[2] = static_cast<std::uint8_t>(height_);
    image[3] = static_cast<std::uint8_t>(height_ >> 8);
    std::copy(pages_[drawing_].begin(), pages_[drawing_].end(), image.begin() + 4);
    return image;
}

bool Raster::putImage(std::span<const std::uint8_t> image) {
    if (image.size() < imageBytes()) return false;
    const unsigned code = image[0] | (image[1] << 8), rows = image[2] | (image[3] << 8);
    if (code != static_cast<unsigned>(width_) * 8 + 1 || rows != static_cast<unsigned>(height_)) return false;
    std::copy(image.begin() + 4, image.begin() + static_cast<std::ptrdiff_t>(imageBytes()), pages_[drawing_].begin());
    return true;
}

}  // namespace velm
