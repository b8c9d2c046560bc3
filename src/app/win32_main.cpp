// The Windows program's entry: the arguments arrive as UTF-16 and are turned
// into UTF-8 for the rest of the program, the state files live beside the
// executable or in %LOCALAPPDATA%\velm, the console is the Win32 one and the
// plot window GDI's, which has no display to lose. The rest is runEntry
// (entry.h).
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "app/entry.h"
#include "platform/files.h"
#include "platform/gdi_graphics.h"
#include "platform/win32_console.h"
#include "platform/win32_files.h"
#include "platform/win32_text.h"

namespace {

std::string environmentValue(const wchar_t* name) {
    const wchar_t* value = ::_wgetenv(name);
    return value != nullptr ? velm::wideToUtf8(value) : std::string();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(velm::wideToUtf8(argv[i]));
    velm::SystemEntry system;
    system.files = &velm::win32FileSystem();
    // The user's local application data, as for a program installed under
    // Program Files.
    const std::string localAppData = environmentValue(L"LOCALAPPDATA");
    if (!localAppData.empty()) system.stateFallbacks.push_back(velm::joinPath(localAppData, "velm"));
    system.stateFallbackText = "%LOCALAPPDATA%\\velm";
    system.makeTerminal = velm::makeWin32Console;
    system.controlEvents = &velm::win32ControlEvents();
    system.plotWindow = &velm::gdiGraphicsWindow();
    return velm::runEntry(arguments, system);
}
