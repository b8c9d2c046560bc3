#include <windows.h>

#include <bit>
#include <string>
#include <thread>

#include "platform/process.h"
#include "platform/win32_text.h"

namespace velm {

std::string executableDirectory() {
    // Long paths may not fit MAX_PATH: grow until the name is not cut.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return ".";
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        if (buffer.size() >= 32768) return ".";
        buffer.resize(buffer.size() * 2);
    }
    const auto slash = buffer.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return ".";
    // A drive root keeps its separator ("C:\").
    const std::size_t keep = (slash == 2 && buffer[1] == L':') ? 3 : slash;
    return wideToUtf8(std::wstring_view(buffer).substr(0, keep));
}

int usableProcessorCount() {
    DWORD_PTR process = 0, system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
        return std::popcount(static_cast<unsigned long long>(process));
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

// Windows has no file-size signal: a write past a quota fails like any other.
void ignoreFileSizeSignal() {}

void exitProcessNow(int exitCode) { ::ExitProcess(static_cast<UINT>(exitCode)); }

// A console handle needs no descriptor: its failure to open is the want of
// a console.
std::optional<std::uint64_t> descriptorShortage() { return std::nullopt; }

}  // namespace velm
