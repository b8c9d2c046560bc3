// Win32 backend of FileSystem. Files are opened in binary through the
// handle calls (no C runtime text mode, which would stop reading at 0x1A).
// A file is replaced by writing a new file beside it, flushing it to disk
// and moving it over the old one in one step.
//
// Temporary files are named after the file they replace,
// "<name>.<process>-<tick>.tmp" in hexadecimal. Only files of exactly that
// shape and a minute old are ever removed as leftovers of a crash: never a
// user's "velm.ini.backup". Symbolic links are left to the system: a
// replaced link is replaced, not followed (links need privileges on Windows
// and are rare among the files a user keeps beside a program).
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/win32_file_calls.h"
#include "platform/win32_files.h"
#include "platform/win32_text.h"
#include "platform/win32_read.h"

namespace velm {

namespace {

Win32FileCalls realCalls() {
    return Win32FileCalls{::WriteFile, ::FlushFileBuffers, ::SetEndOfFile, ::MoveFileExW, ::Sleep};
}

constexpr ULONGLONG kLeftoverAge = 60ull * 10'000'000ull;  // a minute in 100 ns units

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

bool isHex(std::wstring_view text) {
    if (text.empty() || text.size() > 8) return false;
    for (const wchar_t c : text)
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
    return true;
}

// "<process>-<tick>.tmp", both in small hexadecimal digits.
bool isTemporarySuffix(std::wstring_view suffix) {
    constexpr std::wstring_view kEnd = L".tmp";
    if (suffix.size() <= kEnd.size() || suffix.substr(suffix.size() - kEnd.size()) != kEnd) return false;
    suffix.remove_suffix(kEnd.size());
    const auto dash = suffix.find(L'-');
    return dash != std::wstring_view::npos && isHex(suffix.substr(0, dash)) && isHex(suffix.substr(dash + 1));
}

std::wstring directoryPart(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// Removes temporary files of earlier saves of target that a crash or a kill
// left behind, once they are a minute old (a younger one may belong to a
// save in progress).
void removeLeftovers(const std::wstring& target) {
    const std::wstring directory = directoryPart(target);
    const std::wstring prefix = target.substr(directory.size()) + L".";
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((target + L".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME nowTime{};
    ::GetSystemTimeAsFileTime(&nowTime);
    const ULONGLONG now = (static_cast<ULONGLONG>(nowTime.dwHighDateTime) << 32) | nowTime.dwLowDateTime;
    do {
        const std::wstring_view name = found.cFileName;
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        if (!isTemporarySuffix(name.substr(prefix.size()))) continue;
        const ULONGLONG written = (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                                  found.ftLastWriteTime.dwLowDateTime;
        if (now < written || now - written < kLeftoverAge) continue;
        ::DeleteFileW((directory + std::wstring(name)).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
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

// A file read in pieces, closed with the source.
class FileSource final : public ByteSource {
public:
    explicit FileSource(HANDLE file) : file_(file) {}
    std::size_t read(char* buffer, std::size_t size) override { return readSome(file_.get(), buffer, size); }

private:
    Handle file_;
};

class Win32FileSystem final : public FileSystem {
public:
    std::unique_ptr<ByteSource> openSource(const std::string& path) override {
        const std::wstring wide = utf8ToWide(path);
        if (wide.empty()) return nullptr;
        HANDLE file = openForReading(wide);
        if (file == INVALID_HANDLE_VALUE) return nullptr;
        return std::make_unique<FileSource>(file);
    }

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
        if (!ok) {
            ::DeleteFileW(temp.c_str());
            return false;
        }
        removeLeftovers(target);
        return true;
    }

    bool overwriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        Handle file(::CreateFileW(utf8ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid() || !isDiskFile(file.get())) return false;
        // Written from the start, then cut to the new length: a first write
        // that fails leaves the old file as it was.
        bool ok = writeAll(file.get(), bytes.data(), bytes.size());
        ok = ok && calls.setEndOfFile(file.get());
        ok = ok && calls.flushFileBuffers(file.get());
        ok = file.close() && ok;
        return ok;
    }

    FileAccess fileAccess(const std::string& path) override {
        const std::wstring wide = utf8ToWide(path);
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = ::GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileAccess::kMissing
                                                                                    : FileAccess::kReadOnly;
        }
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return FileAccess::kReadOnly;
        // Whether the user may write it at all (the file's ACL), tried by
        // opening it for writing; a file another program holds open is
        // writable, and the replace waits for it.
        Handle file(::CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
        if (!file.valid()) return ::GetLastError() == ERROR_SHARING_VIOLATION ? FileAccess::kWritable
                                                                              : FileAccess::kReadOnly;
        // A new file would leave the other names of a hard-linked file behind.
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileInformationByHandle(file.get(), &info) && info.nNumberOfLinks > 1)
            return FileAccess::kWritableInPlace;
        return FileAccess::kWritable;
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

std::string parentDirectory(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return path.size() == 2 && path[1] == ':' ? path : ".";
    // A root keeps its separator: "C:\", "\".
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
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
