// The floor for `velm calc`: a C++ program that reads its options into
// strings and prints one line, with none of the program's work (no tables,
// no model, no customisation files, no terminal library). velm calc is
// measured against it (bench/calc_startup.sh).
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    double turns = 19, frequency = 14;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--turns") turns = std::stod(arguments[i + 1]);
        if (arguments[i] == "--frequency") frequency = std::stod(arguments[i + 1]);
    }
    std::printf("%g turns at %g MHz\n", turns, frequency);
    return 0;
}
