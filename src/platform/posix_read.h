// One read of a file descriptor as a ByteSource makes it: at most size
// bytes, as many as are there; a read interrupted by a signal is made
// again; 0 at the end or on an error.
#pragma once

#include <cerrno>
#include <cstddef>

#include <unistd.h>

namespace velm {

inline std::size_t readSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return 0;
    }
}

}  // namespace velm
