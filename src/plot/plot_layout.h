// Fixed layout of the plot window: the four window sizes and the six plot
// kinds. Plot units are the logical 640 x 480 coordinates, y upwards.
#pragma once

#include <cstdint>

namespace velm {

struct PlotSize {
    std::uint8_t mode;  // size code stored in the settings file
    int width, height;  // pixels
    int columns, rows;  // text grid of 8 x 16 cells
    float x0, y0;       // left and bottom edge of the plot area
    float charWidth;    // one 8-pixel character in plot units
    int legendColumn;
    float noticeX;
    float valueLabelLift;
    float frequencyLabelY;
    std::int32_t imageBytes;  // width * height + 4

    float tagOffset() const { return 2 * charWidth; }
    double noticeDrop() const { return 2.2 * static_cast<double>(charWidth); }
};

inline constexpr PlotSize kPlotSizes[4] = {
    {16, 512, 384, 64, 24, 34, 22, 10, 41, 575, 8, 15, 196612},
    {12, 640, 480, 80, 30, 30, 20, 8, 56, 585, 7, 15, 307204},
    {19, 800, 600, 100, 37, 24, 17, 6.4f, 76, 595, 5, 12, 480004},
    {20, 1024, 768, 128, 48, 19, 15, 5.12f, 104, 602, 4, 10, 786436},
};

inline constexpr std::uint8_t kDefaultPlotMode = 19;
inline constexpr std::int32_t kSavedImageCapacity = 786436;

// The size of a mode, or nullptr for a code that is not one of the four.
inline const PlotSize* findPlotSize(int mode) {
    for (const PlotSize& s : kPlotSizes)
        if (s.mode == mode) return &s;
    return nullptr;
}

// The largest of the four sizes within width x height pixels; the smallest
// when none fits.
inline const PlotSize& largestPlotSizeWithin(int width, int height) {
    const PlotSize* best = &kPlotSizes[0];
    for (const PlotSize& s : kPlotSizes)
        if (s.width <= width && s.height <= height && s.width > best->width) best = &s;
    return *best;
}

// The plot area's fixed right and top edges.
inline constexpr float kPlotRight = 631;
inline constexpr float kPlotTop = 471;

// Palette indices.
enum PlotColour : int {
    kBackgroundColour = 0,
    kMinorGridColour = 5,
    kNoticeColour = 6,
    kLabelColour = 7,
    kMajorGridColour = 8,
    kRecalledCurveColour = 9,
    kCurveColour = 10,
    kMarkColour = 11,  // measured points over the curve
};

struct Rgb6 {
    int r, g, b;  // 0..63
};

// Curve colours by plot kind.
inline constexpr Rgb6 kKindColours[6] = {
    {63, 63, 0}, {0, 63, 0}, {63, 0, 0}, {0, 63, 63}, {0, 63, 0}, {63, 0, 0},
};

// The measured points' colour, magenta: none of the curves'.
inline constexpr Rgb6 kMarkRgb = {63, 0, 63};
// Half the width of a measured point's cross, in pixels at every window size.
inline constexpr int kMarkArm = 3;

// c - floor(c / 8) - floor(c / 4): 63 becomes 41.
inline constexpr Rgb6 dimmed(Rgb6 c) {
    auto dim = [](int v) { return v - v / 8 - v / 4; };
    return {dim(c.r), dim(c.g), dim(c.b)};
}

}  // namespace velm
