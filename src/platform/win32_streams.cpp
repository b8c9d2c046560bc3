// The standard streams on Windows: the standard handles through ReadFile and
// WriteFile; text for a console goes through WriteConsoleW, so that the
// program's UTF-8 (the micro and ohm signs) shows whatever the console's
// code page.
#include <windows.h>

#include "platform/byte_streams.h"
#include "platform/win32_text.h"

namespace velm {

namespace {

class HandleSource final : public ByteSource {
public:
    explicit HandleSource(DWORD which) : which_(which) {}
    std::size_t read(char* buffer, std::size_t size) override {
        DWORD n = 0;
        const DWORD ask = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        if (!::ReadFile(::GetStdHandle(which_), buffer, ask, &n, nullptr)) return 0;
        return n;
    }

private:
    DWORD which_;
};

class HandleSink final : public ByteSink {
public:
    explicit HandleSink(DWORD which) : which_(which) {}
    bool write(std::string_view bytes) override {
        const HANDLE h = ::GetStdHandle(which_);
        DWORD mode = 0;
        if (::GetConsoleMode(h, &mode)) {
            const std::wstring wide = utf8ToWide(bytes);
            DWORD written = 0;
            return ::WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
        }
        while (!bytes.empty()) {
            DWORD n = 0;
            const DWORD ask = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
            if (!::WriteFile(h, bytes.data(), ask, &n, nullptr) || n == 0) return false;
            bytes.remove_prefix(n);
        }
        return true;
    }

private:
    DWORD which_;
};

}  // namespace

ByteSource& standardInput() {
    static HandleSource source(STD_INPUT_HANDLE);
    return source;
}

ByteSink& standardOutput() {
    static HandleSink sink(STD_OUTPUT_HANDLE);
    return sink;
}

ByteSink& standardError() {
    static HandleSink sink(STD_ERROR_HANDLE);
    return sink;
}

}  // namespace velm
