// The saved plot picture: its pixels (savedCurveImage), its record (bytes 8 to
// 31 of the settings block) and the settings file that carries both across
// runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/state.h"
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
bool savedCurveCompatible(const SettingsBlock& settings, std::int32_t savedCurveState, int plotKind);

// Reads the settings file into app.settings and savedCurveImage and sets
// app.savedCurveState. A missing file leaves the defaults (zeros, size code
// 19); a file shorter than its block and picture leaves the missing bytes
// zero; a picture whose length or header does not describe one of the four
// window sizes is dropped (imageLength 0), so nothing unchecked reaches the
// image storage.
void readSettings(FileSystem& files, const std::string& path);

// The settings file: the 36-byte block, then imageLength bytes of the picture.
std::vector<std::uint8_t> settingsFileBytes();
bool writeSettings(FileSystem& files, const std::string& path);

}  // namespace velm
