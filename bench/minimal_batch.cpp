// The floor for a batch run: a C++ program that reads a 36-byte request and
// writes 28 bytes back in its place, with none of the program's work. The
// batch run of velm is measured against it (bench/batch_startup.sh).
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    unsigned char request[36] = {};
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) return 1;
    const std::size_t n = std::fread(request, 1, sizeof request, in);
    std::fclose(in);
    if (n != sizeof request) return 1;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) return 1;
    std::fwrite(request, 1, 28, out);
    return std::fclose(out) == 0 ? 0 : 1;
}
