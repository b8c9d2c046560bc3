// The standard streams on POSIX: file descriptors 0, 1 and 2, read and
// written directly (no stdio buffer between them and the caller).
#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "platform/byte_streams.h"
#include "platform/posix_read.h"

namespace velm {

namespace {

class FdSource final : public ByteSource {
public:
    explicit FdSource(int fd) : fd_(fd) {}
    std::size_t read(char* buffer, std::size_t size) override { return readSome(fd_, buffer, size); }

private:
    int fd_;
};

class FdSink final : public ByteSink {
public:
    explicit FdSink(int fd) : fd_(fd) {}
    bool write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                failure_ = ::strerror(errno);
                return false;
            }
            if (n == 0) {
                failure_ = "nothing could be written";
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    std::string failure() const override { return failure_; }

private:
    int fd_;
    std::string failure_;
};

}  // namespace

ByteSource& standardInput() {
    static FdSource source(STDIN_FILENO);
    return source;
}

ByteSink& standardOutput() {
    static FdSink sink(STDOUT_FILENO);
    return sink;
}

ByteSink& standardError() {
    static FdSink sink(STDERR_FILENO);
    return sink;
}

}  // namespace velm
