// The saved plot picture: its pixels (the state's savedCurveImage), its
// record (bytes 8 to 31 of the settings block) and the settings file that carries both across
// runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "platform/files.h"
#include "plot/plot_layout.h"

namespace velm {

static_assert(kSavedCurveImageBytes == kSavedImageCapacity);

// Whether imageLength and the image header describe a whole picture of one of
// the four window sizes.
bool savedImageValid(const SettingsBlock& settings, const std::uint8_t* image);

// "R" and "O" may use the saved picture: something is saved, at the current
// window size, of the same quantity (kinds 1 and 4, 2 and 5 alike; a Q
// picture never meets a capacitance plot).
bool savedCurveCompatible(const SettingsBlock& settings, const std::uint8_t* image, SavedCurveState state,
                          PlotKind kind);


}  // namespace velm
