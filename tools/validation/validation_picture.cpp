// The picture of the self-capacitance section: log-log axes of C / D (pF/cm)
// against length/diameter, Medhurst's points as squares, the model as two
// curves, drawn with the plot window's raster and font and written as an
// indexed PNG.
#include <cmath>
#include <string>

#include "platform/raster.h"
#include "plot/png_encoder.h"
#include "validation_page.h"

namespace velm::validation {

namespace {

constexpr int kWidth = 640, kHeight = 440;
constexpr int kLeft = 64, kRight = 616, kTop = 48, kBottom = 384;
constexpr double kXFrom = 0.1, kXTo = 100.0;  // length/diameter
constexpr double kYFrom = 0.1, kYTo = 10.0;   // pF/cm

enum Colour : int { kPaper, kInk, kFineGrid, kDecadeGrid, kAir, kRod, kColours };
constexpr PngColour kPalette[kColours] = {
    {255, 255, 255}, {0, 0, 0}, {226, 226, 226}, {170, 170, 170}, {0, 85, 255}, {255, 85, 0},
};

double xPixel(double lengthOverDiameter) {
    return kLeft + (kRight - kLeft) * std::log10(lengthOverDiameter / kXFrom) / std::log10(kXTo / kXFrom);
}
double yPixel(double kPfPerCm) {
    return kBottom - (kBottom - kTop) * std::log10(kPfPerCm / kYFrom) / std::log10(kYTo / kYFrom);
}

void grid(Raster& r) {
    for (double decade = kXFrom; decade < kXTo * 0.999; decade *= 10)
        for (int m = 1; m <= 9; ++m) {
            r.setForeground(m == 1 ? kDecadeGrid : kFineGrid);
            const double x = std::round(xPixel(decade * m));
            r.line(x, kTop, x, kBottom);
        }
    for (double decade = kYFrom; decade < kYTo * 0.999; decade *= 10)
        for (int m = 1; m <= 9; ++m) {
            r.setForeground(m == 1 ? kDecadeGrid : kFineGrid);
            const double y = std::round(yPixel(decade * m));
            r.line(kLeft, y, kRight, y);
        }
    r.setForeground(kInk);
    r.line(kLeft, kTop, kRight, kTop);
    r.lineTo(kRight, kBottom);
    r.lineTo(kLeft, kBottom);
    r.lineTo(kLeft, kTop);
}

void labels(Raster& r) {
    auto centred = [&](double x, double y, const std::string& text) {
        r.text(std::round(x - text.size() * kGlyphWidth / 2.0), y, text, kInk);
    };
    for (double v : {0.1, 1.0, 10.0, 100.0}) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", v);
        centred(xPixel(v), kBottom + 6, text);
    }
    for (double v : {0.1, 1.0, 10.0}) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", v);
        const std::string t = text;
        r.text(kLeft - 6 - static_cast<double>(t.size()) * kGlyphWidth, std::round(yPixel(v)) - kGlyphHeight / 2, t, kInk);
    }
    centred((kLeft + kRight) / 2.0, kBottom + 28, "length / diameter");
    r.text(kLeft, 20, "self-capacitance / diameter (pF/cm)", kInk);
}

void square(Raster& r, double x, double y, int colour) {
    r.setForeground(colour);
    const double cx = std::round(x), cy = std::round(y);
    for (int dy = -3; dy <= 3; ++dy) r.line(cx - 3, cy + dy, cx + 3, cy + dy);
}

// A curve two pixels wide.
void curve(Raster& r, std::span<const CapacitanceCurvePoint> points, double CapacitanceCurvePoint::*value, int colour) {
    r.setForeground(colour);
    for (int offset = 0; offset < 2; ++offset)
        for (std::size_t i = 1; i < points.size(); ++i)
            r.line(xPixel(points[i - 1].lengthOverDiameter), yPixel(points[i - 1].*value) + offset,
                   xPixel(points[i].lengthOverDiameter), yPixel(points[i].*value) + offset);
}

void legend(Raster& r) {
    const double x = kLeft + 16, y = kTop + 14;
    square(r, x + 12, y + 8, kInk);
    r.text(x + 32, y, "Medhurst 1947, measured on polystyrene rods", kInk);
    for (int row = 1; row <= 2; ++row) {
        const int colour = row == 1 ? kAir : kRod;
        r.setForeground(colour);
        for (int offset = 0; offset < 2; ++offset) r.line(x, y + 20 * row + 8 + offset, x + 24, y + 20 * row + 8 + offset);
        r.text(x + 32, y + 20 * row, row == 1 ? "model, in air" : "model, on a solid polystyrene rod", kInk);
    }
}

}  // namespace

std::vector<std::uint8_t> drawSelfCapacitancePicture(std::span<const CapacitanceCurvePoint> points,
                                                     std::span<const MedhurstPoint> medhurst) {
    Raster r;
    r.reset(kWidth, kHeight);
    // The pixels are indices into kPalette, which the PNG spells out; the
    // cleared page is all paper.
    grid(r);
    curve(r, points, &CapacitanceCurvePoint::rodKPfPerCm, kRod);
    curve(r, points, &CapacitanceCurvePoint::airKPfPerCm, kAir);
    for (const MedhurstPoint& m : medhurst) square(r, xPixel(m.lengthOverDiameter), yPixel(m.kPfPerCm), kInk);
    legend(r);
    labels(r);
    return encodePalettePng(kWidth, kHeight, r.page(r.drawingPage()), kPalette);
}

}  // namespace velm::validation
