// Arguments of any content after "calc" (the input split at NUL bytes): the
// exit code is the model's 0 to 5, or 64 for bad input, 66 for a design
// file that cannot be read and 73 for a --save that cannot be written; bad input prints one line on standard error and
// nothing on standard output, and no file is ever written but --save's.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/byte_streams.h"
#include "platform/memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments = {"calc"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    arguments.push_back(current);
    velm::MemoryFileSystem files;
    velm::MemorySource in("");
    velm::MemorySink out, err;
    velm::cli::CommandEnvironment e;
    e.files = &files;
    e.input = &in;
    e.output = &out;
    e.errors = &err;
    const int code = velm::cli::runCommandLine(arguments, e);
    const bool model = code >= 0 && code <= 5;
    if (!model && code != 64 && code != 66 && code != 73) std::abort();
    if ((code == 64 || code == 66) && (!out.text.empty() || err.text.empty() || err.text.find('\n') != err.text.size() - 1)) std::abort();
    if (model && out.text.empty()) std::abort();
    if ((code == 64 || code == 66) && !files.files.empty()) std::abort();
    return 0;
}
