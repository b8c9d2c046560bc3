// POSIX backend of FileSystem. Every raw call of the write sequences goes
// through the small set of wrappers at the top, so that the replace sequence
// (create, write, sync, rename) and the write in place (write, truncate,
// sync) have one seam.
//
// Temporary files are named after the file they replace, "<name>.XXXXXX",
// six letters and digits that always mix a digit, a capital and a small
// letter. One is created private (0600 exactly, whatever the umask) and
// stays so for as long as it has that name: written, synced, given the
// owner of the file it replaces and renamed over it, and only then, through
// its still open descriptor, given its final mode. So whatever point a save
// is killed at, a leftover is private, the shape the clean-up looks for
// (a mode set before the rename would leave a killed save's file with the
// final mode, which a user's copy may have too); the price is that a kill
// between the rename and the mode leaves the saved file, whole, private.
// Only files of exactly that shape, still private, owned by this user and
// a minute old are ever removed as leftovers: never a user's
// "velm.ini.backup".
//
// A call that fails leaves errno saying why (failureReason), also where
// the failure is this backend's own decision (EFBIG past the size limit,
// EISDIR or EPERM for what is not a regular file).
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <random>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/posix_file_calls.h"
#include "platform/posix_read.h"

namespace velm {

namespace {

ssize_t realWrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int realFsync(int fd) { return ::fsync(fd); }
int realRename(const char* from, const char* to) { return ::rename(from, to); }
int realFtruncate(int fd, off_t length) { return ::ftruncate(fd, length); }

PosixFileCalls calls{realWrite, realFsync, realRename, realFtruncate};

constexpr int kMaxLinks = 40;                 // as the kernel's own limit
constexpr std::time_t kLeftoverAgeSeconds = 60;
constexpr std::size_t kTempSuffixLength = 6;  // after "<name>."

ssize_t writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = calls.write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;  // no progress, no reason given
        if (n <= 0) return -1;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// Whether suffix is one this backend gives its temporary files.
bool isTempSuffix(const char* suffix, std::size_t length) {
    if (length != kTempSuffixLength) return false;
    bool digit = false, upper = false, lower = false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = suffix[i];
        if (!isDigit(c) && !isUpper(c) && !isLower(c)) return false;
        digit = digit || isDigit(c);
        upper = upper || isUpper(c);
        lower = lower || isLower(c);
    }
    return digit && upper && lower;
}

// Creates "<path>.XXXXXX", private to the user (0600 exactly, so that a
// umask that takes more cannot give a leftover another shape); -1 with
// errno when it cannot.
int createTempFile(const std::string& path, std::string& temp) {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kAlphabet) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        do {
            suffix.clear();
            for (std::size_t i = 0; i < kTempSuffixLength; ++i) suffix += kAlphabet[pick(device)];
        } while (!isTempSuffix(suffix.data(), suffix.size()));
        temp = path + "." + suffix;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return fd;
        struct stat st{};
        if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) == 0600) return fd;
        if (::fchmod(fd, 0600) == 0) return fd;
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = error;
        return -1;
    }
    errno = EEXIST;
    return -1;
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes temporary files of earlier saves of path that a crash or a kill
// left behind, once they are a minute old (a younger one may belong to a
// save in progress).
void removeLeftovers(const std::string& path) {
    const std::string prefix = baseName(path) + ".";
    DIR* dir = ::opendir(parentDirectory(path).c_str());
    if (dir == nullptr) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + kTempSuffixLength || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (!isTempSuffix(name.data() + prefix.size(), kTempSuffixLength)) continue;
        struct stat st{};
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || (st.st_mode & 07777) != 0600 || st.st_uid != ::geteuid()) continue;
        if (now - st.st_mtime < kLeftoverAgeSeconds) continue;
        ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

bool inGroup(gid_t gid) {
    if (gid == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int n = ::getgroups(count, groups.data());
    for (int i = 0; i < n; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid) return true;
    return false;
}

// The largest file this process may write (the file-size limit).
std::uint64_t fileSizeLimit() {
    struct rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

// A file read in pieces, closed with the source.
class FileSource final : public ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd) {}
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    ~FileSource() override { ::close(fd_); }
    std::size_t read(char* buffer, std::size_t size) override { return readSome(fd_, buffer, size); }

private:
    int fd_;
};

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<ByteSource> openSource(const std::string& path) override {
        // A pipe's open waits for its writer, as reading it would; a
        // directory opens but cannot be read, and is refused here.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return nullptr;
        struct stat st{};
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<FileSource>(fd);
    }

    std::optional<std::uint64_t> fileSize(const std::string& path) override {
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        if (::access(path.c_str(), R_OK) != 0) return std::nullopt;
        return static_cast<std::uint64_t>(st.st_size);
    }

    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) override {
        // Non-blocking, so that a FIFO under the name does not hang the
        // open; it is then refused as not a regular file.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return std::nullopt;
        struct stat st{};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes;
        bytes.resize(maxBytes < static_cast<std::size_t>(st.st_size) ? maxBytes : static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        bytes.resize(done);
        return bytes;
    }

    bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        // Keep the permissions, owner and group of the file being replaced.
        struct stat st{};
        const bool existed = ::stat(path.c_str(), &st) == 0;
        mode_t mode = 0666;
        if (existed) {
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode &= ~mask;
        }

        std::string temp;
        const int fd = createTempFile(path, temp);
        if (fd < 0) return false;
        // Complete and private while it has the temporary name; the final
        // mode once it has the file's.
        bool ok = writeAll(fd, bytes.data(), bytes.size()) >= 0;
        ok = ok && calls.fsync(fd) == 0;
        if (ok && existed) {
            struct stat now{};
            if (::fstat(fd, &now) == 0 && (now.st_uid != st.st_uid || now.st_gid != st.st_gid))
                (void)::fchown(fd, st.st_uid, st.st_gid);  // the caller checked it may
        }
        ok = ok && calls.rename(temp.c_str(), path.c_str()) == 0;
        if (!ok) {
            const int error = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = error;
            return false;
        }
        // Saved: the contents are in place whatever the mode comes to.
        (void)::fchmod(fd, mode);
        ::close(fd);
        // Make the rename itself durable.
        const int dir = ::open(parentDirectory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        removeLeftovers(path);
        return true;
    }

    bool overwriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        // A write past the size limit would fail part way and leave the
        // file damaged: leave it whole instead.
        if (bytes.size() > fileSizeLimit()) {
            errno = EFBIG;
            return false;
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return false;
        struct stat st{};
        bool ok = ::fstat(fd, &st) == 0;
        if (ok && !S_ISREG(st.st_mode)) {
            ok = false;
            errno = S_ISDIR(st.st_mode) ? EISDIR : EPERM;
        }
        // Written from the start, then cut to the new length: a first write
        // that fails leaves the old file as it was.
        ok = ok && writeAll(fd, bytes.data(), bytes.size()) >= 0;
        ok = ok && calls.ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
        ok = ok && calls.fsync(fd) == 0;
        const int error = ok ? 0 : errno;
        if (::close(fd) != 0) return false;
        errno = error;
        return ok;
    }

    std::string resolveLinks(const std::string& path) override {
        std::string current = path;
        for (int hop = 0; hop < kMaxLinks; ++hop) {
            struct stat st{};
            if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
            char target[PATH_MAX];
            const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
            if (n <= 0) return current;
            const std::string link(target, static_cast<std::size_t>(n));
            current = link[0] == '/' ? link : joinPath(parentDirectory(current), link);
        }
        return current;  // a loop: opening it fails, and nothing is written
    }

    FileAccess fileAccess(const std::string& path) override {
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? FileAccess::kMissing : FileAccess::kReadOnly;
        if (!S_ISREG(st.st_mode)) {  // never replaced by a file
            errno = S_ISDIR(st.st_mode) ? EISDIR : EPERM;
            return FileAccess::kReadOnly;
        }
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return FileAccess::kReadOnly;
        if (st.st_nlink > 1) return FileAccess::kWritableInPlace;
        const uid_t user = ::geteuid();
        if (user == 0) return FileAccess::kWritable;  // a new file can be given any owner
        if (st.st_uid != user) return FileAccess::kWritableInPlace;
        if (!inGroup(st.st_gid)) {
            // A new file takes the directory's group when that is set-group-ID.
            struct stat dir{};
            const bool inherits = ::stat(parentDirectory(path).c_str(), &dir) == 0 && (dir.st_mode & S_ISGID) != 0 &&
                                  dir.st_gid == st.st_gid;
            if (!inherits) return FileAccess::kWritableInPlace;
        }
        return FileAccess::kWritable;
    }

    bool directoryWritable(const std::string& directory) override {
        return ::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    }

    bool makeDirectories(const std::string& directory) override {
        for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
            const std::string part = directory.substr(0, slash);
            if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
            if (slash == std::string::npos) break;
        }
        struct stat st{};
        return ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    std::string failureReason() override {
        return errno != 0 ? std::error_code(errno, std::generic_category()).message() : std::string();
    }
};

}  // namespace

PosixFileCalls& posixFileCalls() { return calls; }

void resetPosixFileCalls() { calls = PosixFileCalls{realWrite, realFsync, realRename, realFtruncate}; }

FileSystem& posixFileSystem() {
    static PosixFileSystem instance;
    return instance;
}

std::string parentDirectory(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

}  // namespace velm
