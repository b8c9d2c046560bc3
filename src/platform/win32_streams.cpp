// The standard streams on Windows: the standard handles through ReadFile and
// WriteFile; text for a console goes through WriteConsoleW, so that the
// program's UTF-8 (the micro and ohm signs) shows whatever the console's
// code page.
#include <windows.h>

#include "platform/byte_streams.h"
#include "platform/win32_text.h"
#include "platform/win32_read.h"

namespace velm {

namespace {

class HandleSource final : public ByteSource {
public:
    explicit HandleSource(DWORD which) : which_(which) {}
    std::size_t read(char* buffer, std::size_t size) override { return readSome(::GetStdHandle(which_), buffer, size); }

private:
    DWORD which_;
};

// The system's text for an error code, without the line end it ends with.
std::string errorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = n != 0 && text != nullptr ? wideToUtf8(std::wstring_view(text, n)) : std::string();
    if (text != nullptr) ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out.empty() ? "system error " + std::to_string(error) : out;
}

class HandleSink final : public ByteSink {
public:
    explicit HandleSink(DWORD which) : which_(which) {}
    bool write(std::string_view bytes) override {
        const HANDLE h = ::GetStdHandle(which_);
        DWORD mode = 0;
        if (::GetConsoleMode(h, &mode)) {
            const std::wstring wide = utf8ToWide(bytes);
            DWORD written = 0;
            if (::WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0) return true;
            failure_ = errorText(::GetLastError());
            return false;
        }
        while (!bytes.empty()) {
            DWORD n = 0;
            const DWORD ask = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
            if (!::WriteFile(h, bytes.data(), ask, &n, nullptr)) {
                failure_ = errorText(::GetLastError());
                return false;
            }
            if (n == 0) {
                failure_ = "nothing could be written";
                return false;
            }
            bytes.remove_prefix(n);
        }
        return true;
    }
    std::string failure() const override { return failure_; }

private:
    DWORD which_;
    std::string failure_;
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
