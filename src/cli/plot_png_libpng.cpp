/*
 * Encodes the whole picture first, then appends its PNG bytes to whatever the caller's string
 * holds.
 */
#include "cli/plot_png.h"

#include "plot/png_encoder.h"

namespace velm::cli {

bool appendPlotPng(const PlotPicture& picture, std::string& bytes) {
    const std::vector<std::uint8_t> png = encodePlotPng(picture);
    bytes.append(png.begin(), png.end());
    return true;
}

}  // namespace velm::cli
