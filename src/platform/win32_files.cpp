// Win32 backend of FileSystem. Files are opened in binary through the
// handle calls (no C runtime text mode, which would stop reading at 0x1A).
// A file is replaced by writing a new file beside it, flushing it to disk
// and moving it over the old one in one step.
#include <windows.h>

#include <string>

#include "platform/files.h"
#include "platform/win32_file_calls.h"
#include "platform/win32_files.h"
#include "platform/win32_text.h"

namespace velm {

namespace {

Win32FileCalls realCalls() { return Win32FileCalls{::WriteFile, ::FlushFileBuffers, ::MoveFileExW, ::Sleep}; }

Win32FileCalls calls = realCalls();

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    bool close() {
        if (!valid()) return true;
        const bool ok = ::CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openForReading(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

// A regular file on disk (not a directory, a device or a pipe).
bool isDiskFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool writeAll(HANDLE file, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const std::size_t left = size - done;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!calls.writeFile(file, data + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// A new file beside target, created exclusively; its name is returned.
HANDLE createTemporaryBeside(const std::wstring& target, std::wstring& name) {
    const DWORD process = ::GetCurrentProcessId();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[40];
        ::wsprintfW(suffix, L".%lx-%x.tmp", static_cast<unsigned long>(process),
                    static_cast<unsigned>(::GetTickCount() + attempt * 7919u));
        name = target + suffix;
        const HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                       nullptr);
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    return INVALID_HANDLE_VALUE;
}

bool moveOver(const std::wstring& from, const std::wstring& to) {
    for (int attempt = 1;; ++attempt) {
        if (calls.moveFileEx(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = ::GetLastError();
        // Another program has the old file open without sharing deletion
        // (Windows reports that as a sharing violation or as access
        // denied); it usually lets go within moments.
        const bool held =
            error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
        if (!held || attempt >= kMoveTries) return false;
        calls.sleep(kMoveRetryMilliseconds);
    }
}

class Win32FileSystem final : public FileSystem {
public:
    std::optional<std::uint64_t> fileSize(const std::string& path) override {
        Handle file(openForReading(utf8ToWide(path)));
        if (!file.valid() || !isDiskFile(file.get())) return std::nullopt;
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(file.get(), &size)) return std::nullopt;
        return static_cast<std::uint64_t>(size.QuadPart);
    }

    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) override {
        Handle file(openForReading(utf8ToWide(path)));
        if (!file.valid() || !isDiskFile(file.get())) return std::nullopt;
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(file.get(), &size)) return std::nullopt;
        const auto length = static_cast<std::uint64_t>(size.QuadPart);
        std::vector<std::uint8_t> bytes(maxBytes < length ? maxBytes : static_cast<std::size_t>(length));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const std::size_t left = bytes.size() - done;
            const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
            DWORD n = 0;
            if (!::ReadFile(file.get(), bytes.data() + done, chunk, &n, nullptr) || n == 0) break;
            done += n;
        }
        bytes.resize(done);
        return bytes;
    }

    bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        const std::wstring target = utf8ToWide(path);
        if (target.empty()) return false;
        std::wstring temp;
        Handle file(createTemporaryBeside(target, temp));
        if (!file.valid()) return false;
        bool ok = writeAll(file.get(), bytes.data(), bytes.size());
        ok = ok && calls.flushFileBuffers(file.get());
        ok = file.close() && ok;
        ok = ok && moveOver(temp, target);
        if (!ok) ::DeleteFileW(temp.c_str());
        return ok;
    }

    // Tried by creating a file: access checks do not see every rule that
    // can refuse one (inherited ACLs, controlled-folder protection, a
    // read-only share).
    bool directoryWritable(const std::string& directory) override {
        std::wstring probe = utf8ToWide(directory);
        if (probe.empty()) probe = L".";
        if (!isSeparator(probe.back())) probe += L'\\';
        wchar_t name[40];
        ::wsprintfW(name, L"velm-probe-%lx.tmp", static_cast<unsigned long>(::GetCurrentProcessId()));
        probe += name;
        const HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        ::CloseHandle(h);
        return true;
    }

    bool makeDirectories(const std::string& directory) override {
        const std::wstring path = utf8ToWide(directory);
        if (path.empty()) return false;
        // Past the root: "C:\", "\\server\share\" or a leading separator.
        std::size_t start = 0;
        if (path.size() >= 2 && path[1] == L':') {
            start = 2;
        } else if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
            start = path.find_first_of(L"\\/", 2);
            start = start == std::wstring::npos ? path.size() : path.find_first_of(L"\\/", start + 1);
            if (start == std::wstring::npos) start = path.size();
        }
        while (start < path.size() && isSeparator(path[start])) ++start;
        for (std::size_t i = start; i <= path.size(); ++i) {
            if (i < path.size() && !isSeparator(path[i])) continue;
            if (i == 0 || isSeparator(path[i - 1])) continue;
            const std::wstring part = path.substr(0, i);
            if (!::CreateDirectoryW(part.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
        }
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
};

}  // namespace

Win32FileCalls& win32FileCalls() { return calls; }

void resetWin32FileCalls() { calls = realCalls(); }

FileSystem& win32FileSystem() {
    static Win32FileSystem instance;
    return instance;
}

// Windows takes both separators; the one the directory already uses is
// kept, so that a path from the system reads "C:\...\last.vm" throughout.
std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '\\' || directory.back() == '/') return directory + name;
    const bool forward = directory.find('/') != std::string::npos && directory.find('\\') == std::string::npos;
    return directory + (forward ? "/" : "\\") + name;
}

}  // namespace velm
