// The plot's picture as PNG bytes: through libpng where the build has it
// (Debian packages libpng for the build machine only, so the Windows build
// has a stand-in that writes none). The build picks the file.
#pragma once

#include <string>

#include "plot/plot_picture.h"

namespace velm::cli {

// Appends the PNG file to bytes; false where this build writes no PNG.
bool appendPlotPng(const PlotPicture& picture, std::string& bytes);

}  // namespace velm::cli
