// The raw calls of the POSIX file backend's write sequences, behind one
// table so that tests can make them fail (a full disk, a size limit, an
// interrupted or short write, a failed sync, truncate or rename) and show
// that a failure is reported and that a replaced file survives it whole.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace velm {

struct PosixFileCalls {
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*ftruncate)(int fd, off_t length);
};

// The calls in use; the real ones unless a test changed them.
PosixFileCalls& posixFileCalls();
// Puts the real calls back.
void resetPosixFileCalls();

}  // namespace velm
