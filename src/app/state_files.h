// The files that outlive a run: a design file (the 39-byte record, also
// "last.vm") and the settings file "velm.ini" (the 36-byte settings block
// followed by the saved plot picture). Both are read at start-up and
// written whole at exit by saveFile (platform/files.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "design/coil_design.h"
#include "platform/files.h"

namespace velm {

inline constexpr const char* kLastDesignName = "last.vm";
inline constexpr const char* kSettingsName = "velm.ini";
inline constexpr std::size_t kSettingsBlockBytes = sizeof(SettingsBlock);

enum class DesignFileOutcome {
    kCannotOpen,
    kBatchRequest,  // 36 bytes: not read here
    kDesign,        // 39 bytes: read into the design
    kOtherLength,   // not read
};

// Reads a 39-byte design file into design, unchanged and unchecked.
DesignFileOutcome readDesignFile(FileSystem& files, const std::string& path, CoilDesign& design);

// Picture lengths of the four plot window sizes (4-byte header + pixels).
bool isPictureLength(std::int32_t imageLength);

// Reads the block and then imageLength bytes of picture into image; bytes a
// short file lacks stay as they were. A picture length that fits none of
// the window sizes, or a header that does not describe that size, counts
// as no saved picture (imageLength 0); nothing is ever written beyond the
// picture storage. False when the file cannot be opened.
bool readSettings(FileSystem& files, const std::string& path, SettingsBlock& block, std::uint8_t* image);

// The bytes of the settings file: the block, then imageLength bytes of the
// picture.
std::vector<std::uint8_t> settingsFileBytes(const SettingsBlock& block, const std::uint8_t* image);

// The directory of last.vm and velm.ini: the executable's own whenever
// either file exists there (even when only the file can be written, not the
// directory) or when a file can be created there; otherwise the first of
// the system's fallbacks (the user's state directory) that exists or can be
// made; the executable's when none can. So a save never puts the design
// where the next start does not look first.
std::string stateDirectory(FileSystem& files, const std::string& executableDirectory,
                           const std::vector<std::string>& fallbacks);

// The POSIX fallbacks: $XDG_STATE_HOME/velm when XDG_STATE_HOME is absolute
// (a relative one is skipped), then ~/.local/state/velm. Empty arguments
// mean unset.
std::vector<std::string> xdgStateFallbacks(const std::string& xdgStateHome, const std::string& home);

}  // namespace velm
