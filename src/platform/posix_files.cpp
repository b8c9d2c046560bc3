// POSIX backend of FileSystem. Every raw call goes through the small set of
// wrappers at the top so that the replace sequence (create, write, sync,
// rename) has one seam.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files.h"
#include "platform/posix_file_calls.h"

namespace velm {

namespace {

ssize_t realWrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int realFsync(int fd) { return ::fsync(fd); }
int realRename(const char* from, const char* to) { return ::rename(from, to); }

PosixFileCalls calls{realWrite, realFsync, realRename};

ssize_t writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = calls.write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

class PosixFileSystem final : public FileSystem {
public:
    std::optional<std::uint64_t> fileSize(const std::string& path) override {
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        if (::access(path.c_str(), R_OK) != 0) return std::nullopt;
        return static_cast<std::uint64_t>(st.st_size);
    }

    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
        // Keep the permissions of the file being replaced.
        mode_t mode = 0666;
        struct stat st{};
        const bool existed = ::stat(path.c_str(), &st) == 0;
        if (existed) mode = st.st_mode & 07777;

        std::string temp = path + ".XXXXXX";
        const int fd = ::mkstemp(temp.data());
        if (fd < 0) return false;
        bool ok = writeAll(fd, bytes.data(), bytes.size()) >= 0;
        if (ok) {
            if (existed) {
                ok = ::fchmod(fd, mode) == 0;
            } else {
                const mode_t mask = ::umask(0);
                ::umask(mask);
                ok = ::fchmod(fd, mode & ~mask) == 0;
            }
        }
        ok = ok && calls.fsync(fd) == 0;
        ok = (::close(fd) == 0) && ok;
        ok = ok && calls.rename(temp.c_str(), path.c_str()) == 0;
        if (!ok) {
            ::unlink(temp.c_str());
            return false;
        }
        // Make the rename itself durable.
        const int dir = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }

    bool directoryWritable(const std::string& directory) override {
        return ::access(directory.c_str(), W_OK | X_OK) == 0;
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
};

}  // namespace

PosixFileCalls& posixFileCalls() { return calls; }

void resetPosixFileCalls() { calls = PosixFileCalls{realWrite, realFsync, realRename}; }

FileSystem& posixFileSystem() {
    static PosixFileSystem instance;
    return instance;
}

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

}  // namespace velm
