// The Win32 backend of FileSystem. Paths are UTF-8 and may use "\" or "/".
#pragma once

#include "platform/files.h"

namespace velm {

FileSystem& win32FileSystem();

// How often, and how far apart, the final move is tried again while another
// program (a virus scanner, an indexer, an editor) holds the old file open.
inline constexpr int kMoveTries = 20;
inline constexpr int kMoveRetryMilliseconds = 25;

}  // namespace velm
