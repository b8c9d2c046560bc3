// The raw calls of the Win32 file backend's write sequences, behind one
// table so that tests can make them fail (a full disk, a short write, a
// failed flush, cut or move, a file held open by another program) and show
// that a failure is reported and that a replaced file survives it whole.
#pragma once

#include <windows.h>

namespace velm {

struct Win32FileCalls {
    BOOL(WINAPI* writeFile)(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped);
    BOOL(WINAPI* flushFileBuffers)(HANDLE file);
    BOOL(WINAPI* setEndOfFile)(HANDLE file);  // cutting a file written in place
    BOOL(WINAPI* moveFileEx)(LPCWSTR from, LPCWSTR to, DWORD flags);
    void(WINAPI* sleep)(DWORD milliseconds);  // between tries of a move that met a sharing violation
};

// The calls in use; the real ones unless a test changed them.
Win32FileCalls& win32FileCalls();
// Puts the real calls back.
void resetWin32FileCalls();

}  // namespace velm
