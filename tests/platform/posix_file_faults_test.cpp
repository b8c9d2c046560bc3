// A failure anywhere in replacing a file on disk leaves the old file whole
// and no temporary file behind; interrupted and short writes still give the
// whole new file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/posix_file_calls.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

// Swaps single system calls in the table from posixFileCalls() for fakes that fail or stop short,
// then replaces or overwrites a real file in a temporary directory. The tests judge the outcome by
// the returned flag, the file's contents and the number of directory entries. The table and this
// call counter are global and outlive a case, so a case resets both before it injects its fault.
int writeCalls = 0;

ssize_t fullDisk(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}
ssize_t fullAfterSomeBytes(int fd, const void* data, std::size_t size) {
    if (writeCalls++ > 0) return fullDisk(fd, data, size);
    return ::write(fd, data, size < 10 ? size : 10);
}
ssize_t shortWrites(int fd, const void* data, std::size_t size) { return ::write(fd, data, size < 7 ? size : 7); }
ssize_t interruptedOnce(int fd, const void* data, std::size_t size) {
    if (writeCalls++ == 0) {
        errno = EINTR;
        return -1;
    }
    return ::write(fd, data, size);
}
int failedSync(int) {
    errno = EIO;
    return -1;
}
int failedRename(const char*, const char*) {
    errno = EXDEV;
    return -1;
}
int failedTruncate(int, off_t) {
    errno = EIO;
    return -1;
}
mode_t modeAtRename = 0;
int renameNotingTheMode(const char* from, const char* to) {
    struct stat st{};
    modeAtRename = ::stat(from, &st) == 0 ? st.st_mode & 07777 : 0;
    return ::rename(from, to);
}

class PosixFileFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("velm-faults-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        path = (dir / "velm.ini").string();
        std::ofstream(path, std::ios::binary) << "old settings";
        writeCalls = 0;
    }
    void TearDown() override {
        // The table belongs to the process, not the fixture, so a fake left in it would reach
        // later tests.
        resetPosixFileCalls();
        fs::remove_all(dir);
    }
    // A missing file reads as an empty string, which differs from the texts expected here.
    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A count of 1 means velm.ini alone: no temporary file was left.
    std::size_t filesInDirectory() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}));
    }
    bool replace(const std::string& text) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        return posixFileSystem().replaceFile(path, {bytes, text.size()});
    }
    bool overwrite(const std::string& text) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        return posixFileSystem().overwriteFile(path, {bytes, text.size()});
    }

    fs::path dir;
    std::string path;
};

TEST_F(PosixFileFaults, FailureLeavesTheOldFileWholeAndNoTemporaryFile) {
    const struct {
        const char* name;
        void (*inject)();
        const char* reason;  // the failed call's, not that of the clean-up after it
    } cases[] = {
        {"full disk", [] { posixFileCalls().write = fullDisk; }, "No space left on device"},
        {"disk full after some bytes", [] { posixFileCalls().write = fullAfterSomeBytes; }, "No space left on device"},
        {"sync fails", [] { posixFileCalls().fsync = failedSync; }, "Input/output error"},
        {"rename fails", [] { posixFileCalls().rename = failedRename; }, "Invalid cross-device link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetPosixFileCalls();
        writeCalls = 0;
        c.inject();
        const std::string text = "new settings, longer than the old ones";
        const SaveResult result =
            saveFile(posixFileSystem(), path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(contents(), "old settings");
        EXPECT_EQ(filesInDirectory(), 1u);
    }
}

// A save killed at any point before the rename leaves a private file, the
// shape the clean-up removes; the saved file gets its mode after the rename.
TEST_F(PosixFileFaults, TemporaryFileIsPrivateUntilItHasTheFilesName) {
    const struct {
        const char* name;
        mode_t umask;
        mode_t existing;  // 0: no file yet
        mode_t saved;
    } cases[] = {
        {"an existing file's mode is kept", 022, 0644, 0644},
        {"a new file takes the umask's", 022, 0, 0644},
        {"a umask that takes more than 0600", 0277, 0, 0400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        if (c.existing != 0) {
            std::ofstream(path, std::ios::binary) << "old settings";
            ::chmod(path.c_str(), c.existing);
        }
        posixFileCalls().rename = renameNotingTheMode;
        modeAtRename = 0;
        const mode_t old = ::umask(c.umask);
        const bool saved = replace("new settings");
        ::umask(old);
        ASSERT_TRUE(saved);
        EXPECT_EQ(modeAtRename, 0600u);
        struct stat st{};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.saved);
        EXPECT_EQ(contents(), "new settings");
        EXPECT_EQ(filesInDirectory(), 1u);
    }
}

TEST_F(PosixFileFaults, InterruptedAndShortWritesStillGiveTheWholeFile) {
    const std::string text(100, 'x');
    for (auto* write : {interruptedOnce, shortWrites}) {
        resetPosixFileCalls();
        writeCalls = 0;
        posixFileCalls().write = write;
        EXPECT_TRUE(replace(text));
        EXPECT_EQ(contents(), text);
        EXPECT_EQ(filesInDirectory(), 1u);
    }
}

TEST_F(PosixFileFaults, FailedWriteInPlaceIsReported) {
    const struct {
        const char* name;
        void (*inject)();
        bool oldKept;  // the first write failed, nothing changed
    } cases[] = {
        {"full disk", [] { posixFileCalls().write = fullDisk; }, true},
        {"disk full after some bytes", [] { posixFileCalls().write = fullAfterSomeBytes; }, false},
        {"truncate fails", [] { posixFileCalls().ftruncate = failedTruncate; }, false},
        {"sync fails", [] { posixFileCalls().fsync = failedSync; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have changed the file in place, so it is written afresh, before any
        // fault is injected.
        std::ofstream(path, std::ios::binary) << "old settings";
        resetPosixFileCalls();
        writeCalls = 0;
        c.inject();
        EXPECT_FALSE(overwrite("new settings, longer than the old ones"));
        // Past the first successful write the old contents are no longer promised; the failure
        // just has to be reported.
        if (c.oldKept) {
            EXPECT_EQ(contents(), "old settings");
        }
        EXPECT_EQ(filesInDirectory(), 1u);
    }
}

// A file-size limit with its signal ignored, as the program runs: the write
// fails with EFBIG, the replace is abandoned, and a write in place is not
// even begun.
TEST_F(PosixFileFaults, FileSizeLimitLeavesTheOldFileWhole) {
    struct rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    limit.rlim_cur = 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool replaced = replace("new settings, longer than the limit");
    const std::string replaceReason = posixFileSystem().failureReason();
    const bool overwritten = overwrite("new settings, longer than the limit");
    const std::string overwriteReason = posixFileSystem().failureReason();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(overwritten);
    EXPECT_EQ(replaceReason, "File too large");
    EXPECT_EQ(overwriteReason, "File too large");
    EXPECT_EQ(contents(), "old settings");
    EXPECT_EQ(filesInDirectory(), 1u);
}

}  // namespace
}  // namespace velm
