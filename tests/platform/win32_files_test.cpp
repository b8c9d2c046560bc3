// The Win32 file backend on the real file system (run under wine on the
// build machine): binary round trips, UTF-8 names, and the replace sequence
// under injected faults, including an old file held open by another program.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/process.h"
#include "platform/win32_file_calls.h"
#include "platform/win32_files.h"
#include "platform/win32_text.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

fs::path u8(const std::string& name) { return fs::path(utf8ToWide(name)); }
std::string nameOf(const fs::path& p) { return wideToUtf8(p.wstring()); }

int calls = 0;
HANDLE heldOpen = INVALID_HANDLE_VALUE;

BOOL WINAPI fullDisk(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) {
    *written = 0;
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
}
BOOL WINAPI fullAfterSomeBytes(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED o) {
    if (calls++ > 0) return fullDisk(file, data, size, written, o);
    return ::WriteFile(file, data, size < 10 ? size : 10, written, o);
}
BOOL WINAPI shortWrites(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED o) {
    return ::WriteFile(file, data, size < 7 ? size : 7, written, o);
}
BOOL WINAPI failedFlush(HANDLE) {
    ::SetLastError(ERROR_IO_DEVICE);
    return FALSE;
}
// The temporary file and its target on different volumes.
BOOL WINAPI impossibleMove(LPCWSTR, LPCWSTR, DWORD) {
    ::SetLastError(ERROR_NOT_SAME_DEVICE);
    return FALSE;
}
// The old file is in use for the first three tries.
BOOL WINAPI busyThenFreeMove(LPCWSTR from, LPCWSTR to, DWORD flags) {
    if (calls++ < 3) {
        ::SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    return ::MoveFileExW(from, to, flags);
}
BOOL WINAPI alwaysBusyMove(LPCWSTR, LPCWSTR, DWORD) {
    ++calls;
    ::SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
}
int sleeps = 0;
void WINAPI countedSleep(DWORD) { ++sleeps; }
// The other program lets go of the old file at the second pause.
void WINAPI releaseAtSecondSleep(DWORD) {
    if (++sleeps == 2 && heldOpen != INVALID_HANDLE_VALUE) {
        ::CloseHandle(heldOpen);
        heldOpen = INVALID_HANDLE_VALUE;
    }
}

class Win32Files : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              u8(std::string("velm-files-\xC3\x9C-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = nameOf(dir / "velm.ini");
        std::ofstream(u8(path), std::ios::binary) << "old settings";
        calls = sleeps = 0;
    }
    void TearDown() override {
        resetWin32FileCalls();
        if (heldOpen != INVALID_HANDLE_VALUE) ::CloseHandle(heldOpen);
        heldOpen = INVALID_HANDLE_VALUE;
        fs::remove_all(dir);
    }
    std::string contents() const {
        std::ifstream in(u8(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t filesInDirectory() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}));
    }
    bool replace(const std::string& text) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        return win32FileSystem().replaceFile(path, {bytes, text.size()});
    }

    fs::path dir;
    std::string path;
};

TEST_F(Win32Files, BinaryRoundTripUnderAUtf8Name) {
    FileSystem& files = win32FileSystem();
    // Bytes that text mode would change or stop at: CR LF, Ctrl+Z, NUL.
    const std::vector<std::uint8_t> bytes{0x41, 0x0D, 0x0A, 0x1A, 0x00, 0x0A, 0xFF, 0x1A, 0x42};
    const std::string name = nameOf(dir / u8("Spule \xCE\xA9 \xE2\x80\x94 20m.vm"));
    EXPECT_EQ(files.fileSize(name), std::nullopt);
    EXPECT_EQ(files.readFile(name, 100), std::nullopt);
    ASSERT_TRUE(files.replaceFile(name, bytes));
    EXPECT_EQ(files.fileSize(name), bytes.size());
    EXPECT_EQ(files.readFile(name, 100), bytes);
    EXPECT_EQ(files.readFile(name, 4)->size(), 4u);
    EXPECT_TRUE(fs::exists(u8(name)));
    // Replacing an existing file, which rename() cannot do on Windows.
    ASSERT_TRUE(files.replaceFile(name, std::vector<std::uint8_t>(39, 0x1A)));
    EXPECT_EQ(files.readFile(name, 100), std::vector<std::uint8_t>(39, 0x1A));
    EXPECT_EQ(filesInDirectory(), 2u);  // velm.ini and the design, nothing temporary
    // Directories are not files.
    EXPECT_EQ(files.fileSize(nameOf(dir)), std::nullopt);
    EXPECT_EQ(files.readFile(nameOf(dir), 10), std::nullopt);
}

TEST_F(Win32Files, FailureLeavesTheOldFileWholeAndNoTemporaryFile) {
    const struct {
        const char* name;
        void (*inject)();
    } cases[] = {
        {"full disk", [] { win32FileCalls().writeFile = fullDisk; }},
        {"disk full after some bytes", [] { win32FileCalls().writeFile = fullAfterSomeBytes; }},
        {"flush fails", [] { win32FileCalls().flushFileBuffers = failedFlush; }},
        {"move impossible", [] { win32FileCalls().moveFileEx = impossibleMove; }},
        {"old file in use throughout", [] {
             win32FileCalls().moveFileEx = alwaysBusyMove;
             win32FileCalls().sleep = countedSleep;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetWin32FileCalls();
        calls = sleeps = 0;
        c.inject();
        EXPECT_FALSE(replace("new settings, longer than the old ones"));
        EXPECT_EQ(contents(), "old settings");
        EXPECT_EQ(filesInDirectory(), 1u);
    }
    EXPECT_EQ(calls, kMoveTries);  // the last case: every try made, one pause between two
    EXPECT_EQ(sleeps, kMoveTries - 1);
}

TEST_F(Win32Files, ShortWritesAndABrieflyBusyOldFileStillGiveTheWholeFile) {
    const std::string text(100, 'x');
    win32FileCalls().writeFile = shortWrites;
    EXPECT_TRUE(replace(text));
    EXPECT_EQ(contents(), text);

    resetWin32FileCalls();
    win32FileCalls().moveFileEx = busyThenFreeMove;
    win32FileCalls().sleep = countedSleep;
    EXPECT_TRUE(replace("second"));
    EXPECT_EQ(contents(), "second");
    EXPECT_EQ(sleeps, 3);
    EXPECT_EQ(filesInDirectory(), 1u);
}

// Another program has the old file open and does not share deletion: the
// move waits for it to let go.
TEST_F(Win32Files, OldFileHeldOpenByAnotherProgramIsReplacedOnceReleased) {
    heldOpen = ::CreateFileW(utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(heldOpen, INVALID_HANDLE_VALUE);
    win32FileCalls().sleep = releaseAtSecondSleep;
    EXPECT_TRUE(replace("replaced after the reader closed it"));
    EXPECT_EQ(contents(), "replaced after the reader closed it");
    EXPECT_EQ(sleeps, 2);
    EXPECT_EQ(filesInDirectory(), 1u);
}

TEST_F(Win32Files, DirectoriesAreMadeAndTriedByCreatingAFile) {
    FileSystem& files = win32FileSystem();
    const std::string nested = nameOf(dir / "Local" / u8("\xC3\xA9t\xC3\xA9") / "velm");
    EXPECT_FALSE(files.directoryWritable(nested));
    EXPECT_TRUE(files.makeDirectories(nested));
    EXPECT_TRUE(files.makeDirectories(nested));  // already there
    EXPECT_TRUE(files.directoryWritable(nested));
    EXPECT_TRUE(fs::is_empty(u8(nested)));  // the probe file is gone
    // A file where a directory should be.
    EXPECT_FALSE(files.makeDirectories(path));
    EXPECT_FALSE(files.makeDirectories(nameOf(dir / "velm.ini" / "sub")));
}

BOOL WINAPI failedCut(HANDLE) {
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

TEST_F(Win32Files, WhatMayBeDoneWithAFileAndWritingItInPlace) {
    FileSystem& files = win32FileSystem();
    EXPECT_EQ(files.fileAccess(nameOf(dir / "absent.vm")), FileAccess::kMissing);
    EXPECT_EQ(files.fileAccess(nameOf(dir / "absent" / "last.vm")), FileAccess::kMissing);
    EXPECT_EQ(files.fileAccess(nameOf(dir)), FileAccess::kReadOnly);  // never replaced by a file
    EXPECT_EQ(files.fileAccess(path), FileAccess::kWritable);

    // A second name for the file: written in place, so both names see it.
    const std::string other = nameOf(dir / "other name.ini");
    ASSERT_TRUE(::CreateHardLinkW(utf8ToWide(other).c_str(), utf8ToWide(path).c_str(), nullptr));
    EXPECT_EQ(files.fileAccess(path), FileAccess::kWritableInPlace);
    const std::string shorter = "new";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(shorter.data());
    EXPECT_TRUE(saveFile(files, path, {bytes, shorter.size()}));
    EXPECT_EQ(contents(), "new");  // cut to the new length
    EXPECT_EQ(files.readFile(other, 100), std::vector<std::uint8_t>(shorter.begin(), shorter.end()));
    win32FileCalls().setEndOfFile = failedCut;
    EXPECT_FALSE(files.overwriteFile(path, {bytes, shorter.size()}));
    resetWin32FileCalls();
    EXPECT_FALSE(files.overwriteFile(nameOf(dir / "absent.vm"), {bytes, shorter.size()}));

    // A read-only file is left exactly as it is.
    ASSERT_TRUE(::SetFileAttributesW(utf8ToWide(other).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(files.fileAccess(other), FileAccess::kReadOnly);
    EXPECT_FALSE(saveFile(files, other, {bytes, 1}));
    EXPECT_EQ(contents(), "new");
    ::SetFileAttributesW(utf8ToWide(other).c_str(), FILE_ATTRIBUTE_NORMAL);
}

void makeOld(const fs::path& file) {
    const HANDLE h = ::CreateFileW(file.wstring().c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= 120ull * 10'000'000ull;  // two minutes ago
    const FILETIME old{t.LowPart, t.HighPart};
    ::SetFileTime(h, nullptr, nullptr, &old);
    ::CloseHandle(h);
}

TEST_F(Win32Files, LeftoversOfACrashedSaveAreRemovedAndNothingElse) {
    const char* names[] = {"velm.ini.1f-2a3b.tmp", "velm.ini.2f-3c.tmp", "velm.ini.backup", "velm.ini.zz-1.tmp",
                           "last.vm.1f-2a3b.tmp"};
    for (const char* name : names) std::ofstream(dir / name, std::ios::binary) << "x";
    for (const char* name : {"velm.ini.1f-2a3b.tmp", "velm.ini.backup", "velm.ini.zz-1.tmp", "last.vm.1f-2a3b.tmp"})
        makeOld(dir / name);
    ASSERT_TRUE(replace("new settings"));
    EXPECT_FALSE(fs::exists(dir / "velm.ini.1f-2a3b.tmp"));  // old and of the temporary files' shape
    EXPECT_TRUE(fs::exists(dir / "velm.ini.2f-3c.tmp"));     // young: may be a save in progress
    EXPECT_TRUE(fs::exists(dir / "velm.ini.backup"));
    EXPECT_TRUE(fs::exists(dir / "velm.ini.zz-1.tmp"));
    EXPECT_TRUE(fs::exists(dir / "last.vm.1f-2a3b.tmp"));  // another file's
}

TEST(Win32Paths, JoinKeepsTheDirectorysSeparatorAndTheProgramDirectoryHoldsTheProgram) {
    EXPECT_EQ(parentDirectory("C:\\Program Files\\velm\\velm.ini"), "C:\\Program Files\\velm");
    EXPECT_EQ(parentDirectory("C:\\velm.ini"), "C:\\");
    EXPECT_EQ(parentDirectory("D:/coils/20m.vm"), "D:/coils");
    EXPECT_EQ(parentDirectory("\\velm.ini"), "\\");
    EXPECT_EQ(parentDirectory("velm.ini"), ".");

    EXPECT_EQ(joinPath("C:\\Users\\a\\AppData\\Local", "velm"), "C:\\Users\\a\\AppData\\Local\\velm");
    EXPECT_EQ(joinPath("C:\\", "velm.ini"), "C:\\velm.ini");
    EXPECT_EQ(joinPath("/opt/velm", "last.vm"), "/opt/velm/last.vm");
    EXPECT_EQ(joinPath("", "last.vm"), "last.vm");

    const std::string directory = executableDirectory();
    EXPECT_NE(directory, ".");
    EXPECT_TRUE(fs::exists(u8(joinPath(directory, "platform_tests.exe"))));

    const std::string text = "Spule \xCE\xA9 \xC2\xB5H";
    EXPECT_EQ(wideToUtf8(utf8ToWide(text)), text);
    EXPECT_EQ(utf8ToWide(text), std::wstring(L"Spule \u03A9 \u00B5H"));
}

}  // namespace
}  // namespace velm
