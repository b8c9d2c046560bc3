// The process under emscripten (the page, and batch mode under Node): one
// thread (the build has none: a page without special headers has no
// SharedArrayBuffer), no executable file to stand beside, no descriptor
// limit to run short of.
#include <unistd.h>

#include "platform/process.h"

namespace velm {

std::string executableDirectory() { return "."; }

int usableProcessorCount() { return 1; }

void ignoreFileSizeSignal() {}

void exitProcessNow(int exitCode) { ::_exit(exitCode); }

std::optional<std::uint64_t> descriptorShortage() { return std::nullopt; }

}  // namespace velm
