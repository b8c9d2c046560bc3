// The raw calls of the POSIX file backend's replace sequence, behind one
// table so that tests can make them fail (a full disk, an interrupted or
// short write, a failed sync or rename) and show that the file being
// replaced survives every failure whole.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace velm {

struct PosixFileCalls {
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The calls in use; the real ones unless a test changed them.
PosixFileCalls& posixFileCalls();
// Puts the real calls back.
void resetPosixFileCalls();

}  // namespace velm
