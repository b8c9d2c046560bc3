#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/files.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return velm::startUp(arguments, velm::posixFileSystem(), velm::executableDirectory());
}
