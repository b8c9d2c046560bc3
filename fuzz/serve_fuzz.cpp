// Input of any content for velm serve, handed over in pieces whose size the
// first byte chooses: one answer per line, in order, each a JSON object
// whose "line" is its line number, and exit code 0.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "platform/byte_streams.h"
#include "platform/memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    velm::MemoryFileSystem files;
    velm::MemorySource in(input, {piece});
    velm::MemorySink out, err;
    velm::cli::CommandEnvironment e;
    e.files = &files;
    e.input = &in;
    e.output = &out;
    e.errors = &err;
    if (velm::cli::runCommandLine({"serve"}, e) != 0 || !err.text.empty()) std::abort();
    std::size_t lines = 0;
    for (std::size_t i = 0; i < input.size(); ++i) lines += input[i] == '\n';
    if (!input.empty() && input.back() != '\n') ++lines;
    std::size_t answered = 0, from = 0;
    while (from < out.text.size()) {
        const std::size_t end = out.text.find('\n', from);
        if (end == std::string::npos) std::abort();  // every answer ends its line
        const auto answer = nlohmann::json::parse(out.text.substr(from, end - from), nullptr, false);
        ++answered;
        if (answer.is_discarded() || !answer.is_object() || answer.value("line", 0u) != answered) std::abort();
        from = end + 1;
    }
    if (answered != lines) std::abort();
    return 0;
}
