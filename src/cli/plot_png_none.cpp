/*
 * Reports failure for every picture and leaves the caller's bytes untouched.
 */
#include "cli/plot_png.h"

namespace velm::cli {

bool appendPlotPng(const PlotPicture&, std::string&) { return false; }

}  // namespace velm::cli
