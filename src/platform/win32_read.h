// One read of a file handle as a ByteSource makes it: at most size bytes
// (no more than 256 MiB at once, which a DWORD holds), as many as are
// there; 0 at the end or on an error.
#pragma once

#include <cstddef>

#include <windows.h>

namespace velm {

inline std::size_t readSome(HANDLE file, char* buffer, std::size_t size) {
    DWORD n = 0;
    const DWORD ask = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
    if (!::ReadFile(file, buffer, ask, &n, nullptr)) return 0;
    return n;
}

}  // namespace velm
