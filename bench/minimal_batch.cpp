// The floor for a batch run: a C++ program that answers a 36-byte request
// with 28 bytes the way the reply is saved (a new file beside it, flushed
// to the disk, renamed over the request, the directory flushed), with none
// of the program's work. The batch run of velm is measured against it
// (bench/batch_startup.sh).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string path = argv[1];
    unsigned char request[36] = {};
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return 1;
    const ssize_t n = ::read(in, request, sizeof request);
    ::close(in);
    if (n != static_cast<ssize_t>(sizeof request)) return 1;
    const std::string temporary = path + ".new";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) return 1;
    const bool written = ::write(out, request, 28) == 28 && ::fsync(out) == 0;
    ::close(out);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) return 1;
    const int directory = ::open(".", O_RDONLY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return 0;
}
